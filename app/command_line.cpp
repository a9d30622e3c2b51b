// SPDX-License-Identifier: MIT
// The command line: usage and version where asked; every other argument is
// named once on standard error and not used.
#include "app/command_line.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/arguments.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "platform/title.h"

#ifndef GLSHAPES_VERSION
#error "GLSHAPES_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

std::string Usage() {
  return "Usage: glshapes [--help | -h | /? | --version]\n"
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
         "(" + InstalledDataFolderInWords() + ").\n"
         "Any other argument is ignored.\n";
}

constexpr const char* Licence =
    "Copyright 2026 The glshapes developers\n"
    "MIT licence (Expat): free to use, change and share. There is NO WARRANTY.\n";

// What was asked for on standard output, which may be a full disk or a
// closed pipe: a failed write is said, and ends the process with status 1.
CommandLineOutcome Answer(const std::string& Text) {
  if (WriteStandardOutput(Text)) return {false, 0};
  SayOnStandardError(std::string("cannot write to standard output: ") + std::strerror(errno));
  return {false, 1};
}

// /? as Windows programs take it.
bool IsHelp(const std::string& A) { return A == "--help" || A == "-h" || A == "/?"; }
bool IsVersion(const std::string& A) { return A == "--version"; }

}  // namespace

CommandLineOutcome ReadCommandLine(int Count, const char* const* Arguments) {
  // The first --help or --version is answered; everything else is named,
  // once, as ignored: a file dropped on the program starts the viewer.
  std::string Asked;
  std::string Ignored;
  for (const std::string& A : ProgramArguments(Count, Arguments)) {
    if (Asked.empty() && (IsHelp(A) || IsVersion(A))) {
      Asked = A;
      continue;
    }
    Ignored += (Ignored.empty() ? "'" : ", '") + A + "'";
  }
  if (!Ignored.empty()) SayOnStandardError("ignored, as the viewer takes no arguments: " + Ignored);
  if (Asked.empty()) return {true, 0};
  if (IsHelp(Asked)) return Answer(Usage());
  return Answer(std::string("glshapes ") + GLSHAPES_VERSION + "\n" + Licence);
}
