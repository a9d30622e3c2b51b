// SPDX-License-Identifier: MIT
// Scene set-up, run once, at the end of the main window's creation.
#include "scene/setup.h"

#include "platform/gl.h"
#include "scene/scene_state.h"

const GLfloat Light1Ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const GLfloat Light1Diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat Light1Position[4] = {0.0f, 0.0f, 2.0f, 1.0f};

void ConfigureLight() {
  glLightfv(GL_LIGHT1, GL_AMBIENT, Light1Ambient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, Light1Diffuse);
  // The model-view matrix is still the identity: the light sits at
  // (0, 0, 2) in eye space, fixed relative to the viewer.
  glLightfv(GL_LIGHT1, GL_POSITION, Light1Position);
  glEnable(GL_LIGHT1);
}

void SetUpScene(GLuint TextureName) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, TextureName);
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  ConfigureLight();
  Scene.SceneQuadric = gluNewQuadric();
  gluQuadricNormals(Scene.SceneQuadric, GLU_SMOOTH);
  gluQuadricTexture(Scene.SceneQuadric, GL_TRUE);
}
