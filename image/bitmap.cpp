// BMP decoding. Every size the header claims is checked against the bytes
// the file really has before it is used.
#include "image/bitmap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <limits>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;

enum : std::uint32_t { CompressionRGB = 0, CompressionRLE8 = 1, CompressionRLE4 = 2, CompressionBitFields = 3,
                       CompressionAlphaBitFields = 6 };

[[noreturn]] void Fail(const std::string& Why) { throw BitmapError(Why); }

std::uint16_t U16(const ByteBuffer& B, std::size_t At) {
  return static_cast<std::uint16_t>(B[At] | B[At + 1] << 8);
}

std::uint32_t U32(const ByteBuffer& B, std::size_t At) {
  return static_cast<std::uint32_t>(B[At]) | static_cast<std::uint32_t>(B[At + 1]) << 8 |
         static_cast<std::uint32_t>(B[At + 2]) << 16 | static_cast<std::uint32_t>(B[At + 3]) << 24;
}

bool KnownHeaderSize(std::uint32_t Size) {
  return Size == 12 || Size == 40 || Size == 52 || Size == 56 || Size == 108 || Size == 124;
}

std::uint32_t Rgb(std::uint32_t R, std::uint32_t G, std::uint32_t B) { return R | G << 8 | B << 16; }

// Index I of a run of 4-bit indices packed high nibble first.
std::uint32_t Nibble(const std::uint8_t* Packed, std::size_t I) {
  return (Packed[I / 2] >> ((I & 1) != 0 ? 0 : 4)) & 0xF;
}

}  // namespace

void ByteBuffer::Allocate(std::size_t Size) {
  // A large file is read into huge pages where the kernel offers them:
  // filling 4 KiB pages one fault at a time costs more than the reading.
  constexpr std::size_t HugePage = std::size_t{2} << 20;
  std::uint8_t* P = nullptr;
  if (Size >= 2 * HugePage) {
    const std::size_t Rounded = (Size + HugePage - 1) / HugePage * HugePage;
    P = static_cast<std::uint8_t*>(std::aligned_alloc(HugePage, Rounded));
    if (P != nullptr) madvise(P, Rounded, MADV_HUGEPAGE);
  } else {
    P = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(Size, 1)));
  }
  if (P == nullptr) throw std::bad_alloc();
  Data_.reset(P);
  Size_ = Size;
}

void ByteBuffer::Free::operator()(std::uint8_t* P) const { std::free(P); }

void BmpImage::LoadFromFile(const std::string& Path) {
  // Non-blocking, so that a named pipe in the file's place cannot hang us.
  const int Fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) Fail(Path + ": " + std::strerror(errno));
  struct stat Info {};
  if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    close(Fd);
    Fail(Path + ": not a regular file");
  }
  BmpImage Loaded;
  ByteBuffer& Data = Loaded.Bytes_;
  Data.Allocate(static_cast<std::size_t>(Info.st_size));
  std::size_t Got = 0;
  while (Got < Data.size()) {
    const ssize_t N = read(Fd, Data.data() + Got, Data.size() - Got);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      close(Fd);
      Fail(Path + ": cannot read the file");
    }
    Got += static_cast<std::size_t>(N);
  }
  close(Fd);
  try {
    Loaded.Parse();
    Loaded.DecodeBlock();
  } catch (const BitmapError& E) {
    Fail(Path + ": " + E.what());  // the reason names the file
  }
  *this = std::move(Loaded);
}

void BmpImage::LoadFromBytes(const std::uint8_t* Data, std::size_t Size) {
  BmpImage Loaded;
  Loaded.Bytes_.Allocate(Size);
  if (Size > 0) std::memcpy(Loaded.Bytes_.data(), Data, Size);
  Loaded.Parse();
  Loaded.DecodeBlock();
  *this = std::move(Loaded);
}

void BmpImage::Parse() {
  const ByteBuffer& B = Bytes_;
  const std::size_t Size = B.size();
  if (Size == 0) return;  // an empty file is an empty image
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
    ReadMasks(FileHeaderSize + InfoHeaderSize, Compression == CompressionAlphaBitFields);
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
    ReadPalette(PaletteAt, Entries, PaletteEntrySize);
  }

  if (Offset >= Size) Fail("pixel data offset outside the file");
  DataOffset_ = Offset;
  const std::size_t Available = Size - Offset;
  if (Coding_ != Coding::Plain) {
    DecodeRuns(Offset, DataSize != 0 && DataSize <= Available ? Offset + DataSize : Size);
    return;
  }
  const std::uint64_t RowBits = static_cast<std::uint64_t>(Width_) * static_cast<std::uint64_t>(Bpp);
  const std::uint64_t Stride = (RowBits + 31) / 32 * 4;
  const std::uint64_t LastRow = (RowBits + 7) / 8;
  const std::uint64_t Rows = static_cast<std::uint64_t>(Height_);
  if (Rows - 1 > (Available - std::min<std::uint64_t>(LastRow, Available)) / Stride || LastRow > Available)
    Fail("truncated pixel data");
  Stride_ = static_cast<std::size_t>(Stride);
}

void BmpImage::ReadPalette(std::size_t At, std::size_t Entries, std::size_t EntrySize) {
  if (At > Bytes_.size() || Entries > (Bytes_.size() - At) / EntrySize) Fail("truncated palette");
  Palette_.reserve(Entries);
  for (std::size_t I = 0; I < Entries; ++I) {
    const std::uint8_t* E = &Bytes_[At + I * EntrySize];
    Palette_.push_back(Rgb(E[2], E[1], E[0]));
  }
}

void BmpImage::ReadMasks(std::size_t At, bool WithAlpha) {
  if (At + (WithAlpha ? 16 : 12) > Bytes_.size()) Fail("truncated bit-field masks");
  Channel* Channels[] = {&Red_, &Green_, &Blue_};
  for (int I = 0; I < 3; ++I) {
    const std::uint32_t Mask = U32(Bytes_, At + 4 * static_cast<std::size_t>(I));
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

void BmpImage::DecodeRuns(std::size_t From, std::size_t To) {
  const ByteBuffer& B = Bytes_;
  const std::uint64_t Rows = static_cast<std::uint64_t>(Height_);
  const std::uint64_t Columns = static_cast<std::uint64_t>(Width_);
  std::uint64_t X = 0, Row = 0;
  // Runs past the right edge are cut; nothing past the top can show.
  auto Add = [&](std::uint32_t Count, std::uint32_t Source, bool Literal) {
    if (Row < Rows && X < Columns) {
      const auto Kept = static_cast<std::uint32_t>(std::min<std::uint64_t>(Count, Columns - X));
      Runs_.push_back({static_cast<std::uint32_t>(Row), static_cast<std::uint32_t>(X), Kept, Source, Literal});
    }
    X += Count;
  };
  std::size_t P = From;
  while (Row < Rows) {
    if (P + 2 > To) Fail("truncated run-length data");
    const std::uint8_t Count = B[P], Value = B[P + 1];
    P += 2;
    if (Count > 0) {
      Add(Count, Value, false);
      continue;
    }
    switch (Value) {
      case 0:  // end of line
        X = 0;
        ++Row;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // delta
        if (P + 2 > To) Fail("truncated run-length data");
        X += B[P];
        Row += B[P + 1];
        P += 2;
        break;
      default: {  // a literal run, padded to a 16-bit boundary
        const std::size_t Bytes = Coding_ == Coding::RLE8 ? Value : (Value + 1u) / 2;
        if (P + Bytes > To) Fail("truncated run-length data");
        Add(Value, static_cast<std::uint32_t>(P), true);
        P += std::min<std::size_t>((Bytes + 1) & ~std::size_t{1}, To - P);
        break;
      }
    }
  }
}

std::uint32_t BmpImage::IndexColor(std::uint32_t Index) const {
  return Index < Palette_.size() ? Palette_[Index] : 0;
}

std::uint32_t BmpImage::MaskedColor(std::uint32_t Value) const {
  auto Scale = [Value](const Channel& C) -> std::uint32_t {
    if (C.Bits == 0) return 0;
    const std::uint32_t V = (Value & C.Mask) >> C.Shift;
    if (C.Bits >= 8) return V >> (C.Bits - 8);
    const std::uint32_t Max = (1u << C.Bits) - 1;
    return (V * 255 + Max / 2) / Max;
  };
  return Rgb(Scale(Red_), Scale(Green_), Scale(Blue_));
}

std::uint32_t BmpImage::PlainPixel(std::int64_t X, std::int64_t FileRow) const {
  const std::uint8_t* Row = &Bytes_[DataOffset_ + static_cast<std::size_t>(FileRow) * Stride_];
  const std::size_t I = static_cast<std::size_t>(X);
  switch (BitsPerPixel_) {
    case 1:
      return IndexColor((Row[I >> 3] >> (7 - (I & 7))) & 1);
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

std::uint32_t BmpImage::CodedPixel(std::int64_t X, std::int64_t FileRow) const {
  // Runs are stored in the order they were decoded: by row, then column.
  const auto Row = static_cast<std::uint32_t>(FileRow);
  const auto Column = static_cast<std::uint32_t>(X);
  auto After = std::upper_bound(Runs_.begin(), Runs_.end(), std::pair{Row, Column}, [](const auto& Key, const Run& R) {
    return Key.first < R.Row || (Key.first == R.Row && Key.second < R.X);
  });
  if (After == Runs_.begin()) return 0;
  const Run& R = *(After - 1);
  if (R.Row != Row || Column >= R.X + R.Count) return 0;  // never written: black
  const std::uint32_t I = Column - R.X;
  if (Coding_ == Coding::RLE8) return IndexColor(R.Literal ? Bytes_[R.Source + I] : R.Source);
  if (R.Literal) return IndexColor(Nibble(&Bytes_[R.Source], I));
  return IndexColor((I & 1) != 0 ? R.Source & 0xF : R.Source >> 4);
}

void BmpImage::DecodeBlock() {
  BlockWidth_ = static_cast<std::uint64_t>(std::min<std::int64_t>(Width_, BlockSize));
  BlockHeight_ = static_cast<std::uint64_t>(std::min<std::int64_t>(Height_, BlockSize));
  Block_ = std::make_unique_for_overwrite<std::uint32_t[]>(BlockHeight_ * BlockSize);
  for (std::uint64_t Y = 0; Y < BlockHeight_; ++Y) {
    DecodeRow(FileRowOf(static_cast<std::int64_t>(Y)), static_cast<std::size_t>(BlockWidth_), &Block_[Y * BlockSize]);
  }
}

void BmpImage::DecodeRow(std::int64_t FileRow, std::size_t Count, std::uint32_t* Out) const {
  if (Coding_ != Coding::Plain) {
    for (std::size_t X = 0; X < Count; ++X) Out[X] = CodedPixel(static_cast<std::int64_t>(X), FileRow);
    return;
  }
  const std::uint8_t* Row = &Bytes_[DataOffset_ + static_cast<std::size_t>(FileRow) * Stride_];
  switch (BitsPerPixel_) {
    case 24:  // the common case, in a loop of its own
      for (std::size_t X = 0; X < Count; ++X) Out[X] = Rgb(Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]);
      return;
    default:
      for (std::size_t X = 0; X < Count; ++X) Out[X] = PlainPixel(static_cast<std::int64_t>(X), FileRow);
  }
}

std::uint32_t BmpImage::DecodePixel(std::int64_t X, std::int64_t Y) const {
  if (X < 0 || Y < 0 || X >= Width_ || Y >= Height_) return OutsideColor;
  const std::int64_t FileRow = FileRowOf(Y);
  return Coding_ == Coding::Plain ? PlainPixel(X, FileRow) : CodedPixel(X, FileRow);
}
