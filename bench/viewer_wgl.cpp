// SPDX-License-Identifier: MIT
// The viewer under measurement on Windows: the program's own entry
// (app/main.cpp), with a binding in force from before main on that counts
// each swap after the real one.
#include "bench/swap_count.h"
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

CountingBinding& Counting = *new CountingBinding;
const bool Installed = (InstallGLBinding(&Counting), true);

}  // namespace
