// SPDX-License-Identifier: MIT
// The installed data's folder, from the executable's path: normalised,
// with a trailing separator, and on Windows still on the network share or
// behind the \\?\ prefix the executable was started from.
#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"

namespace {

struct FolderCase {
  const char* Executable;
  const char* Relative;
  const char* Folder;
};

#if defined(_WIN32)
const FolderCase Cases[] = {
    {R"(C:\Program Files\glshapes\glshapes.exe)", "", R"(C:\Program Files\glshapes\)"},
    {R"(\\server\share\app\glshapes.exe)", "", R"(\\server\share\app\)"},
    {R"(\\server\share\glshapes.exe)", "", R"(\\server\share\)"},
    {R"(\\?\C:\x\glshapes.exe)", "", R"(\\?\C:\x\)"},
    {R"(\\?\UNC\server\share\app\glshapes.exe)", "", R"(\\?\UNC\server\share\app\)"},
    {R"(C:\a\.\b\glshapes.exe)", "", R"(C:\a\b\)"},
    {R"(\\server\share\app\bin\glshapes.exe)", R"(..\data\)", R"(\\server\share\app\data\)"},
};
#else
const FolderCase Cases[] = {
    {"/usr/bin/glshapes", "../share/glshapes/", "/usr/share/glshapes/"},
    {"/opt/glshapes/bin/glshapes", "../share/glshapes/", "/opt/glshapes/share/glshapes/"},
    {"/home/u/ét é/bin/glshapes", "../share/glshapes/", "/home/u/ét é/share/glshapes/"},
    {"/a/./bin/glshapes", "../share/glshapes/", "/a/share/glshapes/"},
    {"/usr/bin/glshapes", "", "/usr/bin/"},
};
#endif

TEST(DataFolder, IsFoundBesideTheExecutable) {
  for (const FolderCase& Case : Cases)
    EXPECT_EQ(DataFolderBeside(Case.Executable, Case.Relative), Case.Folder) << Case.Executable << " + " << Case.Relative;
}

}  // namespace
