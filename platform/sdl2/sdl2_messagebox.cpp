// SPDX-License-Identifier: MIT
// Message boxes on SDL.
#include "platform/posix/posix_platform.h"
#include "platform/sdl2/sdl2_internal.h"

bool ShowNativeMessageBox(const std::string& Caption, const std::string& Text) {
  // SDL shows the box through a helper process it forks.
  EndForksWithTheViewer();
  // While the box is up the loop cannot hear a close asked for by a signal:
  // the deadline's keeper ends the process 2 s after it.
  return SDL_ShowSimpleMessageBox(0, Caption.c_str(), Text.c_str(), nullptr) == 0;
}
