// SPDX-License-Identifier: MIT
// Fuzz target for the bitmap reader: any bytes either load or fail with a
// BitmapError, and a loaded image answers every pixel the texture samples,
// inside the image or outside it.
#include <cstddef>
#include <cstdint>

#include "image/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  BmpImage Bitmap;
  try {
    Bitmap.LoadFromBytes(Data, Size, 256);
  } catch (const BitmapError&) {
    return 0;
  }
  std::uint32_t Mix = 0;
  for (int X = 0; X < 256; ++X)
    for (int Y = 0; Y < 256; ++Y) Mix ^= Bitmap.PixelColor(X, Y);
  const std::int64_t W = Bitmap.Width(), H = Bitmap.Height();
  for (std::int64_t X : {W, std::int64_t{-1}})
    for (std::int64_t Y : {H, H / 2}) Mix ^= Bitmap.PixelColor(X, Y);
  volatile std::uint32_t Sink = Mix;
  (void)Sink;
  return 0;
}
