// SPDX-License-Identifier: MIT
// Inside the layer only: what the Xlib files provide to the backends that
// show on X11. No type of Xlib's is needed to use them: a display is the
// Xlib Display* the backend's window is on, an event an XEvent*.
#pragma once

#include <string>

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
void WatchX11Connection(void* Display);

// A window destroyed by another client (XDestroyWindow: xdotool
// windowclose, say) is lost: the backend's library does not say so, and
// the viewer would live on with no window and nothing the user could
// close. The backend watches its windows' destruction here, forgets each
// window it replaces or destroys itself, and asks of each X11 event.
void WatchX11Window(void* Display, unsigned long Window);
void ForgetX11Window(unsigned long Window);
bool X11WatchedWindowDestroyed(const void* Event);

// The frame the window manager tells around a watched window
// (_NET_FRAME_EXTENTS), read from the server; false where none is told. X11FrameToldOf gives the
// watched window whose frame an event tells anew, or 0.
bool X11FrameExtents(void* Display, unsigned long Window, int& Left, int& Right, int& Top, int& Bottom);
unsigned long X11FrameToldOf(const void* Event);

// Places and sizes the window's frame in one request, by its corner (the
// window's gravity is north-west), to a client area of Width x Height.
void ConfigureX11Window(void* Display, unsigned long Window, int X, int Y, int Width, int Height);

// The unshifted symbol that the layout in use gives a key press that types
// no character (a KeySym); 0 for any other event or key.
unsigned long X11LayoutSymbol(const void* Event);
