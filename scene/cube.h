// SPDX-License-Identifier: MIT
// Shape 0: the textured cube, corners at +-1, one flat normal per face.
#pragma once

void DrawTexturedCube();
