// SPDX-License-Identifier: MIT
// Losing the Wayland compositor: SDL turns a broken connection into one
// quit request, which would end the viewer as a close does, with status 0.
// The loop looks here first: when the connection SDL's window is on has
// failed, or the compositor has hung up, the quit is the display's loss,
// said by the loop in one line that names the display, with status 1, as
// when the X server goes. A quit request from SIGINT or SIGTERM leaves
// the connection as it was, and is a close. Should the way out block on
// the dead connection, the deadline's keeper ends the process 2 s later.
#include <wayland-client.h>

#include <cstdio>
#include <string>

#include "platform/posix/posix_platform.h"
#include "platform/sdl/wayland/wl_platform.h"

namespace {

wl_display* Watched = nullptr;  // SDL's connection, once it has a window
char Reason[512] = "";          // what the loop says of its loss

}  // namespace

void NameWaylandDisplay() {
  // Taken now: libwayland clears WAYLAND_SOCKET as it connects.
  std::snprintf(Reason, sizeof Reason, "lost the connection to Wayland display %s", WaylandDisplayName().c_str());
}

void WatchWaylandConnection(wl_display* Connected) {
  if (Watched == nullptr) Watched = Connected;
}

void ForgetWaylandDisplay() { Watched = nullptr; }

std::optional<std::string> WaylandDisplayLoss() {
  if (Watched == nullptr) return std::nullopt;
  if (wl_display_get_error(Watched) == 0 && !PeerHungUp(wl_display_get_fd(Watched))) return std::nullopt;
  return std::string(Reason);
}
