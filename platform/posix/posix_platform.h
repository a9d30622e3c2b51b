// SPDX-License-Identifier: MIT
// Inside the layer only: what the POSIX files provide to the backends that
// run on Linux, beside the process services of platform/process.h.
#pragma once

#include <string>

// Standard streams that are closed get /dev/null in their place.
void GuardStandardStreams();

// What is wrong when the process may open too few files for the viewer to
// start on a display of the kind named ("x11", "wayland"); empty when
// nothing is.
std::string DescriptorShortage(const std::string& Driver);

// Fits GL's software renderer to the process's limits (its address space,
// the threads it may make): where they are below what its default number
// of drawing threads needs, LP_NUM_THREADS is set to what fits, and that
// is said. False, said, when not even one fits. A LP_NUM_THREADS the user
// set is kept, with a line when it does not fit. Call before GL is loaded.
bool FitSoftwareRenderer();

// Ends the process now with the exit status Code; nothing is run on the
// way out (no exit handlers, no destructors). Line, when given, goes to
// standard error first, where that takes it at once. Safe in a signal
// handler and from any thread.
[[noreturn]] void EndProcess(int Code, const char* Line = nullptr);

// Whether the peer of socket Fd has hung up, or shut down its end; safe in
// a signal handler.
bool PeerHungUp(int Fd);

// A check run on a crash, safe in a signal handler: it ends the process
// when the crash is a lost display's, and returns otherwise.
using FaultCheck = void (*)();
// Adds a check that a crash runs, after those added before.
void CheckOnFault(FaultCheck Check);
// From now on a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) runs the
// checks; one that none of them ends stays what it was.
void EndFaultsAsLostDisplays();
