// SPDX-License-Identifier: MIT
// Texture loading: the top-left 256 x 256 block of the texture file becomes
// one mipmapped texture.
#include "scene/texture.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>

#include "platform/bitmap.h"
#include "platform/gl.h"

TextureLoad LoadTextureFile(TBitmap& Bitmap, const std::string& FileName, GLuint Name) {
  try {
    Bitmap.LoadFromFile(FileName, TextureSize);
  } catch (const std::exception& E) {
    return {false, E.what()};
  } catch (...) {
    return {false, FileName + ": unknown error"};
  }
  // The buffer's row is the image's x: in the texture s runs down the
  // image and t across it, the image mirrored about its main diagonal.
  static_assert(TextureSize * 3 % 4 == 0, "rows must meet GL's default unpack alignment");
  auto Texels = std::make_unique_for_overwrite<std::array<GLubyte, TextureSize * TextureSize * 3>>();
  const auto Put = [&](int X, int Y, std::uint32_t C) {
    GLubyte* Texel = &(*Texels)[(static_cast<std::size_t>(X) * TextureSize + static_cast<std::size_t>(Y)) * 3];
    Texel[0] = static_cast<GLubyte>(C & 0xFF);
    Texel[1] = static_cast<GLubyte>((C >> 8) & 0xFF);
    Texel[2] = static_cast<GLubyte>((C >> 16) & 0xFF);
  };
  if (Bitmap.BlockWidth() >= TextureSize && Bitmap.BlockHeight() >= TextureSize) {
    // The usual file holds the whole block: its decoded rows are read
    // directly.
    for (int Y = 0; Y < TextureSize; ++Y) {
      const std::uint32_t* Row = Bitmap.BlockRow(static_cast<std::uint64_t>(Y));
      for (int X = 0; X < TextureSize; ++X) Put(X, Y, Row[X]);
    }
  } else {
    for (int X = 0; X < TextureSize; ++X)
      for (int Y = 0; Y < TextureSize; ++Y) Put(X, Y, Bitmap.PixelColor(X, Y));
  }
  glBindTexture(GL_TEXTURE_2D, Name);
  // GLU's mipmap builder reads the GL version string and crashes on the
  // null it gets when no context is current; plain GL calls just do nothing.
  if (glGetString(GL_VERSION) != nullptr)
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, TextureSize, TextureSize, GL_RGB, GL_UNSIGNED_BYTE, Texels->data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return {true, {}};
}
