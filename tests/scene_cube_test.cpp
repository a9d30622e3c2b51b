// SPDX-License-Identifier: MIT
// The textured cube: its faces, texture corners, winding and normals, seen
// through feedback mode under a transform that maps object space linearly.
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "scene/cube.h"
#include "tests/gl_fixture.h"

namespace {

using Vec3 = std::array<double, 3>;

Vec3 Sub(const Vec3& A, const Vec3& B) { return {A[0] - B[0], A[1] - B[1], A[2] - B[2]}; }
Vec3 Cross(const Vec3& A, const Vec3& B) {
  return {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
}
double Dot(const Vec3& A, const Vec3& B) { return A[0] * B[0] + A[1] * B[1] + A[2] * B[2]; }

struct CubePoint {
  Vec3 Position;  // object space
  double S, T;
  double Brightness;
};

// Face key: axis (0..2) and sign of the coordinate all its points share.
using FaceKey = std::pair<int, int>;

Vec3 Outward(const FaceKey& Face) {
  Vec3 N{0, 0, 0};
  N[Face.first] = Face.second;
  return N;
}

class SceneCubeTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    glScalef(0.5f, 0.5f, 0.5f);  // keeps every corner strictly inside the clip volume
  }

  // The cube's polygons grouped by face, points in object space.
  std::map<FaceKey, std::vector<std::vector<CubePoint>>> CaptureFaces() {
    std::map<FaceKey, std::vector<std::vector<CubePoint>>> Faces;
    for (const auto& Polygon : CaptureFeedback(DrawTexturedCube)) {
      std::vector<CubePoint> Points;
      for (const FeedbackVertex& V : Polygon) {
        const Vec3 P{2 * (V.X / 128.0 - 1), 2 * (V.Y / 128.0 - 1), 2 * (2 * V.Z - 1)};
        Points.push_back({P, V.S, V.T, V.R});
      }
      std::set<FaceKey> Shared;
      for (int Axis = 0; Axis < 3; ++Axis)
        for (int Sign : {-1, 1}) {
          bool All = true;
          for (const CubePoint& P : Points) All = All && std::abs(P.Position[Axis] - Sign) < 1e-4;
          if (All) Shared.insert({Axis, Sign});
        }
      EXPECT_EQ(Shared.size(), 1u) << "a polygon that lies on no single face";
      if (Shared.size() == 1) Faces[*Shared.begin()].push_back(Points);
    }
    return Faces;
  }
};

TEST_F(SceneCubeTest, SixFacesEachCarryTheWholeTextureUprightAndUnmirroredSeenFromOutside) {
  const auto Faces = CaptureFaces();
  ASSERT_EQ(Faces.size(), 6u);
  for (const auto& [Face, Polygons] : Faces) {
    SCOPED_TRACE(testing::Message() << "face axis " << Face.first << " sign " << Face.second);
    std::map<std::pair<int, int>, Vec3> CornerAt;  // (s, t) -> position
    for (const auto& Polygon : Polygons)
      for (const CubePoint& P : Polygon) {
        const std::pair<int, int> ST{static_cast<int>(std::lround(P.S)), static_cast<int>(std::lround(P.T))};
        EXPECT_NEAR(P.S, ST.first, 1e-5);
        EXPECT_NEAR(P.T, ST.second, 1e-5);
        CornerAt[ST] = P.Position;
      }
    ASSERT_EQ(CornerAt.size(), 4u) << "texture corners of the face";
    const Vec3 Origin = CornerAt.at({0, 0});
    const Vec3 AlongS = Sub(CornerAt.at({1, 0}), Origin);
    const Vec3 AlongT = Sub(CornerAt.at({0, 1}), Origin);
    // Each texture direction runs along one full edge, and s x t points out:
    // the picture reads the right way round from outside the cube.
    EXPECT_NEAR(Dot(AlongS, AlongS), 4.0, 1e-3);
    EXPECT_NEAR(Dot(AlongT, AlongT), 4.0, 1e-3);
    EXPECT_NEAR(Dot(Cross(AlongS, AlongT), Outward(Face)), 4.0, 1e-3);
    const Vec3 Opposite = Sub(CornerAt.at({1, 1}), Origin);
    for (int I = 0; I < 3; ++I) EXPECT_NEAR(Opposite[I], AlongS[I] + AlongT[I], 1e-4);
    if (Face.first != 1) {  // the four side faces stand upright: t runs up
      EXPECT_NEAR(AlongT[1], 2.0, 1e-4);
    }
  }
}

TEST_F(SceneCubeTest, EveryFaceWindsCounterClockwiseSeenFromOutside) {
  for (const auto& [Face, Polygons] : CaptureFaces())
    for (const auto& Polygon : Polygons) {
      ASSERT_GE(Polygon.size(), 3u);
      const Vec3 N = Cross(Sub(Polygon[1].Position, Polygon[0].Position), Sub(Polygon[2].Position, Polygon[0].Position));
      EXPECT_GT(Dot(N, Outward(Face)), 0.0) << "face axis " << Face.first << " sign " << Face.second;
    }
}

TEST_F(SceneCubeTest, UnlitAndUntexturedItIsPlainWhite) {
  for (const auto& Polygon : CaptureFeedback(DrawTexturedCube))
    for (const FeedbackVertex& V : Polygon) {
      EXPECT_FLOAT_EQ(static_cast<float>(V.R), 1.0f);
      EXPECT_FLOAT_EQ(static_cast<float>(V.G), 1.0f);
      EXPECT_FLOAT_EQ(static_cast<float>(V.B), 1.0f);
    }
}

TEST_F(SceneCubeTest, EachFaceHasOneOutwardNormalForAllItsVertices) {
  // A directional light along one axis lights fully exactly the face whose
  // normal points that way, and leaves every other face black.
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  const GLfloat Black[] = {0, 0, 0, 1};
  const GLfloat White[] = {1, 1, 1, 1};
  const GLfloat Material[] = {1, 1, 1, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Black);
  glLightfv(GL_LIGHT0, GL_AMBIENT, Black);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, White);
  glLightfv(GL_LIGHT0, GL_SPECULAR, Black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, Material);
  for (int Axis = 0; Axis < 3; ++Axis)
    for (int Sign : {-1, 1}) {
      GLfloat Direction[4] = {0, 0, 0, 0};
      Direction[Axis] = static_cast<GLfloat>(Sign);
      glLightfv(GL_LIGHT0, GL_POSITION, Direction);  // modelview is a uniform scale
      for (const auto& [Face, Polygons] : CaptureFaces())
        for (const auto& Polygon : Polygons)
          for (const CubePoint& P : Polygon)
            EXPECT_NEAR(P.Brightness, (Face == FaceKey{Axis, Sign}) ? 1.0 : 0.0, 1e-4)
                << "light along axis " << Axis << " sign " << Sign;
    }
  glDisable(GL_NORMALIZE);
  glDisable(GL_LIGHT0);
}

}  // namespace
