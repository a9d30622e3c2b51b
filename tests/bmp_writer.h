// SPDX-License-Identifier: MIT
// Writes BMP files of every layout the reader accepts, for fixtures made by
// the tests themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;  // 0x00BBGGRR, row 0 at the top
  std::uint32_t At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(X)]; }
};

enum class BmpHeader { Core, Info, V4, V5 };
enum class BmpCoding { Plain, RLE8, RLE4 };

struct BmpLayout {
  int BitsPerPixel = 24;
  BmpHeader Header = BmpHeader::Info;
  BmpCoding Coding = BmpCoding::Plain;
  bool TopDown = false;
  bool BitFields = false;  // with the masks below
  std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
  std::string Name = "";
};

// A layout of that many bits per pixel; with masks, of bit fields.
BmpLayout LayoutOf(int BitsPerPixel, BmpHeader Header = BmpHeader::Info, BmpCoding Coding = BmpCoding::Plain,
                   bool TopDown = false);
BmpLayout WithMasks(BmpLayout Layout, std::uint32_t Red, std::uint32_t Green, std::uint32_t Blue);
// One of every layout the reader accepts, each named.
const std::vector<BmpLayout>& EveryLayout();

// The image in that layout. Palette layouts need at most 2^bits colours.
std::vector<std::uint8_t> EncodeBmp(const TestImage& Image, const BmpLayout& Layout);

void WriteBytes(const std::string& Path, const std::vector<std::uint8_t>& Bytes);

// A W x H image whose every pixel is Colour(x, y).
template <class F>
TestImage MakeImage(int Width, int Height, F Colour) {
  TestImage Image{Width, Height, {}};
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) Image.Pixels.push_back(Colour(X, Y));
  return Image;
}
