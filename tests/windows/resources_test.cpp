// SPDX-License-Identifier: MIT
// The program's resources, as Explorer reads them: its version, which is
// the project's, and its icon, at every size it was made at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// Reads the resources of two built files, the program and its installer, found through environment
// variables, and compares them with the version macros and with each other. VersionText follows
// the version block from its translation table to a named string; IconPixels draws an icon into
// memory so that two can be compared pixel by pixel. Both return an empty result on failure, which
// the tests' checks then reject. Each byte of a path becomes one wide character, so the paths must
// be ASCII.
std::wstring FromEnvironment(const char* Name) {
  const char* Path = std::getenv(Name);
  return Path != nullptr ? std::wstring(Path, Path + std::strlen(Path)) : std::wstring();
}

std::wstring Program() { return FromEnvironment("GLSHAPES_EXE"); }

// A string of the version resource, in its first language; empty when
// missing.
std::wstring VersionText(const std::wstring& Path, const wchar_t* Name) {
  DWORD Ignored = 0;
  const DWORD Size = GetFileVersionInfoSizeW(Path.c_str(), &Ignored);
  std::string Block(Size, '\0');
  if (Size == 0 || !GetFileVersionInfoW(Path.c_str(), 0, Size, Block.data())) return {};
  const WORD* Translation = nullptr;
  UINT Length = 0;
  // The length is in bytes here. One entry is a language and a code page, two WORDs, so fewer than
  // 4 bytes hold no entry.
  if (!VerQueryValueW(Block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(const_cast<WORD**>(&Translation)),
                      &Length) ||
      Length < 4)
    return {};
  wchar_t Language[16];
  // String tables are named by eight hex digits, leading zeros included: language 0x0409 with code
  // page 0x04b0 gives 040904b0.
  std::swprintf(Language, 16, L"%04x%04x", Translation[0], Translation[1]);
  wchar_t* Text = nullptr;
  const std::wstring Key = std::wstring(L"\\StringFileInfo\\") + Language + L"\\" + Name;
  if (!VerQueryValueW(Block.data(), Key.c_str(), reinterpret_cast<void**>(&Text), &Length)) return {};
  // Text points into Block, so the returned string must copy it before Block is destroyed.
  return Text;
}

// The icon Id of file Path, drawn at 32 x 32 on black: its pixels.
std::vector<std::uint32_t> IconPixels(const std::wstring& Path, int Id) {
  // Loaded as data, the file runs no code, and an executable of another bitness can be opened too.
  HMODULE Module = LoadLibraryExW(Path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (Module == nullptr) return {};
  HICON Icon = static_cast<HICON>(LoadImageW(Module, MAKEINTRESOURCEW(Id), IMAGE_ICON, 32, 32, 0));
  std::vector<std::uint32_t> Pixels(32 * 32);
  BITMAPINFO Info{};
  // The negative height puts the top row first. At 32 bits a pixel a row is 128 bytes with no
  // padding, so the 4096 bytes copied below are exactly the 1024 pixels.
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  HDC Screen = GetDC(nullptr);
  HDC Memory = CreateCompatibleDC(Screen);
  HBITMAP Canvas = CreateDIBSection(Memory, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  HGDIOBJ Old = SelectObject(Memory, Canvas);
  const bool Drawn = Icon != nullptr && DrawIconEx(Memory, 0, 0, Icon, 32, 32, 0, nullptr, DI_NORMAL);
  // GDI may batch its drawing; it has to be finished before Bits is read directly.
  GdiFlush();
  if (Drawn) std::memcpy(Pixels.data(), Bits, Pixels.size() * 4);
  // A bitmap still selected into a device context cannot be deleted, so the old one goes back
  // first. Bits dies with Canvas, hence the copy above.
  SelectObject(Memory, Old);
  DeleteObject(Canvas);
  DeleteDC(Memory);
  ReleaseDC(nullptr, Screen);
  if (Icon != nullptr) DestroyIcon(Icon);
  FreeLibrary(Module);
  return Drawn ? Pixels : std::vector<std::uint32_t>();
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
  // Each half packs two 16-bit numbers, the first on top: version 1.2.3 gives 0x00010002 here and
  // 0x00030000 below, the fourth number being zero.
  EXPECT_EQ(Fixed->dwFileVersionMS, static_cast<DWORD>(GLSHAPES_VERSION_MAJOR << 16 | GLSHAPES_VERSION_MINOR));
  EXPECT_EQ(Fixed->dwFileVersionLS, static_cast<DWORD>(GLSHAPES_VERSION_PATCH << 16));
  // The empty wide literal joins the macro's narrow one and makes the whole text wide, so the
  // macro must be a string literal.
  EXPECT_EQ(VersionText(Path, L"ProductVersion"), std::wstring(L"" GLSHAPES_VERSION_TEXT));
  // Task Manager shows the description as the process's name.
  EXPECT_EQ(VersionText(Path, L"FileDescription"), std::wstring(L"glshapes OpenGL viewer"));
}

TEST(Resources, TheManifestAsksForSharpPicturesAndLongPaths) {
  HMODULE Module = LoadLibraryExW(Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(Module, nullptr) << GetLastError();
  HRSRC Found = FindResourceW(Module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(Found, nullptr) << "no manifest";
  const char* Data = static_cast<const char*>(LockResource(LoadResource(Module, Found)));
  // Resource data has no terminating null, so its length comes from SizeofResource. The copy is
  // made while Module is still loaded.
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
    // GetIconInfo makes new colour and mask bitmaps that the caller owns; they are deleted here
    // apart from the icon itself.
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

// The installer's own icon (NSIS's resource 103) is the program's, and its
// version resource names the product and its version.
TEST(Resources, TheInstallerCarriesTheProgramsIconAndItsVersion) {
  const std::wstring Setup = FromEnvironment("GLSHAPES_SETUP");
  ASSERT_FALSE(Setup.empty()) << "GLSHAPES_SETUP is not set";
  EXPECT_EQ(VersionText(Setup, L"ProductVersion"), std::wstring(L"" GLSHAPES_VERSION_TEXT));
  EXPECT_EQ(VersionText(Setup, L"ProductName"), std::wstring(L"glshapes"));
  const std::vector<std::uint32_t> Ours = IconPixels(Program(), 1), Its = IconPixels(Setup, 103);
  ASSERT_FALSE(Ours.empty());
  ASSERT_FALSE(Its.empty()) << "the installer has no icon 103";
  // Two blank pictures would also be equal, so more than 300 of the 1024 pixels must have colour.
  // The mask drops the top byte, which is no part of the colour.
  EXPECT_GT(std::count_if(Ours.begin(), Ours.end(), [](std::uint32_t P) { return (P & 0xFFFFFF) != 0; }), 300)
      << "the program's icon drew nothing";
  EXPECT_EQ(Ours, Its) << "the installer's icon is not the program's";
}

}  // namespace
