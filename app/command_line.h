// SPDX-License-Identifier: MIT
// The command line: the viewer takes no arguments, but answers --help (or
// -h, or /?) and --version before it opens a window.
#pragma once

// What the process does after its arguments have been read.
struct CommandLineOutcome {
  bool Run;      // go on and open the window
  int Status;    // otherwise, the exit status
};

// Reads the arguments: prints the usage or the version where asked (status
// 1 when standard output cannot take it), and names every other argument
// on standard error as ignored.
CommandLineOutcome ReadCommandLine(int Count, const char* const* Arguments);
