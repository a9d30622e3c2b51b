// SPDX-License-Identifier: MIT
// The quadric shapes, the pulse and sweep animations, and what the shapes do
// without a quadric.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scene/frame.h"
#include "scene/scene_state.h"
#include "tests/gl_fixture.h"

namespace {

using Vec3 = std::array<double, 3>;

// Draws one shape per frame in feedback mode and checks the geometry or the animation state the
// frame leaves behind. Tests pick a shape through Scene.ShapeIndex, call DrawScene and then read
// either the unprojected points or fields of Scene, which carry the pulse and sweep from one frame
// to the next. The order and number of frames drawn are therefore part of what each test checks.
class SceneShapesTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    Scene.SceneQuadric = gluNewQuadric();
    // A parallel projection keeps object space easy to recover.
    glMatrixMode(GL_PROJECTION);
    // The extents leave room for the shapes at any rotation: a cylinder rim point at radius 1 and
    // z 1.5 is about 1.8 from the centre, well inside 4. Geometry beyond the volume would be
    // clipped and come back as other points.
    glOrtho(-4, 4, -4, 4, -100, 100);
    glMatrixMode(GL_MODELVIEW);
  }

  // Draws one frame of the current shape and returns its points in the
  // rotated frame of the model (before the shape's own translation).
  std::vector<Vec3> DrawAndUnproject() {
    std::vector<Vec3> Points;
    const auto Polygons = CaptureFeedback(DrawScene);
    // Built after the capture because DrawScene advances the angles before it draws: with AngleY 0
    // and SpinY 10 the frame is drawn at 10 degrees, and that is the angle to undo.
    const Mat4 Model = Multiply(Multiply(Translation(0, 0, Scene.ViewDepth), Rotation(Scene.AngleX, 1, 0, 0)),
                                Rotation(Scene.AngleY, 0, 1, 0));
    for (const auto& Polygon : Polygons)
      for (const FeedbackVertex& V : Polygon) Points.push_back(UnprojectVertex(V, Model));
    return Points;
  }
};

double Radial(const Vec3& P) { return std::hypot(P[0], P[1]); }
// Maps atan2's -180 to 180 onto 0 to 360, so -90 becomes 270. A rounding error such as -0.01 stays
// beside 0 instead of turning into 359.99.
double AngleDegrees(const Vec3& P) {
  const double A = std::atan2(P[1], P[0]) * 180.0 / 3.14159265358979;
  return A < -0.05 ? A + 360.0 : A;  // 360 and 0 are one slice boundary
}

// How many separate values there are, values closer than Tolerance being one.
std::size_t CountDistinct(std::vector<double> Values, double Tolerance) {
  std::sort(Values.begin(), Values.end());
  std::size_t Count = 0;
  // Each value is compared with its sorted neighbour, so 0, 0.0004 and 0.09375 at tolerance 0.001
  // count as two. The tolerance must stay below the smallest real step, which for the sphere's
  // levels is about 0.006, next to a pole.
  for (std::size_t I = 0; I < Values.size(); ++I)
    if (I == 0 || Values[I] - Values[I - 1] > Tolerance) ++Count;
  if (Count > 1 && Values.back() > 359.9 && Values.front() < 0.1) --Count;  // angles wrap
  return Count;
}

// A quadric shape: every point lies on its surface, its levels (stacks or
// loops) span the given range, 33 of them, and it has 32 slices.
struct QuadricCase {
  const char* Name;
  std::uint32_t Shape;
  // Radius is the constant that Surface must give, not necessarily a radius: for the disk Surface
  // is z and the constant is 0.
  double (*Surface)(const Vec3&);  // the same for every point: Radius
  double Radius;
  double (*Level)(const Vec3&);
  double LowestLevel, HighestLevel;
};

// The levels include the shape's own translation, so the cylinder, 3 long and shifted by -1.5,
// runs from -1.5 to 1.5.
const QuadricCase QuadricCases[] = {
    {"CylinderOfRadiusOneFromMinusToPlusOneAndAHalf", 1, [](const Vec3& P) { return Radial(P); }, 1.0,
     [](const Vec3& P) { return P[2]; }, -1.5, 1.5},
    {"FlatDiskFromRadiusHalfToOneAndAHalf", 2, [](const Vec3& P) { return P[2]; }, 0.0,
     [](const Vec3& P) { return Radial(P); }, 0.5, 1.5},
    {"SphereOfRadiusOnePointThree", 3, [](const Vec3& P) { return std::hypot(P[0], P[1], P[2]); }, 1.3,
     [](const Vec3& P) { return P[2]; }, -1.3, 1.3},
};

class QuadricShapeTest : public SceneShapesTest, public ::testing::WithParamInterface<QuadricCase> {};

TEST_P(QuadricShapeTest, HasItsSizeIn32SlicesAnd32StacksOrLoops) {
  const QuadricCase& C = GetParam();
  Scene.ShapeIndex = C.Shape;
  const auto Points = DrawAndUnproject();
  ASSERT_FALSE(Points.empty());
  std::vector<double> Levels, Angles;
  for (const Vec3& P : Points) {
    ASSERT_NEAR(C.Surface(P), C.Radius, 1e-3);
    Levels.push_back(C.Level(P));
    // At a pole x and y are nearly zero, so the angle would be rounding noise and add false slices
    // to the count.
    if (Radial(P) > 1e-3) Angles.push_back(AngleDegrees(P));  // not the sphere's poles
  }
  EXPECT_NEAR(*std::min_element(Levels.begin(), Levels.end()), C.LowestLevel, 1e-3);
  EXPECT_NEAR(*std::max_element(Levels.begin(), Levels.end()), C.HighestLevel, 1e-3);
  // 32 stacks have 33 boundaries, both ends included, while 32 slices close on themselves and have
  // only 32.
  EXPECT_EQ(CountDistinct(Levels, 1e-3), 33u);
  EXPECT_EQ(CountDistinct(Angles, 0.1), 32u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, QuadricShapeTest, ::testing::ValuesIn(QuadricCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Radii of the cone's two ends, read from the frame's geometry.
std::pair<double, double> EndRadii(const std::vector<Vec3>& Points) {
  // -1 stands for an end with no points. No radius is negative, so a missing end fails the
  // caller's comparison.
  double Base = -1, Top = -1;
  for (const Vec3& P : Points) {
    if (std::abs(P[2] + 1.5) < 1e-3) Base = std::max(Base, Radial(P));
    if (std::abs(P[2] - 1.5) < 1e-3) Top = std::max(Top, Radial(P));
  }
  return {Base, Top};
}

TEST_F(SceneShapesTest, PulsingConeAdvancesItsPhaseBeforeDrawingAndSetsBothRadiiFromIt) {
  Scene.ShapeIndex = 4;
  const auto [Base, Top] = EndRadii(DrawAndUnproject());
  // Rounded to float as the stored phase is, so that the exact comparison below can hold.
  const float Phase = static_cast<float>(0.02);
  EXPECT_EQ(Scene.PulsePhase, Phase);
  EXPECT_NEAR(Base, (std::cos(static_cast<double>(Phase)) + 1) * 0.5, 1e-4);
  // This is the check that shows the order: the advanced phase gives about 0.51, the phase before
  // it would give 0.5. The base moves by less than the tolerance.
  EXPECT_NEAR(Top, (std::sin(static_cast<double>(Phase)) + 1) * 0.5, 1e-4);
}

TEST_F(SceneShapesTest, PulseCycleIs315FramesAndTheResetFrameHasRadiiOneAndAHalf) {
  Scene.ShapeIndex = 4;
  for (int Cycle = 0; Cycle < 2; ++Cycle) {
    {
      const OnePixelViewport Unseen;
      // 314 steps of 0.02 make 6.28, still below two pi (about 6.2832); step 315 would reach 6.30,
      // so that frame goes back to 0. The inner block ends the one-pixel viewport before that
      // frame is measured.
      for (int Frame = 1; Frame < 315; ++Frame) {
        DrawScene();
        ASSERT_GT(Scene.PulsePhase, 0.0f) << "reset early, on frame " << Frame;
      }
    }
    EXPECT_GT(Scene.PulsePhase, 6.27f);
    const auto [Base, Top] = EndRadii(DrawAndUnproject());  // frame 315
    EXPECT_EQ(Scene.PulsePhase, 0.0f);
    EXPECT_NEAR(Base, 1.0, 1e-4);
    EXPECT_NEAR(Top, 0.5, 1e-4);
  }
}

TEST_F(SceneShapesTest, SweepRunsItsWholeSequenceOverA720FrameCycle) {
  Scene.ShapeIndex = 5;
  // The ring first grows from 0 to 360 degrees, then its start chases the fixed end: frame 361 is
  // (1, 359), frame 719 is (359, 1), and frame 720 is the empty (0, 0). That makes 360 + 359 + 1
  // frames.
  std::vector<std::pair<int, int>> Expected;  // (start, sweep) per frame
  for (int K = 1; K <= 360; ++K) Expected.push_back({0, K});
  for (int K = 1; K <= 359; ++K) Expected.push_back({K, 360 - K});
  Expected.push_back({0, 0});
  ASSERT_EQ(Expected.size(), 720u);

  const OnePixelViewport Unseen;  // only the state is looked at
  // The second cycle shows that the empty frame leaves the state exactly where the first began.
  for (int Cycle = 0; Cycle < 2; ++Cycle) {
    int Full = 0, Empty = 0;
    for (int Frame = 0; Frame < 720; ++Frame) {
      DrawScene();
      const std::pair<int, int> Drawn{Scene.SweepStart, Scene.SweepEnd - Scene.SweepStart};
      ASSERT_EQ(Drawn, Expected[Frame]) << "cycle " << Cycle << " frame " << Frame + 1;
      Full += Drawn.second == 360;
      Empty += Drawn.second == 0;
    }
    EXPECT_EQ(Full, 1);
    EXPECT_EQ(Empty, 1);
  }
}

TEST_F(SceneShapesTest, SweepShowsAFullRingHalfARingAndNothingOnScreen) {
  Scene.ShapeIndex = 5;
  ResizeScene(TestSurfaceSize, TestSurfaceSize);
  // Frame counts from wherever the last call stopped, so the three calls below must keep their
  // order: they measure frames 180, 360 and 720 of the cycle.
  auto PixelsOnFrame = [](int Frame) {
    {
      const OnePixelViewport Unseen;
      for (int F = 1; F < Frame; ++F) RenderFrame();
    }
    RenderFrame();
    return CountLitPixels();
  };
  const int Half = PixelsOnFrame(180);      // (0, 180)
  const int Full = PixelsOnFrame(180);      // (0, 360)
  const int Nothing = PixelsOnFrame(360);   // (0, 0)
  EXPECT_GT(Full, 1000);
  EXPECT_NEAR(Half, Full / 2.0, Full * 0.03);
  EXPECT_EQ(Nothing, 0);
}

TEST_F(SceneShapesTest, AnimationsAdvanceOnlyWhileTheirShapeIsDrawn) {
  Scene.ShapeIndex = 4;
  for (int I = 0; I < 3; ++I) DrawScene();
  Scene.ShapeIndex = 5;
  for (int I = 0; I < 3; ++I) DrawScene();
  const float Phase = Scene.PulsePhase;
  // Twenty frames of the other shapes must leave both animations alone; afterwards each goes on by
  // a single step, the sweep from 3 to 4.
  for (std::uint32_t Other : {0u, 1u, 2u, 3u}) {
    Scene.ShapeIndex = Other;
    for (int I = 0; I < 5; ++I) DrawScene();
  }
  EXPECT_EQ(Scene.PulsePhase, Phase);
  EXPECT_EQ(Scene.SweepEnd, 3);
  Scene.ShapeIndex = 4;
  DrawScene();
  // The sum is taken in double and then rounded to float; adding in float could differ in the last
  // bit and fail the exact comparison.
  EXPECT_EQ(Scene.PulsePhase, static_cast<float>(static_cast<double>(Phase) + 0.02));
  Scene.ShapeIndex = 5;
  DrawScene();
  EXPECT_EQ(Scene.SweepEnd, 4);
}

struct NoQuadricCase {
  std::uint32_t Shape;
  double ShapeShiftZ;  // the shape's own translation
};

void PrintTo(const NoQuadricCase& C, std::ostream* Out) { *Out << "shape " << C.Shape; }

// Derives from GLTest directly, because SceneShapesTest would create the quadric that has to be
// absent here.
class WithoutQuadricTest : public GLTest, public ::testing::WithParamInterface<NoQuadricCase> {};

TEST_P(WithoutQuadricTest, DrawsNothingButTheTransforms) {
  ASSERT_EQ(Scene.SceneQuadric, nullptr);
  Scene.ShapeIndex = GetParam().Shape;
  Scene.SpinY = 10.0f;
  const auto Polygons = CaptureFeedback(DrawScene);
  EXPECT_TRUE(Polygons.empty());
  // The rightmost matrix acts first on a vertex: the shape's shift, then the 10 degrees that one
  // frame of spin adds, then the view depth of -5.
  ExpectMatrixNear(Multiply(Multiply(Translation(0, 0, -5), Rotation(10, 0, 1, 0)),
                            Translation(0, 0, GetParam().ShapeShiftZ)),
                   ReadMatrix(GL_MODELVIEW_MATRIX));
}

INSTANTIATE_TEST_SUITE_P(Shapes, WithoutQuadricTest,
                         ::testing::Values(NoQuadricCase{1, -1.5}, NoQuadricCase{2, 0}, NoQuadricCase{3, 0},
                                           NoQuadricCase{4, -1.5}, NoQuadricCase{5, 0}),
                         [](const auto& Info) { return "Shape" + std::to_string(Info.param.Shape); });

// Outside 0 to 5 nothing is drawn, quadric or not; the transforms stay.
TEST_F(SceneShapesTest, ShapeIndexOutsideTheTableLeavesOnlyTheTransforms) {
  GLUquadric* Quadric = Scene.SceneQuadric;
  for (GLUquadric* Present : {Quadric, static_cast<GLUquadric*>(nullptr)})
    for (std::uint32_t Shape : {6u, 100u, std::numeric_limits<std::uint32_t>::max()}) {
      Scene.SceneQuadric = Present;
      Scene.ShapeIndex = Shape;
      // Each draw adds SpinY to the angle, so without this reset the second pass would stand at 20
      // degrees and miss the expected matrix.
      Scene.AngleY = 0.0f;
      Scene.SpinY = 10.0f;
      EXPECT_TRUE(CaptureFeedback(DrawScene).empty()) << Shape;
      ExpectMatrixNear(Multiply(Translation(0, 0, -5), Rotation(10, 0, 1, 0)), ReadMatrix(GL_MODELVIEW_MATRIX));
    }
  // The loop ends with the pointer null; putting the quadric back keeps the fixture's only
  // reference to it.
  Scene.SceneQuadric = Quadric;
}

}  // namespace
