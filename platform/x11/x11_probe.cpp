// SPDX-License-Identifier: MIT
// Why the X11 display could not be opened: SDL says only "x11 not
// available", which names neither the display nor the cause.
#include <X11/Xlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/x11/x11_platform.h"

namespace {

// A name's screen (the 5 of :1.5) that the display does not have makes the
// connection fail with no reason of its own: the display is opened at its
// default screen to tell.
std::string MissingScreen(const std::string& Name) {
  const std::size_t Colon = Name.rfind(':');
  const std::size_t Dot = Name.find('.', Colon);
  if (Colon == std::string::npos || Dot == std::string::npos) return {};
  Display* Opened = XOpenDisplay(Name.substr(0, Dot).c_str());
  if (Opened == nullptr) return {};
  const int Screens = ScreenCount(Opened);
  XCloseDisplay(Opened);
  return "the display has no screen " + Name.substr(Dot + 1) + " (it has " + std::to_string(Screens) +
         (Screens == 1 ? " screen, 0)" : " screens, 0 to " + std::to_string(Screens - 1) + ")");
}

}  // namespace

std::string X11DisplayName() {
  const char* Name = XDisplayName(nullptr);
  return Name != nullptr ? Name : "";
}

std::string X11Refusal(const std::string& AfterConnecting) {
  const std::string Name = X11DisplayName();
  if (Name.empty()) return "x11: DISPLAY is not set";
  const std::string Tried = "x11 on display " + Name + ": ";
  if (Name.find(':') == std::string::npos) return Tried + "not a display name (one looks like :0 or host:0)";
  errno = 0;
  Display* Opened = XOpenDisplay(nullptr);
  const int Error = errno;
  if (Opened != nullptr) XCloseDisplay(Opened);  // it opens now: SDL failed on something after connecting
  std::string Why = Opened == nullptr ? "cannot connect" : AfterConnecting;
  if (Opened == nullptr)
    if (const std::string Missing = MissingScreen(Name); !Missing.empty()) return Tried + Missing;
  if (Opened == nullptr && Error != 0) Why += std::string(" (") + std::strerror(Error) + ")";
  return Tried + Why;
}
