// SPDX-License-Identifier: MIT
// Key codes as the form's key handler receives them: 16-bit virtual-key
// codes, and the set of modifier keys held.
#pragma once

#include <cstdint>

constexpr std::uint16_t VK_ESCAPE = 0x1B;
constexpr std::uint16_t VK_PRIOR = 0x21;  // Page Up
constexpr std::uint16_t VK_NEXT = 0x22;   // Page Down
constexpr std::uint16_t VK_LEFT = 0x25;
constexpr std::uint16_t VK_UP = 0x26;
constexpr std::uint16_t VK_RIGHT = 0x27;
constexpr std::uint16_t VK_DOWN = 0x28;
constexpr std::uint16_t VK_F1 = 0x70;
constexpr std::uint16_t VK_F2 = 0x71;

enum class ShiftKey : std::uint8_t { Shift = 1, Alt = 2, Ctrl = 4 };

struct TShiftState {
  std::uint8_t Bits = 0;
  bool Contains(ShiftKey K) const { return (Bits & static_cast<std::uint8_t>(K)) != 0; }
};
