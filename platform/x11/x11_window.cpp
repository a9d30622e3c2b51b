// SPDX-License-Identifier: MIT
// The backend's windows as X11 sees them: their destruction by another
// client, and their frame placed in one request.
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

#include "platform/x11/x11_platform.h"

namespace {

std::vector<Window> Watched;

}  // namespace

void WatchX11Window(void* Opened, unsigned long Shown) {
  WatchX11Connection(Opened);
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
