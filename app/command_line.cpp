// SPDX-License-Identifier: MIT
// The command line: usage, version, and a refusal of everything else.
#include "app/command_line.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/title.h"

#ifndef GLSHAPES_VERSION
#error "GLSHAPES_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

constexpr const char* Usage =
    "Usage: glshapes [--help | --version]\n"
    "\n"
    "A small interactive OpenGL viewer: one window, one of six textured shapes\n"
    "(cube, cylinder, disk, sphere, pulsing cone, sweeping partial disk),\n"
    "drawn frame after frame while the window is the active one.\n"
    "\n"
    "Keys:\n"
    "  Up, Down       turn faster upwards, downwards about the horizontal axis\n"
    "  Left, Right    turn faster about the vertical axis\n"
    "  Page Up, Down  bring the shape nearer, move it away\n"
    "  F1             switch lighting on or off\n"
    "  F2             next shape\n"
    "  Escape         quit\n"
    "\n"
    "The texture is texture4.bmp from the current directory or, where there\n"
    "is none, from the folder the viewer was installed with\n"
    "(../share/glshapes/ beside its executable).\n";

constexpr const char* Licence =
    "Copyright 2026 The glshapes developers\n"
    "MIT licence (Expat): free to use, change and share. There is NO WARRANTY.\n";

// What was asked for on standard output, which may be a full disk or a
// closed pipe: a failed write is said, and ends the process with status 1.
CommandLineOutcome Answer(std::FILE* Out, std::FILE* Err, const std::string& Text) {
  errno = 0;
  const bool Written = std::fputs(Text.c_str(), Out) >= 0 && std::fflush(Out) == 0 && !std::ferror(Out);
  if (Written) return {false, 0};
  std::fprintf(Err, "%s: cannot write to standard output: %s\n", ProgramName().c_str(),
               errno != 0 ? std::strerror(errno) : "write error");
  return {false, 1};
}

bool IsHelp(const char* A) { return std::strcmp(A, "--help") == 0 || std::strcmp(A, "-h") == 0; }
bool IsVersion(const char* A) { return std::strcmp(A, "--version") == 0; }

}  // namespace

CommandLineOutcome ReadCommandLine(int Count, const char* const* Arguments, std::FILE* Out, std::FILE* Err) {
  if (Count <= 1) return {true, 0};
  const char* First = Arguments[1];
  if (Count == 2 && IsHelp(First)) return Answer(Out, Err, Usage);
  if (Count == 2 && IsVersion(First)) return Answer(Out, Err, std::string("glshapes ") + GLSHAPES_VERSION + "\n" + Licence);
  for (int I = 1; I < Count; ++I) {
    const char* A = Arguments[I];
    if (!IsHelp(A) && !IsVersion(A)) {
      std::fprintf(Err, "%s: %s '%s'\n", ProgramName().c_str(), A[0] == '-' ? "unknown option" : "unexpected argument", A);
      break;
    }
    if (I == Count - 1) std::fprintf(Err, "%s: --help and --version are used alone\n", ProgramName().c_str());
  }
  std::fputs(Usage, Err);
  return {false, 2};
}
