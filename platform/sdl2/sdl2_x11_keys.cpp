// SPDX-License-Identifier: MIT
// Keys by what the X11 layout types. SDL 2 gives a key that types no
// character the code of its position (the physical Escape key is Escape
// even where the layout swaps it with Caps Lock), where the design's keys
// are the codes the layout gives. The key press, which comes through SDL's
// system events just before SDL's own key-down, tells the layout's symbol
// (platform/x11/).
#include <SDL_syswm.h>
#include <X11/keysym.h>

#include "platform/sdl2/sdl2_internal.h"
#include "platform/x11/x11_platform.h"

namespace {

struct SymbolRow {
  unsigned long Symbol;
  SDL_Keycode SDLKey;
};

// The symbols of keys that type no character; the keypad's both ways.
constexpr SymbolRow SymbolTable[] = {
    {XK_Escape, SDLK_ESCAPE},        {XK_Caps_Lock, SDLK_CAPSLOCK}, {XK_Num_Lock, SDLK_NUMLOCKCLEAR},
    {XK_Prior, SDLK_PAGEUP},         {XK_Next, SDLK_PAGEDOWN},      {XK_Left, SDLK_LEFT},
    {XK_Up, SDLK_UP},                {XK_Right, SDLK_RIGHT},        {XK_Down, SDLK_DOWN},
    {XK_F1, SDLK_F1},                {XK_F2, SDLK_F2},              {XK_F3, SDLK_F3},
    {XK_F4, SDLK_F4},                {XK_F5, SDLK_F5},              {XK_F6, SDLK_F6},
    {XK_F7, SDLK_F7},                {XK_F8, SDLK_F8},              {XK_F9, SDLK_F9},
    {XK_F10, SDLK_F10},              {XK_F11, SDLK_F11},            {XK_F12, SDLK_F12},
    {XK_BackSpace, SDLK_BACKSPACE},  {XK_Tab, SDLK_TAB},            {XK_Return, SDLK_RETURN},
    {XK_End, SDLK_END},              {XK_Home, SDLK_HOME},          {XK_Insert, SDLK_INSERT},
    {XK_Delete, SDLK_DELETE},        {XK_Shift_L, SDLK_LSHIFT},     {XK_Shift_R, SDLK_RSHIFT},
    {XK_Control_L, SDLK_LCTRL},      {XK_Control_R, SDLK_RCTRL},    {XK_Alt_L, SDLK_LALT},
    {XK_Alt_R, SDLK_RALT},           {XK_Super_L, SDLK_LGUI},       {XK_Super_R, SDLK_RGUI},
    {XK_KP_Enter, SDLK_KP_ENTER},    {XK_KP_Divide, SDLK_KP_DIVIDE}, {XK_KP_Multiply, SDLK_KP_MULTIPLY},
    {XK_KP_Subtract, SDLK_KP_MINUS}, {XK_KP_Add, SDLK_KP_PLUS},     {XK_KP_0, SDLK_KP_0},
    {XK_KP_Insert, SDLK_KP_0},       {XK_KP_1, SDLK_KP_1},          {XK_KP_End, SDLK_KP_1},
    {XK_KP_2, SDLK_KP_2},            {XK_KP_Down, SDLK_KP_2},       {XK_KP_3, SDLK_KP_3},
    {XK_KP_Next, SDLK_KP_3},         {XK_KP_4, SDLK_KP_4},          {XK_KP_Left, SDLK_KP_4},
    {XK_KP_5, SDLK_KP_5},            {XK_KP_Begin, SDLK_KP_5},      {XK_KP_6, SDLK_KP_6},
    {XK_KP_Right, SDLK_KP_6},        {XK_KP_7, SDLK_KP_7},          {XK_KP_Home, SDLK_KP_7},
    {XK_KP_8, SDLK_KP_8},            {XK_KP_Up, SDLK_KP_8},         {XK_KP_9, SDLK_KP_9},
    {XK_KP_Prior, SDLK_KP_9},        {XK_KP_Decimal, SDLK_KP_PERIOD}, {XK_KP_Delete, SDLK_KP_PERIOD},
};

std::optional<SDL_Keycode> Pressed;  // the key code of the press SDL's key-down is for

}  // namespace

void NoteX11KeyPress(const SDL_SysWMmsg* Message) {
  Pressed.reset();
  if (Message == nullptr || Message->subsystem != SDL_SYSWM_X11) return;
  const unsigned long Symbol = X11LayoutSymbol(&Message->msg.x11.event);
  if (Symbol == 0) return;  // a character, which SDL takes from the layout already
  Pressed = SDLK_UNKNOWN;  // a key whose symbol the design has no code for
  for (const SymbolRow& Row : SymbolTable)
    if (Row.Symbol == Symbol) Pressed = Row.SDLKey;
}

std::int32_t LayoutKey(std::int32_t SDLKeyCode) {
  const std::optional<SDL_Keycode> Taken = Pressed;
  Pressed.reset();
  return Taken.value_or(SDLKeyCode);
}
