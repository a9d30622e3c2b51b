// Messages that cannot be shown as a box go to standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/message.h"

namespace {

TEST(Message, WithoutADisplayForTheBoxTheTextGoesToStandardError) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  InstallMessageSink({});
  testing::internal::CaptureStderr();
  ShowMessage("GL initialization failed.");
  ShowMessageBox("ChoosePixelFormat failed", "Error");
  const std::string Said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Said, ApplicationTitle() + ": GL initialization failed.\nError: ChoosePixelFormat failed\n");
}

}  // namespace
