// SPDX-License-Identifier: MIT
// Texture loading: the top-left block of a BMP file becomes the one
// mipmapped texture of the scene.
#pragma once

#include <string>

#include "platform/gl.h"

class TBitmap;

// The texture file, read from the current directory.
inline constexpr const char* TextureFileName = "texture4.bmp";

// The texture's side in texels: the image's top-left block of this size,
// never scaled.
inline constexpr int TextureSize = 256;

struct TextureLoad {
  bool Loaded = false;
  std::string Failure;  // why not, naming the file
};

// Reads FileName into Bitmap and uploads its top-left block, with a full
// mipmap chain, as texture Name. Not loaded when the file cannot be read as
// a BMP.
TextureLoad LoadTextureFile(TBitmap& Bitmap, const std::string& FileName, GLuint Name);
