// SPDX-License-Identifier: MIT
// Texture loading: the top-left block of a BMP file becomes the one
// mipmapped texture of the scene.
#pragma once

#include <GL/gl.h>

#include <string>

class TBitmap;

// The texture file, read from the current directory.
inline constexpr const char* TextureFileName = "texture4.bmp";

// Allocates a texture name into Name (unless it holds one already) before
// the file is touched, so that it exists even when loading fails; reads FileName into a bitmap that Bitmap
// points to while it is read and that is gone on return; uploads its block
// with a full mipmap chain. False when the file cannot be read as a BMP,
// with the reason in Reason.
bool LoadTextureFile(const char* FileName, GLuint& Name, TBitmap*& Bitmap, std::string& Reason);
