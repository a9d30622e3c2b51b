// SPDX-License-Identifier: MIT
// Message boxes on SDL.
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include "platform/posix/posix_platform.h"
#include "platform/sdl2/sdl2_internal.h"

namespace {

pid_t ForkingProcess = 0;

// SDL shows a box through a helper process it forks (and, on Wayland, a
// dialog program that helper starts). Should the viewer end while the box
// is up, the helper ends with it.
void NoteForkingProcess() { ForkingProcess = getpid(); }
void EndWithTheViewer() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != ForkingProcess) EndProcess(0);  // it ended before prctl took
}

}  // namespace

bool ShowNativeMessageBox(const std::string& Caption, const std::string& Text) {
  static const int Registered = pthread_atfork(NoteForkingProcess, nullptr, EndWithTheViewer);
  (void)Registered;
  // While the box is up the loop cannot hear a close asked for by a signal:
  // the deadline's keeper ends the process 2 s after it.
  return SDL_ShowSimpleMessageBox(0, Caption.c_str(), Text.c_str(), nullptr) == 0;
}
