// SPDX-License-Identifier: MIT
// The erase a window gets when it is shown, presented.
#include "platform/sdl3/sdl3_internal.h"

void PresentErased(NativeWindow& Native) {
  // A Wayland compositor maps a window only once it has a picture, and the
  // window cannot become active before it is mapped: the erase the form
  // gets before its first paint is presented. In black: the GL surface
  // covers the whole client area, and black is what every frame starts on.
  if (Native.DC.PixelFormat == 0 || SDL_GL_GetCurrentWindow() != Native.Window || SDL_GL_GetCurrentContext() == nullptr)
    return;
  ClearToBlackKeepingState();
  SDL_GL_SwapWindow(Native.Window);
}
