// SPDX-License-Identifier: MIT
// Opening a display on Linux, for a backend over X11 and Wayland whose
// library offers its video drivers by name (SDL 2's and SDL 3's): the
// process readied, then the first driver that opens.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/message.h"
#include "platform/posix/posix_platform.h"
#include "platform/wayland/wl_platform.h"
#include "platform/x11/x11_platform.h"

namespace {

// Drivers that draw nowhere a user can see.
bool IsHeadlessDriver(const std::string& Name) {
  return Name == "offscreen" || Name == "dummy" || Name == "evdev";
}

// A person who starts the viewer on such a driver sees nothing happen; they
// are told once, however often the window system is opened.
void SayHeadlessOnce(const std::string& Driver) {
  static bool Said = false;
  if (Said) return;
  Said = true;
  SayOnStandardError("the " + Driver + " video driver (SDL_VIDEODRIVER) shows no window; end with Ctrl+C or kill " +
                     std::to_string(getpid()));
}

// The list the user asked for, as the library reads it: names separated
// by commas, tried in turn, each matched to a driver whatever its case. An
// empty list means none was asked for.
std::vector<std::string> RequestedDrivers(const VideoDrivers& Drivers) {
  std::vector<std::string> Names;
  if (Drivers.Requested == nullptr) return Names;
  const std::string List = Drivers.Requested;
  std::size_t From = 0;
  while (From <= List.size()) {
    const std::size_t Comma = std::min(List.find(',', From), List.size());
    std::string Name = List.substr(From, Comma - From);
    for (const std::string& Offered : Drivers.Offered)
      if (strcasecmp(Name.c_str(), Offered.c_str()) == 0) Name = Offered;
    if (!Name.empty()) Names.push_back(Name);
    From = Comma + 1;
  }
  return Names;
}

}  // namespace

bool ReadyForDisplays(const std::string& ProgramName) {
  GuardStandardStreams();
  WatchDisplayConnection(ProgramName);
  EndFaultsAsLostDisplays();
  NameTheSessionBus();
  PrefixWaylandMessages(ProgramName);
  NameWaylandDisplay();
  return FitSoftwareRenderer();
}

// The library would fall back to its invisible offscreen driver on its
// own; a viewer nobody can see would then wait for the focus for ever.
// Drivers asked for explicitly are taken as they are, in their order. Each
// driver tried that fails is told with the display it tried and why.
WindowSystemStart StartFirstVideoDriver(const VideoDrivers& Drivers) {
  WindowSystemStart Start;
  std::vector<std::string> Names = RequestedDrivers(Drivers);
  const bool Asked = !Names.empty();
  if (!Asked)
    for (const std::string& Offered : Drivers.Offered)
      if (!IsHeadlessDriver(Offered)) Names.push_back(Offered);
  std::string& Tried = Start.Tried;
  // A compositor that was named and passed over, and why: said when the
  // window opens elsewhere, which a user would not otherwise know (no high
  // density, frames not paced by the compositor).
  std::string PassedOver;
  for (const std::string& Name : Names) {
    if (!Tried.empty()) Tried += "; ";
    if (std::find(Drivers.Offered.begin(), Drivers.Offered.end(), Name) == Drivers.Offered.end()) {
      Tried += Name + ": no such video driver";
      continue;
    }
    // Out of descriptors, the system's reasons tell something else (Xlib's
    // EAGAIN), or the library fails half-way.
    if (Name == "x11" && !X11DisplayName().empty())
      if (const std::string Shortage = DescriptorShortage(Name); !Shortage.empty()) {
        Tried += "x11 on display " + X11DisplayName() + ": " + Shortage;
        continue;
      }
    if (Name == "wayland") {
      // The library's own choice goes to Wayland only where a compositor is
      // named.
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
        PassedOver = "wayland on " + WaylandDisplayName() + ": " + Shortage;
        Tried += PassedOver;
        continue;
      }
      // A connection handed over that is no connection is the caller's
      // mistake, not a compositor to pass over for the next driver.
      if (const std::optional<std::string> Why = HandedOverRefusal()) {
        Tried = "wayland on " + WaylandDisplayName() + ": " + *Why;
        break;
      }
      AwaitWithin("the compositor on " + WaylandDisplayName() + " did not answer");
      if (const std::optional<std::string> Why = WaylandRefusal()) {
        PassedOver = "wayland on " + WaylandDisplayName() + ": " + *Why;
        Tried += PassedOver;
        continue;
      }
    }
    AwaitWithin(Name == "x11"       ? "the X server on display " + X11DisplayName() + " did not answer"
                : Name == "wayland" ? "the compositor on " + WaylandDisplayName() + " did not answer"
                                    : "the " + Name + " video driver did not start");
    if (Drivers.Start(Name)) {
      if (Asked && IsHeadlessDriver(Name)) SayHeadlessOnce(Name);
      if (!PassedOver.empty())
        SayOnStandardError(PassedOver + "; showing the window on " +
                           (Name == "x11" ? "X11 display " + X11DisplayName() : "the " + Name + " video driver") +
                           " instead");
      Start.Started = true;
      break;
    }
    ForgetWaylandDisplay();
    const std::string Why = Drivers.Failure();
    if (Name == "wayland") PassedOver = "wayland on " + WaylandDisplayName() + ": " + Why;
    Tried += Name == "x11"       ? X11Refusal(Why)
             : Name == "wayland" ? PassedOver
                                 : Name + ": " + Why;
  }
  AwaitNoMore();
  return Start;
}
