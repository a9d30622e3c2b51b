// SPDX-License-Identifier: MIT
// The one way the process ends other than main returning: at once, with
// nothing run on the way out. Exit handlers and destructors would talk to a
// display connection that may be dead, and wait for its answer for ever.
#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/posix_platform.h"

void EndProcess(int Code, const char* Line) {
  // A standard error that is a full pipe nobody reads would block the
  // line, and the end with it: the line is written only where it can be
  // taken at once (a pipe with room takes up to PIPE_BUF bytes whole).
  if (Line != nullptr && *Line != '\0') {
    pollfd Room{STDERR_FILENO, POLLOUT, 0};
    if (poll(&Room, 1, 100) > 0 && (Room.revents & POLLOUT) != 0) {
      const ssize_t Written = write(STDERR_FILENO, Line, std::strlen(Line));
      (void)Written;
    }
  }
  _exit(Code);
}
