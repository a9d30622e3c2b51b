// SPDX-License-Identifier: MIT
// Inside the layer only: what the Xlib files provide to a backend that
// shows on X11. No type of Xlib's is needed to use them.
#pragma once

#include <string>

struct _XDisplay;

// The X display Xlib would open, as DISPLAY names it.
std::string X11DisplayName();
// Why that display could not be opened, as "x11 on display NAME: why",
// with the system's reason where there is one; AfterConnecting where the
// display opens now, and what failed came after connecting.
std::string X11Refusal(const std::string& AfterConnecting);

// From now on a broken connection to the X server ends the process at once
// with status 1, after one line on standard error that names the display,
// and so does a crash once the watched connection has hung up.
void WatchDisplayConnection(const std::string& ProgramName);
// The connection the windows are on, whose loss a crash may follow.
void WatchX11Connection(_XDisplay* Connected);
