// SPDX-License-Identifier: MIT
// The process on Linux: its standard streams, its free heap memory, its
// executable's path and the name it was started by.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#if defined(__GLIBC__)  // told by the headers above
#include <malloc.h>
#endif

#include "platform/arguments.h"
#include "platform/posix/posix_platform.h"
#include "platform/process.h"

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

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

const char* const PathSeparators = "/";
const char* const ExecutableExtension = "";

// The installed tree's bin/ and share/ are siblings.
const char* const InstalledDataRelativeFolder = "../share/glshapes/";

// A terminal takes the C runtime's UTF-8 as it is.
std::optional<bool> WriteToConsole(bool, const std::string&) { return std::nullopt; }

bool StartedWithoutStandardOutput() { return false; }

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
