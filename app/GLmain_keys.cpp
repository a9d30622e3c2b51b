// SPDX-License-Identifier: MIT
// The keyboard controls: nine keys, tested one after the other in the order
// of the table; every row whose key matches acts.

#include "app/GLmain.h"
#include "platform/gl.h"
#include "platform/keys.h"
#include "scene/scene_state.h"

namespace {

void CloseWindow(TFormMain& Form) { Form.Close(); }

void SwitchLighting(TFormMain&) {
  Scene.LightEnabled = Scene.LightEnabled == 0 ? 1 : 0;
  if (Scene.LightEnabled == 1) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
}

void NextShape(TFormMain&) {
  ++Scene.ShapeIndex;
  if (Scene.ShapeIndex > 5) Scene.ShapeIndex = 0;
}

// Each sum is taken in double precision and stored back as a float.
void Add(float& Value, double Step) { Value = static_cast<float>(static_cast<double>(Value) + Step); }

void MoveNearer(TFormMain&) { Add(Scene.ViewDepth, 0.1); }
void MoveAway(TFormMain&) { Add(Scene.ViewDepth, -0.1); }
void TurnUp(TFormMain&) { Add(Scene.SpinX, -0.5f); }
void TurnDown(TFormMain&) { Add(Scene.SpinX, 0.5f); }
void TurnLeft(TFormMain&) { Add(Scene.SpinY, -0.5f); }
void TurnRight(TFormMain&) { Add(Scene.SpinY, 0.5f); }

struct KeyAction {
  std::uint16_t Key;
  void (*Act)(TFormMain&);
};

constexpr KeyAction KeyTable[] = {
    {VK_ESCAPE, CloseWindow}, {VK_F1, SwitchLighting}, {VK_F2, NextShape}, {VK_PRIOR, MoveNearer},
    {VK_NEXT, MoveAway},      {VK_UP, TurnUp},         {VK_DOWN, TurnDown}, {VK_LEFT, TurnLeft},
    {VK_RIGHT, TurnRight},
};

}  // namespace

void TFormMain::FormKeyDown(TObject*, std::uint16_t& Key, TShiftState) {
  for (const KeyAction& Row : KeyTable)
    if (Key == Row.Key) Row.Act(*this);
}
