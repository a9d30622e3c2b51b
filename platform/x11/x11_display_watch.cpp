// SPDX-License-Identifier: MIT
// Losing the display: when the connection to the X server breaks, the
// process ends at once with status 1 and one line naming the display; a
// protocol error does not end it. The loop cannot be the one to tell it:
// Xlib ends the process itself once its handler returns, from within
// whatever call of SDL's or GL's met the broken connection
// (e2e_display_loss).
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/posix/posix_platform.h"
#include "platform/x11/x11_platform.h"

namespace {

char Program[128] = "glshapes";
pid_t WatchingProcess = 0;

int DisplayLost(Display* Lost) {
  // Xlib's own handler calls exit(), and what exit() runs (destructors,
  // exit handlers, a library's clean-up) may talk to the dead connection
  // and wait for its answer for ever. Nothing may run on the way out.
  // A helper process forked for a message box shares this handler; only
  // the viewer itself says what happened.
  // Xlib gives up on a connection the server still holds open when it
  // runs out of memory: that is no lost display.
  if (getpid() != WatchingProcess) EndProcess(1);
  char Line[512];
  const char* Name = Lost != nullptr ? DisplayString(Lost) : nullptr;
  const bool Open = Lost != nullptr && !PeerHungUp(ConnectionNumber(Lost));
  std::snprintf(Line, sizeof Line,
                Open ? "%s: the X library gave up on the connection to display %s, which the server "
                       "still holds open (out of memory?)\n"
                     : "%s: lost the connection to display %s\n",
                Program, Name != nullptr && *Name != '\0' ? Name : "(unnamed)");
  EndProcess(1, Line);
}

// Xlib's own handler ends the process on any protocol error, and one comes
// now and then about a window already gone: a race between a notice's own
// window, its helper process and the window manager (BadWindow on
// X_SendEvent, answering a notice on a server without GLX). No such error
// is a reason to end the viewer; SDL sets its own handler around the calls
// whose errors it wants to hear.
int ProtocolError(Display*, XErrorEvent*) { return 0; }

// The connection SDL's windows are on, and the line its loss is told by.
int Connection = -1;
char Line[512] = "";

// A crash once that connection has hung up is its loss: Mesa's GLX
// crashes on the dead connection as it loads, before any loop (the
// gl-load case of e2e_display_loss; 48 of 100 runs without this check,
// docs/reliability.md).
void EndIfHungUp() {
  if (PeerHungUp(Connection)) EndProcess(1, Line);
}

}  // namespace

void WatchX11Connection(void* Opened) {
  auto* Connected = static_cast<Display*>(Opened);
  if (Connection >= 0 || Connected == nullptr) return;
  const char* Name = DisplayString(Connected);
  std::snprintf(Line, sizeof Line, "%s: lost the connection to display %s\n", Program,
                Name != nullptr && *Name != '\0' ? Name : "(unnamed)");
  Connection = ConnectionNumber(Connected);
}

void WatchDisplayConnection(const std::string& ProgramName) {
  std::snprintf(Program, sizeof Program, "%s", ProgramName.c_str());
  WatchingProcess = getpid();
  // The handler is process-wide in Xlib: set before SDL opens the display,
  // it covers start-up too, and every connection SDL or GL opens later.
  XSetIOErrorHandler(DisplayLost);
  XSetErrorHandler(ProtocolError);
  CheckOnFault(EndIfHungUp);
}
