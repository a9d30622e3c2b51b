// SPDX-License-Identifier: MIT
// The process on Linux: its standard streams, its limits, its free heap
// memory, its executable's path and the name it was started by.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#if defined(__GLIBC__)  // told by the headers above
#include <malloc.h>
#endif

#include "platform/arguments.h"
#include "platform/message.h"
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

// Mesa's software renderer reserves address space for each of its threads
// (one a processor, or LP_NUM_THREADS), and under an address-space limit
// below what it needs it crashes or aborts, in no order of the limit: with
// two processors 250 MB crashed, 300 MB aborted with a double free, and
// from 580 MB it drew; with fifteen, 1.8 GB crashed and 2.4 GB drew.
void SayIfAddressSpaceTooSmall() {
  rlimit Limit{};
  if (getrlimit(RLIMIT_AS, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return;
  long Threads = -1;
  if (const char* Asked = std::getenv("LP_NUM_THREADS"); Asked != nullptr && *Asked != '\0') {
    char* End = nullptr;
    Threads = std::strtol(Asked, &End, 10);
    if (*End != '\0') Threads = -1;
  }
  if (Threads < 0) {
    cpu_set_t Processors;
    Threads = sched_getaffinity(0, sizeof Processors, &Processors) == 0 ? CPU_COUNT(&Processors) : 1;
  }
  const rlim_t NeededKB = (320 + 140 * static_cast<rlim_t>(std::min(Threads, 32L))) * 1000;
  if (Limit.rlim_cur / 1024 >= NeededKB) return;
  SayOnStandardError("the address-space limit (ulimit -v) is " + std::to_string(Limit.rlim_cur / 1024) +
                     " kB; with " + std::to_string(Threads) + (Threads == 1 ? " drawing thread" : " drawing threads") +
                     " Mesa's software renderer was measured to need " +
                     std::to_string(NeededKB) + " kB, and below that it may crash");
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// The installed tree's bin/ and share/ are siblings.
const char* const InstalledDataRelativeFolder = "../share/glshapes/";

// A terminal takes the C runtime's UTF-8 as it is.
std::optional<bool> WriteToConsole(bool, const std::string&) { return std::nullopt; }

std::vector<std::string> ProgramArguments(int Count, const char* const* Arguments) {
  return Count > 1 ? std::vector<std::string>(Arguments + 1, Arguments + Count) : std::vector<std::string>();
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
