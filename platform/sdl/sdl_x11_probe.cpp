// SPDX-License-Identifier: MIT
// Why SDL could not open the X11 display: SDL says only "x11 not
// available", which names neither the display nor the cause.
#include <X11/Xlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_internal.h"

std::string X11Refusal() {
  const char* Name = XDisplayName(nullptr);
  if (Name == nullptr || *Name == '\0') return "x11: DISPLAY is not set";
  const std::string Tried = std::string("x11 on display ") + Name + ": ";
  const std::string Shortage = DescriptorShortage();
  if (std::strchr(Name, ':') == nullptr) return Tried + "not a display name (one looks like :0 or host:0)";
  errno = 0;
  Display* Opened = XOpenDisplay(nullptr);
  const int Error = errno;
  if (Opened != nullptr) XCloseDisplay(Opened);  // it opens now: SDL failed on something after connecting
  std::string Why = Opened == nullptr ? "cannot connect" : SDL_GetError();
  // Out of descriptors, Xlib's errno tells something else (EAGAIN).
  if (!Shortage.empty()) return Tried + Why + " (" + Shortage + ")";
  if (Opened == nullptr && Error != 0) Why += std::string(" (") + std::strerror(Error) + ")";
  return Tried + Why;
}
