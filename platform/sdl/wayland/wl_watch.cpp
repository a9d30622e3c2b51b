// SPDX-License-Identifier: MIT
// Losing the Wayland compositor: SDL turns a broken connection into one
// quit request, which would end the viewer as a close does, with status 0.
// The backend looks here first: when the connection has failed, the
// process ends at once with status 1 and one line naming the display, as
// when the X server goes. A quit request from SIGINT or SIGTERM leaves the
// connection as it was, and is a close.
//
// Where SDL 2.26 waits on the connection in a loop of its own (as it makes
// the window, for the window's first configure as it shows it, for the
// frame event as it swaps), a failed connection makes the loop spin for
// ever, deaf to signals. A thread of the watch's own sleeps until the
// compositor hangs up, from before SDL connects, and then ends the process
// the same way.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <pthread.h>
#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/posix_platform.h"
#include "platform/sdl/wayland/wl_platform.h"

namespace {

wl_display* Watched = nullptr;  // SDL's connection, once it has a window
wl_display* Lookout = nullptr;  // a bare connection of the watch's own
int WatchedCopy = -1;           // the thread's copy of the socket it watches
std::atomic<bool> Watching{false};
char Reason[512] = "";                // the line without the program's name
char Line[sizeof Reason + 128] = "";  // with it
std::atomic<bool> Ending{false};

// Says the line once, and ends the process; nothing may run on the way
// out: exit handlers and destructors would talk to the dead connection.
[[noreturn]] void SayLostAndEnd() {
  if (Ending.exchange(true)) {
    for (;;) pause();  // the other thread is saying it, and ends the process
  }
  EndProcess(1, Line);
}

// Sleeps until the compositor's end of the socket (a copy of it: the
// connection's own may be closed meanwhile) hangs up or fails.
// Once the viewer has closed the connection itself, the hang-up is its own.
void* WaitForHangUp(void* Copy) {
  pollfd Watch{static_cast<int>(reinterpret_cast<std::intptr_t>(Copy)), 0, 0};
  for (;;) {
    if (poll(&Watch, 1, -1) > 0 && (Watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      if (!Watching) break;
      SayLostAndEnd();
    }
  }
  close(Watch.fd);
  return nullptr;
}

void WatchForHangUp(wl_display* Display) {
  if (Watching) return;
  const int Copy = fcntl(wl_display_get_fd(Display), F_DUPFD_CLOEXEC, 3);
  if (Copy < 0) return;
  WatchedCopy = Copy;
  Watching = true;
  pthread_t Thread;
  if (StartThreadDeafToSignals(Thread, WaitForHangUp, reinterpret_cast<void*>(static_cast<std::intptr_t>(Copy)))) {
    pthread_detach(Thread);
  } else {
    Watching = false;
    WatchedCopy = -1;
    close(Copy);
  }
}

}  // namespace

void PrepareWaylandWatch(const std::string& ProgramName) {
  // The name is taken now: libwayland clears WAYLAND_SOCKET as it connects.
  std::snprintf(Reason, sizeof Reason, "lost the connection to Wayland display %s", WaylandDisplayName().c_str());
  std::snprintf(Line, sizeof Line, "%s: %s\n", ProgramName.c_str(), Reason);
  CheckOnFault(EndIfWaylandConnectionHungUp);
}

void WatchCompositor() {
  // A connection handed over in WAYLAND_SOCKET is SDL's alone; it is
  // watched once SDL has made a window on it.
  if (Watching || std::getenv("WAYLAND_SOCKET") != nullptr) return;
  // A connection that asks for nothing: the compositor hangs it up as it
  // goes, as it does SDL's.
  Lookout = wl_display_connect(nullptr);
  if (Lookout != nullptr) WatchForHangUp(Lookout);
}

void WatchWaylandConnection(wl_display* Connected) {
  if (Watched != nullptr || Connected == nullptr) return;
  Watched = Connected;
  WatchForHangUp(Watched);
}

void EndIfWaylandConnectionFailed() {
  if (Ending || (Watched != nullptr && wl_display_get_error(Watched) != 0)) SayLostAndEnd();
}

void ForgetWaylandDisplay() {
  Watched = nullptr;
  if (Watching.exchange(false)) {
    // The copy keeps the socket open; shut, it wakes the thread, which ends.
    shutdown(WatchedCopy, SHUT_RDWR);
    WatchedCopy = -1;
  }
  if (Lookout != nullptr) wl_display_disconnect(Lookout);
  Lookout = nullptr;
}

namespace {

bool HungUp() {
  if (!Watching) return false;
  pollfd Watch{WatchedCopy, 0, 0};
  return poll(&Watch, 1, 0) > 0 && (Watch.revents & (POLLHUP | POLLERR)) != 0;
}

// SDL's connection has failed, or the compositor has hung up.
bool Lost() { return (Watched != nullptr && wl_display_get_error(Watched) != 0) || HungUp(); }

}  // namespace

void EndIfWaylandConnectionHungUp() {
  if (HungUp()) SayLostAndEnd();
}

std::optional<std::string> WaylandDisplayLoss() {
  if (!Lost()) return std::nullopt;
  // Told once: by the loop from here, or by the watch's thread, which may
  // be saying it already and ends the process.
  if (Ending.exchange(true)) {
    for (;;) pause();
  }
  return std::string(Reason);
}

void EndIfWaylandDisplayLost() {
  if (Lost()) SayLostAndEnd();
}
