// SPDX-License-Identifier: MIT
// The test context on Windows: a hidden window's WGL context, made with
// the system's calls, not the layer's.
#include <stdexcept>

#include "tests/gl_fixture.h"
#include "tests/windows/wgl_window.h"

namespace {

HGLRC TestContext = nullptr;

}  // namespace

void EnsureTestContext() {
  if (TestContext != nullptr) return;
  try {
    TestContext = OpenWglWindow(L"glshapes.test", DefWindowProcW, 0, 0, TestSurfaceSize, TestSurfaceSize).Context;
  } catch (const std::runtime_error& E) {
    FAIL() << E.what();
  }
}
