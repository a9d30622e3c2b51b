// SPDX-License-Identifier: MIT
// Opening the window system: the process readied, then SDL's video on the
// first display driver that opens.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/message.h"
#include "platform/posix/posix_platform.h"
#include "platform/sdl3/sdl3_internal.h"
#include "platform/wayland/wl_platform.h"
#include "platform/x11/x11_platform.h"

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

// SDL_VIDEO_DRIVER, or the older SDL_VIDEODRIVER, as SDL reads it: a list
// of names separated by commas, tried in turn, each matched to a driver
// whatever its case. An empty list means none was asked for.
std::vector<std::string> RequestedDrivers() {
  std::vector<std::string> Names;
  const char* Value = std::getenv("SDL_VIDEO_DRIVER");
  if (Value == nullptr) Value = std::getenv("SDL_VIDEODRIVER");
  if (Value == nullptr) return Names;
  const std::string List = Value;
  std::size_t From = 0;
  while (From <= List.size()) {
    const std::size_t Comma = std::min(List.find(',', From), List.size());
    std::string Name = List.substr(From, Comma - From);
    for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I)
      if (SDL_strcasecmp(Name.c_str(), SDL_GetVideoDriver(I)) == 0) Name = SDL_GetVideoDriver(I);
    if (!Name.empty()) Names.push_back(Name);
    From = Comma + 1;
  }
  return Names;
}

bool IsKnownDriver(const std::string& Name) {
  for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I)
    if (Name == SDL_GetVideoDriver(I)) return true;
  return false;
}

// SDL would fall back to its invisible offscreen driver on its own; a viewer
// nobody can see would then wait for the focus for ever. Drivers asked for
// explicitly (SDL_VIDEODRIVER) are taken as they are, in their order. Each
// driver tried that fails is told with the display it tried and why.
WindowSystemStart StartVideo() {
  WindowSystemStart Start;
  std::vector<std::string> Drivers = RequestedDrivers();
  const bool Asked = !Drivers.empty();
  if (!Asked)
    for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I)
      if (!IsHeadlessDriver(SDL_GetVideoDriver(I))) Drivers.emplace_back(SDL_GetVideoDriver(I));
  std::string& Tried = Start.Tried;
  for (const std::string& Name : Drivers) {
    if (!Tried.empty()) Tried += "; ";
    if (!IsKnownDriver(Name)) {
      Tried += Name + ": no such video driver";
      continue;
    }
    // Out of descriptors, the system's reasons tell something else (Xlib's
    // EAGAIN), or SDL fails half-way.
    if (Name == "x11" && !X11DisplayName().empty())
      if (const std::string Shortage = DescriptorShortage(Name); !Shortage.empty()) {
        Tried += "x11 on display " + X11DisplayName() + ": " + Shortage;
        continue;
      }
    if (Name == "wayland") {
      // SDL's own choice goes to Wayland only where a compositor is named.
      if (!Asked && std::getenv("WAYLAND_DISPLAY") == nullptr && std::getenv("WAYLAND_SOCKET") == nullptr) {
        Tried += "wayland: WAYLAND_DISPLAY is not set";
        continue;
      }
      // The client library would try the runtime folder itself.
      if (const char* Named = std::getenv("WAYLAND_DISPLAY");
          Named != nullptr && *Named == '\0' && std::getenv("WAYLAND_SOCKET") == nullptr) {
        Tried += "wayland: WAYLAND_DISPLAY is empty";
        continue;
      }
      if (const std::string Shortage = DescriptorShortage(Name); !Shortage.empty()) {
        Tried += "wayland on " + WaylandDisplayName() + ": " + Shortage;
        continue;
      }
      // A connection handed over that is no connection is the caller's
      // mistake, not a compositor to pass over for the next driver.
      if (const std::optional<std::string> Why = HandedOverRefusal()) {
        Tried = "wayland on " + WaylandDisplayName() + ": " + *Why;
        return Start;
      }
      AwaitWithin("the compositor on " + WaylandDisplayName() + " did not answer");
      if (const std::optional<std::string> Why = WaylandRefusal()) {
        Tried += "wayland on " + WaylandDisplayName() + ": " + *Why;
        continue;
      }
    }
    // Over the list, and over SDL_VIDEODRIVER set empty, which SDL would
    // read as "try them all".
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, Name.c_str(), SDL_HINT_OVERRIDE);
    AwaitWithin(Name == "x11"       ? "the X server on display " + X11DisplayName() + " did not answer"
                : Name == "wayland" ? "the compositor on " + WaylandDisplayName() + " did not answer"
                                    : "the " + Name + " video driver did not start");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO)) {
      if (Asked && IsHeadlessDriver(Name)) SayHeadlessOnce(Name.c_str());
      Start.Started = true;
      return Start;
    }
    ForgetWaylandDisplay();
    Tried += Name == "x11"       ? X11Refusal(SDLError())
             : Name == "wayland" ? "wayland on " + WaylandDisplayName() + ": " + SDLError()
                                 : Name + ": " + SDLError();
  }
  return Start;
}

}  // namespace

void KeepEndRequests(const std::string& ProgramName) {
  KeepDeadlines(ProgramName, PushQuit);
  // SDL's own handlers would only queue a quit that a blocked loop never
  // reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

WindowSystemStart OpenWindowSystem(const std::string& ProgramName) {
  GuardStandardStreams();
  WatchDisplayConnection(ProgramName);
  EndFaultsAsLostDisplays();
  PrefixWaylandMessages(ProgramName);
  NameWaylandDisplay();
  if (!FitSoftwareRenderer()) {
    WindowSystemStart Refused;
    Refused.Said = true;
    return Refused;
  }
  NameWindowsForTheirLauncher(ProgramName);
  NameKeysByWhatTheyStandFor();
  const WindowSystemStart Start = StartVideo();
  AwaitNoMore();
  if (Start.Started) OpenQuitRequests();
  else SDL_Quit();
  return Start;
}

void CloseWindowSystem() {
  CloseQuitRequests();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ForgetWaylandDisplay();
}
