// SPDX-License-Identifier: MIT
// SDL 3's X11 windows and events for the watch on their destruction and
// their frame (platform/x11/): every X11 event passes a hook first. The
// destruction of a watched window wakes the loop with a quit to see it,
// and should the loop not come to it, the deadline's keeper ends the
// process 2 s later with the line: under openbox on Debian 13 the loop
// never came back to an event pushed for it (e2e_hostile, a window
// destroyed by another client, both while drawing and while inactive).
#include "platform/posix/posix_platform.h"
#include "platform/sdl3/sdl3_internal.h"
#include "platform/x11/x11_platform.h"

namespace {

constexpr const char* Destruction = "the window was destroyed by another program";
bool Lost = false;

// The window manager's frame, told after the window showed, is fitted
// as it comes: SDL tells no event of it.
void FitFrameOf(unsigned long Shown) {
  int Count = 0;
  SDL_Window** Windows = SDL_GetWindows(&Count);
  for (int I = 0; Windows != nullptr && I < Count; ++I) {
    NativeWindow* Native = NativeWindowOfID(SDL_GetWindowID(Windows[I]));
    if (Native != nullptr && Native->SystemWindow == Shown) FitFrame(*Native);
  }
  SDL_free(Windows);
}

bool Watch(void*, XEvent* Event) {
  if (!Lost && X11WatchedWindowDestroyed(Event)) {
    Lost = true;
    EndSoon(Destruction);
  }
  if (const unsigned long Framed = X11FrameToldOf(Event)) FitFrameOf(Framed);
  return true;
}

}  // namespace

std::optional<std::string> X11WindowLoss() {
  if (!Lost) return std::nullopt;
  return std::string(Destruction);
}

void WatchX11WindowOf(NativeWindow& Native) {
  const SDL_PropertiesID Properties = SDL_GetWindowProperties(Native.Window);
  void* Display = SDL_GetPointerProperty(Properties, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr);
  const auto Window = static_cast<unsigned long>(SDL_GetNumberProperty(Properties, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
  if (Display == nullptr || Window == 0) return;
  SDL_SetX11EventHook(Watch, nullptr);
  Native.SystemWindow = Window;
  WatchX11Window(Display, Window);
}

void ForgetX11WindowOf(NativeWindow& Native) {
  if (Native.SystemWindow != 0) ForgetX11Window(Native.SystemWindow);
  Native.SystemWindow = 0;
}
