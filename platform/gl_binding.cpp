// SPDX-License-Identifier: MIT
// The binding in force, and why the real one failed; the backend defines
// the real binding's steps.
#include "platform/gl_binding.h"

#include <new>

#include "platform/window_system.h"

namespace {

// Never destroyed: forms may still be released while the process exits.
// Made in storage of their own, not the heap's: a process started short
// of memory gets as far as main, to say so.
alignas(GLBinding) unsigned char RealBindingStorage[sizeof(GLBinding)];
GLBinding& RealBinding = *::new (RealBindingStorage) GLBinding;
GLBinding* Installed = nullptr;
alignas(std::string) unsigned char FailureStorage[sizeof(std::string)];
std::string& Failure = *::new (FailureStorage) std::string;

}  // namespace

void NoteGLBindingFailure(const std::string& Why) {
  if (Failure.empty()) Failure = Why;
}

const std::string& GLBindingFailure() { return Failure; }

void InstallGLBinding(GLBinding* Binding) { Installed = Binding; }

GLBinding& CurrentGLBinding() { return Installed != nullptr ? *Installed : RealBinding; }
