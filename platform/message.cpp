// SPDX-License-Identifier: MIT
// Where messages go: to the sink installed, else to the backend's box,
// else to standard error.
#include "platform/message.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "platform/process.h"
#include "platform/window_system.h"

namespace {

// False, with errno set, when the stream did not take all of Text.
bool WriteStandardStream(bool Error, const std::string& Text) {
  if (const std::optional<bool> Written = WriteToConsole(Error, Text)) return *Written;
  std::FILE* Stream = Error ? stderr : stdout;
  errno = 0;
  const bool Written = std::fputs(Text.c_str(), Stream) >= 0 && std::fflush(Stream) == 0 && !std::ferror(Stream);
  if (!Written && errno == 0) errno = EIO;
  return Written;
}

MessageSink Installed;

void Show(const std::string& Caption, const std::string& Text) {
  if (Installed) {
    Installed(Caption, Text);
    return;
  }
  if (ShowNativeMessageBox(Caption, Text)) return;
  // On standard error a line begins with the program's name; a caption
  // other than the title still says what kind of message it is.
  SayOnStandardError(Caption == ApplicationTitle() ? Text : Caption + ": " + Text);
}

}  // namespace

void ShowMessage(const std::string& Text) { Show(ApplicationTitle(), Text); }

void ShowMessageBox(const std::string& Text, const std::string& Caption) { Show(Caption, Text); }

void SayOnStandardError(const std::string& Text) { WriteStandardStream(true, ProgramName() + ": " + Text + "\n"); }

void SayOnStandardErrorAsIs(const char* Text) {
  // The program's name is made once; where that cannot be, the name the
  // program is shipped by stands in.
  const char* Name = "glshapes";
  try {
    Name = ProgramName().c_str();
  } catch (const std::bad_alloc&) {
  }
  static char Line[512];
  std::snprintf(Line, sizeof Line, "%s: %s\n", Name, Text);
  std::fputs(Line, stderr);
  std::fflush(stderr);
}

bool WriteStandardOutput(const std::string& Text) {
  if (!StartedWithoutStandardOutput()) return WriteStandardStream(false, Text);
  ShowMessage(Text);
  return true;
}

void InstallMessageSink(MessageSink Sink) { Installed = std::move(Sink); }
