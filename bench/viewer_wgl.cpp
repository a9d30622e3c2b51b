// SPDX-License-Identifier: MIT
// The viewer under measurement on Windows: the program's own entry, with a
// binding in force that counts each swap after the real one.
#include <cstdio>
#include <exception>

#include "app/GLmain.h"
#include "app/command_line.h"
#include "bench/swap_count.h"
#include "platform/application.h"
#include "platform/gl_binding.h"

namespace {

class CountingBinding : public GLBinding {
 public:
  bool SwapBuffers(DeviceContextHandle DC) override {
    const bool Swapped = GLBinding::SwapBuffers(DC);
    CountSwap();
    return Swapped;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const CommandLineOutcome Outcome = ReadCommandLine(argc, argv, stdout, stderr);
  if (!Outcome.Run) return Outcome.Status;
  static CountingBinding Counting;
  InstallGLBinding(&Counting);
  try {
    Application->Initialize();
    Application->CreateForm(FormMain);
    Application->Run();
  } catch (const std::exception& E) {
    Application->ShowException(E);
  }
  return 0;
}
