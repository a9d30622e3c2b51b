// SPDX-License-Identifier: MIT
// The process's limits on Linux: the files it may open and what Mesa's
// software renderer needs of its address space and threads.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/message.h"
#include "platform/posix/posix_platform.h"

// The viewer opens the display's connection, GL's drivers (and on Wayland
// the window decorations' plugin and the buffers it shares) and the
// texture. Under a lower limit SDL and GL fail with reasons of their own
// that hide the cause, or half-way, with the window made. The needs are
// measured in docs/reliability.md.
std::string DescriptorShortage(const std::string& Driver) {
  const bool Wayland = Driver == "wayland";
  const rlim_t Needed = Wayland ? 14 : 8;
  rlimit Limit{};
  if (getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY || Limit.rlim_cur >= Needed) return {};
  return "too few files may be open: ulimit -n is " + std::to_string(Limit.rlim_cur) + ", and the viewer needs " +
         std::to_string(Needed) + (Wayland ? " on Wayland" : " on X11");
}

namespace {

// Mesa's software renderer draws with one thread a processor (at most 32),
// or LP_NUM_THREADS; each reserves address space, and under an
// address-space limit below what they need it crashes or aborts, in no
// order of the limit. The figures below are a little more than the
// largest measured (docs/reliability.md).
constexpr long MaxDrawingThreads = 32;
constexpr rlim_t BaseMB = 480;
constexpr rlim_t ThreadMB = 150;
// The threads the process has besides its drawing threads, beyond this
// one and the deadline's: Mesa's shader cache and two more of Mesa's, and
// two to spare.
constexpr long OtherThreads = 5;

void* WaitAtGate(void* Gate) {
  char Byte;
  while (read(static_cast<int>(reinterpret_cast<std::intptr_t>(Gate)), &Byte, 1) < 0 && errno == EINTR) {
  }
  return nullptr;
}

// How many more threads the process can make now, up to Wanted: they are
// made, each waiting at a gate, and then let go. A limit on processes
// (ulimit -u) or on a control group's tasks stops them where it would
// stop the renderer's.
long ThreadsThatCanBeMade(long Wanted) {
  int Gate[2];
  if (pipe2(Gate, O_CLOEXEC) != 0) return Wanted;
  std::vector<pthread_t> Made;
  for (long I = 0; I < Wanted; ++I) {
    pthread_t Thread;
    if (!StartThreadDeafToSignals(Thread, WaitAtGate, reinterpret_cast<void*>(static_cast<std::intptr_t>(Gate[0])),
                                  64 * 1024))
      break;
    Made.push_back(Thread);
  }
  close(Gate[1]);
  for (const pthread_t Thread : Made) pthread_join(Thread, nullptr);
  close(Gate[0]);
  return static_cast<long>(Made.size());
}

// LP_NUM_THREADS as Mesa reads it: a number in C's notation (12, 0xc,
// 014), up to the first character that is none of its digits; without a
// digit, not set. Mesa keeps the count as an unsigned int, in which a
// negative number is a very large one, and draws with at most 32.
std::optional<long> MesaThreadCount(const char* Value) {
  if (Value == nullptr) return std::nullopt;
  char* End = nullptr;
  const long long Number = std::strtoll(Value, &End, 0);
  if (End == Value) return std::nullopt;
  return std::min(static_cast<long>(static_cast<unsigned>(Number)), MaxDrawingThreads);
}

std::string Threads(long Count) { return std::to_string(Count) + (Count == 1 ? " drawing thread" : " drawing threads"); }

}  // namespace

bool FitSoftwareRenderer() {
  cpu_set_t Processors;
  const long Online = sched_getaffinity(0, sizeof Processors, &Processors) == 0 ? CPU_COUNT(&Processors) : 1;
  const char* Value = std::getenv("LP_NUM_THREADS");
  const std::optional<long> Asked = MesaThreadCount(Value);
  // Sized for one drawing thread at least: none is untried here.
  const long Wanted = std::max(Asked.value_or(std::min(Online, MaxDrawingThreads)), 1L);
  // What the limits leave: the address space, and the threads that can be
  // made.
  std::string Limits;
  long Fits = Wanted;
  rlimit Space{};
  if (getrlimit(RLIMIT_AS, &Space) == 0 && Space.rlim_cur != RLIM_INFINITY) {
    const rlim_t MB = Space.rlim_cur / 1000000;
    const long ByMemory = MB >= BaseMB ? static_cast<long>((MB - BaseMB) / ThreadMB) : 0;
    if (ByMemory < Fits) {
      Fits = ByMemory;
      Limits = "the address-space limit (ulimit -v) is " + std::to_string(Space.rlim_cur / 1024) + " kB";
    }
  }
  const long Makeable = ThreadsThatCanBeMade(Wanted + OtherThreads);
  if (const long ByTasks = std::max(Makeable - OtherThreads, 0L); ByTasks < Fits) {
    Fits = ByTasks;
    if (!Limits.empty()) Limits += ", and ";
    Limits += "the limit on processes (ulimit -u, or the control group's) leaves room for " +
              std::to_string(Makeable) + (Makeable == 1 ? " more thread" : " more threads");
  }
  if (Fits >= Wanted) return true;
  const std::string Need = Limits + "; Mesa's software renderer needs " + std::to_string(BaseMB) + " MB and " +
                           std::to_string(OtherThreads) + " threads, and " + std::to_string(ThreadMB) +
                           " MB and one thread more for each drawing thread, ";
  if (Fits < 1) {
    SayOnStandardError(Need + "and not even one fits");
    return false;
  }
  // A count the user set that the limits cannot carry is fitted as Mesa's
  // own would be: beyond them it crashes or hangs.
  const std::string Instead = Asked ? "the " + std::to_string(Wanted) + " that LP_NUM_THREADS=" + Value + " asks for"
                                    : std::to_string(Wanted);
  setenv("LP_NUM_THREADS", std::to_string(Fits).c_str(), 1);
  SayOnStandardError(Need + "so it draws with " + Threads(Fits) + " (LP_NUM_THREADS=" + std::to_string(Fits) +
                     ") rather than " + Instead);
  return true;
}
