// SPDX-License-Identifier: MIT
// The binding in force, and why the real one failed; the backend defines
// the real binding's steps.
#include "platform/gl_binding.h"

#include "platform/lasting.h"
#include "platform/loop_observer.h"
#include "platform/window_system.h"

namespace {

// Never destroyed: forms may still be released while the process exits.
Lasting<GLBinding> Real;
GLBinding& RealBinding = Real.Object;
GLBinding* Installed = nullptr;
Lasting<std::string> Failed;
std::string& Failure = Failed.Object;

}  // namespace

void NoteGLBindingFailure(const std::string& Why) {
  if (Failure.empty()) Failure = Why;
}

const std::string& GLBindingFailure() { return Failure; }

void InstallGLBinding(GLBinding* Binding) { Installed = Binding; }

GLBinding& CurrentGLBinding() { return Installed != nullptr ? *Installed : RealBinding; }

bool SwapBuffers(DeviceContextHandle DC) {
  const bool Swapped = CurrentGLBinding().SwapBuffers(DC);
  TellLoopObserver(LoopStep::Swap);
  return Swapped;
}
