// SPDX-License-Identifier: MIT
// Opening the window system: the process readied, then SDL's video on the
// first display driver that opens (platform/posix/posix_displays.cpp).
#include <cstdlib>
#include <string>

#include "platform/posix/posix_platform.h"
#include "platform/sdl2/sdl2_internal.h"
#include "platform/wayland/wl_platform.h"

#ifndef GLSHAPES_APP_ID
#error "GLSHAPES_APP_ID is the desktop entry's ID, from CMakeLists.txt"
#endif

namespace {

void PushQuit() {
  SDL_Event Quit{};
  Quit.type = SDL_QUIT;
  SDL_PushEvent(&Quit);
}

// Docks and task bars match a window to its desktop entry by the window's
// X11 class and Wayland app id, which SDL reads from these variables when
// its video starts. A value the user set is theirs to keep.
void NameWindowsForTheirLauncher() {
  setenv("SDL_VIDEO_X11_WMCLASS", GLSHAPES_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", GLSHAPES_APP_ID, 0);
}

// The window is sized in points, drawn at the output's pixels, as SDL 2
// does on Wayland: SDL 2 over SDL 3 would otherwise size it in the
// output's pixels, half as large on a scale-2 output.
void SizeWindowsInPoints() { setenv("SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY", "0", 0); }

// Starts SDL's video on the driver named alone: over SDL_VIDEODRIVER's
// list, and over the variable set empty, which SDL would read as "try
// them all".
bool StartDriver(const std::string& Name) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, Name.c_str(), SDL_HINT_OVERRIDE);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

std::string StartFailure() { return SDLError(); }

}  // namespace

void KeepEndRequests(const std::string& ProgramName) {
  KeepDeadlines(ProgramName, PushQuit);
  // SDL's own handlers would only queue a quit that a blocked loop never
  // reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

WindowSystemStart OpenWindowSystem(const std::string& ProgramName) {
  if (!ReadyForDisplays(ProgramName)) {
    WindowSystemStart Refused;
    Refused.Said = true;
    return Refused;
  }
  NameWindowsForTheirLauncher();
  SizeWindowsInPoints();
  VideoDrivers Drivers;
  for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I) Drivers.Offered.emplace_back(SDL_GetVideoDriver(I));
  Drivers.Requested = std::getenv("SDL_VIDEODRIVER");
  Drivers.Start = StartDriver;
  Drivers.Failure = StartFailure;
  const WindowSystemStart Start = StartFirstVideoDriver(Drivers);
  if (Start.Started) OpenQuitRequests();
  else SDL_Quit();
  return Start;
}

void CloseWindowSystem() {
  CloseQuitRequests();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ForgetWaylandDisplay();
}
