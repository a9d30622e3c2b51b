// SPDX-License-Identifier: MIT
// A key's symbols asked for in a layout its keymap lacks. SDL 3.2 asks so
// for a key of a virtual keyboard (an on-screen keyboard's, a remote
// desktop's, wtype's) that comes before the compositor has told the
// keyboard's layout: it asks in XKB_LAYOUT_INVALID, and libxkbcommon
// reads past the key's layouts and crashes. The program's own definition
// of that function stands in for libxkbcommon's wherever SDL calls it, and
// asks in the key's first layout then, the one a virtual keyboard has.
#include <dlfcn.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/wayland/wl_platform.h"

namespace {

using SymbolsByLevel = int (*)(xkb_keymap*, xkb_keycode_t, xkb_layout_index_t, xkb_level_index_t,
                               const xkb_keysym_t**);

// libxkbcommon's own definition, found past the program's.
SymbolsByLevel Library() {
  static const auto Found = reinterpret_cast<SymbolsByLevel>(dlsym(RTLD_NEXT, "xkb_keymap_key_get_syms_by_level"));
  return Found;
}

}  // namespace

extern "C" int xkb_keymap_key_get_syms_by_level(xkb_keymap* Keymap, xkb_keycode_t Key, xkb_layout_index_t Layout,
                                                xkb_level_index_t Level, const xkb_keysym_t** Symbols) {
  const xkb_layout_index_t Layouts = xkb_keymap_num_layouts_for_key(Keymap, Key);
  if (Layouts == 0 || Library() == nullptr) {
    *Symbols = nullptr;
    return 0;
  }
  return Library()(Keymap, Key, Layout < Layouts ? Layout : 0, Level, Symbols);
}

// Found before any thread asks, and the program's definition kept in.
void AskKeysInTheirLayouts() { Library(); }
