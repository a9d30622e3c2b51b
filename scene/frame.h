// SPDX-License-Identifier: MIT
// Frame drawing and projection: the operations that turn the scene state
// into pictures. They need a current OpenGL context; presenting the frame
// is the caller's business.
#pragma once

#include <cstdint>

// Clears, draws the scene and flushes; does not swap.
void RenderFrame();

// Applies the model transform, advances the rotation (and the running
// animation) by one step and draws the selected shape.
void DrawScene();

// Sets the viewport and the perspective projection for a client area.
void ResizeScene(std::int32_t Width, std::int32_t Height);
