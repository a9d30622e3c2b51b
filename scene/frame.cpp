// SPDX-License-Identifier: MIT
// Frame drawing, the six shapes and their animation, and the projection.
// Every animation step is a fixed amount per frame: there is no clock.
#include "scene/frame.h"

#include <cmath>

#include "platform/gl.h"
#include "scene/cube.h"
#include "scene/scene_state.h"

namespace {

constexpr GLint QuadricSlices = 32;
constexpr GLint QuadricStacks = 32;

// Shapes 1 to 5 are GLU quadrics. Until scene set-up has made the quadric
// (or when it failed) they keep their transforms and animation but make no
// GLU call.
bool HaveQuadric() { return Scene.SceneQuadric != nullptr; }

void DrawCylinder() {
  glTranslatef(0.0f, 0.0f, -1.5f);
  if (HaveQuadric()) gluCylinder(Scene.SceneQuadric, 1.0, 1.0, 3.0, QuadricSlices, QuadricStacks);
}

void DrawHoledDisk() {
  if (HaveQuadric()) gluDisk(Scene.SceneQuadric, 0.5, 1.5, QuadricSlices, QuadricStacks);
}

void DrawSphere() {
  // The radius is a single-precision constant widened to double.
  if (HaveQuadric()) gluSphere(Scene.SceneQuadric, static_cast<double>(1.3f), QuadricSlices, QuadricStacks);
}

void DrawPulsingCone() {
  Scene.PulsePhase = static_cast<float>(static_cast<double>(Scene.PulsePhase) + 0.02);
  if (static_cast<double>(Scene.PulsePhase) > 6.28) Scene.PulsePhase = 0.0f;
  glTranslatef(0.0f, 0.0f, -1.5f);
  const double Phase = Scene.PulsePhase;
  const double BaseRadius = (std::cos(Phase) + 1.0) * 0.5;
  const double TopRadius = (std::sin(Phase) + 1.0) * 0.5;
  if (HaveQuadric()) gluCylinder(Scene.SceneQuadric, BaseRadius, TopRadius, 3.0, QuadricSlices, QuadricStacks);
}

void DrawSweepingDisk() {
  Scene.SweepStart += Scene.SweepStartStep;
  Scene.SweepEnd += Scene.SweepEndStep;
  if (Scene.SweepStart > 359) {
    Scene.SweepStartStep = 0;
    Scene.SweepEndStep = 1;
    Scene.SweepStart = 0;
    Scene.SweepEnd = 0;
  }
  // Reads SweepEnd after the test above may have zeroed it.
  if (Scene.SweepEnd > 359) {
    Scene.SweepStartStep = 1;
    Scene.SweepEndStep = 0;
  }
  if (HaveQuadric())
    gluPartialDisk(Scene.SceneQuadric, 0.5, 1.5, QuadricSlices, QuadricStacks, static_cast<double>(Scene.SweepStart),
                   static_cast<double>(Scene.SweepEnd - Scene.SweepStart));
}

using ShapeDrawer = void (*)();

constexpr ShapeDrawer Shapes[] = {
    DrawTexturedCube, DrawCylinder, DrawHoledDisk, DrawSphere, DrawPulsingCone, DrawSweepingDisk,
};

constexpr std::uint32_t ShapeCount = sizeof(Shapes) / sizeof(Shapes[0]);

}  // namespace

void RenderFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawScene();
  glFlush();
}

void DrawScene() {
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, Scene.ViewDepth);
  // Advanced before use: the very first frame already turns by the speeds.
  Scene.AngleX = static_cast<float>(static_cast<double>(Scene.AngleX) + Scene.SpinX);
  Scene.AngleY = static_cast<float>(static_cast<double>(Scene.AngleY) + Scene.SpinY);
  glRotatef(Scene.AngleX, 1.0f, 0.0f, 0.0f);
  glRotatef(Scene.AngleY, 0.0f, 1.0f, 0.0f);
  if (Scene.ShapeIndex < ShapeCount) Shapes[Scene.ShapeIndex]();
}

void ResizeScene(std::int32_t Width, std::int32_t Height) {
  const float W = static_cast<float>(Width);
  float H = static_cast<float>(Height);
  if (H == 0.0f) H = 1.0f;
  glViewport(0, 0, static_cast<GLsizei>(W), static_cast<GLsizei>(H));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(W) / static_cast<double>(H), static_cast<double>(0.1f), 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
