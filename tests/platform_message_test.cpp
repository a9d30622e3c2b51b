// SPDX-License-Identifier: MIT
// Messages that cannot be shown as a box go to standard error; the
// application's title that captions them.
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

struct TitleCase {
  const char* Path;
  const char* Title;
};

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotWithOnlyTheFirstLetterCapital) {
  for (const TitleCase& C : {TitleCase{"/usr/bin/glshapes", "Glshapes"}, TitleCase{"GLSHAPES.EXE", "Glshapes"},
                             TitleCase{"/opt/my.viewer.bin", "My"}, TitleCase{"./x", "X"},
                             TitleCase{"/a.b/GlShapes", "Glshapes"}, TitleCase{"/tmp/.hidden", ""}})
    EXPECT_EQ(ApplicationTitleFromPath(C.Path), C.Title) << C.Path;
}

}  // namespace
