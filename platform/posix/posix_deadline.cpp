// SPDX-License-Identifier: MIT
// Deadlines kept wherever the viewer is blocked. From the first moment of
// main, SIGTERM, SIGINT and SIGHUP ask for a close: the loop is woken with
// a quit request and, if the process has not ended 2 s later (blocked in a
// library, in a start-up wait, in a notice, or in a write to a stream
// nobody reads), it ends with the close's status, 0. Each wait of the
// start-up (the compositor's answer, the window shown, the first frame
// presented) has 10 s; past that, one line names what was waited for, and
// the process ends with status 1, unless a close was asked for first; so
// it does 2 s after a lost display is told, should the way out block on
// the dead connection. A thread of the deadline's own keeps them: the main
// thread is the one that may be blocked. These are the only handlers of
// those signals.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/posix/posix_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto EndWithin = std::chrono::seconds(2);

int Wake[2] = {-1, -1};  // the keeper's bytes: SignalByte, LossByte, or 0 for "the wait changed"
std::atomic<bool> QueueOpen{false};
std::atomic<bool> EndAsked{false};

std::mutex Lock;  // guards what follows
char Program[128] = "glshapes";
char Line[512] = "";  // said when the wait's deadline passes; empty for none
Clock::time_point WaitEnds;
char LossLine[512] = "";  // said at a loss's end, unless the loop said its own
bool LossSaid = false;

// What the keeper's byte asks: a signal's close, or an end with status 1.
constexpr char SignalByte = 1;
constexpr char LossByte = 2;

// Hands the keeper a byte; safe in a signal handler.
void Tell(char Byte) {
  const ssize_t Written = write(Wake[1], &Byte, 1);
  (void)Written;
}

void AskedToEnd(int) {
  const int Saved = errno;
  EndAsked = true;
  Tell(SignalByte);
  errno = Saved;
}

LoopWaker PushQuit = nullptr;  // the backend's: hands its loop a quit request

int MillisecondsUntil(Clock::time_point When, Clock::time_point Now) {
  const auto Left = std::chrono::ceil<std::chrono::milliseconds>(When - Now).count();
  return static_cast<int>(std::clamp<long long>(Left, 0, 60000));
}

void* Keep(void*) {
  std::optional<Clock::time_point> EndBy;
  int EndStatus = 0;
  for (;;) {
    Clock::time_point Now = Clock::now();
    int Timeout = EndBy ? MillisecondsUntil(*EndBy, Now) : -1;
    {
      const std::lock_guard<std::mutex> Held(Lock);
      if (Line[0] != '\0') {
        const int Left = MillisecondsUntil(WaitEnds, Now);
        Timeout = Timeout < 0 ? Left : std::min(Timeout, Left);
      }
    }
    pollfd Woken{Wake[0], POLLIN, 0};
    if (poll(&Woken, 1, Timeout) > 0) {
      char Bytes[64];
      const ssize_t Count = read(Wake[0], Bytes, sizeof Bytes);
      for (ssize_t I = 0; I < Count; ++I) {
        if (Bytes[I] == 0 || EndBy) continue;
        EndBy = Clock::now() + EndWithin;
        EndStatus = Bytes[I] == LossByte ? 1 : 0;
        // The loop is woken to end, or to see the loss.
        if (QueueOpen) PushQuit();
      }
    }
    Now = Clock::now();
    const std::lock_guard<std::mutex> Held(Lock);
    if (EndBy && Now >= *EndBy) EndProcess(EndStatus, EndStatus == 1 && !LossSaid ? LossLine : nullptr);
    // Once an end is on its way, a wait's deadline no longer decides how.
    if (!EndBy && Line[0] != '\0' && Now >= WaitEnds) EndProcess(1, Line);
  }
}

}  // namespace

void KeepDeadlines(const std::string& ProgramName, LoopWaker WakeLoop) {
  if (Wake[0] >= 0) return;
  PushQuit = WakeLoop;
  std::snprintf(Program, sizeof Program, "%s", ProgramName.c_str());
  // A write to a pipe or a connection whose reader has gone fails, to be
  // said, rather than kill the process (seen: Mesa's frame sent to an X
  // server killed a moment before).
  std::signal(SIGPIPE, SIG_IGN);
  if (pipe2(Wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // Above the standard streams: where one is closed (it stays so until
  // the window system opens, for the command line to say a failed write),
  // the pipe would take its place, and what is written to it would reach
  // the keeper as requests.
  for (int& End : Wake) {
    if (End > STDERR_FILENO) continue;
    const int Above = fcntl(End, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(End);
    End = Above;
  }
  if (Wake[0] < 0 || Wake[1] < 0) return;
  // The keeper blocks in poll; only the handlers' writes must never block.
  fcntl(Wake[0], F_SETFL, 0);
  // Without a keeper the signals keep their own actions.
  pthread_t Thread;
  if (!StartThreadDeafToSignals(Thread, Keep, nullptr)) return;
  pthread_detach(Thread);
  // A signal ignored by the one who started the viewer (nohup's SIGHUP, a
  // background job's SIGINT) stays ignored.
  for (const int Signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction Old {};
    if (sigaction(Signal, nullptr, &Old) != 0 || Old.sa_handler == SIG_IGN) continue;
    struct sigaction Take {};
    Take.sa_handler = AskedToEnd;
    Take.sa_flags = SA_RESTART;
    sigemptyset(&Take.sa_mask);
    sigaction(Signal, &Take, nullptr);
  }
}

void OpenQuitRequests() {
  QueueOpen = true;
  if (EndAsked) PushQuit();
}

void CloseQuitRequests() { QueueOpen = false; }

void AwaitWithin(const std::string& What) {
  {
    const std::lock_guard<std::mutex> Held(Lock);
    std::snprintf(Line, sizeof Line, "%s: %s within %d s\n", Program, What.c_str(),
                  static_cast<int>(StartupWaitSeconds));
    WaitEnds = Clock::now() + std::chrono::seconds(StartupWaitSeconds);
  }
  Tell(0);
}

void AwaitNoMore() {
  {
    const std::lock_guard<std::mutex> Held(Lock);
    Line[0] = '\0';
  }
  Tell(0);
}

void EndSoon(const char* Reason) {
  {
    const std::lock_guard<std::mutex> Held(Lock);
    if (Reason == nullptr) LossSaid = true;
    else if (LossLine[0] == '\0') std::snprintf(LossLine, sizeof LossLine, "%s: %s\n", Program, Reason);
  }
  Tell(LossByte);
}

void EndNowForLoss(const char* Reason) {
  char Said[sizeof LossLine];
  std::snprintf(Said, sizeof Said, "%s: %s\n", Program, Reason);
  EndProcess(1, Said);
}
