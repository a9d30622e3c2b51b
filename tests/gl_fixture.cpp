// SPDX-License-Identifier: MIT
// The test ground's helpers; the context comes from gl_context_sdl.cpp or
// gl_context_wgl.cpp.
#include "tests/gl_fixture.h"

#include <cmath>
#include <numbers>

#include "scene/scene_state.h"


// Gives GL tests matrix arithmetic, ways to read back what GL did, and a known starting state. The
// matrix functions compute expected values in the element order ReadMatrix returns, so
// ExpectMatrixNear can compare them one by one. CaptureFeedback collects polygons instead of
// drawing them, and UnprojectVertex takes a vertex back to object space. GLTest::SetUp makes the
// context current before the test body uses the helpers.
Mat4 Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Gives A * B, which applies B to a point first, as when GL multiplies B onto a current matrix A.
Mat4 Multiply(const Mat4& A, const Mat4& B) {
  Mat4 R{};
  for (int Col = 0; Col < 4; ++Col)
    for (int Row = 0; Row < 4; ++Row)
      for (int K = 0; K < 4; ++K) R[Col * 4 + Row] += A[K * 4 + Row] * B[Col * 4 + K];
  return R;
}

Mat4 Translation(double X, double Y, double Z) {
  Mat4 M = Identity();
  M[12] = X;
  M[13] = Y;
  M[14] = Z;
  return M;
}

// The axis may have any length but zero, which would divide by zero. Each line of the result is a
// column: 90 degrees about Z makes the first one (0, 1, 0, 0), turning X towards Y.
Mat4 Rotation(double Degrees, double X, double Y, double Z) {
  const double L = std::sqrt(X * X + Y * Y + Z * Z);
  X /= L;
  Y /= L;
  Z /= L;
  const double A = Degrees * std::numbers::pi / 180.0;
  const double C = std::cos(A), S = std::sin(A), T = 1 - C;
  return {T * X * X + C,     T * X * Y + S * Z, T * X * Z - S * Y, 0,
          T * X * Y - S * Z, T * Y * Y + C,     T * Y * Z + S * X, 0,
          T * X * Z + S * Y, T * Y * Z - S * X, T * Z * Z + C,     0,
          0,                 0,                 0,                 1};
}

Mat4 Perspective(double FovY, double Aspect, double Near, double Far) {
  // FovY is the full angle in degrees, so dividing by 360 also halves it: 90 gives tan(pi / 4) = 1
  // and F = 1.
  const double F = 1.0 / std::tan(FovY * std::numbers::pi / 360.0);
  Mat4 M{};
  M[0] = F / Aspect;
  M[5] = F;
  M[10] = (Far + Near) / (Near - Far);
  M[11] = -1;
  M[14] = 2 * Far * Near / (Near - Far);
  return M;
}

Mat4 ReadMatrix(GLenum Which) {
  GLdouble Values[16];
  glGetDoublev(Which, Values);
  Mat4 M;
  for (int I = 0; I < 16; ++I) M[I] = Values[I];
  return M;
}

void ExpectMatrixNear(const Mat4& Expected, const Mat4& Actual, double Tolerance) {
  for (int I = 0; I < 16; ++I) EXPECT_NEAR(Expected[I], Actual[I], Tolerance) << "element " << I;
}

std::vector<std::vector<FeedbackVertex>> CaptureFeedback(const std::function<void()>& Draw) {
  std::vector<GLfloat> Buffer(1 << 22);
  // The buffer must be set before entering feedback mode. Leaving that mode returns the number of
  // floats written, or a negative number on overflow, in which case the loop below reads nothing.
  glFeedbackBuffer(static_cast<GLsizei>(Buffer.size()), GL_3D_COLOR_TEXTURE, Buffer.data());
  glRenderMode(GL_FEEDBACK);
  Draw();
  const GLint Count = glRenderMode(GL_RENDER);
  EXPECT_GE(Count, 0) << "feedback buffer overflowed";
  std::vector<std::vector<FeedbackVertex>> Polygons;
  constexpr int VertexFloats = 3 + 4 + 4;
  auto ReadVertex = [&](GLint At) {
    const GLfloat* F = &Buffer[At];
    // Texture coordinates come as s, t, r, q; dividing by q gives the position actually sampled.
    return FeedbackVertex{F[0], F[1], F[2], F[3], F[4], F[5], F[6], F[7] / F[10], F[8] / F[10]};
  };
  for (GLint I = 0; I < Count;) {
    const GLint Token = static_cast<GLint>(Buffer[I++]);
    if (Token == GL_POLYGON_TOKEN) {
      const GLint N = static_cast<GLint>(Buffer[I++]);
      std::vector<FeedbackVertex> Polygon;
      for (GLint V = 0; V < N; ++V, I += VertexFloats) Polygon.push_back(ReadVertex(I));
      Polygons.push_back(Polygon);
    } else if (Token == GL_PASS_THROUGH_TOKEN) {
      I += 1;
    } else {
      // Other tokens carry data of other lengths, so the next token could not be located.
      ADD_FAILURE() << "unexpected feedback token " << Token;
      break;
    }
  }
  return Polygons;
}

// Projection and viewport are read now, so they must still be those the vertex was captured under.
std::array<double, 3> UnprojectVertex(const FeedbackVertex& V, const Mat4& ModelView) {
  const Mat4 Projection = ReadMatrix(GL_PROJECTION_MATRIX);
  GLint Viewport[4];
  glGetIntegerv(GL_VIEWPORT, Viewport);
  std::array<double, 3> P{};
  gluUnProject(V.X, V.Y, V.Z, ModelView.data(), Projection.data(), Viewport, &P[0], &P[1], &P[2]);
  return P;
}

int CountLitPixels() {
  std::vector<unsigned char> Pixels(TestSurfaceSize * TestSurfaceSize * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, TestSurfaceSize, TestSurfaceSize, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
  int Lit = 0;
  for (std::size_t I = 0; I < Pixels.size(); I += 4)
    if (Pixels[I] | Pixels[I + 1] | Pixels[I + 2]) ++Lit;
  return Lit;
}

OnePixelViewport::OnePixelViewport() : Saved{} {
  glGetIntegerv(GL_VIEWPORT, Saved);
  glViewport(0, 0, 1, 1);
}

OnePixelViewport::~OnePixelViewport() { glViewport(Saved[0], Saved[1], Saved[2], Saved[3]); }

void ResetSceneState() {
  // The quadric is freed first, because the reset below drops the only pointer used here to reach
  // it.
  if (Scene.SceneQuadric != nullptr) gluDeleteQuadric(Scene.SceneQuadric);
  Scene = {};
}

// The context outlives each test, so state a test may have changed is set again here. Modelview is
// left as the current matrix mode, and the clear colour is set before the clear that uses it.
void GLTest::SetUp() {
  EnsureTestContext();
  ResetSceneState();
  glViewport(0, 0, TestSurfaceSize, TestSurfaceSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 0);
  glColor4f(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
