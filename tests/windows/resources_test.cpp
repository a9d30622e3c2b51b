// SPDX-License-Identifier: MIT
// The program's resources, as Explorer reads them: its version, which is
// the project's, and its icon, at every size it was made at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

std::wstring Program() {
  const char* Path = std::getenv("GLSHAPES_EXE");
  return Path != nullptr ? std::wstring(Path, Path + std::strlen(Path)) : std::wstring();
}

TEST(Resources, TheVersionIsTheProjects) {
  const std::wstring Path = Program();
  ASSERT_FALSE(Path.empty()) << "GLSHAPES_EXE is not set";
  DWORD Ignored = 0;
  const DWORD Size = GetFileVersionInfoSizeW(Path.c_str(), &Ignored);
  ASSERT_GT(Size, 0u) << "no version resource, error " << GetLastError();
  std::string Block(Size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(Path.c_str(), 0, Size, Block.data()));
  VS_FIXEDFILEINFO* Fixed = nullptr;
  UINT Length = 0;
  ASSERT_TRUE(VerQueryValueW(Block.data(), L"\\", reinterpret_cast<void**>(&Fixed), &Length));
  EXPECT_EQ(Fixed->dwFileVersionMS, static_cast<DWORD>(GLSHAPES_VERSION_MAJOR << 16 | GLSHAPES_VERSION_MINOR));
  EXPECT_EQ(Fixed->dwFileVersionLS, static_cast<DWORD>(GLSHAPES_VERSION_PATCH << 16));
  wchar_t* Text = nullptr;
  ASSERT_TRUE(VerQueryValueW(Block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", reinterpret_cast<void**>(&Text),
                             &Length));
  EXPECT_EQ(std::wstring(Text), std::wstring(L"" GLSHAPES_VERSION_TEXT));
  // Task Manager shows the description as the process's name.
  ASSERT_TRUE(VerQueryValueW(Block.data(), L"\\StringFileInfo\\040904B0\\FileDescription", reinterpret_cast<void**>(&Text),
                             &Length));
  EXPECT_EQ(std::wstring(Text), std::wstring(L"glshapes OpenGL viewer"));
}

TEST(Resources, TheManifestAsksForSharpPicturesAndLongPaths) {
  HMODULE Module = LoadLibraryExW(Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(Module, nullptr) << GetLastError();
  HRSRC Found = FindResourceW(Module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(Found, nullptr) << "no manifest";
  const char* Data = static_cast<const char*>(LockResource(LoadResource(Module, Found)));
  const std::string Manifest(Data, SizeofResource(Module, Found));
  for (const char* Asked : {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2",
                            "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true",
                            "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                            "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
    EXPECT_NE(Manifest.find(Asked), std::string::npos) << Asked;
  FreeLibrary(Module);
}

TEST(Resources, TheIconIsThere) {
  HMODULE Module = LoadLibraryExW(Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(Module, nullptr) << GetLastError();
  for (const int Side : {16, 32, 48, 256}) {
    HANDLE Icon = LoadImageW(Module, MAKEINTRESOURCEW(1), IMAGE_ICON, Side, Side, 0);
    EXPECT_NE(Icon, nullptr) << Side << " px";
    ICONINFO Info{};
    if (Icon != nullptr && GetIconInfo(static_cast<HICON>(Icon), &Info)) {
      BITMAP Bits{};
      GetObjectW(Info.hbmColor, sizeof Bits, &Bits);
      EXPECT_EQ(Bits.bmWidth, Side);
      DeleteObject(Info.hbmColor);
      DeleteObject(Info.hbmMask);
    }
    if (Icon != nullptr) DestroyIcon(static_cast<HICON>(Icon));
  }
  FreeLibrary(Module);
}

}  // namespace
