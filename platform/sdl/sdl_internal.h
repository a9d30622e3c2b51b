// SPDX-License-Identifier: MIT
// Inside the SDL backend only: what its files share. SDL, X11 and Wayland
// headers are included under platform/sdl/ only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/form.h"

struct DeviceContext {
  NativeWindow* Window = nullptr;
  int PixelFormat = 0;          // 0 until set
  bool HoldsGLLibrary = false;  // a load of SDL's GL library to give back
  bool SizeLimited = false;     // the window's size is held to what GL can draw
};

// What a form's window handle stands for.
struct NativeWindow {
  SDL_Window* Window = nullptr;
  Uint32 Flags = 0;  // SDL creation flags
  TForm* Form = nullptr;
  FormProperties Properties;
  DeviceContext DC;
  bool Shown = false;
  bool FrameFitted = false;  // fitted, or given up: never again
  int ShownWidth = 0;        // the client size when first shown
  int ShownHeight = 0;
};

struct GLContextObject {
  SDL_GLContext Context = nullptr;
};

// Makes the window again with new creation flags, same place, size and
// title; the handle stays the same. False when SDL refuses.
bool RecreateNativeWindow(NativeWindow& Native, Uint32 Flags);

// The native window of an SDL window id; null for none.
NativeWindow* NativeWindowOfID(Uint32 WindowID);

// Presents the window erased, in black, when a GL context is current on it;
// the program's GL state is left as it was.
void PresentErased(NativeWindow& Native);

// On Wayland, where no frame is told, gives the window the client size that
// the stored outer size leaves under a classic frame; call before showing.
void SizeForClassicFrame(NativeWindow& Native);
// Once the window manager has told the frame, fits the outer frame to the
// stored geometry; does nothing after that, nor once the window has been
// resized by someone else before the frame was known.
void FitFrame(NativeWindow& Native);

// The virtual-key code of an SDL key code; 0 for a key that has none.
std::uint16_t VirtualKeyFromSDL(std::int32_t SDLKeyCode);
// The modifier set of an SDL modifier state.
TShiftState ShiftStateFromSDL(std::uint16_t SDLModifiers);

// Standard streams that are closed get /dev/null in their place.
void GuardStandardStreams();

// Why the Wayland compositor that WAYLAND_DISPLAY names cannot be used;
// none when it can. It must offer a seat (the keyboard comes through one):
// SDL 2.26 dies in its video start-up on a compositor without one.
std::optional<std::string> WaylandRefusal();

// From now on a broken connection to the X server ends the process at once
// with status 1, after one line on standard error that names the display.
void WatchDisplayConnection(const std::string& ProgramName);
