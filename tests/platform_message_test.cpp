// SPDX-License-Identifier: MIT
// Messages that cannot be shown as a box go to standard error, after the
// program's name; the application's title that captions them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/message.h"

namespace {

// Checks where messages go when no box can be shown, and how the two names they carry are made
// from the path the program was started by. A TitleCase pairs such a path with the name expected
// from it, and the table tests print the path when one fails. The program name keeps the file
// name's own letter case, while the application title is cut at the first dot and recased.
struct TitleCase {
  const char* Path;
  const char* Title;
};

#if !defined(_WIN32)
TEST(Message, WithoutADisplayForTheBoxTheTextGoesToStandardError) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  InstallMessageSink({});
  // Capturing starts before the two calls, so both lines land in one string; the caption "Error"
  // stands between program name and text.
  testing::internal::CaptureStderr();
  ShowMessage("GL initialization failed.");
  ShowMessageBox("ChoosePixelFormat failed", "Error");
  const std::string Said = testing::internal::GetCapturedStderr();
  // The name this test was started by, as a command-line tool says it.
  EXPECT_EQ(ProgramName(), "platform_message_test");
  EXPECT_EQ(Said, "platform_message_test: GL initialization failed.\nplatform_message_test: Error: ChoosePixelFormat failed\n");
}
#endif

// Paths without a file name, "" and "/opt/", fall back to "glshapes". A control character becomes
// one question mark, and dots stay.
TEST(ProgramName, IsTheFileNameItWasStartedByWithNoControlCharacter) {
  for (const TitleCase& C : {TitleCase{"/usr/bin/glshapes", "glshapes"}, TitleCase{"glshapes", "glshapes"},
                             TitleCase{"./My.Viewer", "My.Viewer"}, TitleCase{"", "glshapes"},
                             TitleCase{"/opt/", "glshapes"}, TitleCase{"/tmp/two\nlines", "two?lines"},
                             TitleCase{"\x1b[2Jview", "?[2Jview"}})
    EXPECT_EQ(ProgramNameFromInvocation(C.Path), C.Title) << C.Path;
}

#if defined(_WIN32)
// Both slashes separate folders. The extension goes in either letter case, but only at the end:
// "my.exe.bat" stays whole.
TEST(ProgramName, OnWindowsIsSaidWithoutTheExecutablesExtension) {
  for (const TitleCase& C :
       {TitleCase{"C:\\Program Files\\glshapes\\glshapes.exe", "glshapes"}, TitleCase{"glshapes.EXE", "glshapes"},
        TitleCase{"Z:\\tmp/viewer.exe", "viewer"}, TitleCase{"C:\\glshapes\\", "glshapes"}, TitleCase{"my.exe.bat", "my.exe.bat"}})
    EXPECT_EQ(ProgramNameFromInvocation(C.Path), C.Title) << C.Path;
  EXPECT_EQ(ApplicationTitleFromPath("C:\\Program Files\\glshapes\\glshapes.exe"), "Glshapes");
  EXPECT_EQ(ProgramName(), "platform_message_test");
}
#endif

// Dots in folders do not count: "/a.b/GlShapes" gives "Glshapes". A name starting with a dot gives
// an empty title, with no fallback.
TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotWithOnlyTheFirstLetterCapital) {
  for (const TitleCase& C : {TitleCase{"/usr/bin/glshapes", "Glshapes"}, TitleCase{"GLSHAPES.EXE", "Glshapes"},
                             TitleCase{"/opt/my.viewer.bin", "My"}, TitleCase{"./x", "X"},
                             TitleCase{"/a.b/GlShapes", "Glshapes"}, TitleCase{"/tmp/.hidden", ""}})
    EXPECT_EQ(ApplicationTitleFromPath(C.Path), C.Title) << C.Path;
}

}  // namespace
