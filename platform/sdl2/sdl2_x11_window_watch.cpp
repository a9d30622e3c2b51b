// SPDX-License-Identifier: MIT
// SDL 2's X11 windows and events for the watch on their destruction
// (platform/x11/): the window's own DestroyNotify comes through SDL's
// system events.
#include <SDL_syswm.h>

#include <cstring>

#include "platform/sdl2/sdl2_internal.h"
#include "platform/x11/x11_platform.h"

void WatchX11WindowOf(NativeWindow& Native) {
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (Driver == nullptr || std::strcmp(Driver, "x11") != 0) return;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Native.Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // A window the viewer replaced (for its GL visual) is no longer watched.
  ForgetX11WindowOf(Native);
  Native.SystemWindow = Info.info.x11.window;
  Native.SystemDisplay = Info.info.x11.display;
  WatchX11Window(Info.info.x11.display, Info.info.x11.window);
}

void ForgetX11WindowOf(NativeWindow& Native) {
  if (Native.SystemWindow != 0) ForgetX11Window(Native.SystemWindow);
}

bool X11WindowDestroyed(const SDL_SysWMmsg* Message) {
  return Message != nullptr && Message->subsystem == SDL_SYSWM_X11 && X11WatchedWindowDestroyed(&Message->msg.x11.event);
}
