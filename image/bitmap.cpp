// SPDX-License-Identifier: MIT
// BMP decoding. Every size the header claims is checked against the bytes
// the file really has before it is used, and only what the block needs is
// read.
#include "image/bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "image/file.h"

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
// The headers, masks and largest palette all lie within this many bytes.
constexpr std::size_t HeadSize = 1280;
// A file whose size the system does not report is read to its end, up to
// this much; no BMP that texture loading needs is larger.
constexpr std::size_t UnsizedFileLimit = std::size_t{8} << 20;
// Run-length streams are read this much at a time.
constexpr std::size_t StreamChunk = 64 * 1024;
// The block's rows are read this much at a time: all of them in one call
// for an image up to 1365 pixels of 24 bits wide, a row a call where rows
// are longer than this.
constexpr std::size_t RowChunk = std::size_t{1} << 20;

enum : std::uint32_t { CompressionRGB = 0, CompressionRLE8 = 1, CompressionRLE4 = 2, CompressionBitFields = 3,
                       CompressionAlphaBitFields = 6 };

[[noreturn]] void Fail(const std::string& Why) { throw BitmapError(Why); }

std::uint16_t U16(const std::vector<std::uint8_t>& B, std::size_t At) {
  return static_cast<std::uint16_t>(B[At] | B[At + 1] << 8);
}

std::uint32_t U32(const std::vector<std::uint8_t>& B, std::size_t At) {
  return static_cast<std::uint32_t>(B[At]) | static_cast<std::uint32_t>(B[At + 1]) << 8 |
         static_cast<std::uint32_t>(B[At + 2]) << 16 | static_cast<std::uint32_t>(B[At + 3]) << 24;
}

bool KnownHeaderSize(std::uint32_t Size) {
  return Size == 12 || Size == 40 || Size == 52 || Size == 56 || Size == 108 || Size == 124;
}

std::uint32_t Rgb(std::uint32_t R, std::uint32_t G, std::uint32_t B) { return R | G << 8 | B << 16; }

// Index I of a run of 4-bit indices packed high nibble first.
std::uint32_t Nibble(const std::uint8_t* Packed, std::size_t I) {
  return (Packed[I / 2] >> ((I & 1) != 0 ? 0 : 4)) & 0xFu;
}

}  // namespace

// Where an image's bytes come from while it loads: an open file, read at
// positions, or bytes in memory.
class ByteSource {
 public:
  ByteSource(const std::uint8_t* Data, std::size_t Size) : Memory_(Data), Size_(Size) {}
  ByteSource(const ReadOnlyFile& File, std::uint64_t Size) : File_(&File), Size_(Size) {}

  std::uint64_t Size() const { return Size_; }

  // Copies Count bytes at At into Out; throws BitmapError (What, cut short)
  // when the source holds fewer.
  void Read(std::uint64_t At, std::size_t Count, std::uint8_t* Out, const char* What) const {
    if (At > Size_ || Count > Size_ - At) Fail(std::string("truncated ") + What);
    if (File_ == nullptr) {
      if (Count > 0) std::memcpy(Out, Memory_ + At, Count);
      return;
    }
    // The file may hold fewer bytes than the system said, or shrink meanwhile.
    std::size_t Got = 0;
    while (Got < Count) {
      const std::size_t N = File_->ReadAt(At + Got, Out + Got, Count - Got, std::string("cannot read the ") + What);
      if (N == 0) Fail(std::string("truncated ") + What);
      Got += N;
    }
  }

 private:
  const ReadOnlyFile* File_ = nullptr;
  const std::uint8_t* Memory_ = nullptr;
  std::uint64_t Size_ = 0;
};

namespace {

struct Channel {
  std::uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
};

enum class Coding { Plain, RLE8, RLE4 };

// One run of a run-length coded image, on a row counted from the bottom,
// cut at the right edge: Count colour indices from Index(I).
struct Run {
  std::uint64_t Row;
  std::uint64_t X;
  std::uint32_t Count;
  const std::uint8_t* Literal;  // the run's packed indices, or null for a repeat
  std::uint8_t Repeat;          // the repeated index pair
};

// What the headers say, checked against the bytes the source has; then the
// block decoded.
class Decoder {
 public:
  explicit Decoder(const ByteSource& Bytes) : Bytes_(Bytes) { Parse(); }

  std::int64_t Width() const { return Width_; }
  std::int64_t Height() const { return Height_; }

  // Decodes the top-left Columns x Rows pixels into Out, row after row.
  void DecodeBlock(std::uint64_t Columns, std::uint64_t Rows, std::uint32_t* Out) const;

 private:
  void Parse();
  void ReadPalette(const std::vector<std::uint8_t>& Head, std::size_t At, std::size_t Entries, std::size_t EntrySize);
  void ReadMasks(const std::vector<std::uint8_t>& Head, std::size_t At, bool WithAlpha);
  void DecodePlainBlock(std::uint64_t Columns, std::uint64_t Rows, std::uint32_t* Out) const;
  void DecodeCodedBlock(std::uint64_t Columns, std::uint64_t Rows, std::uint32_t* Out) const;
  // Walks the run-length stream from its start, handing each run to Visit;
  // checks the stream on the way.
  template <class F>
  void WalkRuns(F&& Visit) const;
  std::uint32_t RunIndex(const Run& R, std::uint32_t I) const;
  std::uint32_t IndexColor(std::uint32_t Index) const;
  std::uint32_t MaskedColor(std::uint32_t Value) const;
  // Pixel I of a row of plain pixel data.
  std::uint32_t PlainPixel(const std::uint8_t* Row, std::size_t I) const;

  const ByteSource& Bytes_;
  std::int64_t Width_ = 0;
  std::int64_t Height_ = 0;
  bool TopDown_ = false;
  int BitsPerPixel_ = 0;
  Coding Coding_ = Coding::Plain;
  std::uint64_t DataOffset_ = 0;
  std::uint64_t DataEnd_ = 0;  // the end of a run-length stream
  std::uint64_t Stride_ = 0;
  std::vector<std::uint32_t> Palette_;
  Channel Red_, Green_, Blue_;
};

void Decoder::Parse() {
  const std::uint64_t Size = Bytes_.Size();
  if (Size == 0) return;  // an empty file is an empty image
  std::vector<std::uint8_t> B(static_cast<std::size_t>(std::min<std::uint64_t>(Size, HeadSize)));
  Bytes_.Read(0, B.size(), B.data(), "header");
  if (Size < 2 || B[0] != 'B' || B[1] != 'M') Fail("not a BMP file");
  if (Size < FileHeaderSize + 4) Fail("truncated header");
  const std::size_t Offset = U32(B, 10);
  const std::uint32_t HeaderSize = U32(B, 14);
  if (!KnownHeaderSize(HeaderSize)) Fail("unknown header size " + std::to_string(HeaderSize));
  if (Size < FileHeaderSize + HeaderSize) Fail("truncated header");

  std::uint32_t Compression = CompressionRGB;
  std::size_t ColorsUsed = 0;
  std::size_t PaletteEntrySize = 4;
  std::size_t DataSize = 0;
  if (HeaderSize == 12) {  // the old core header
    Width_ = U16(B, 18);
    Height_ = U16(B, 20);
    BitsPerPixel_ = U16(B, 24);
    PaletteEntrySize = 3;
  } else {
    Width_ = static_cast<std::int32_t>(U32(B, 18));
    const std::int32_t RawHeight = static_cast<std::int32_t>(U32(B, 22));
    if (RawHeight == std::numeric_limits<std::int32_t>::min()) Fail("impossible height");
    TopDown_ = RawHeight < 0;
    Height_ = TopDown_ ? -static_cast<std::int64_t>(RawHeight) : RawHeight;
    BitsPerPixel_ = U16(B, 28);
    Compression = U32(B, 30);
    DataSize = U32(B, 34);
    ColorsUsed = U32(B, 46);
  }
  if (Width_ <= 0 || Height_ <= 0) Fail("impossible dimensions");
  const int Bpp = BitsPerPixel_;
  if (Bpp != 1 && Bpp != 4 && Bpp != 8 && Bpp != 16 && Bpp != 24 && Bpp != 32) Fail("impossible bit depth");

  switch (Compression) {
    case CompressionRGB:
      break;
    case CompressionRLE8:
    case CompressionRLE4:
      if (Bpp != (Compression == CompressionRLE8 ? 8 : 4)) Fail("run-length coding does not fit the bit depth");
      if (TopDown_) Fail("a run-length coded image cannot be top-down");
      Coding_ = Compression == CompressionRLE8 ? Coding::RLE8 : Coding::RLE4;
      break;
    case CompressionBitFields:
    case CompressionAlphaBitFields:
      if (Bpp != 16 && Bpp != 32) Fail("bit-field masks need 16 or 32 bits per pixel");
      break;
    default:
      Fail("unsupported compression " + std::to_string(Compression));
  }

  const bool BitFields = Compression == CompressionBitFields || Compression == CompressionAlphaBitFields;
  std::size_t PaletteAt = FileHeaderSize + HeaderSize;
  if (BitFields) {
    // After a plain info header the masks follow it; later headers hold them.
    ReadMasks(B, FileHeaderSize + InfoHeaderSize, Compression == CompressionAlphaBitFields);
    if (HeaderSize == InfoHeaderSize) PaletteAt += Compression == CompressionAlphaBitFields ? 16 : 12;
  } else if (Bpp == 16) {
    Red_ = {0x7C00, 10, 5};
    Green_ = {0x03E0, 5, 5};
    Blue_ = {0x001F, 0, 5};
  } else if (Bpp == 32) {
    Red_ = {0xFF0000, 16, 8};
    Green_ = {0x00FF00, 8, 8};
    Blue_ = {0x0000FF, 0, 8};
  }

  if (Bpp <= 8) {
    const std::size_t Max = std::size_t{1} << Bpp;
    std::size_t Entries = ColorsUsed == 0 || ColorsUsed > Max ? Max : ColorsUsed;
    // Some writers cut the palette short where the pixel data begins.
    if (Offset > PaletteAt) Entries = std::min(Entries, (Offset - PaletteAt) / PaletteEntrySize);
    ReadPalette(B, PaletteAt, Entries, PaletteEntrySize);
  }

  if (Offset >= Size) Fail("pixel data offset outside the file");
  DataOffset_ = Offset;
  const std::uint64_t Available = Size - Offset;
  if (Coding_ != Coding::Plain) {
    DataEnd_ = DataSize != 0 && DataSize <= Available ? Offset + DataSize : Size;
    return;  // the stream is checked as the block is decoded
  }
  const std::uint64_t RowBits = static_cast<std::uint64_t>(Width_) * static_cast<std::uint64_t>(Bpp);
  const std::uint64_t Stride = (RowBits + 31) / 32 * 4;
  const std::uint64_t LastRow = (RowBits + 7) / 8;
  const std::uint64_t Rows = static_cast<std::uint64_t>(Height_);
  if (Rows - 1 > (Available - std::min<std::uint64_t>(LastRow, Available)) / Stride || LastRow > Available)
    Fail("truncated pixel data");
  Stride_ = Stride;
}

void Decoder::ReadPalette(const std::vector<std::uint8_t>& Head, std::size_t At, std::size_t Entries,
                          std::size_t EntrySize) {
  if (At > Head.size() || Entries > (Head.size() - At) / EntrySize) Fail("truncated palette");
  Palette_.reserve(Entries);
  for (std::size_t I = 0; I < Entries; ++I) {
    const std::uint8_t* E = &Head[At + I * EntrySize];
    Palette_.push_back(Rgb(E[2], E[1], E[0]));
  }
}

void Decoder::ReadMasks(const std::vector<std::uint8_t>& Head, std::size_t At, bool WithAlpha) {
  if (At + (WithAlpha ? 16 : 12) > Head.size()) Fail("truncated bit-field masks");
  Channel* Channels[] = {&Red_, &Green_, &Blue_};
  for (std::size_t I = 0; I < 3; ++I) {
    const std::uint32_t Mask = U32(Head, At + 4 * I);
    Channel C;
    if (Mask != 0) {
      C.Mask = Mask;
      C.Shift = std::countr_zero(Mask);
      C.Bits = std::popcount(Mask);
      if (std::countr_one(Mask >> C.Shift) != C.Bits) Fail("bit-field mask is not contiguous");
    }
    *Channels[I] = C;
  }
}

template <class F>
void Decoder::WalkRuns(F&& Visit) const {
  std::vector<std::uint8_t> Buffer(StreamChunk);
  std::uint64_t BufferAt = 0, BufferEnd = 0;  // the stream's bytes in Buffer
  const std::uint64_t To = DataEnd_;
  // The N bytes at P, reading the next chunk when they are not at hand.
  auto Need = [&](std::uint64_t P, std::size_t N) -> const std::uint8_t* {
    if (N > To - std::min(P, To)) Fail("truncated run-length data");
    if (P < BufferAt || P + N > BufferEnd) {
      const auto Count = static_cast<std::size_t>(std::min<std::uint64_t>(StreamChunk, To - P));
      Bytes_.Read(P, Count, Buffer.data(), "run-length data");
      BufferAt = P;
      BufferEnd = P + Count;
    }
    return &Buffer[static_cast<std::size_t>(P - BufferAt)];
  };
  const std::uint64_t Rows = static_cast<std::uint64_t>(Height_);
  const std::uint64_t Columns = static_cast<std::uint64_t>(Width_);
  std::uint64_t X = 0, Row = 0, P = DataOffset_;
  // Runs past the right edge are cut; nothing past the top can show.
  while (Row < Rows) {
    const std::uint8_t* Pair = Need(P, 2);
    const std::uint8_t Count = Pair[0], Value = Pair[1];
    P += 2;
    if (Count > 0) {
      if (X < Columns)
        Visit(Run{Row, X, static_cast<std::uint32_t>(std::min<std::uint64_t>(Count, Columns - X)), nullptr, Value});
      X += Count;
      continue;
    }
    switch (Value) {
      case 0:  // end of line
        X = 0;
        ++Row;
        break;
      case 1:  // end of bitmap
        return;
      case 2: {  // delta
        const std::uint8_t* Delta = Need(P, 2);
        X += Delta[0];
        Row += Delta[1];
        P += 2;
        break;
      }
      default: {  // a literal run, padded to a 16-bit boundary
        const std::size_t Bytes = Coding_ == Coding::RLE8 ? Value : (Value + 1u) / 2;
        const std::uint8_t* Literal = Need(P, Bytes);
        if (X < Columns)
          Visit(Run{Row, X, static_cast<std::uint32_t>(std::min<std::uint64_t>(Value, Columns - X)), Literal, 0});
        X += Value;
        P += std::min<std::uint64_t>((Bytes + 1) & ~std::size_t{1}, To - P);
        break;
      }
    }
  }
}

std::uint32_t Decoder::RunIndex(const Run& R, std::uint32_t I) const {
  if (Coding_ == Coding::RLE8) return R.Literal != nullptr ? R.Literal[I] : R.Repeat;
  if (R.Literal != nullptr) return Nibble(R.Literal, I);
  return (I & 1) != 0 ? R.Repeat & 0xFu : static_cast<std::uint32_t>(R.Repeat >> 4);
}

std::uint32_t Decoder::IndexColor(std::uint32_t Index) const {
  return Index < Palette_.size() ? Palette_[Index] : 0;
}

std::uint32_t Decoder::MaskedColor(std::uint32_t Value) const {
  auto Scale = [Value](const Channel& C) -> std::uint32_t {
    if (C.Bits == 0) return 0;
    const std::uint32_t V = (Value & C.Mask) >> C.Shift;
    if (C.Bits >= 8) return V >> (C.Bits - 8);
    const std::uint32_t Max = (1u << C.Bits) - 1;
    return (V * 255 + Max / 2) / Max;
  };
  return Rgb(Scale(Red_), Scale(Green_), Scale(Blue_));
}

std::uint32_t Decoder::PlainPixel(const std::uint8_t* Row, std::size_t I) const {
  switch (BitsPerPixel_) {
    case 1:
      return IndexColor((Row[I >> 3] >> (7 - (I & 7))) & 1u);
    case 4:
      return IndexColor(Nibble(Row, I));
    case 8:
      return IndexColor(Row[I]);
    case 16:
      return MaskedColor(static_cast<std::uint32_t>(Row[2 * I] | Row[2 * I + 1] << 8));
    case 24:
      return Rgb(Row[3 * I + 2], Row[3 * I + 1], Row[3 * I]);
    default:
      return MaskedColor(static_cast<std::uint32_t>(Row[4 * I]) | static_cast<std::uint32_t>(Row[4 * I + 1]) << 8 |
                         static_cast<std::uint32_t>(Row[4 * I + 2]) << 16 |
                         static_cast<std::uint32_t>(Row[4 * I + 3]) << 24);
  }
}

void Decoder::DecodeBlock(std::uint64_t Columns, std::uint64_t Rows, std::uint32_t* Out) const {
  if (Rows == 0) return;
  if (Coding_ == Coding::Plain) DecodePlainBlock(Columns, Rows, Out);
  else DecodeCodedBlock(Columns, Rows, Out);
}

void Decoder::DecodePlainBlock(std::uint64_t Columns, std::uint64_t Rows, std::uint32_t* Out) const {
  // The block's rows lie together in the file: the first ones of a
  // top-down image, the last ones of a bottom-up image. They are read as
  // few at a time as RowChunk allows, each only as far as the block.
  const auto RowBytes = static_cast<std::size_t>((Columns * static_cast<std::uint64_t>(BitsPerPixel_) + 7) / 8);
  const std::uint64_t RowsPerRead = std::max<std::uint64_t>(1, RowChunk / Stride_);
  const std::uint64_t FirstFileRow = TopDown_ ? 0 : static_cast<std::uint64_t>(Height_) - Rows;
  // Each read fills what it covers: the buffer is not cleared first.
  const auto Buffer = std::make_unique_for_overwrite<std::uint8_t[]>(
      static_cast<std::size_t>((std::min(RowsPerRead, Rows) - 1) * Stride_) + RowBytes);
  for (std::uint64_t Done = 0; Done < Rows;) {
    const std::uint64_t Count = std::min(RowsPerRead, Rows - Done);
    const std::uint64_t FileRow = FirstFileRow + Done;
    Bytes_.Read(DataOffset_ + FileRow * Stride_, static_cast<std::size_t>((Count - 1) * Stride_) + RowBytes,
                Buffer.get(), "pixel data");
    for (std::uint64_t I = 0; I < Count; ++I) {
      const std::uint8_t* Row = Buffer.get() + I * Stride_;
      const std::uint64_t Y = TopDown_ ? FileRow + I : static_cast<std::uint64_t>(Height_) - 1 - (FileRow + I);
      std::uint32_t* Pixels = Out + Y * Columns;
      if (BitsPerPixel_ == 24) {  // the common case, in a loop of its own
        for (std::size_t X = 0; X < Columns; ++X) Pixels[X] = Rgb(Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]);
      } else {
        for (std::size_t X = 0; X < Columns; ++X) Pixels[X] = PlainPixel(Row, X);
      }
    }
    Done += Count;
  }
}

void Decoder::DecodeCodedBlock(std::uint64_t Columns, std::uint64_t Rows, std::uint32_t* Out) const {
  // Positions no run writes are black. The whole stream is walked, which
  // checks it, and the block's rows come last in it (rows run bottom-up).
  std::fill_n(Out, Rows * Columns, 0u);
  const std::uint64_t FirstBlockRow = static_cast<std::uint64_t>(Height_) - Rows;
  WalkRuns([&](const Run& R) {
    if (R.Row < FirstBlockRow || R.X >= Columns) return;
    std::uint32_t* Pixels = &Out[(static_cast<std::uint64_t>(Height_) - 1 - R.Row) * Columns + R.X];
    const auto Count = static_cast<std::uint32_t>(std::min<std::uint64_t>(R.Count, Columns - R.X));
    for (std::uint32_t I = 0; I < Count; ++I) Pixels[I] = IndexColor(RunIndex(R, I));
  });
}

}  // namespace

void BmpImage::LoadFromFile(const std::string& Path, int BlockSize) {
  const ReadOnlyFile File(Path);
  // Files under /proc and /sys report no size but hold bytes: such a file
  // is read for what it really holds, up to a limit.
  std::vector<std::uint8_t> Unsized;
  if (File.StatedSize() == 0) {
    std::uint8_t Chunk[4096];
    for (;;) {
      const std::size_t N = File.ReadAt(Unsized.size(), Chunk, sizeof Chunk, Path + ": cannot read the file");
      if (N == 0) break;
      if (Unsized.size() + N > UnsizedFileLimit)
        Fail(Path + ": larger than " + std::to_string(UnsizedFileLimit >> 20) + " MB and of no stated size");
      Unsized.insert(Unsized.end(), Chunk, Chunk + N);
    }
  }
  const ByteSource Source = File.StatedSize() > 0 ? ByteSource(File, File.StatedSize())
                                                  : ByteSource(Unsized.data(), Unsized.size());
  try {
    LoadFrom(Source, BlockSize);
  } catch (const BitmapError& E) {
    Fail(Path + ": " + E.what());  // the reason names the file
  }
}

void BmpImage::LoadFromBytes(const std::uint8_t* Data, std::size_t Size, int BlockSize) {
  LoadFrom(ByteSource(Data, Size), BlockSize);
}

void BmpImage::LoadFrom(const ByteSource& Bytes, int BlockSize) {
  if (BlockSize <= 0) throw std::invalid_argument("the block size must be positive");
  const Decoder Image(Bytes);
  const auto Side = static_cast<std::uint64_t>(BlockSize);
  const std::uint64_t Columns = std::min(static_cast<std::uint64_t>(Image.Width()), Side);
  const std::uint64_t Rows = std::min(static_cast<std::uint64_t>(Image.Height()), Side);
  auto Block = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(Columns * Rows));
  Image.DecodeBlock(Columns, Rows, Block.get());
  Width_ = Image.Width();
  Height_ = Image.Height();
  Block_ = std::move(Block);
  BlockWidth_ = Columns;
  BlockHeight_ = Rows;
}

std::uint32_t BmpImage::BeyondBlock(std::int64_t X, std::int64_t Y) const {
  if (X < 0 || Y < 0 || X >= Width_ || Y >= Height_) return OutsideColor;
  throw std::out_of_range("pixel " + std::to_string(X) + "," + std::to_string(Y) + " lies beyond the block read");
}
