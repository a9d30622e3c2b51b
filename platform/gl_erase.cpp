// SPDX-License-Identifier: MIT
// The erase a window's GL surface gets before it is first presented.
#include "platform/gl.h"
#include "platform/window_system.h"

void ClearToBlackKeepingState() {
  GLfloat Saved[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, Saved);
  GLboolean Mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, Mask);
  const GLboolean Scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(Saved[0], Saved[1], Saved[2], Saved[3]);
  glColorMask(Mask[0], Mask[1], Mask[2], Mask[3]);
  if (Scissor) glEnable(GL_SCISSOR_TEST);
}
