// SPDX-License-Identifier: MIT
// The process entry: the requests to end taken, the command line, then the
// application, its main window, and the loop.
#include <exception>

#include "app/GLmain.h"
#include "app/command_line.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  try {
    TakeEndRequests();
    const CommandLineOutcome Outcome = ReadCommandLine(argc, argv);
    if (!Outcome.Run) return Outcome.Status;
    if (!Application->Initialize()) return 1;
    Application->CreateForm(FormMain);
    Application->Run();
    return Application->ExitStatus();
  } catch (const std::exception& E) {
    // Shown, and a failure all the same: the viewer could not go on.
    Application->ShowException(E);
    return 1;
  }
}
