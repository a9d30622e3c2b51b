// SPDX-License-Identifier: MIT
// Inside the layer only: what the system provides to the layer's shared
// code about the process itself, whatever window system it shows on.
// platform/posix/ implements it on Linux, platform/win32/ on Windows.
#pragma once

#include <optional>
#include <string>

// Gives the heap memory that is free back to the system.
void ReleaseFreeMemory();

// Writes Text (UTF-8, lines ending in \n) to standard error, or else to
// standard output, where that stream is a console that takes text of its
// own kind: whether all of it was taken (errno set when not). None where
// the stream is a file, a pipe or a terminal the C runtime writes to.
std::optional<bool> WriteToConsole(bool Error, const std::string& Text);

// Whether the process has no standard output at all, nor a console to
// take its place, as a windowed program started from a shortcut or the
// Run dialog has: what it is asked to print is then shown in a box, as
// such programs do. False where a program always has its streams (a
// closed one is a fault to report).
bool StartedWithoutStandardOutput();

// The running executable's full path; empty when it cannot be told.
std::string ExecutablePath();

// Where the installed program's data lies, relative to the executable's
// folder, with a trailing separator; empty for the folder itself.
extern const char* const InstalledDataRelativeFolder;

// The name the process was started by (its first argument); empty when it
// was given none.
std::string InvocationName();

// The characters that separate a path's folders, and the extension an
// executable's file name has, which a program's name is said without.
extern const char* const PathSeparators;
extern const char* const ExecutableExtension;
