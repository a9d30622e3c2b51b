// SPDX-License-Identifier: MIT
// Losing the Wayland compositor: SDL turns a broken connection into one
// quit request, which would end the viewer as a close does, with status 0.
// The loop looks here first: when the connection SDL's window is on has
// failed, or the compositor has hung up, the quit is the display's loss,
// said by the loop in one line that names the display, with status 1, as
// when the X server goes. A quit request from SIGINT or SIGTERM leaves
// the connection as it was, and is a close.
//
// SDL may never come back to the loop: on unstable it spins for ever on
// the dead connection, now and then (e2e_wayland_loss: weston ended while
// drawing; at the first picture on weston and on sway, in 3 or more of 5
// runs). A thread of the watch's own sleeps until the compositor hangs
// up, and then tells the backend, whose deadline's keeper ends the
// process 2 s later, with the line unless the loop has said it.
//
// Another library's connection may meet the loss first: libdecor's GTK
// plugin (which libdecor takes where it is installed, as on GNOME) has GDK
// open a connection of its own, and GDK ends the process at once, with a
// line of its own, when a read from it or a flush fails ("Error reading
// events from display: Broken pipe"); it runs inside SDL's event pump,
// before SDL reads its own. The program's own definitions of those two
// calls stand in for libwayland's wherever a library makes them: once the
// viewer's window is up, such a failure on a connection other than SDL's,
// whose compositor has hung up, is the loss, and ends the process with
// the viewer's line.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/posix/posix_platform.h"
#include "platform/wayland/wl_platform.h"

namespace {

wl_display* Watched = nullptr;  // SDL's connection, once it has a window
char Reason[512] = "";          // what is said of its loss
WaylandHangUp HangUpNotice = nullptr;
int WatchedCopy = -1;  // the thread's copy of the socket: SDL may close its own
std::atomic<bool> Watching{false};

void* WaitForHangUp(void* Copy) {
  pollfd Watch{static_cast<int>(reinterpret_cast<std::intptr_t>(Copy)), 0, 0};
  while (poll(&Watch, 1, -1) < 0 || (Watch.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
  }
  // Once the viewer has closed the connection itself, the hang-up is its own.
  if (Watching) HangUpNotice(Reason);
  close(Watch.fd);
  return nullptr;
}

using Call = int (*)(wl_display*);

// libwayland's own definition of a call, found past the program's.
Call Library(const char* Name) { return reinterpret_cast<Call>(dlsym(RTLD_NEXT, Name)); }

int Checked(Call Made, wl_display* Display) {
  if (Made == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  const int Result = Made(Display);
  const int Error = errno;
  if (Result < 0 && Watching && Display != Watched && PeerHungUp(wl_display_get_fd(Display))) EndNowForLoss(Reason);
  errno = Error;
  return Result;
}

}  // namespace

extern "C" int wl_display_read_events(wl_display* Display) {
  static const Call Made = Library("wl_display_read_events");
  return Checked(Made, Display);
}

extern "C" int wl_display_flush(wl_display* Display) {
  static const Call Made = Library("wl_display_flush");
  return Checked(Made, Display);
}

void NameWaylandDisplay() {
  // Taken now: libwayland clears WAYLAND_SOCKET as it connects.
  std::snprintf(Reason, sizeof Reason, "lost the connection to Wayland display %s", WaylandDisplayName().c_str());
}

void WatchWaylandConnection(void* Display, WaylandHangUp OnHangUp) {
  auto* Connected = static_cast<wl_display*>(Display);
  if (Watched != nullptr || Connected == nullptr) return;
  Watched = Connected;
  HangUpNotice = OnHangUp;
  const int Copy = fcntl(wl_display_get_fd(Connected), F_DUPFD_CLOEXEC, 3);
  if (Copy < 0) return;
  WatchedCopy = Copy;
  Watching = true;
  pthread_t Thread;
  if (StartThreadDeafToSignals(Thread, WaitForHangUp, reinterpret_cast<void*>(static_cast<std::intptr_t>(Copy)))) {
    pthread_detach(Thread);
    return;
  }
  Watching = false;
  WatchedCopy = -1;
  close(Copy);
}

void ForgetWaylandDisplay() {
  Watched = nullptr;
  // Shut, the copy wakes the thread, which ends.
  if (Watching.exchange(false)) shutdown(WatchedCopy, SHUT_RDWR);
  WatchedCopy = -1;
}

std::optional<std::string> WaylandDisplayLoss() {
  if (Watched == nullptr) return std::nullopt;
  if (wl_display_get_error(Watched) == 0 && !PeerHungUp(wl_display_get_fd(Watched))) return std::nullopt;
  return std::string(Reason);
}
