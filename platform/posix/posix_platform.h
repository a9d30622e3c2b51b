// SPDX-License-Identifier: MIT
// Inside the layer only: what the POSIX files provide to the backends that
// run on Linux, beside the process services of platform/process.h.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/window_system.h"

// Standard streams that are closed get /dev/null in their place.
void GuardStandardStreams();

// What is wrong when the process may open too few files for the viewer to
// start on a display of the kind named ("x11", "wayland"); empty when
// nothing is.
std::string DescriptorShortage(const std::string& Driver);

// Names the D-Bus session bus the libraries connect to, where the user
// named none: the one in the runtime folder, never one launched for the
// viewer.
void NameTheSessionBus();

// Fits GL's software renderer to the process's limits (its address space,
// the threads it may make): where they are below what its number of
// drawing threads needs (its default, or LP_NUM_THREADS as it reads that),
// LP_NUM_THREADS is set to what fits, and that is said. False, said, when
// not even one fits. Call before GL is loaded.
bool FitSoftwareRenderer();

// Ends the process now with the exit status Code; nothing is run on the
// way out (no exit handlers, no destructors). Line, when given, goes to
// standard error first, where that takes it at once. Safe in a signal
// handler and from any thread.
[[noreturn]] void EndProcess(int Code, const char* Line = nullptr);

// Starts a thread that runs Run(Argument) with every signal blocked, on
// a stack of StackBytes (0: the default); false when it cannot be made.
bool StartThreadDeafToSignals(pthread_t& Thread, void* (*Run)(void*), void* Argument, std::size_t StackBytes = 0);

// From now on a process forked by a library (for a message box) ends as
// the viewer does.
void EndForksWithTheViewer();

// Whether the peer of socket Fd has hung up, or shut down its end; safe in
// a signal handler.
bool PeerHungUp(int Fd);

// A check run on a crash, safe in a signal handler: it ends the process
// when the crash is a lost display's, and returns otherwise.
using FaultCheck = void (*)();
// The check a crash runs.
void CheckOnFault(FaultCheck Check);
// From now on a crash (SIGSEGV, SIGBUS, SIGILL or SIGFPE that the kernel
// raised as the process faulted) runs the check; one that it does not end
// stays what it was. The same signals sent by kill or raise take
// the action they had before at once.
void EndFaultsAsLostDisplays();

// Deadlines. From KeepDeadlines on, SIGTERM, SIGINT and SIGHUP (unless one
// is ignored) ask for a close, given to the loop as a quit request through
// WakeLoop, from the keeper's thread, once OpenQuitRequests has been
// called; the process ends with the close's status 2 s after the request
// whatever the loop does.
// AwaitWithin starts the deadline of one start-up wait: unless AwaitWithin
// or AwaitNoMore is called within StartupWaitSeconds, and no close was
// asked for, the line "What within 10 s" is said and the process ends with
// status 1.
constexpr int StartupWaitSeconds = 10;
using LoopWaker = void (*)();
void KeepDeadlines(const std::string& ProgramName, LoopWaker WakeLoop);
void OpenQuitRequests();
void CloseQuitRequests();
void AwaitWithin(const std::string& What);
void AwaitNoMore();
// The process ends with status 1 within 2 s, whatever the way out meets,
// and the loop is woken with a quit request: once the loop has said why
// (no Reason), or where it may never come to say it, with "Program:
// Reason" unless the loop says its line first.
void EndSoon(const char* Reason = nullptr);
// Ends the process now, with status 1 and "Program: Reason": where a
// library is about to end it on a lost display its own way, with a line of
// its own.
[[noreturn]] void EndNowForLoss(const char* Reason);

// Displays, for a backend over X11 and Wayland whose library offers its
// video drivers by name.
struct VideoDrivers {
  std::vector<std::string> Offered;        // the library's, in its order
  const char* Requested = nullptr;         // the user's list of names, or null for none
  bool (*Start)(const std::string& Name);  // starts that driver alone; false when it fails
  std::string (*Failure)();                // why the last start failed
};
// Readies the process for a display (standard streams, the watches on a
// lost display, the software renderer fitted to the process's limits);
// false, said, where nothing can be drawn.
bool ReadyForDisplays(const std::string& ProgramName);
// Starts the first driver that opens: the user's, in their order, or the
// library's that show a window. Each driver tried that fails is told, with
// the display it tried and why; each wait for one has a deadline.
WindowSystemStart StartFirstVideoDriver(const VideoDrivers& Drivers);
