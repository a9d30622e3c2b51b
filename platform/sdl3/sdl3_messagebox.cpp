// SPDX-License-Identifier: MIT
// Message boxes on SDL.
#include "platform/posix/posix_platform.h"
#include "platform/sdl3/sdl3_internal.h"

bool ShowNativeMessageBox(const std::string& Caption, const std::string& Text) {
  // SDL 3.2 too shows the X11 box through a helper process it forks
  // (e2e_texture on Debian 13: the helper outlived the viewer without
  // this); SDL 3.4 draws it in the viewer itself.
  EndForksWithTheViewer();
  // While the box is up the loop cannot hear a close asked for by a signal:
  // the deadline's keeper ends the process 2 s after it.
  return SDL_ShowSimpleMessageBox(0, Caption.c_str(), Text.c_str(), nullptr);
}
