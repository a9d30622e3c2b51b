// SPDX-License-Identifier: MIT
// Opening the window system: the process readied, then SDL's video on the
// first display driver that opens (platform/posix/posix_displays.cpp).
#include <cstdlib>
#include <string>

#include "platform/posix/posix_platform.h"
#include "platform/sdl3/sdl3_internal.h"
#include "platform/wayland/wl_platform.h"

#ifndef GLSHAPES_APP_ID
#error "GLSHAPES_APP_ID is the desktop entry's ID, from CMakeLists.txt"
#endif

namespace {

void PushQuit() {
  SDL_Event Quit{};
  Quit.type = SDL_EVENT_QUIT;
  SDL_PushEvent(&Quit);
}

// Docks and task bars match a window to its desktop entry by the window's
// X11 class and Wayland app id, which SDL takes from the app's identifier;
// SDL_APP_ID, set by the user, is theirs to keep.
void NameWindowsForTheirLauncher(const std::string& ProgramName) {
  SDL_SetAppMetadata(ProgramName.c_str(), nullptr, GLSHAPES_APP_ID);
}

// Keys as the design's platform gives them: the keypad's as what they
// stand for with NumLock as it is, digits and Latin letters where the
// layout types others. A value the user set is theirs.
void NameKeysByWhatTheyStandFor() { SDL_SetHint(SDL_HINT_KEYCODE_OPTIONS, "french_numbers,latin_letters,hide_numpad"); }

// Starts SDL's video on the driver named alone: over SDL_VIDEODRIVER's
// list, and over the variable set empty, which SDL would read as "try
// them all".
bool StartDriver(const std::string& Name) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, Name.c_str(), SDL_HINT_OVERRIDE);
  return SDL_InitSubSystem(SDL_INIT_VIDEO);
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
  AskKeysInTheirLayouts();
  NameWindowsForTheirLauncher(ProgramName);
  NameKeysByWhatTheyStandFor();
  VideoDrivers Drivers;
  for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I) Drivers.Offered.emplace_back(SDL_GetVideoDriver(I));
  // SDL 3's own name for the list, or the older one.
  Drivers.Requested = std::getenv("SDL_VIDEO_DRIVER");
  if (Drivers.Requested == nullptr) Drivers.Requested = std::getenv("SDL_VIDEODRIVER");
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
