// SPDX-License-Identifier: MIT
#include "tests/bmp_writer.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <stdexcept>

namespace {

// Turns a TestImage into the bytes of a BMP file and supplies a list of layouts to encode it in.
// EncodeBmp builds the pixel data first, since the file header needs its size, then writes
// headers, masks, palette and pixels in file order. Pack fits one colour channel under a mask, and
// EncodeRow run-length codes one row. Header fields go out low byte first through Put16 and Put32.
// WriteBytes puts finished bytes on disk.
void Put16(std::vector<std::uint8_t>& Out, std::uint32_t V) {
  Out.push_back(static_cast<std::uint8_t>(V));
  Out.push_back(static_cast<std::uint8_t>(V >> 8));
}

void Put32(std::vector<std::uint8_t>& Out, std::uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}

// Channel 0 is the lowest byte of Colour. The byte is scaled to the number of bits in the mask,
// then moved up to its lowest set bit: 255 under 0xF800 gives 255 * 31 / 255 = 31, and 31 << 11 =
// 0xF800. The mask's bits are taken as one unbroken block.
std::uint32_t Pack(std::uint32_t Colour, std::uint32_t Mask, int Channel) {
  // An empty mask counts 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
  if (Mask == 0) return 0;
  const std::uint32_t V = (Colour >> (8 * Channel)) & 0xFF;
  const int Bits = std::popcount(Mask);
  const std::uint32_t Scaled = Bits >= 8 ? V << (Bits - 8) : V * ((1u << Bits) - 1) / 255;
  return Scaled << std::countr_zero(Mask);
}

// Run-length codes one row of indices (RLE8, or RLE4 when Nibbles).
void EncodeRow(std::vector<std::uint8_t>& Out, const std::vector<std::uint8_t>& Row, bool Nibbles) {
  std::size_t I = 0;
  while (I < Row.size()) {
    std::size_t Same = 1;
    while (I + Same < Row.size() && Same < 255 && Row[I + Same] == Row[I]) ++Same;
    // A literal must hold at least three pixels: after a zero byte, the counts 0, 1 and 2 mean end
    // of line, end of bitmap and delta. The last one or two pixels therefore go out as runs of
    // one.
    if (Same >= 3 || Row.size() - I < 3) {
      const std::size_t Count = Same >= 3 ? Same : 1;
      Out.push_back(static_cast<std::uint8_t>(Count));
      Out.push_back(Nibbles ? static_cast<std::uint8_t>(Row[I] << 4 | Row[I]) : Row[I]);
      I += Count;
      continue;
    }
    // A literal run up to the next run of three.
    std::size_t End = I;
    while (End < Row.size() && End - I < 255 &&
           !(End + 2 < Row.size() && Row[End] == Row[End + 1] && Row[End] == Row[End + 2]))
      ++End;
    // Raised to the shortest literal allowed, even if that eats into the next run: 1 2 2 2 becomes
    // a literal of 1 2 2 and a run of one 2. At least three pixels remain here, so the cap below
    // keeps that minimum.
    std::size_t Count = std::max<std::size_t>(End - I, 3);
    Count = std::min(Count, Row.size() - I);
    Out.push_back(0);
    Out.push_back(static_cast<std::uint8_t>(Count));
    std::size_t Bytes = 0;
    for (std::size_t K = 0; K < Count; K += Nibbles ? 2 : 1, ++Bytes) {
      if (Nibbles) Out.push_back(static_cast<std::uint8_t>(Row[I + K] << 4 | (K + 1 < Count ? Row[I + K + 1] : 0)));
      else Out.push_back(Row[I + K]);
    }
    if (Bytes % 2 != 0) Out.push_back(0);
    I += Count;
  }
  Out.push_back(0);
  Out.push_back(0);  // end of line
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const TestImage& Image, const BmpLayout& Layout) {
  const int Bpp = Layout.BitsPerPixel;
  std::vector<std::uint32_t> Palette;
  if (Bpp <= 8) {
    // Indices follow the order of first appearance. Every pixel's colour is collected, so IndexOf
    // finds each one at these depths, and the limit of 2^Bpp entries keeps an index within its
    // bits.
    for (std::uint32_t C : Image.Pixels)
      if (std::find(Palette.begin(), Palette.end(), C) == Palette.end()) Palette.push_back(C);
    if (Palette.size() > (1u << Bpp)) throw std::invalid_argument("too many colours for the palette");
  }
  auto IndexOf = [&](std::uint32_t C) {
    return static_cast<std::uint8_t>(std::find(Palette.begin(), Palette.end(), C) - Palette.begin());
  };
  std::uint32_t RMask = Layout.RedMask, GMask = Layout.GreenMask, BMask = Layout.BlueMask;
  // Without bit fields the format implies the masks: five bits a channel at 16 bits, and blue in
  // the lowest byte at 32.
  if (!Layout.BitFields && Bpp == 16) RMask = 0x7C00, GMask = 0x03E0, BMask = 0x001F;
  if (!Layout.BitFields && Bpp == 32) RMask = 0xFF0000, GMask = 0xFF00, BMask = 0xFF;

  std::vector<std::uint8_t> Pixels;
  // Rows are padded to whole 32-bit words: 13 pixels of 24 bits are 312 bits, (312 + 31) / 32 = 10
  // words, so 40 bytes, 39 of them used.
  const std::size_t Stride = (static_cast<std::size_t>(Image.Width) * static_cast<std::size_t>(Bpp) + 31) / 32 * 4;
  for (int Line = 0; Line < Image.Height; ++Line) {
    const int Y = Layout.TopDown ? Line : Image.Height - 1 - Line;
    if (Layout.Coding != BmpCoding::Plain) {
      std::vector<std::uint8_t> Row;
      for (int X = 0; X < Image.Width; ++X) Row.push_back(IndexOf(Image.At(X, Y)));
      EncodeRow(Pixels, Row, Layout.Coding == BmpCoding::RLE4);
      continue;
    }
    std::vector<std::uint8_t> Row(Stride, 0);
    for (int X = 0; X < Image.Width; ++X) {
      const std::uint32_t C = Image.At(X, Y);
      const auto I = static_cast<std::size_t>(X);
      switch (Bpp) {
        // The leftmost pixel takes the highest bit, or the high nibble at 4 bits; OR works because
        // the row starts as zeros.
        case 1: Row[I / 8] |= static_cast<std::uint8_t>(IndexOf(C) << (7 - X % 8)); break;
        case 4: Row[I / 2] |= static_cast<std::uint8_t>(IndexOf(C) << (X % 2 != 0 ? 0 : 4)); break;
        case 8: Row[I] = IndexOf(C); break;
        case 24:
          Row[3 * I] = static_cast<std::uint8_t>(C >> 16);
          Row[3 * I + 1] = static_cast<std::uint8_t>(C >> 8);
          Row[3 * I + 2] = static_cast<std::uint8_t>(C);
          break;
        default: {
          const std::uint32_t V = Pack(C, RMask, 0) | Pack(C, GMask, 1) | Pack(C, BMask, 2);
          const auto Bytes = static_cast<std::size_t>(Bpp / 8);
          for (std::size_t K = 0; K < Bytes; ++K) Row[I * Bytes + K] = static_cast<std::uint8_t>(V >> (8 * K));
        }
      }
    }
    Pixels.insert(Pixels.end(), Row.begin(), Row.end());
  }
  if (Layout.Coding != BmpCoding::Plain) {
    Pixels.push_back(0);
    Pixels.push_back(1);  // end of bitmap
  }

  const std::uint32_t HeaderSize = Layout.Header == BmpHeader::Core ? 12
                                   : Layout.Header == BmpHeader::Info ? 40
                                   : Layout.Header == BmpHeader::V4 ? 108
                                                                    : 124;
  // Only the 40-byte header is followed by separate masks; V4 and V5 hold them as header fields,
  // at the same file position.
  const bool MasksAfterHeader = Layout.BitFields && Layout.Header == BmpHeader::Info;
  const std::size_t PaletteBytes = Palette.size() * (Layout.Header == BmpHeader::Core ? 3 : 4);
  // Must match what is written before the pixels: eight colours give 14 + 40 + 8 * 4 = 86 under
  // Info, and 14 + 12 + 8 * 3 = 50 under Core.
  const std::uint32_t Offset = static_cast<std::uint32_t>(14 + HeaderSize + (MasksAfterHeader ? 12 : 0) + PaletteBytes);
  std::vector<std::uint8_t> Out = {'B', 'M'};
  Put32(Out, static_cast<std::uint32_t>(Offset + Pixels.size()));
  Put32(Out, 0);
  Put32(Out, Offset);
  Put32(Out, HeaderSize);
  if (Layout.Header == BmpHeader::Core) {
    Put16(Out, static_cast<std::uint32_t>(Image.Width));
    Put16(Out, static_cast<std::uint32_t>(Image.Height));
    Put16(Out, 1);
    Put16(Out, static_cast<std::uint32_t>(Bpp));
  } else {
    Put32(Out, static_cast<std::uint32_t>(Image.Width));
    Put32(Out, static_cast<std::uint32_t>(Layout.TopDown ? -Image.Height : Image.Height));
    Put16(Out, 1);
    Put16(Out, static_cast<std::uint32_t>(Bpp));
    const std::uint32_t Compression = Layout.Coding == BmpCoding::RLE8 ? 1
                                      : Layout.Coding == BmpCoding::RLE4 ? 2
                                      : Layout.BitFields ? 3
                                                         : 0;
    Put32(Out, Compression);
    Put32(Out, static_cast<std::uint32_t>(Pixels.size()));
    Put32(Out, 2835);
    Put32(Out, 2835);
    Put32(Out, static_cast<std::uint32_t>(Palette.size()));
    Put32(Out, 0);
    // Zeros after the masks fill the header to its declared size, which Offset counts on: with the
    // file header, 122 bytes for V4.
    if (Layout.Header != BmpHeader::Info) {
      Put32(Out, RMask);
      Put32(Out, GMask);
      Put32(Out, BMask);
      Put32(Out, 0);  // alpha mask
      while (Out.size() < 14 + HeaderSize) Out.push_back(0);
    } else if (MasksAfterHeader) {
      Put32(Out, RMask);
      Put32(Out, GMask);
      Put32(Out, BMask);
    }
  }
  for (std::uint32_t C : Palette) {
    Out.push_back(static_cast<std::uint8_t>(C >> 16));
    Out.push_back(static_cast<std::uint8_t>(C >> 8));
    Out.push_back(static_cast<std::uint8_t>(C));
    if (Layout.Header != BmpHeader::Core) Out.push_back(0);
  }
  Out.insert(Out.end(), Pixels.begin(), Pixels.end());
  return Out;
}

// Replaces an existing file. A failed open leaves the stream in a failed state, in which write
// does nothing, so the check after it catches that too.
void WriteBytes(const std::string& Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream F(Path, std::ios::binary);
  F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!F) throw std::runtime_error("cannot write " + Path);
}

BmpLayout LayoutOf(int Bpp, BmpHeader Header, BmpCoding Coding, bool TopDown) {
  return {.BitsPerPixel = Bpp, .Header = Header, .Coding = Coding, .TopDown = TopDown, .Name = {}};
}

// Changes its own copy, not the caller's layout. BitFields must be set with the masks, or
// EncodeBmp uses the implied ones at 16 and 32 bits.
BmpLayout WithMasks(BmpLayout Layout, std::uint32_t R, std::uint32_t G, std::uint32_t B) {
  Layout.BitFields = true;
  Layout.RedMask = R;
  Layout.GreenMask = G;
  Layout.BlueMask = B;
  return Layout;
}

namespace {

BmpLayout Named(BmpLayout Layout, std::string Name) {
  Layout.Name = std::move(Name);
  return Layout;
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. The layout tests take Name as a
// test name, so names must be unique and plain alphanumeric.
const std::vector<BmpLayout>& EveryLayout() {
  static const std::vector<BmpLayout> Layouts = {
      Named(LayoutOf(1), "Info1"),
      Named(LayoutOf(4), "Info4"),
      Named(LayoutOf(8), "Info8"),
      Named(LayoutOf(16), "Info16Rgb555"),
      Named(LayoutOf(24), "Info24"),
      Named(LayoutOf(32), "Info32"),
      Named(WithMasks(LayoutOf(16), 0xF800, 0x07E0, 0x001F), "Info16BitFields565"),
      Named(WithMasks(LayoutOf(32), 0x000000FF, 0x0000FF00, 0x00FF0000), "Info32BitFieldsRgbx"),
      Named(LayoutOf(1, BmpHeader::Info, BmpCoding::Plain, true), "TopDown1"),
      Named(LayoutOf(8, BmpHeader::Info, BmpCoding::Plain, true), "TopDown8"),
      Named(LayoutOf(24, BmpHeader::Info, BmpCoding::Plain, true), "TopDown24"),
      Named(LayoutOf(1, BmpHeader::Core), "Core1"),
      Named(LayoutOf(4, BmpHeader::Core), "Core4"),
      Named(LayoutOf(8, BmpHeader::Core), "Core8"),
      Named(LayoutOf(24, BmpHeader::Core), "Core24"),
      Named(WithMasks(LayoutOf(32, BmpHeader::V4), 0xFF000000, 0x00FF0000, 0x0000FF00), "V4BitFields32"),
      Named(WithMasks(LayoutOf(16, BmpHeader::V5), 0x001F, 0x07E0, 0xF800), "V5BitFields16"),
      Named(LayoutOf(24, BmpHeader::V5), "V5Plain24"),
      Named(LayoutOf(8, BmpHeader::Info, BmpCoding::RLE8), "RLE8"),
      Named(LayoutOf(4, BmpHeader::Info, BmpCoding::RLE4), "RLE4"),
  };
  return Layouts;
}
