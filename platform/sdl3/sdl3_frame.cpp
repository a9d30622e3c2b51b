// SPDX-License-Identifier: MIT
// The stored geometry is the outer frame, as the design means it: the
// client area is what the window manager's frame leaves of it.
#include <algorithm>
#include <cstring>

#include "platform/sdl3/sdl3_internal.h"
#include "platform/x11/x11_platform.h"

namespace {

// The X11 display the window is on; null elsewhere.
void* X11DisplayOf(const NativeWindow& Native) {
  if (Native.SystemWindow == 0) return nullptr;
  return SDL_GetPointerProperty(SDL_GetWindowProperties(Native.Window), SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr);
}

// On X11 the frame is placed and sized in one request, by its corner (the
// window's gravity is north-west): with SDL's own resize and move, two
// requests, the window under openbox did not settle at its stored place
// (bench_startup_smoke: at 110 46 646 482).
bool ConfigureX11Frame(const NativeWindow& Native, int X, int Y, int Width, int Height) {
  void* Display = X11DisplayOf(Native);
  if (Display == nullptr) return false;
  ConfigureX11Window(Display, Native.SystemWindow, X, Y, Width, Height);
  return true;
}

// The frame as the window manager tells it. On X11 it is read from the
// server: SDL 3.2.10 reads _NET_FRAME_EXTENTS once, as the window shows,
// and kwin_x11 tells it later (the outer frame was 650x544 there).
bool FrameOf(const NativeWindow& Native, int& Top, int& Left, int& Bottom, int& Right) {
  if (void* Display = X11DisplayOf(Native))
    return X11FrameExtents(Display, Native.SystemWindow, Left, Right, Top, Bottom);
  return SDL_GetWindowBordersSize(Native.Window, &Top, &Left, &Bottom, &Right);
}

// The client area that the stored outer size leaves under a classic frame
// of 4-pixel borders and a 19-pixel caption (648 x 507 gives 640 x 480): a
// Wayland compositor tells no frame to take off, and draws none itself.
constexpr int ClassicBorder = 4, ClassicCaption = 19;

}  // namespace

bool TellsNoFrame() {
  const char* Driver = SDL_GetCurrentVideoDriver();
  return Driver != nullptr && std::strcmp(Driver, "wayland") == 0;
}

ClientSize SizeAtCreation(const FormProperties& P) {
  if (!TellsNoFrame()) return {P.Width, P.Height};
  return {std::max(P.Width - 2 * ClassicBorder, 1), std::max(P.Height - 2 * ClassicBorder - ClassicCaption, 1)};
}

void FitFrame(NativeWindow& Native) {
  if (Native.FrameFitted || !Native.Shown) return;
  // Once the window manager tells its frame (_NET_FRAME_EXTENTS, which may
  // come after the window maps), the client area is what remains. With no
  // frame it is the whole size.
  SDL_Window* Shown = Native.Window;
  // Once someone else has resized the window (the user, with no window
  // manager yet to tell its frame), the size is theirs: a window manager
  // that comes later must not snap it back.
  int W = 0, H = 0;
  SDL_GetWindowSize(Shown, &W, &H);
  if (W != Native.ShownWidth || H != Native.ShownHeight) {
    Native.FrameFitted = true;
    return;
  }
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
  if (!FrameOf(Native, Top, Left, Bottom, Right) || (Top | Left | Bottom | Right) == 0) return;
  Native.FrameFitted = true;
  const FormProperties& P = Native.Properties;
  const int Width = std::max(P.Width - Left - Right, 1), Height = std::max(P.Height - Top - Bottom, 1);
  if (ConfigureX11Frame(Native, P.Left, P.Top, Width, Height)) return;
  // SDL places the client area: the frame's corner is the stored one.
  SDL_SetWindowSize(Shown, Width, Height);
  SDL_SetWindowPosition(Shown, P.Left + Left, P.Top + Top);
  SDL_SyncWindow(Shown);
}
