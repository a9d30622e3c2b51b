// SPDX-License-Identifier: MIT
// The test context on Windows: a hidden window's WGL context, made with
// the system's calls, not the layer's.
#include <stdexcept>

#include "tests/gl_fixture.h"
#include "tests/windows/wgl_window.h"

namespace {

WglWindow Test;

}  // namespace

void EnsureTestContext() {
  if (Test.Context != nullptr) return;
  try {
    Test = OpenWglWindow(L"glshapes.test", DefWindowProcW, 0, 0, TestSurfaceSize, TestSurfaceSize);
  } catch (const std::runtime_error& E) {
    FAIL() << E.what();
  }
}

void* CreateSurfaceContext() {
  EnsureTestContext();
  return wglCreateContext(Test.DC);
}

// Releasing with none current is done already, as SDL has it; wine's
// wglMakeCurrent refuses it.
bool MakeSurfaceContextCurrent(void* Context) {
  if (Context == nullptr && wglGetCurrentContext() == nullptr) return true;
  return wglMakeCurrent(Context != nullptr ? Test.DC : nullptr, static_cast<HGLRC>(Context)) == TRUE;
}

void DeleteSurfaceContext(void* Context) { wglDeleteContext(static_cast<HGLRC>(Context)); }
