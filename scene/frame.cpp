// Frame drawing, the six shapes and their animation, and the projection.
// Every animation step is a fixed amount per frame: there is no clock.
#include "scene/frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "scene/cube.h"
#include "scene/scene_state.h"

namespace {

constexpr GLint QuadricSlices = 32;
constexpr GLint QuadricStacks = 32;

// Shapes 1 to 5 are GLU quadrics. Until scene set-up has made the quadric
// (or when it failed) they keep their transforms and animation but make no
// GLU call.
bool HaveQuadric() { return SceneQuadric != nullptr; }

void DrawCylinder() {
  glTranslatef(0.0f, 0.0f, -1.5f);
  if (HaveQuadric()) gluCylinder(SceneQuadric, 1.0, 1.0, 3.0, QuadricSlices, QuadricStacks);
}

void DrawHoledDisk() {
  if (HaveQuadric()) gluDisk(SceneQuadric, 0.5, 1.5, QuadricSlices, QuadricStacks);
}

void DrawSphere() {
  // The radius is a single-precision constant widened to double.
  if (HaveQuadric()) gluSphere(SceneQuadric, static_cast<double>(1.3f), QuadricSlices, QuadricStacks);
}

void DrawPulsingCone() {
  PulsePhase = static_cast<float>(static_cast<double>(PulsePhase) + 0.02);
  if (static_cast<double>(PulsePhase) > 6.28) PulsePhase = 0.0f;
  glTranslatef(0.0f, 0.0f, -1.5f);
  const double Phase = PulsePhase;
  const double BaseRadius = (std::cos(Phase) + 1.0) * 0.5;
  const double TopRadius = (std::sin(Phase) + 1.0) * 0.5;
  if (HaveQuadric()) gluCylinder(SceneQuadric, BaseRadius, TopRadius, 3.0, QuadricSlices, QuadricStacks);
}

void DrawSweepingDisk() {
  SweepStart += SweepStartStep;
  SweepEnd += SweepEndStep;
  if (SweepStart > 359) {
    SweepStartStep = 0;
    SweepEndStep = 1;
    SweepStart = 0;
    SweepEnd = 0;
  }
  // Reads SweepEnd after the test above may have zeroed it.
  if (SweepEnd > 359) {
    SweepStartStep = 1;
    SweepEndStep = 0;
  }
  if (HaveQuadric())
    gluPartialDisk(SceneQuadric, 0.5, 1.5, QuadricSlices, QuadricStacks, static_cast<double>(SweepStart),
                   static_cast<double>(SweepEnd - SweepStart));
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
  glTranslatef(0.0f, 0.0f, ViewDepth);
  // Advanced before use: the very first frame already turns by the speeds.
  AngleX = static_cast<float>(static_cast<double>(AngleX) + SpinX);
  AngleY = static_cast<float>(static_cast<double>(AngleY) + SpinY);
  glRotatef(AngleX, 1.0f, 0.0f, 0.0f);
  glRotatef(AngleY, 0.0f, 1.0f, 0.0f);
  if (ShapeIndex < ShapeCount) Shapes[ShapeIndex]();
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
