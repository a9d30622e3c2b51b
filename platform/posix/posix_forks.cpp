// SPDX-License-Identifier: MIT
// A process forked by a library for the viewer (SDL's helper that draws a
// notice on X11, and on Wayland the dialog program it starts) ends with
// the viewer: should the viewer end while a notice is up, no box is left
// behind that nobody answers for.
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include "platform/posix/posix_platform.h"

namespace {

pid_t ForkingProcess = 0;

void NoteForkingProcess() { ForkingProcess = getpid(); }
void EndWithTheViewer() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != ForkingProcess) EndProcess(0);  // it ended before prctl took
}

}  // namespace

void EndForksWithTheViewer() {
  static const int Registered = pthread_atfork(NoteForkingProcess, nullptr, EndWithTheViewer);
  (void)Registered;
}
