// SPDX-License-Identifier: MIT
// Crashes that a lost display causes. A library that reads a dead
// connection's garbage may crash (Mesa's GLX as it loads, with the X
// server killed a moment before) before the connection can be told gone.
// A crash once a watched connection has hung up is the display's loss, and
// ends as one; any other goes to the handler that was there before (the
// default's core dump, or a sanitizer's report), by the fault again as the
// handler returns. The same signals sent by kill or raise (a core asked of
// a viewer that hangs, say) are no crash: they take that handler's action
// at once, since no faulting instruction runs again to raise them anew.
// abort() raises SIGABRT itself, which keeps its own action.
#include <poll.h>

#include <atomic>
#include <csignal>
#include <iterator>

#include "platform/posix/posix_platform.h"

namespace {

constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
struct sigaction Before[std::size(Faults)];
std::atomic<FaultCheck> Check{nullptr};

void Faulted(int Signal, siginfo_t* Info, void*) {
  // The kernel's own signals have a positive code; kill, raise and
  // sigqueue give zero or less.
  const bool Sent = Info == nullptr || Info->si_code <= 0;
  if (const FaultCheck Run = Check.load(); Run != nullptr && !Sent) Run();
  for (std::size_t I = 0; I < std::size(Faults); ++I)
    if (Faults[I] == Signal) sigaction(Signal, &Before[I], nullptr);
  // Not blocked here (SA_NODEFER): raised again, it is acted on at once.
  if (Sent) raise(Signal);
}

}  // namespace

bool PeerHungUp(int Fd) {
  pollfd Peer{Fd, POLLRDHUP, 0};
  return Fd >= 0 && poll(&Peer, 1, 0) > 0 && (Peer.revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0;
}

void CheckOnFault(FaultCheck Run) { Check = Run; }

void EndFaultsAsLostDisplays() {
  struct sigaction Take {};
  Take.sa_sigaction = Faulted;
  Take.sa_flags = SA_NODEFER | SA_SIGINFO;
  sigemptyset(&Take.sa_mask);
  for (std::size_t I = 0; I < std::size(Faults); ++I) sigaction(Faults[I], &Take, &Before[I]);
}
