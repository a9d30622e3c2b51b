// SPDX-License-Identifier: MIT
// The real WGL binding's reasons on a real window: a step that fails gives
// the system's reason for it, or none, never an error left from before.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/gl_binding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

TEST(WglBinding, AFailedStepTellsNoOlderError) {
  Application->Initialize();
  FormProperties Properties;
  Properties.Width = 200;
  Properties.Height = 150;
  TForm Form(nullptr, Properties);
  GLBinding& Binding = CurrentGLBinding();
  DeviceContextHandle DC = Binding.GetDC(Form.Handle());
  ASSERT_NE(DC, nullptr) << GLBindingFailure();
  PixelFormatDescriptor Request;
  Request.Flags = PixelFormatDrawToWindow | PixelFormatSupportOpenGL | PixelFormatDoubleBuffer;
  Request.ColorBits = 24;
  // An error of an earlier call, as a window message may leave one; the
  // system sets none when it refuses a format that does not exist.
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(Binding.SetPixelFormat(DC, 30000, Request));
  const std::string Why = GLBindingFailure();
  EXPECT_TRUE(Why.rfind("SetPixelFormat", 0) == 0) << Why;
  EXPECT_EQ(Why.find("1400"), std::string::npos) << Why;
}

}  // namespace
