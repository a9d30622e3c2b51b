// SPDX-License-Identifier: MIT
// The backend's windows as X11 sees them: their destruction by another
// client, their frame as the window manager tells it, and the frame placed
// in one request.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

#include "platform/x11/x11_platform.h"

namespace {

std::vector<Window> Watched;
Atom FrameExtents = None;  // on the watched windows' display

}  // namespace

void WatchX11Window(void* Opened, unsigned long Shown) {
  WatchX11Connection(Opened);
  FrameExtents = XInternAtom(static_cast<Display*>(Opened), "_NET_FRAME_EXTENTS", False);
  if (std::find(Watched.begin(), Watched.end(), Shown) == Watched.end()) Watched.push_back(Shown);
}

void ForgetX11Window(unsigned long Shown) { std::erase(Watched, Shown); }

bool X11WatchedWindowDestroyed(const void* Event) {
  const auto* Told = static_cast<const XEvent*>(Event);
  if (Told == nullptr || Told->type != DestroyNotify) return false;
  return std::find(Watched.begin(), Watched.end(), Told->xdestroywindow.window) != Watched.end();
}

// A window manager may take a move alone to the client's own corner for no
// move at all: the place and the size go in one request.
void ConfigureX11Window(void* Opened, unsigned long Shown, int X, int Y, int Width, int Height) {
  XWindowChanges Changes{};
  Changes.x = X;
  Changes.y = Y;
  Changes.width = Width;
  Changes.height = Height;
  auto* Connection = static_cast<Display*>(Opened);
  XConfigureWindow(Connection, Shown, CWX | CWY | CWWidth | CWHeight, &Changes);
  XFlush(Connection);
}

unsigned long X11FrameToldOf(const void* Event) {
  const auto* Told = static_cast<const XEvent*>(Event);
  if (Told == nullptr || Told->type != PropertyNotify || Told->xproperty.state != PropertyNewValue ||
      Told->xproperty.atom != FrameExtents)
    return 0;
  const bool Ours = std::find(Watched.begin(), Watched.end(), Told->xproperty.window) != Watched.end();
  return Ours ? Told->xproperty.window : 0;
}

bool X11FrameExtents(void* Opened, unsigned long Shown, int& Left, int& Right, int& Top, int& Bottom) {
  auto* Connection = static_cast<Display*>(Opened);
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  if (XGetWindowProperty(Connection, Shown, FrameExtents, 0, 4, False, XA_CARDINAL, &Type, &Format, &Count, &After,
                         &Data) != Success)
    return false;
  const bool Told = Type == XA_CARDINAL && Format == 32 && Count == 4;
  if (Told) {
    // Format 32 comes as longs, whatever their width.
    const auto* Values = reinterpret_cast<const long*>(Data);
    Left = static_cast<int>(Values[0]);
    Right = static_cast<int>(Values[1]);
    Top = static_cast<int>(Values[2]);
    Bottom = static_cast<int>(Values[3]);
  }
  if (Data != nullptr) XFree(Data);
  return Told;
}
