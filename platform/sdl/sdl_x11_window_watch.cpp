// SPDX-License-Identifier: MIT
// A window destroyed by another client (XDestroyWindow: xdotool
// windowclose, say) is lost: SDL does not say so, and the viewer would live
// on with no window and nothing the user could close. It is told as a lost
// display, as when the X server drops its connection (xkill).
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/x11/x11_platform.h"

namespace {

std::vector<NativeWindow*> Watched;

}  // namespace

void WatchX11Window(NativeWindow& Native) {
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (Driver == nullptr || std::strcmp(Driver, "x11") != 0) return;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Native.Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11) return;
  // The window's own DestroyNotify comes through SDL's system events.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  Native.SystemWindow = Info.info.x11.window;
  WatchX11Connection(Info.info.x11.display);
  if (std::find(Watched.begin(), Watched.end(), &Native) == Watched.end()) Watched.push_back(&Native);
}

void ForgetX11Window(NativeWindow& Native) { std::erase(Watched, &Native); }

bool X11WindowDestroyed(const SDL_SysWMmsg* Message) {
  if (Message == nullptr || Message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& Event = Message->msg.x11.event;
  if (Event.type != DestroyNotify) return false;
  // A window the viewer replaced (for its GL visual) is no longer watched.
  return std::any_of(Watched.begin(), Watched.end(),
                     [&](const NativeWindow* Native) { return Native->SystemWindow == Event.xdestroywindow.window; });
}
