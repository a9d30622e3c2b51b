// SPDX-License-Identifier: MIT
#include "tests/app_fixture.h"

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/gl_binding.h"
#include "platform/message.h"
#include "platform/sdl/sdl_internal.h"
#include "scene/texture.h"
#include "tests/bmp_writer.h"
#include "tests/gl_fixture.h"

void PushWindowEvent(const TForm& Form, std::uint8_t Event, int Data1, int Data2) {
  SDL_Event E{};
  E.type = SDL_WINDOWEVENT;
  E.window.windowID = SDL_GetWindowID(Form.Handle()->Window);
  E.window.event = Event;
  E.window.data1 = Data1;
  E.window.data2 = Data2;
  SDL_PushEvent(&E);
}

void PushKeyDown(const TForm& Form, std::int32_t SDLKey, std::uint16_t Modifiers, bool Repeat) {
  SDL_Event E{};
  E.type = SDL_KEYDOWN;
  E.key.windowID = SDL_GetWindowID(Form.Handle()->Window);
  E.key.state = SDL_PRESSED;
  E.key.repeat = Repeat ? 1 : 0;
  E.key.keysym.sym = SDLKey;
  E.key.keysym.mod = Modifiers;
  SDL_PushEvent(&E);
}

void AppTest::PutTexture(const std::vector<std::uint8_t>& Bytes) { WriteBytes(TextureFileName, Bytes); }

void AppTest::RemoveTexture() { std::remove(TextureFileName); }

void AppTest::SetUp() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ResetSceneState();
  SavedFolder_ = std::filesystem::current_path();
  char Template[] = "/tmp/glshapes-app-XXXXXX";
  ASSERT_NE(mkdtemp(Template), nullptr);
  Folder = Template;
  std::filesystem::current_path(Folder);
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
  std::filesystem::current_path(SavedFolder_);
  std::filesystem::remove_all(Folder);
}
