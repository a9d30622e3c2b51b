// The scene state: what is drawn and how it moves. Process-wide, given its
// starting values at load time and never re-initialised.
#pragma once

#include <cstdint>

struct GLUquadric;

extern std::int32_t LightEnabled;   // lighting switched on (0 or 1)
extern std::uint32_t ShapeIndex;    // selected shape, 0 to 5
extern float AngleX;                // accumulated rotation about X, degrees
extern float AngleY;                // accumulated rotation about Y, degrees
extern float SpinX;                 // added to AngleX every frame, degrees
extern float SpinY;                 // added to AngleY every frame, degrees
extern float ViewDepth;             // translation of the model along Z
extern float PulsePhase;            // phase of the pulsing cone, radians
extern std::int32_t SweepStart;     // start-angle accumulator of the sweeping disk
extern std::int32_t SweepEnd;       // end-angle accumulator of the sweeping disk
extern std::int32_t SweepStartStep; // added to SweepStart every frame
extern std::int32_t SweepEndStep;   // added to SweepEnd every frame
extern GLUquadric* SceneQuadric;    // the quadric of shapes 1 to 5; null until set-up
