// SPDX-License-Identifier: MIT
// Inside the SDL 2 backend only: what its files share. SDL 2's headers are
// included in platform/sdl2/ only; what uses Xlib or libwayland alone lies
// in platform/x11/ and platform/wayland/.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/form.h"
#include "platform/window_system.h"

// SDL's last error. SDL has none to give (a null text) when it is out of
// memory.
inline std::string SDLError() {
  const char* Text = SDL_GetError();
  return Text != nullptr ? Text : "out of memory";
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
  Uint32 Flags = 0;  // SDL creation flags
  TForm* Form = nullptr;
  FormProperties Properties;
  DeviceContext DC;
  bool Shown = false;
  bool FrameFitted = false;  // fitted, given up, or none to fit: never again
  int ShownWidth = 0;        // the client size when first shown
  int ShownHeight = 0;
  unsigned long SystemWindow = 0;  // the X11 window; 0 elsewhere
  void* SystemDisplay = nullptr;   // the X11 display it is on
};

struct GLContextObject {
  SDL_GLContext Context = nullptr;
  bool Paced = false;  // its swap interval is set
};

// Makes the window again with new creation flags, same place, size and
// title; the handle stays the same. False when SDL refuses.
bool RecreateNativeWindow(NativeWindow& Native, Uint32 Flags);

// The native window of an SDL window id; null for none.
NativeWindow* NativeWindowOfID(Uint32 WindowID);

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

// The virtual-key code of an SDL key code, with the modifiers it came with
// (NumLock decides the keypad's); 0 for a key that has none.
std::uint16_t VirtualKeyFromSDL(std::int32_t SDLKeyCode, std::uint16_t SDLModifiers);
// Notes the X11 key press of a system event for the key-down SDL makes of
// it next; any other event forgets what was noted.
void NoteX11KeyPress(const SDL_SysWMmsg* Message);
// The SDL key code of the layout's symbol for the key press noted, else
// SDLKeyCode as SDL gave it; what was noted is used once.
std::int32_t LayoutKey(std::int32_t SDLKeyCode);
// The modifier set of an SDL modifier state.
TShiftState ShiftStateFromSDL(std::uint16_t SDLModifiers);


// Watches for the window's destruction by another X11 client, which is
// then told as a lost display; again after the window is made anew;
// forgotten as the viewer destroys it. Nothing elsewhere than X11.
void WatchX11WindowOf(NativeWindow& Native);
void ForgetX11WindowOf(NativeWindow& Native);
// Whether the system event tells that a watched window was destroyed.
bool X11WindowDestroyed(const SDL_SysWMmsg* Message);

// Watches the connection SDL's window is on, when it is Wayland's.
void WatchWaylandDisplay(SDL_Window* Window);
