// SPDX-License-Identifier: MIT
// Makes our texture: 256 x 256, 24 bits, a grid of coloured tiles with an
// arrow pointing right in the top-left tile and a ring in the top-right
// one, so that a turned or mirrored texture shows at a glance.
// Usage: make_texture OUTPUT.bmp
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Each pixel comes from a formula, and the whole BMP is built in memory before the output file is
// opened. main appends the headers, then asks Pixel for each position from the last image row up
// and has Byte turn the channels, nominally 0 to 1, into bytes. Exit code 2 means a wrong argument
// count, 1 a failed write.
constexpr int Size = 256;
constexpr int Tile = 64;

struct Colour {
  double R, G, B;
};

Colour FromHsv(double Hue, double Saturation, double Value) {
  const double C = Value * Saturation;
  const double H = std::fmod(Hue, 360.0) / 60.0;
  const double X = C * (1 - std::abs(std::fmod(H, 2.0) - 1));
  Colour Out{0, 0, 0};
  if (H < 1) Out = {C, X, 0};
  else if (H < 2) Out = {X, C, 0};
  else if (H < 3) Out = {0, C, X};
  else if (H < 4) Out = {0, X, C};
  else if (H < 5) Out = {X, 0, C};
  else Out = {C, 0, X};
  const double M = Value - C;
  return {Out.R + M, Out.G + M, Out.B + M};
}

Colour Pixel(int X, int Y) {
  const int TileX = X / Tile, TileY = Y / Tile, LX = X % Tile, LY = Y % Tile;
  if (LX < 3 || LY < 3) return {0.12, 0.12, 0.16};  // grout
  // The shaft meets a head that narrows by 0.9 rows a side per column: at LX 38 it spans LY 18 to
  // 46, at LX 53 only LY 32.
  const bool Arrow = TileX == 0 && TileY == 0 &&
                     ((LX >= 14 && LX < 38 && LY >= 28 && LY < 37) ||
                      (LX >= 38 && LX < 54 && std::abs(LY - 32) <= (54 - LX) * 0.9));
  const double Ring = std::hypot(LX - 32.5, LY - 32.5);
  if (Arrow || (TileX == 3 && TileY == 0 && Ring >= 13 && Ring <= 19)) return {0.97, 0.97, 0.94};
  // The 16 tiles lie 22.5 degrees apart, once round the hue circle, so no two share a hue.
  Colour C = FromHsv((TileX + 4 * TileY) * 22.5 + 200.0, 0.55, 0.78 + 0.17 * (1.0 - LY / double(Tile)));
  double Shade = 1.0;
  if (LX < 6 || LY < 6) Shade = 1.18;        // lit edges
  else if (LX > 59 || LY > 59) Shade = 0.68;  // shadowed edges
  // A lit edge can pass 1, as in 0.94 * 1.18 = 1.11; Byte clamps it.
  return {C.R * Shade, C.G * Shade, C.B * Shade};
}

void Put16(std::vector<std::uint8_t>& Out, unsigned V) {
  Out.push_back(V & 0xFF);
  Out.push_back((V >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& Out, std::uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}

std::uint8_t Byte(double V) { return static_cast<std::uint8_t>(std::lround(std::clamp(V, 0.0, 1.0) * 255.0)); }

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", Argv[0]);
    return 2;
  }
  const std::uint32_t DataSize = Size * Size * 3;
  std::vector<std::uint8_t> Out;
  Out.push_back('B');
  Out.push_back('M');
  Put32(Out, 54 + DataSize);
  Put32(Out, 0);
  Put32(Out, 54);
  Put32(Out, 40);
  Put32(Out, Size);
  Put32(Out, Size);
  Put16(Out, 1);
  Put16(Out, 24);
  Put32(Out, 0);
  Put32(Out, DataSize);
  Put32(Out, 2835);
  Put32(Out, 2835);
  Put32(Out, 0);
  Put32(Out, 0);
  // BMP rows are padded to a multiple of 4 bytes. 256 * 3 = 768 already is one, so no padding is
  // written; another Size must keep that.
  for (int Row = Size - 1; Row >= 0; --Row)  // bottom-up
    for (int X = 0; X < Size; ++X) {
      const Colour C = Pixel(X, Row);
      Out.push_back(Byte(C.B));
      Out.push_back(Byte(C.G));
      Out.push_back(Byte(C.R));
    }
  std::FILE* F = std::fopen(Argv[1], "wb");
  if (F == nullptr || std::fwrite(Out.data(), 1, Out.size(), F) != Out.size() || std::fclose(F) != 0) {
    std::perror(Argv[1]);
    return 1;
  }
  return 0;
}
