// SPDX-License-Identifier: MIT
// Losing the display: when the connection to the X server breaks, the
// process ends at once with status 1 and one line naming the display; a
// protocol error does not end it.
#include "platform/sdl/sdl_internal.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <string>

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
  if (getpid() == WatchingProcess) {
    char Line[512];
    const char* Name = Lost != nullptr ? DisplayString(Lost) : nullptr;
    const bool Open = Lost != nullptr && !PeerHungUp(ConnectionNumber(Lost));
    const int Length = std::snprintf(Line, sizeof Line,
                                     Open ? "%s: the X library gave up on the connection to display %s, which the server "
                                            "still holds open (out of memory?)\n"
                                          : "%s: lost the connection to display %s\n",
                                     Program, Name != nullptr && *Name != '\0' ? Name : "(unnamed)");
    if (Length > 0) {
      const ssize_t Written = write(STDERR_FILENO, Line, std::min<std::size_t>(Length, sizeof Line - 1));
      (void)Written;
    }
  }
  _exit(1);
}

// Xlib's own handler ends the process on any protocol error, and one comes
// now and then about a window already gone: a race between a notice's own
// window, its helper process and the window manager (BadWindow on
// X_SendEvent, answering a notice on a server without GLX). No such error
// is a reason to end the viewer; SDL sets its own handler around the calls
// whose errors it wants to hear.
int ProtocolError(Display*, XErrorEvent*) { return 0; }

// A library that reads a dead connection's garbage may crash (Mesa's GLX
// as it loads, with the X server killed a moment before) before Xlib can
// tell the connection is gone. A fault once the watched connection has
// hung up is the display's loss, and ends as one; any other fault goes to
// the handler that was there before (the default's core dump, or a
// sanitizer's report), by the fault again as the handler returns.
constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction Before[std::size(Faults)];
int Connection = -1;
char Line[512] = "";
int LineLength = 0;

void Faulted(int Signal) {
  if (PeerHungUp(Connection)) {
    const ssize_t Written = write(STDERR_FILENO, Line, static_cast<std::size_t>(LineLength));
    (void)Written;
    _exit(1);
  }
  EndIfWaylandConnectionHungUp();
  for (std::size_t I = 0; I < std::size(Faults); ++I)
    if (Faults[I] == Signal) sigaction(Signal, &Before[I], nullptr);
  // SIGABRT comes from abort(), which raises it again itself.
}

}  // namespace

bool PeerHungUp(int Fd) {
  pollfd Peer{Fd, POLLRDHUP, 0};
  return Fd >= 0 && poll(&Peer, 1, 0) > 0 && (Peer.revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0;
}

void WatchX11Connection(struct _XDisplay* Connected) {
  if (Connection >= 0 || Connected == nullptr) return;
  const char* Name = DisplayString(Connected);
  const int Length = std::snprintf(Line, sizeof Line, "%s: lost the connection to display %s\n", Program,
                                   Name != nullptr && *Name != '\0' ? Name : "(unnamed)");
  LineLength = std::clamp(Length, 0, static_cast<int>(sizeof Line) - 1);
  Connection = ConnectionNumber(Connected);
}

void EndFaultsAsLostDisplays() {
  struct sigaction Take {};
  Take.sa_handler = Faulted;
  Take.sa_flags = SA_NODEFER;
  sigemptyset(&Take.sa_mask);
  for (std::size_t I = 0; I < std::size(Faults); ++I) sigaction(Faults[I], &Take, &Before[I]);
}

void WatchDisplayConnection(const std::string& ProgramName) {
  std::snprintf(Program, sizeof Program, "%s", ProgramName.c_str());
  WatchingProcess = getpid();
  // The handler is process-wide in Xlib: set before SDL opens the display,
  // it covers start-up too, and every connection SDL or GL opens later.
  XSetIOErrorHandler(DisplayLost);
  XSetErrorHandler(ProtocolError);
  // A write to a connection the server has closed would raise SIGPIPE and
  // kill the process before the library can tell the connection is gone
  // (seen: Mesa's frame sent to a server killed a moment before).
  std::signal(SIGPIPE, SIG_IGN);
}
