// SPDX-License-Identifier: MIT
// Ground for tests of the application loop and the main window on the fake
// backend, the same on every system: a fresh application object per test,
// messages caught, events sent as the window system would send them, and
// the window's GL contexts real ones on the test surface.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/fake/fake_backend.h"
#include "platform/form.h"

using Message = std::pair<std::string, std::string>;  // caption, text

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
