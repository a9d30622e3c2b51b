// SPDX-License-Identifier: MIT
// Losing the Wayland compositor: SDL turns a broken connection into one
// quit request, which would end the viewer as a close does, with status 0.
// The quit request is looked at first: when the connection has failed, the
// process ends at once with status 1 and one line naming the display, as
// when the X server goes. A quit request from SIGINT or SIGTERM leaves the
// connection as it was, and is a close.
#include <SDL_syswm.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_internal.h"

namespace {

wl_display* Watched = nullptr;
char Line[512] = "";
int LineLength = 0;

}  // namespace

void PrepareWaylandWatch(const std::string& ProgramName) {
  // The name is taken now: libwayland clears WAYLAND_SOCKET as it connects.
  const int Length = std::snprintf(Line, sizeof Line, "%s: lost the connection to Wayland display %s\n",
                                   ProgramName.c_str(), WaylandDisplayName().c_str());
  LineLength = std::clamp(Length, 0, static_cast<int>(sizeof Line) - 1);
}

void WatchWaylandDisplay(SDL_Window* Shown) {
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (Watched != nullptr || Driver == nullptr || std::strcmp(Driver, "wayland") != 0) return;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Shown, &Info) == SDL_TRUE && Info.subsystem == SDL_SYSWM_WAYLAND)
    Watched = Info.info.wl.display;
}

void EndIfWaylandDisplayLost() {
  if (Watched == nullptr || wl_display_get_error(Watched) == 0) return;
  // Nothing may run on the way out: exit handlers and destructors would
  // talk to the dead connection.
  const ssize_t Written = write(STDERR_FILENO, Line, static_cast<std::size_t>(LineLength));
  (void)Written;
  _exit(1);
}
