// SPDX-License-Identifier: MIT
// Messages that cannot be shown as a box go to standard error, after the
// program's name; the application's title that captions them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/message.h"

namespace {

struct TitleCase {
  const char* Path;
  const char* Title;
};

TEST(Message, WithoutADisplayForTheBoxTheTextGoesToStandardError) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  InstallMessageSink({});
  testing::internal::CaptureStderr();
  ShowMessage("GL initialization failed.");
  ShowMessageBox("ChoosePixelFormat failed", "Error");
  const std::string Said = testing::internal::GetCapturedStderr();
  // The name this test was started by, as a command-line tool says it.
  EXPECT_EQ(ProgramName(), "platform_message_test");
  EXPECT_EQ(Said, "platform_message_test: GL initialization failed.\nplatform_message_test: Error: ChoosePixelFormat failed\n");
}

TEST(ProgramName, IsTheFileNameItWasStartedByAsItIs) {
  for (const TitleCase& C : {TitleCase{"/usr/bin/glshapes", "glshapes"}, TitleCase{"glshapes", "glshapes"},
                             TitleCase{"./My.Viewer", "My.Viewer"}, TitleCase{"", "glshapes"},
                             TitleCase{"/opt/", "glshapes"}})
    EXPECT_EQ(ProgramNameFromInvocation(C.Path), C.Title) << C.Path;
}

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotWithOnlyTheFirstLetterCapital) {
  for (const TitleCase& C : {TitleCase{"/usr/bin/glshapes", "Glshapes"}, TitleCase{"GLSHAPES.EXE", "Glshapes"},
                             TitleCase{"/opt/my.viewer.bin", "My"}, TitleCase{"./x", "X"},
                             TitleCase{"/a.b/GlShapes", "Glshapes"}, TitleCase{"/tmp/.hidden", ""}})
    EXPECT_EQ(ApplicationTitleFromPath(C.Path), C.Title) << C.Path;
}

}  // namespace
