// SPDX-License-Identifier: MIT
// The scene state: what is drawn and how it moves. One process-wide value,
// given its starting values at load time and never re-initialised by the
// program; Scene = {} is a fresh start.
#pragma once

#include <cstdint>

struct GLUquadric;

struct TSceneState {
  std::int32_t LightEnabled = 0;    // lighting switched on (0 or 1)
  std::uint32_t ShapeIndex = 0;     // selected shape, 0 to 5
  float AngleX = 0.0f;              // accumulated rotation about X, degrees
  float AngleY = 0.0f;              // accumulated rotation about Y, degrees
  float SpinX = 0.0f;               // added to AngleX every frame, degrees
  float SpinY = 0.0f;               // added to AngleY every frame, degrees
  float ViewDepth = -5.0f;          // translation of the model along Z
  float PulsePhase = 0.0f;          // phase of the pulsing cone, radians
  std::int32_t SweepStart = 0;      // start-angle accumulator of the sweeping disk
  std::int32_t SweepEnd = 0;        // end-angle accumulator of the sweeping disk
  std::int32_t SweepStartStep = 0;  // added to SweepStart every frame
  std::int32_t SweepEndStep = 1;    // added to SweepEnd every frame
  GLUquadric* SceneQuadric = nullptr;  // the quadric of shapes 1 to 5; null until set-up
};

extern TSceneState Scene;
