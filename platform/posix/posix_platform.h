// SPDX-License-Identifier: MIT
// Inside the layer only: what the POSIX files provide to the backends that
// run on Linux, beside the process services of platform/process.h.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <string>

// Standard streams that are closed get /dev/null in their place.
void GuardStandardStreams();

// What is wrong when the process may open too few files for the viewer to
// start on a display of the kind named ("x11", "wayland"); empty when
// nothing is.
std::string DescriptorShortage(const std::string& Driver);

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
