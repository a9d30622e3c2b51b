// SPDX-License-Identifier: MIT
// SDL's side of the Wayland watch: the connection its window is on, and
// its log, which says nothing more once the connection has failed.
#include <cstring>

#include "platform/posix/posix_platform.h"
#include "platform/sdl3/sdl3_internal.h"
#include "platform/wayland/wl_platform.h"

namespace {

// SDL 3 says "Wayland display connection closed by server" itself as it
// finds the connection failed, before the loop says the viewer's own line
// (e2e_wayland_loss). Once the connection has failed, SDL says nothing
// more: the loop's line is the one.
SDL_LogOutputFunction SaySDLsLine = nullptr;
void* SaySDLsLineData = nullptr;
void SayUnlessLost(void* Data, int Category, SDL_LogPriority Priority, const char* Message) {
  (void)Data;
  if (!WaylandDisplayLoss()) SaySDLsLine(SaySDLsLineData, Category, Priority, Message);
}

}  // namespace

void WatchWaylandDisplay(SDL_Window* Shown) {
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (Driver == nullptr || std::strcmp(Driver, "wayland") != 0) return;
  void* Display = SDL_GetPointerProperty(SDL_GetWindowProperties(Shown), SDL_PROP_WINDOW_WAYLAND_DISPLAY_POINTER, nullptr);
  if (Display == nullptr) return;
  // The keeper wakes the loop to see the loss; should SDL hold the loop
  // where it cannot, the keeper ends the process 2 s later with the line.
  WatchWaylandConnection(Display, EndSoon);
  if (SaySDLsLine == nullptr) {
    SDL_GetLogOutputFunction(&SaySDLsLine, &SaySDLsLineData);
    if (SaySDLsLine != nullptr) SDL_SetLogOutputFunction(SayUnlessLost, nullptr);
  }
}
