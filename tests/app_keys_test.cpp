// SPDX-License-Identifier: MIT
// The keyboard controls, on the main window with a real context: each key's
// effect on the scene and GL state, and keys arriving through the loop.
#include <cstdint>
#include <string>
#include <vector>

#include "app/GLmain.h"
#include "platform/gl.h"
#include "platform/keys.h"
#include "scene/scene_state.h"
#include "tests/app_fixture.h"
#include "tests/gl_fixture.h"

namespace {

// The tests drive the form's key handler and compare the scene and GL state before and after. Most
// go through Press, which calls FormKeyDown directly; the last one queues key events and lets the
// application loop deliver them. The table tests take a whole State snapshot with Now, so a key
// that also touches another listed value fails. Each test begins with a new form and the load-time
// scene values.
class KeysTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Application->CreateForm(FormMain);
  }

  // FormKeyDown receives the key by reference, so each round passes a fresh copy and checks that
  // it comes back unchanged.
  void Press(std::uint16_t Key, int Times = 1, TShiftState Shift = {}) {
    for (int I = 0; I < Times; ++I) {
      std::uint16_t Code = Key;
      FormMain->FormKeyDown(FormMain, Code, Shift);
      EXPECT_EQ(Code, Key) << "the handler changed the key";
    }
  }
};

struct State {
  std::int32_t Light;
  std::uint32_t Shape;
  float Depth, SpinX, SpinY;
  bool Lighting, Closing;
  bool operator==(const State&) const = default;
};

// Scene.LightEnabled and GL's own lighting switch are read separately, so a key that changes one
// without the other is noticed.
State Now() {
  return {Scene.LightEnabled, Scene.ShapeIndex, Scene.ViewDepth, Scene.SpinX, Scene.SpinY, glIsEnabled(GL_LIGHTING) == GL_TRUE,
          FormMain->CloseRequested()};
}

void PrintTo(const State& S, std::ostream* Out) {
  *Out << "{light " << S.Light << ", shape " << S.Shape << ", depth " << S.Depth << ", spin " << S.SpinX << "/"
       << S.SpinY << ", lighting " << S.Lighting << ", closing " << S.Closing << "}";
}

// Must match the load-time values in TSceneState; the table test asserts this before pressing
// anything.
constexpr State Start = {0, 0, -5.0f, 0.0f, 0.0f, false, false};

struct KeyCase {
  const char* Name;
  std::uint16_t Key;
  State After;
};

void PrintTo(const KeyCase& C, std::ostream* Out) { *Out << C.Name; }

class KeyTableTest : public KeysTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTableTest, EachKeyActsOnceAndOnlyOnItsOwnState) {
  ASSERT_EQ(Now(), Start);
  Press(GetParam().Key);
  EXPECT_EQ(Now(), GetParam().After);
}

// S is taken by value, so the change is made to a copy and Start stays as it is for the next row.
State With(State S, auto Change) {
  Change(S);
  return S;
}

// Each row states only its difference from Start. The depth rows add in double and then narrow to
// float, as equality is exact and must meet the same rounding.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(
        KeyCase{"Escape", VK_ESCAPE, With(Start, [](State& S) { S.Closing = true; })},
        KeyCase{"F1", VK_F1, With(Start, [](State& S) { S.Light = 1, S.Lighting = true; })},
        KeyCase{"F2", VK_F2, With(Start, [](State& S) { S.Shape = 1; })},
        KeyCase{"PageUp", VK_PRIOR, With(Start, [](State& S) { S.Depth = static_cast<float>(-5.0 + 0.1); })},
        KeyCase{"PageDown", VK_NEXT, With(Start, [](State& S) { S.Depth = static_cast<float>(-5.0 - 0.1); })},
        KeyCase{"Up", VK_UP, With(Start, [](State& S) { S.SpinX = -0.5f; })},
        KeyCase{"Down", VK_DOWN, With(Start, [](State& S) { S.SpinX = 0.5f; })},
        KeyCase{"Left", VK_LEFT, With(Start, [](State& S) { S.SpinY = -0.5f; })},
        KeyCase{"Right", VK_RIGHT, With(Start, [](State& S) { S.SpinY = 0.5f; })},
        // Keys outside the table change nothing.
        KeyCase{"F3", 0x72, Start}, KeyCase{"LetterA", 'A', Start}, KeyCase{"Space", 0x20, Start},
        KeyCase{"Enter", 0x0D, Start}, KeyCase{"Unmapped", 0, Start}, KeyCase{"Home", 0x24, Start}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Six presses give 1, 2, 3, 4, 5 and 0; the seventh gives 1 again.
TEST_F(KeysTest, F2StepsThroughTheSixShapesAndBackToTheCube) {
  Press(VK_F2, 6);
  EXPECT_EQ(Scene.ShapeIndex, 0u);
  Press(VK_F2);
  EXPECT_EQ(Scene.ShapeIndex, 1u);
}

TEST_F(KeysTest, F1TwiceLeavesLightingOff) {
  Press(VK_F1, 2);
  EXPECT_EQ(Scene.LightEnabled, 0);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

// 0.5 is exact in binary, so the sums have no rounding error: three steps reach 1.5 and three back
// give exactly 0.
TEST_F(KeysTest, OppositeArrowsCancelExactly) {
  Press(VK_UP);
  Press(VK_DOWN);
  Press(VK_RIGHT, 3);
  Press(VK_LEFT, 3);
  EXPECT_EQ(Scene.SpinX, 0.0f);
  EXPECT_EQ(Scene.SpinY, 0.0f);
}

// 0.1 is not exact in binary, so the expected value repeats the rounding to float after each step;
// a single addition of 1.0 could differ in the last bits.
TEST_F(KeysTest, TenPageUpsAddTenSinglePrecisionSteps) {
  Press(VK_PRIOR, 10);
  float Expected = -5.0f;
  for (int I = 0; I < 10; ++I) Expected = static_cast<float>(static_cast<double>(Expected) + 0.1);
  EXPECT_EQ(Scene.ViewDepth, Expected);
  EXPECT_NEAR(Scene.ViewDepth, -4.0f, 1e-5);
}

// 2000 steps of 0.1 take the depth from -5 to about -205, and 1000 steps of 0.5 make exactly 500.
TEST_F(KeysTest, NothingIsClamped) {
  Press(VK_NEXT, 2000);
  Press(VK_DOWN, 1000);
  EXPECT_LT(Scene.ViewDepth, -200.0f);
  EXPECT_EQ(Scene.SpinX, 500.0f);
}

TEST_F(KeysTest, ModifiersAreNotLookedAt) {
  Press(VK_F2, 1, TShiftState{static_cast<std::uint8_t>(ShiftKey::Shift)});
  Press(VK_F2, 1, TShiftState{static_cast<std::uint8_t>(ShiftKey::Ctrl) | static_cast<std::uint8_t>(ShiftKey::Alt)});
  EXPECT_EQ(Scene.ShapeIndex, 2u);
}

// All events are queued before Run. Escape must come last, because it ends the loop; the three F2
// events take the shape from 0 to 3, repeats included.
TEST_F(KeysTest, KeysThroughTheLoopActOnceEachAndEscapeEndsIt) {
  const TShiftState Shift{static_cast<std::uint8_t>(ShiftKey::Shift)};
  FakeKeyDown(*FormMain, VK_F2, Shift);
  FakeKeyDown(*FormMain, VK_F2, Shift);  // held: the repeats come as key-downs
  FakeKeyDown(*FormMain, VK_F2);
  FakeKeyDown(*FormMain, VK_RIGHT);
  FakeKeyDown(*FormMain, VK_ESCAPE);
  Application->Run();  // ends at Escape
  EXPECT_EQ(Scene.ShapeIndex, 3u);
  EXPECT_EQ(Scene.SpinY, 0.5f);
}

}  // namespace
