// SPDX-License-Identifier: MIT
// Modal message boxes. A text that cannot be shown in a box goes to
// standard error instead: a message is never lost.
#pragma once

#include <functional>
#include <string>

#include "platform/title.h"

// The simple notice: the text and an OK button, captioned with the
// application's title.
void ShowMessage(const std::string& Text);

// A plain box with a caption of the caller's and an OK button.
void ShowMessageBox(const std::string& Text, const std::string& Caption);

// One line on standard error, after the program's name: for what the user
// of a terminal should know and no box says.
void SayOnStandardError(const std::string& Text);
// The same without taking memory from the heap, for a line said when it
// has none left.
void SayOnStandardErrorAsIs(const char* Text);

// Text (UTF-8, lines ending in \n) on standard output; false, with errno
// set, when not all of it could be written (a full disk, a closed pipe).
// A windowed program started with no standard output and no console
// shows it in the simple notice instead.
bool WriteStandardOutput(const std::string& Text);

// Where messages go. A sink installed takes them in place of the boxes; an
// empty function puts the boxes back.
using MessageSink = std::function<void(const std::string& Caption, const std::string& Text)>;
void InstallMessageSink(MessageSink Sink);
