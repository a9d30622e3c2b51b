// SPDX-License-Identifier: MIT
// Where messages go: to the sink installed, else to the backend's box,
// else to standard error.
#include "platform/message.h"

#include "platform/backend.h"

namespace {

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

bool WriteStandardOutput(const std::string& Text) { return WriteStandardStream(false, Text); }

void InstallMessageSink(MessageSink Sink) { Installed = std::move(Sink); }
