// Storage and starting values of the scene state.
#include "scene/scene_state.h"

std::int32_t LightEnabled = 0;
std::uint32_t ShapeIndex = 0;
float AngleX = 0.0f;
float AngleY = 0.0f;
float SpinX = 0.0f;
float SpinY = 0.0f;
float ViewDepth = -5.0f;
float PulsePhase = 0.0f;
std::int32_t SweepStart = 0;
std::int32_t SweepEnd = 0;
std::int32_t SweepStartStep = 0;
std::int32_t SweepEndStep = 1;
GLUquadric* SceneQuadric = nullptr;
