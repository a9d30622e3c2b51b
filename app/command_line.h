// SPDX-License-Identifier: MIT
// The command line: the viewer takes no arguments, but answers --help and
// --version, and refuses anything else before it opens a window.
#pragma once

#include <cstdio>

// What the process does after its arguments have been read.
struct CommandLineOutcome {
  bool Run;      // go on and open the window
  int Status;    // otherwise, the exit status
};

// Reads the arguments; prints the usage or the version where asked (status
// 1 when Out cannot take it), or the usage and what was wrong to Err for
// anything it does not know.
CommandLineOutcome ReadCommandLine(int Count, const char* const* Arguments, std::FILE* Out, std::FILE* Err);
