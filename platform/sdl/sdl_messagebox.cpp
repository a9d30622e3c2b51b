// SPDX-License-Identifier: MIT
// Message boxes on SDL.
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include "platform/posix/posix_platform.h"
#include "platform/sdl/sdl_internal.h"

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

// While a box is up the loop is not there to hear SIGINT and SIGTERM; they
// end the viewer at once, with the status they end it with while it draws.
void EndNow(int) { EndProcess(0); }

}  // namespace

bool ShowNativeMessageBox(const std::string& Caption, const std::string& Text) {
  static const int Registered = pthread_atfork(NoteForkingProcess, nullptr, EndWithTheViewer);
  (void)Registered;
  struct sigaction End {}, SavedInt {}, SavedTerm {};
  End.sa_handler = EndNow;
  sigemptyset(&End.sa_mask);
  sigaction(SIGINT, &End, &SavedInt);
  sigaction(SIGTERM, &End, &SavedTerm);
  const int Shown = SDL_ShowSimpleMessageBox(0, Caption.c_str(), Text.c_str(), nullptr);
  sigaction(SIGINT, &SavedInt, nullptr);
  sigaction(SIGTERM, &SavedTerm, nullptr);
  return Shown == 0;
}
