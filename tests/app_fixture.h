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

// Pushes an SDL window event (SDL_WINDOWEVENT_*) for a form's window.
void PushWindowEvent(const TForm& Form, std::uint8_t Event);

// Pushes a key-down for an SDL key code, with SDL modifier bits.
void PushKeyDown(const TForm& Form, std::int32_t SDLKey, std::uint16_t Modifiers = 0, bool Repeat = false);

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::vector<Message> Messages;

 private:
  TApplication* Saved_ = nullptr;
};
