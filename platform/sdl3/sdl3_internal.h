// SPDX-License-Identifier: MIT
// Inside the SDL 3 backend only: what its files share. SDL 3's headers are
// included in platform/sdl3/ only; what uses Xlib or libwayland alone lies
// in platform/x11/ and platform/wayland/.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/form.h"
#include "platform/window_system.h"

// SDL's last error. SDL has none to give (an empty text) when it is out of
// memory.
inline std::string SDLError() {
  const char* Text = SDL_GetError();
  return Text != nullptr && *Text != '\0' ? Text : "out of memory";
}

struct DeviceContext {
  NativeWindow* Window = nullptr;
  int PixelFormat = 0;          // 0 until set
  bool HoldsGLLibrary = false;  // a load of SDL's GL library to give back
  bool SizeLimited = false;     // the window's size is held to what GL can draw
};

// What a form's window handle stands for.
struct NativeWindow {
  SDL_Window* Window = nullptr;
  SDL_WindowFlags Flags = 0;  // SDL creation flags
  TForm* Form = nullptr;
  FormProperties Properties;
  DeviceContext DC;
  bool Shown = false;
  bool FrameFitted = false;  // fitted, given up, or none to fit: never again
  int ShownWidth = 0;        // the client size when first shown
  int ShownHeight = 0;
  unsigned long SystemWindow = 0;  // the X11 window; 0 elsewhere
};

struct GLContextObject {
  SDL_GLContext Context = nullptr;
  bool Paced = false;  // its swap interval is set
};

// Makes the window again with new creation flags, same place, size and
// title; the handle stays the same. False when SDL refuses.
bool RecreateNativeWindow(NativeWindow& Native, SDL_WindowFlags Flags);

// The native window of an SDL window id; null for none.
NativeWindow* NativeWindowOfID(SDL_WindowID WindowID);

// Presents the window erased, in black, when a GL context is current on it;
// the program's GL state is left as it was.
void PresentErased(NativeWindow& Native);

// True where the window system tells no frame (Wayland): the window is
// made at the client size that the stored outer size leaves under a
// classic frame, and the compositor places it.
bool TellsNoFrame();
// The size to make a window at: the stored outer size, which the frame is
// fitted to once the window manager tells it, or where no frame is told,
// the client size that it leaves.
ClientSize SizeAtCreation(const FormProperties& Properties);
// Once the window manager has told the frame, fits the outer frame to the
// stored geometry; does nothing after that, nor once the window has been
// resized by someone else before the frame was known.
void FitFrame(NativeWindow& Native);

// The virtual-key code of an SDL key code, with the modifiers it came with;
// 0 for a key that has none. SDL gives the keypad's keys as the keys they
// stand for with NumLock as it is (SDL_HINT_KEYCODE_OPTIONS, set as the
// video starts).
std::uint16_t VirtualKeyFromSDL(SDL_Keycode SDLKeyCode);
// The modifier set of an SDL modifier state.
TShiftState ShiftStateFromSDL(SDL_Keymod SDLModifiers);

// Watches for the window's destruction by another X11 client, which wakes
// the loop with a quit request, and fits the frame as the window manager
// tells it; again after the window is made anew; forgotten as the viewer
// destroys it. Nothing elsewhere than X11.
void WatchX11WindowOf(NativeWindow& Native);
void ForgetX11WindowOf(NativeWindow& Native);
// The line to say once a watched window was destroyed; none before.
std::optional<std::string> X11WindowLoss();

// Watches the connection SDL's window is on, when it is Wayland's.
void WatchWaylandDisplay(SDL_Window* Window);
