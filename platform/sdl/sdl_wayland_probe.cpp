// SPDX-License-Identifier: MIT
// A look at the Wayland compositor before SDL opens it: SDL 2.26 crashes in
// its video start-up on a compositor that offers no seat (weston's headless
// back end, say), so the viewer asks first.
#include <wayland-client.h>

#include <cstring>
#include <string>

#include "platform/sdl/sdl_internal.h"

namespace {

void Announced(void* Data, wl_registry*, uint32_t, const char* Interface, uint32_t) {
  if (std::strcmp(Interface, "wl_seat") == 0) *static_cast<bool*>(Data) = true;
}

void Withdrawn(void*, wl_registry*, uint32_t) {}

const wl_registry_listener Listener = {Announced, Withdrawn};

}  // namespace

std::optional<std::string> WaylandRefusal() {
  wl_display* Display = wl_display_connect(nullptr);
  if (Display == nullptr) return "cannot connect to the compositor";
  bool Seat = false;
  wl_registry* Registry = wl_display_get_registry(Display);
  wl_registry_add_listener(Registry, &Listener, &Seat);
  const bool Answered = wl_display_roundtrip(Display) >= 0;
  wl_registry_destroy(Registry);
  wl_display_disconnect(Display);
  if (!Answered) return "the compositor did not answer";
  if (!Seat) return "the compositor offers no seat, so no keyboard";
  return std::nullopt;
}
