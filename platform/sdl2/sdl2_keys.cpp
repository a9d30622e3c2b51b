// SPDX-License-Identifier: MIT
// Maps SDL's key codes onto virtual-key codes.
#include "platform/sdl2/sdl2_internal.h"

namespace {

// One fixed pair, whatever the modifiers; a key whose code depends on NumLock belongs in KeypadRow
// instead.
struct KeyRow {
  SDL_Keycode SDLKey;
  std::uint16_t VirtualKey;
};

// Left and right Shift, Ctrl and Alt share one code each, and so do Return and the keypad's Enter,
// so the side or the pad cannot be told from the result.
constexpr KeyRow KeyTable[] = {
    {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT},  {SDLK_DOWN, VK_DOWN},     {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F2},         {SDLK_F3, 0x72},         {SDLK_F4, 0x73},          {SDLK_F5, 0x74},
    {SDLK_F6, 0x75},          {SDLK_F7, 0x76},         {SDLK_F8, 0x77},          {SDLK_F9, 0x78},
    {SDLK_F10, 0x79},         {SDLK_F11, 0x7A},        {SDLK_F12, 0x7B},         {SDLK_BACKSPACE, 0x08},
    {SDLK_TAB, 0x09},         {SDLK_RETURN, 0x0D},     {SDLK_SPACE, 0x20},       {SDLK_END, 0x23},
    {SDLK_HOME, 0x24},        {SDLK_INSERT, 0x2D},     {SDLK_DELETE, 0x2E},      {SDLK_LSHIFT, 0x10},
    {SDLK_RSHIFT, 0x10},      {SDLK_LCTRL, 0x11},      {SDLK_RCTRL, 0x11},       {SDLK_LALT, 0x12},
    {SDLK_RALT, 0x12},        {SDLK_KP_ENTER, 0x0D},   {SDLK_KP_DIVIDE, 0x6F},   {SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_MINUS, 0x6D},    {SDLK_KP_PLUS, 0x6B},
};

// The keypad: with NumLock off its keys are the grey ones they are marked
// with, as the design's platform gives them; with it on, digits.
struct KeypadRow {
  SDL_Keycode SDLKey;
  std::uint16_t WithoutNumLock;
  std::uint16_t WithNumLock;
};

// The NumLock-off codes are those KeyTable gives the grey keys: keypad 7 gives 0x24, as Home does.
constexpr KeypadRow KeypadTable[] = {
    {SDLK_KP_0, 0x2D, 0x60},           {SDLK_KP_1, 0x23, 0x61},   {SDLK_KP_2, VK_DOWN, 0x62},
    {SDLK_KP_3, VK_NEXT, 0x63},        {SDLK_KP_4, VK_LEFT, 0x64}, {SDLK_KP_5, 0x0C, 0x65},
    {SDLK_KP_6, VK_RIGHT, 0x66},       {SDLK_KP_7, 0x24, 0x67},   {SDLK_KP_8, VK_UP, 0x68},
    {SDLK_KP_9, VK_PRIOR, 0x69},       {SDLK_KP_PERIOD, 0x2E, 0x6E},
};

}  // namespace

// The keypad goes first, as it alone needs the modifiers: SDLK_KP_4 gives 0x64 with KMOD_NUM set,
// else VK_LEFT. SDL's letter codes are lower-case ASCII, so SDLK_c becomes 'A' + 2, 'C'.
std::uint16_t VirtualKeyFromSDL(std::int32_t SDLKeyCode, std::uint16_t SDLModifiers) {
  for (const KeypadRow& Row : KeypadTable)
    if (Row.SDLKey == SDLKeyCode) return (SDLModifiers & KMOD_NUM) != 0 ? Row.WithNumLock : Row.WithoutNumLock;
  // Letters and digits share their ASCII upper-case codes.
  if (SDLKeyCode >= SDLK_a && SDLKeyCode <= SDLK_z) return static_cast<std::uint16_t>('A' + (SDLKeyCode - SDLK_a));
  if (SDLKeyCode >= SDLK_0 && SDLKeyCode <= SDLK_9) return static_cast<std::uint16_t>(SDLKeyCode);
  for (const KeyRow& Row : KeyTable)
    if (Row.SDLKey == SDLKeyCode) return Row.VirtualKey;
  // Caps Lock, the GUI keys and the SDLK_UNKNOWN that LayoutKey may return end here, having no
  // row.
  return 0;
}

// Each KMOD mask covers the left and right key, so either sets the bit; NumLock, Caps Lock and GUI
// are dropped.
TShiftState ShiftStateFromSDL(std::uint16_t SDLModifiers) {
  TShiftState State;
  if (SDLModifiers & KMOD_SHIFT) State.Bits |= static_cast<std::uint8_t>(ShiftKey::Shift);
  if (SDLModifiers & KMOD_ALT) State.Bits |= static_cast<std::uint8_t>(ShiftKey::Alt);
  if (SDLModifiers & KMOD_CTRL) State.Bits |= static_cast<std::uint8_t>(ShiftKey::Ctrl);
  return State;
}
