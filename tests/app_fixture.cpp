// SPDX-License-Identifier: MIT
#include "tests/app_fixture.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/gl_binding.h"
#include "platform/message.h"
#include "scene/texture.h"
#include "tests/bmp_writer.h"
#include "tests/gl_fixture.h"

// SetUp moves the process into a new temporary folder and swaps the global Application for a fresh
// one; TearDown puts both back. The application is deleted first, while the message sink and GL
// binding are still installed, since forms destroyed with it release their contexts through that
// binding.
void AppTest::PutTexture(const std::vector<std::uint8_t>& Bytes) { WriteBytes(TextureFileName, Bytes); }

void AppTest::RemoveTexture() { std::remove(TextureFileName); }

void AppTest::SetUp() {
  ResetSceneState();
  FakeLendGLSurface({.CreateContext = CreateSurfaceContext,
                     .MakeCurrent = MakeSurfaceContextCurrent,
                     .DeleteContext = DeleteSurfaceContext});
  SavedFolder_ = std::filesystem::current_path().string();
  std::random_device Random;
  const std::filesystem::path Made =
      std::filesystem::temp_directory_path() / ("glshapes-app-" + std::to_string(Random()) + std::to_string(Random()));
  ASSERT_TRUE(std::filesystem::create_directory(Made)) << Made;
  Folder = Made.string();
  std::filesystem::current_path(Made);
  // Red carries X and green Y, so no two pixels are equal: (3, 5) gives 3 | 5 << 8 = 1283.
  PutTexture(EncodeBmp(MakeImage(256, 256, [](int X, int Y) { return static_cast<std::uint32_t>(X | Y << 8); }),
                       BmpLayout{}));
  Saved_ = Application;
  Application = new TApplication;
  InstallMessageSink([this](const std::string& Caption, const std::string& Text) {
    Messages.emplace_back(Caption, Text);
  });
  Application->Initialize();
}

void AppTest::TearDown() {
  delete Application;  // the test's own, or one it put in; destroys what forms are left
  Application = Saved_;
  InstallMessageSink({});
  InstallGLBinding(nullptr);
  // Leaves the folder before removing it, as some systems refuse to delete a current directory.
  std::filesystem::current_path(SavedFolder_);
  std::filesystem::remove_all(Folder);
}
