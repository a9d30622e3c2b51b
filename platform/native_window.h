// Inside the platform layer only: what a form's window handle stands for.
#pragma once

#include <SDL.h>

#include <string>

class TForm;
struct NativeWindow;

struct DeviceContext {
  NativeWindow* Window = nullptr;
  int PixelFormat = 0;          // 0 until set
  bool HoldsGLLibrary = false;  // a load of SDL's GL library to give back
};

struct NativeWindow {
  SDL_Window* Window = nullptr;
  Uint32 Flags = 0;  // SDL creation flags
  TForm* Form = nullptr;
  DeviceContext DC;
};

struct GLContextObject {
  SDL_GLContext Context = nullptr;
};

// Makes the window again with new creation flags, same place, size and
// title; the handle stays the same. False when SDL refuses.
bool RecreateNativeWindow(NativeWindow& Native, Uint32 Flags);
