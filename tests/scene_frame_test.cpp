// SPDX-License-Identifier: MIT
// The per-frame transform, RenderFrame's clear, and the projection.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/frame.h"
#include "scene/scene_state.h"
#include "tests/gl_fixture.h"

namespace {

// Drives the scene code through the global Scene and reads back what GL then holds: DrawScene
// through the modelview matrix, RenderFrame through the pixels, ResizeScene through the viewport
// and both matrices. The tests set fields of Scene before a frame and read the advanced angles
// after it. They count on Scene starting at angle 0, without spin and at depth -5, which the
// standstill test uses without setting them. The pure transform tests pick a shape index outside
// the table, so that nothing but the transforms runs.
constexpr std::uint32_t NoShape = 99;

using SceneFrameTest = GLTest;

// The second frame shows that the matrix is rebuilt from the summed angles: 30 and 40 degrees
// become 60 and 80 while the depth stays at -7. A matrix carried over from the first frame would
// hold the translation twice.
TEST_F(SceneFrameTest, TranslatesThenRotatesAboutXThenYWithAnglesAdvancedBeforeUse) {
  Scene.ShapeIndex = NoShape;
  Scene.SpinX = 30.0f;
  Scene.SpinY = 40.0f;
  Scene.ViewDepth = -7.0f;
  glTranslatef(3, 3, 3);  // DrawScene must start from the identity
  DrawScene();
  EXPECT_EQ(Scene.AngleX, 30.0f);
  EXPECT_EQ(Scene.AngleY, 40.0f);
  ExpectMatrixNear(Multiply(Multiply(Translation(0, 0, -7), Rotation(30, 1, 0, 0)), Rotation(40, 0, 1, 0)),
                   ReadMatrix(GL_MODELVIEW_MATRIX));

  DrawScene();
  EXPECT_EQ(Scene.AngleX, 60.0f);
  EXPECT_EQ(Scene.AngleY, 80.0f);
  ExpectMatrixNear(Multiply(Multiply(Translation(0, 0, -7), Rotation(60, 1, 0, 0)), Rotation(80, 0, 1, 0)),
                   ReadMatrix(GL_MODELVIEW_MATRIX));
}

TEST_F(SceneFrameTest, StandsStillWithoutSpeedAndTurnsHalfADegreeOnTheFirstFrameAfter) {
  Scene.ShapeIndex = NoShape;
  for (int I = 0; I < 10; ++I) DrawScene();
  EXPECT_EQ(Scene.AngleX, 0.0f);
  EXPECT_EQ(Scene.AngleY, 0.0f);
  ExpectMatrixNear(Translation(0, 0, -5), ReadMatrix(GL_MODELVIEW_MATRIX));

  Scene.SpinX = 0.5f;
  DrawScene();
  EXPECT_EQ(Scene.AngleX, 0.5f);
  EXPECT_EQ(Scene.AngleY, 0.0f);
}

TEST_F(SceneFrameTest, AnglesAccumulateInSinglePrecisionWithoutWrapping) {
  Scene.ShapeIndex = NoShape;
  Scene.SpinY = 0.1f;
  Scene.SpinX = -7.25f;
  // Summed in the same float steps as the scene's angle, so the comparison can be exact, rounding
  // errors included. The X angle needs no such sum: -7.25 and its multiples down to -7250 fit a
  // float exactly.
  float Expected = 0.0f;
  for (int I = 0; I < 1000; ++I) {
    DrawScene();
    Expected += 0.1f;
  }
  EXPECT_EQ(Scene.AngleY, Expected);
  EXPECT_NE(Scene.AngleY, 100.0f);  // double accumulation would land much nearer 100
  EXPECT_EQ(Scene.AngleX, -7250.0f);
}

TEST_F(SceneFrameTest, RenderFrameClearsColourAndDepthAndDrawsTheCubeCentred) {
  ResizeScene(TestSurfaceSize, TestSurfaceSize);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // A depth buffer left at 0 would hide everything.
  glClearDepth(0.0);
  // With GL_LEQUAL a fragment at a depth above 0 fails against this buffer, so the cube shows only
  // if RenderFrame clears depth too, using the 1.0 set next.
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1.0);

  RenderFrame();

  // The front face sits at z = -4 under a 45 degree field of view: a square
  // of half-width tan(67.5 deg) / 4 * 128 pixels round the centre.
  const double HalfWidth = 128.0 / (4.0 * std::tan(22.5 * 3.14159265358979 / 180.0));
  // HalfWidth is about 77.25, so some 23873 pixels are expected. The tolerance, 8 * HalfWidth or
  // about 618, is one pixel along the square's whole outline.
  const double Expected = 4 * HalfWidth * HalfWidth;
  EXPECT_NEAR(CountLitPixels(), Expected, 2 * 4 * HalfWidth);

  std::vector<unsigned char> Pixels(TestSurfaceSize * TestSurfaceSize * 4);
  glReadPixels(0, 0, TestSurfaceSize, TestSurfaceSize, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
  int Red = 0;
  // The cube is drawn white here, with green at 255, so a pixel of full red and no green is left
  // from the old clear.
  for (std::size_t I = 0; I < Pixels.size(); I += 4) Red += Pixels[I] == 255 && Pixels[I + 1] == 0;
  EXPECT_EQ(Red, 0) << "RenderFrame left the old picture";
  const unsigned char* Centre = &Pixels[(128 * TestSurfaceSize + 128) * 4];
  EXPECT_EQ(Centre[0], 255);
  EXPECT_EQ(Centre[1], 255);
  EXPECT_EQ(Centre[2], 255);
  glDisable(GL_DEPTH_TEST);
}

struct ResizeCase {
  std::int32_t Width, Height;
  GLint ViewportWidth, ViewportHeight;
  double Aspect;  // 0 where GLU refuses the projection and leaves the identity
};

void PrintTo(const ResizeCase& C, std::ostream* Out) { *Out << C.Width << "x" << C.Height; }

class ResizeSceneTest : public GLTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeSceneTest, SetsViewportAndPerspectiveAndLeavesModelViewSelected) {
  const ResizeCase& C = GetParam();
  glMatrixMode(GL_PROJECTION);
  // Both matrices are soiled first; the checks pass only if ResizeScene starts from the identity
  // in either.
  glTranslatef(1, 2, 3);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(4, 5, 6);

  ResizeScene(C.Width, C.Height);

  GLint Viewport[4];
  glGetIntegerv(GL_VIEWPORT, Viewport);
  EXPECT_EQ(Viewport[0], 0);
  EXPECT_EQ(Viewport[1], 0);
  EXPECT_EQ(Viewport[2], C.ViewportWidth);
  EXPECT_EQ(Viewport[3], C.ViewportHeight);
  const Mat4 Expected = C.Aspect == 0 ? Identity() : Perspective(45.0, C.Aspect, static_cast<double>(0.1f), 100.0);
  ExpectMatrixNear(Expected, ReadMatrix(GL_PROJECTION_MATRIX), 1e-6);
  GLint Mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &Mode);
  EXPECT_EQ(Mode, GL_MODELVIEW);
  ExpectMatrixNear(Identity(), ReadMatrix(GL_MODELVIEW_MATRIX));
}

INSTANTIATE_TEST_SUITE_P(ClientSizes, ResizeSceneTest,
                         ::testing::Values(ResizeCase{640, 480, 640, 480, 640.0 / 480.0},
                                           ResizeCase{1, 1, 1, 1, 1.0},
                                           ResizeCase{100, 700, 100, 700, 100.0 / 700.0},
                                           ResizeCase{100, 0, 100, 1, 100.0},   // zero height is one pixel
                                           ResizeCase{0, 100, 0, 100, 0.0}),  // zero width: aspect 0
                         [](const auto& Info) {
                           return std::to_string(Info.param.Width) + "x" + std::to_string(Info.param.Height);
                         });

}  // namespace
