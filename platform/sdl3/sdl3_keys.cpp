// SPDX-License-Identifier: MIT
// Maps SDL's key codes onto virtual-key codes. SDL 3 gives a key that
// types no character the code of the layout's symbol (where the layout
// swaps Escape and Caps Lock, the key that types Escape is Escape), on
// X11 and Wayland alike, and the keypad's keys as what they stand for
// with NumLock as it is (its 5 without NumLock as Clear, its Enter as
// Return, its operators as the characters they type, which have no code
// here).
#include "platform/sdl3/sdl3_internal.h"

namespace {

struct KeyRow {
  SDL_Keycode SDLKey;
  std::uint16_t VirtualKey;
};

constexpr KeyRow KeyTable[] = {
    {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT},  {SDLK_DOWN, VK_DOWN},     {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F2},         {SDLK_F3, 0x72},         {SDLK_F4, 0x73},          {SDLK_F5, 0x74},
    {SDLK_F6, 0x75},          {SDLK_F7, 0x76},         {SDLK_F8, 0x77},          {SDLK_F9, 0x78},
    {SDLK_F10, 0x79},         {SDLK_F11, 0x7A},        {SDLK_F12, 0x7B},         {SDLK_BACKSPACE, 0x08},
    {SDLK_TAB, 0x09},         {SDLK_RETURN, 0x0D},     {SDLK_SPACE, 0x20},       {SDLK_END, 0x23},
    {SDLK_HOME, 0x24},        {SDLK_INSERT, 0x2D},     {SDLK_DELETE, 0x2E},      {SDLK_LSHIFT, 0x10},
    {SDLK_RSHIFT, 0x10},      {SDLK_LCTRL, 0x11},      {SDLK_RCTRL, 0x11},       {SDLK_LALT, 0x12},
    {SDLK_RALT, 0x12},        {SDLK_CLEAR, 0x0C},
};

}  // namespace

std::uint16_t VirtualKeyFromSDL(SDL_Keycode SDLKeyCode) {
  // Letters and digits share their ASCII upper-case codes.
  if (SDLKeyCode >= SDLK_A && SDLKeyCode <= SDLK_Z) return static_cast<std::uint16_t>('A' + (SDLKeyCode - SDLK_A));
  if (SDLKeyCode >= SDLK_0 && SDLKeyCode <= SDLK_9) return static_cast<std::uint16_t>(SDLKeyCode);
  for (const KeyRow& Row : KeyTable)
    if (Row.SDLKey == SDLKeyCode) return Row.VirtualKey;
  return 0;
}

TShiftState ShiftStateFromSDL(SDL_Keymod SDLModifiers) {
  TShiftState State;
  if (SDLModifiers & SDL_KMOD_SHIFT) State.Bits |= static_cast<std::uint8_t>(ShiftKey::Shift);
  if (SDLModifiers & SDL_KMOD_ALT) State.Bits |= static_cast<std::uint8_t>(ShiftKey::Alt);
  if (SDLModifiers & SDL_KMOD_CTRL) State.Bits |= static_cast<std::uint8_t>(ShiftKey::Ctrl);
  return State;
}
