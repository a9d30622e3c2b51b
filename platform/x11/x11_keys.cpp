// SPDX-License-Identifier: MIT
// Keys by what the X11 layout types: the symbol of a key that types no
// character, in the layout group in use.
#include <X11/XKBlib.h>

#include "platform/x11/x11_platform.h"

namespace {

// Symbols of characters: Latin-1 and Unicode's.
bool TypesACharacter(KeySym Symbol) {
  return (Symbol >= 0x20 && Symbol <= 0xff) || (Symbol & 0xff000000) == 0x01000000;
}

}  // namespace

unsigned long X11LayoutSymbol(const void* Event) {
  const auto* Told = static_cast<const XEvent*>(Event);
  if (Told == nullptr || Told->type != KeyPress) return NoSymbol;
  const unsigned Group = (Told->xkey.state >> 13) & 3;
  const KeySym Symbol =
      XkbKeycodeToKeysym(Told->xkey.display, static_cast<KeyCode>(Told->xkey.keycode), static_cast<int>(Group), 0);
  return TypesACharacter(Symbol) ? NoSymbol : Symbol;
}
