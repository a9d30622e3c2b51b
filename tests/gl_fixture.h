// SPDX-License-Identifier: MIT
// Test ground for GL code: one real OpenGL context per test process (SDL's
// offscreen driver on Mesa), the scene state reset before each test, and
// small helpers to read back matrices, feedback geometry and pixels.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "platform/gl.h"

constexpr int TestSurfaceSize = 256;

using Mat4 = std::array<double, 16>;  // column-major, as OpenGL keeps it

Mat4 Identity();
Mat4 Multiply(const Mat4& A, const Mat4& B);
Mat4 Translation(double X, double Y, double Z);
Mat4 Rotation(double Degrees, double X, double Y, double Z);
Mat4 Perspective(double FovY, double Aspect, double Near, double Far);
Mat4 ReadMatrix(GLenum Which);
void ExpectMatrixNear(const Mat4& Expected, const Mat4& Actual, double Tolerance = 1e-5);

struct FeedbackVertex {
  double X, Y, Z;     // window coordinates
  double R, G, B, A;  // colour after lighting
  double S, T;        // texture coordinates
};

// Every polygon GL produced for what Draw issued, in GL_3D_COLOR_TEXTURE form.
std::vector<std::vector<FeedbackVertex>> CaptureFeedback(const std::function<void()>& Draw);

// The object-space point that the current matrices and viewport put at a
// feedback vertex, under ModelView.
std::array<double, 3> UnprojectVertex(const FeedbackVertex& V, const Mat4& ModelView);

// Number of pixels of the colour buffer that are not black.
int CountLitPixels();

// While one lives, GL draws into a viewport of one pixel: a frame whose
// picture a test does not look at still makes every call and advances the
// scene as it would at full size, and leaves the rasterizer next to
// nothing to do (under emulation, hundreds of full-size frames take most of
// a test's time). The viewport it found is put back as it ends.
class OnePixelViewport {
 public:
  OnePixelViewport();
  ~OnePixelViewport();
  OnePixelViewport(const OnePixelViewport&) = delete;
  OnePixelViewport& operator=(const OnePixelViewport&) = delete;

 private:
  GLint Saved[4];
};

// Puts the scene state back to its load-time values.
void ResetSceneState();

// Makes the process's one context current, on first use: a hidden window's
// (SDL's offscreen driver on Linux, WGL on Windows) with a TestSurfaceSize
// square client area and a 16-bit depth buffer.
void EnsureTestContext();

// Further contexts on the same surface, each with GL's initial state, for
// the program's own binding to make and drop as it would its window's.
// Making none current releases the thread's context.
void* CreateSurfaceContext();
bool MakeSurfaceContextCurrent(void* Context);
void DeleteSurfaceContext(void* Context);

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
};
