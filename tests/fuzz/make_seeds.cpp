// SPDX-License-Identifier: MIT
// Writes the fuzzer's seed corpus: one small file for each layout the
// reader accepts, and a few it must refuse.
// Usage: make_bitmap_seeds FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "tests/bmp_writer.h"

// Encodes one small patterned image in each listed layout, then adds a file whose header promises
// far more than it holds and a file of no bytes. Everything goes through EncodeBmp and WriteBytes
// into the given folder, which must exist already because only files are created. A wrong argument
// count returns 2.
int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", Argv[0]);
    return 2;
  }
  const std::string Folder = Argv[1];
  const std::uint32_t Palette[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF};
  auto Image = [&](int Colours) {
    // Even rows hold runs of three and odd rows change at every pixel, so the run-length seeds
    // contain both runs and literals.
    return MakeImage(11, 5, [&](int X, int Y) { return Palette[(Y % 2 == 0 ? X / 3 + Y : X * 3 + Y) % Colours]; });
  };
  struct Seed {
    const char* Name;
    BmpLayout Layout;
  };
  BmpLayout Masked16{.BitsPerPixel = 16, .BitFields = true, .RedMask = 0xF800, .GreenMask = 0x07E0, .BlueMask = 0x1F};
  BmpLayout Masked32V5{.BitsPerPixel = 32, .Header = BmpHeader::V5, .BitFields = true, .RedMask = 0xFF,
                       .GreenMask = 0xFF00, .BlueMask = 0xFF0000};
  const std::vector<Seed> Seeds = {
      {"info1", {.BitsPerPixel = 1}},
      {"info4", {.BitsPerPixel = 4}},
      {"info8", {.BitsPerPixel = 8}},
      {"info16", {.BitsPerPixel = 16}},
      {"info24", {.BitsPerPixel = 24}},
      {"info32", {.BitsPerPixel = 32}},
      {"masked16", Masked16},
      {"v5masked32", Masked32V5},
      {"topdown24", {.BitsPerPixel = 24, .TopDown = true}},
      {"core8", {.BitsPerPixel = 8, .Header = BmpHeader::Core}},
      {"core24", {.BitsPerPixel = 24, .Header = BmpHeader::Core}},
      {"v4_24", {.BitsPerPixel = 24, .Header = BmpHeader::V4}},
      {"rle8", {.BitsPerPixel = 8, .Coding = BmpCoding::RLE8}},
      {"rle4", {.BitsPerPixel = 4, .Coding = BmpCoding::RLE4}},
  };
  for (const Seed& S : Seeds) {
    // EncodeBmp throws if a 1-bit image has more than two colours.
    const int Colours = S.Layout.BitsPerPixel == 1 ? 2 : 8;
    WriteBytes(Folder + "/" + S.Name + ".bmp", EncodeBmp(Image(Colours), S.Layout));
  }
  std::vector<std::uint8_t> Lying = EncodeBmp(Image(8), {.BitsPerPixel = 24});
  // Leaves 64 bytes of pixels after the 54 bytes of headers. Width at byte 18 and height at byte
  // 22 then both become 30000, stored as 0x30 0x75 0 0, which would need 2.7 GB of rows.
  Lying.resize(118);
  for (std::size_t I = 0; I < 4; ++I) Lying[18 + I] = Lying[22 + I] = static_cast<std::uint8_t>(30000 >> (8 * I));
  WriteBytes(Folder + "/lying.bmp", Lying);
  WriteBytes(Folder + "/empty.bmp", {});
  return 0;
}
