// SPDX-License-Identifier: MIT
// The erase a window gets when it is shown, presented.
#include <GL/gl.h>

#include "platform/sdl3/sdl3_internal.h"

void PresentErased(NativeWindow& Native) {
  // A Wayland compositor maps a window only once it has a picture, and the
  // window cannot become active before it is mapped: the erase the form
  // gets before its first paint is presented. In black: the GL surface
  // covers the whole client area, and black is what every frame starts on.
  if (Native.DC.PixelFormat == 0 || SDL_GL_GetCurrentWindow() != Native.Window || SDL_GL_GetCurrentContext() == nullptr)
    return;
  GLfloat Saved[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, Saved);
  GLboolean Mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, Mask);
  const GLboolean Scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(Native.Window);
  glClearColor(Saved[0], Saved[1], Saved[2], Saved[3]);
  glColorMask(Mask[0], Mask[1], Mask[2], Mask[3]);
  if (Scissor) glEnable(GL_SCISSOR_TEST);
}
