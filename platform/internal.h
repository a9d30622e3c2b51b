// SPDX-License-Identifier: MIT
// Inside the platform layer only: what the layer's files share. Tests of
// the layer may use it too; the program's own code never does.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <exception>
#include <string>

#include "platform/form.h"
#include "platform/message.h"

// What a form's window handle stands for.
struct NativeWindow;

struct DeviceContext {
  NativeWindow* Window = nullptr;
  int PixelFormat = 0;          // 0 until set
  bool HoldsGLLibrary = false;  // a load of SDL's GL library to give back
  bool SizeLimited = false;     // the window's size is held to what GL can draw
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

// Presents the window erased, in black, when a GL context is current on it;
// the program's GL state is left as it was.
void PresentErased(NativeWindow& Native);

// The form whose window has this SDL window id; null for none.
TForm* FormOfWindowID(Uint32 WindowID);

// What the application's loop tells a form.
struct FormNotices {
  // Raises OnCreate at the end of construction.
  static void Created(TForm& Form);
  // Shows the window at its stored geometry, frame included where the window
  // manager tells its frame, then raises the first resize and paint.
  static void Show(TForm& Form);
  // Once the window manager has told the frame, fits the outer frame to the
  // stored geometry; does nothing after that, nor once the window has been
  // resized by someone else before the frame was known.
  static void FitFrame(TForm& Form);
  // The client area is now Width x Height; raises OnResize when that differs
  // from the size last told.
  static void Resized(TForm& Form, int Width, int Height);
  static void Paint(TForm& Form);
  static void KeyDown(TForm& Form, std::uint16_t Key, TShiftState Shift);
  static void Focus(TForm& Form, bool Focused);
  static void Minimized(TForm& Form, bool Minimized);
  // Hides the window and raises OnDestroy; called before the form is deleted.
  static void Destroy(TForm& Form);
};

// Calls an event handler; an exception escaping it is shown in an error box
// captioned with the application's title, and the caller goes on.
template <class F>
void CallGuarded(F&& Call) {
  try {
    Call();
  } catch (const std::exception& E) {
    ShowMessageBox(E.what(), ApplicationTitle());
  } catch (...) {
    ShowMessageBox("unknown error", ApplicationTitle());
  }
}

// True when the Wayland compositor that WAYLAND_DISPLAY names offers a seat
// (the keyboard comes through one); false with the reason in Why. SDL 2.26
// dies in its video start-up on a compositor without one.
bool WaylandHasSeat(std::string& Why);

// From now on a broken connection to the X server ends the process at once
// with status 1, after one line on standard error that names the display.
void WatchDisplayConnection(const std::string& ApplicationTitle);
