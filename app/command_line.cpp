// SPDX-License-Identifier: MIT
// The command line: usage, version, and a refusal of everything else.
#include "app/command_line.h"

#include <cstring>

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

bool IsHelp(const char* A) { return std::strcmp(A, "--help") == 0 || std::strcmp(A, "-h") == 0; }
bool IsVersion(const char* A) { return std::strcmp(A, "--version") == 0; }

}  // namespace

CommandLineOutcome ReadCommandLine(int Count, const char* const* Arguments, std::FILE* Out, std::FILE* Err) {
  if (Count <= 1) return {true, 0};
  const char* First = Arguments[1];
  if (Count == 2 && IsHelp(First)) {
    std::fputs(Usage, Out);
    return {false, 0};
  }
  if (Count == 2 && IsVersion(First)) {
    std::fprintf(Out, "glshapes %s\n", GLSHAPES_VERSION);
    return {false, 0};
  }
  for (int I = 1; I < Count; ++I) {
    const char* A = Arguments[I];
    if (!IsHelp(A) && !IsVersion(A)) {
      std::fprintf(Err, "glshapes: %s '%s'\n", A[0] == '-' ? "unknown option" : "unexpected argument", A);
      break;
    }
    if (I == Count - 1) std::fprintf(Err, "glshapes: --help and --version are used alone\n");
  }
  std::fputs(Usage, Err);
  return {false, 2};
}
