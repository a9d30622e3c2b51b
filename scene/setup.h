// One-time scene set-up: the texture, the GL state every frame relies on,
// light 1 and the quadric. InitScene and LoadTexture are members of the
// main window, which holds the texture's name.
#pragma once

#include <GL/gl.h>

extern const GLfloat Light1Ambient[4];
extern const GLfloat Light1Diffuse[4];
extern const GLfloat Light1Position[4];

// Sets up light 1 (lighting as a whole stays off).
void ConfigureLight();

// The texture file, read from the current directory.
inline constexpr const char* TextureFileName = "texture4.bmp";
