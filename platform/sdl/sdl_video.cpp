// SPDX-License-Identifier: MIT
// Opening the window system: the process readied, then SDL's video on the
// first display driver that opens.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/message.h"
#include "platform/sdl/sdl_internal.h"

#ifndef GLSHAPES_APP_ID
#error "GLSHAPES_APP_ID is the desktop entry's ID, from CMakeLists.txt"
#endif

namespace {

// Docks and task bars match a window to its desktop entry by the window's
// X11 class and Wayland app id, which SDL reads from these variables when
// its video starts. A value the user set is theirs to keep.
void NameWindowsForTheirLauncher() {
  setenv("SDL_VIDEO_X11_WMCLASS", GLSHAPES_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", GLSHAPES_APP_ID, 0);
}

// Drivers that draw nowhere a user can see.
bool IsHeadlessDriver(const std::string& Name) {
  return Name == "offscreen" || Name == "dummy" || Name == "evdev";
}

// A person who starts the viewer on such a driver sees nothing happen; they
// are told once, however often the window system is opened.
void SayHeadlessOnce(const char* Driver) {
  static bool Said = false;
  if (Said) return;
  Said = true;
  SayOnStandardError(std::string("the ") + Driver + " video driver (SDL_VIDEODRIVER) shows no window; end with Ctrl+C or kill " +
                     std::to_string(getpid()));
}

// SDL would fall back to its invisible offscreen driver on its own; a viewer
// nobody can see would then wait for the focus for ever. A driver asked for
// explicitly (SDL_VIDEODRIVER) is taken as it is.
WindowSystemStart StartVideo() {
  WindowSystemStart Start;
  const char* Requested = std::getenv("SDL_VIDEODRIVER");
  if (Requested != nullptr && *Requested != '\0') {
    if (std::strcmp(Requested, "wayland") == 0) {
      if (const std::optional<std::string> Why = WaylandRefusal()) {
        Start.Tried = "wayland: " + *Why;
        return Start;
      }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      const char* Driver = SDL_GetCurrentVideoDriver();
      if (Driver != nullptr && IsHeadlessDriver(Driver)) SayHeadlessOnce(Driver);
      Start.Started = true;
      return Start;
    }
    Start.Tried = std::string(Requested) + ": " + SDL_GetError();
    return Start;
  }
  std::string& Tried = Start.Tried;
  for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I) {
    const std::string Name = SDL_GetVideoDriver(I);
    if (IsHeadlessDriver(Name)) continue;
    if (!Tried.empty()) Tried += "; ";
    if (Name == "wayland") {
      if (std::getenv("WAYLAND_DISPLAY") == nullptr) {
        Tried += "wayland: WAYLAND_DISPLAY is not set";
        continue;
      }
      if (const std::optional<std::string> Why = WaylandRefusal()) {
        Tried += "wayland: " + *Why;
        continue;
      }
    }
    // Over SDL_VIDEODRIVER set empty, which SDL would read as "try them all".
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, Name.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      Start.Started = true;
      return Start;
    }
    Tried += Name + ": " + SDL_GetError();
  }
  return Start;
}

}  // namespace

WindowSystemStart OpenWindowSystem(const std::string& ProgramName) {
  GuardStandardStreams();
  WatchDisplayConnection(ProgramName);
  NameWindowsForTheirLauncher();
  const WindowSystemStart Start = StartVideo();
  if (!Start.Started) SDL_Quit();
  return Start;
}

void CloseWindowSystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
