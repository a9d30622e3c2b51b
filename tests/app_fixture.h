// SPDX-License-Identifier: MIT
// Ground for tests of the application loop and the main window on SDL's
// offscreen driver: a fresh application object per test, messages caught,
// and window events pushed as the window system would send them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"

using Message = std::pair<std::string, std::string>;  // caption, text

// Pushes an SDL window event (SDL_WINDOWEVENT_*) for a form's window, with
// the event's data (the new size, for a size change).
void PushWindowEvent(const TForm& Form, std::uint8_t Event, int Data1 = 0, int Data2 = 0);

// Pushes a key-down for an SDL key code, with SDL modifier bits.
void PushKeyDown(const TForm& Form, std::int32_t SDLKey, std::uint16_t Modifiers = 0, bool Repeat = false);

// Each test starts from the scene state's load-time values, in a folder of
// its own, which holds a texture file unless the test says otherwise.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the folder's texture file with these bytes; none removes it.
  void PutTexture(const std::vector<std::uint8_t>& Bytes);
  void RemoveTexture();

  std::vector<Message> Messages;
  std::string Folder;

 private:
  TApplication* Saved_ = nullptr;
  std::string SavedFolder_;
};
