// SPDX-License-Identifier: MIT
// One-time scene set-up: the GL state every frame relies on, light 1 and
// the quadric, once the texture has loaded.
#pragma once

#include "platform/gl.h"

extern const GLfloat Light1Ambient[4];
extern const GLfloat Light1Diffuse[4];
extern const GLfloat Light1Position[4];

// Sets up light 1 (lighting as a whole stays off).
void ConfigureLight();

// Texturing with TextureName bound, smooth shading, the black clear colour,
// depth testing, light 1 and the quadric of shapes 1 to 5.
void SetUpScene(GLuint TextureName);
