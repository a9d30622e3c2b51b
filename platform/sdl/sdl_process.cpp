// SPDX-License-Identifier: MIT
// The process on Linux: its standard streams, its limits, its free heap
// memory, its executable's path and the name it was started by.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#if defined(__GLIBC__)  // told by the headers above
#include <malloc.h>
#endif

#include "platform/sdl/sdl_internal.h"

// A closed standard stream would be taken by the next descriptor opened (the
// display's connection, say), and what is written to it would go there.
void GuardStandardStreams() {
  for (int Fd = 0; Fd <= 2; ++Fd) {
    if (fcntl(Fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int Null = open("/dev/null", Fd == 0 ? O_RDONLY : O_WRONLY);
    if (Null >= 0 && Null != Fd) {
      dup2(Null, Fd);
      close(Null);
    }
  }
}

// The viewer opens the display's connection, GL's drivers and the texture:
// six descriptors in all, with the standard streams. Under a lower limit
// SDL and GL fail with reasons of their own that hide the cause.
std::string DescriptorShortage() {
  constexpr rlim_t Needed = 6;
  rlimit Limit{};
  if (getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY || Limit.rlim_cur >= Needed) return {};
  return "too few files may be open: ulimit -n is " + std::to_string(Limit.rlim_cur) + ", and the viewer needs " +
         std::to_string(Needed);
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

std::string ExecutablePath() {
  char Path[4096];
  const ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
  if (Length <= 0) return {};
  return std::string(Path, static_cast<std::size_t>(Length));
}

std::string InvocationName() {
#if defined(__GLIBC__)
  return program_invocation_name;
#else
  return {};
#endif
}
