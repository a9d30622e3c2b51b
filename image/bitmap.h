// SPDX-License-Identifier: MIT
// Reads BMP files and answers the colour of any pixel. Accepts 1, 4, 8, 16,
// 24 and 32 bits per pixel, RLE4 and RLE8, bit-field masks, bottom-up and
// top-down rows, and the core, info, V4 and V5 headers.
//
// A file is outside input: nothing is allocated in proportion to what its
// header claims, nor to the file's size. The reader keeps the headers and
// the palette, and the top-left 256 x 256 block decoded (what a texture
// samples); it reads only the rows that hold the block, at their positions,
// and a run-length coded stream as it walks it, a chunk at a time. Other
// pixels are read from the file again when asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>


// Where an image's bytes come from: the open file, read at positions, or
// a copy in memory (bytes handed over, or a file whose size the system does
// not report, read to its end).
class ByteSource {
 public:
  ByteSource() = default;
  ByteSource(ByteSource&& Other) noexcept;
  ByteSource& operator=(ByteSource&& Other) noexcept;
  ~ByteSource();

  void OpenFile(int Fd, std::uint64_t Size);
  void Hold(std::vector<std::uint8_t> Bytes);
  std::uint64_t Size() const { return Size_; }
  // Copies Count bytes at At into Out; throws BitmapError (What, cut short)
  // when the source holds fewer.
  void Read(std::uint64_t At, std::size_t Count, std::uint8_t* Out, const char* What) const;

 private:
  int Fd_ = -1;
  std::vector<std::uint8_t> Memory_;
  std::uint64_t Size_ = 0;
};

// The side of the top-left block kept decoded: the block a texture samples.
inline constexpr int BitmapBlockSize = 256;

class BitmapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BmpImage {
 public:
  // The colour reported for a position outside the image.
  static constexpr std::uint32_t OutsideColor = 0xFFFFFFFF;

  // Throws BitmapError when the file is missing, unreadable, not a BMP,
  // or its header or data are bad or cut short. An empty file is read as
  // an empty image.
  void LoadFromFile(const std::string& Path);
  void LoadFromBytes(const std::uint8_t* Data, std::size_t Size);

  std::int64_t Width() const { return Width_; }
  std::int64_t Height() const { return Height_; }

  // The colour at column X, row Y (row 0 at the top) as 0x00BBGGRR.
  std::uint32_t PixelColor(std::int64_t X, std::int64_t Y) const {
    if (static_cast<std::uint64_t>(X) < BlockWidth_ && static_cast<std::uint64_t>(Y) < BlockHeight_)
      return Block_[static_cast<std::size_t>(Y) * BlockSize + static_cast<std::size_t>(X)];
    return DecodePixel(X, Y);
  }

  static constexpr std::size_t BlockSize = BitmapBlockSize;

 private:
  struct Channel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;
  };
  // One run of a run-length coded image, on a row counted from the bottom,
  // cut at the right edge: Count colour indices from Index(I).
  struct Run {
    std::uint64_t Row;
    std::uint64_t X;
    std::uint32_t Count;
    const std::uint8_t* Literal;  // the run's packed indices, or null for a repeat
    std::uint8_t Repeat;          // the repeated index pair
  };
  enum class Coding { Plain, RLE8, RLE4 };

  void Parse();
  void DecodeBlock();
  std::uint32_t DecodePixel(std::int64_t X, std::int64_t Y) const;
  // The row in the file's order that holds image row Y (0 at the top).
  std::int64_t FileRowOf(std::int64_t Y) const { return TopDown_ ? Y : Height_ - 1 - Y; }
  void ReadPalette(const std::vector<std::uint8_t>& Head, std::size_t At, std::size_t Entries, std::size_t EntrySize);
  void ReadMasks(const std::vector<std::uint8_t>& Head, std::size_t At, bool WithAlpha);
  // Walks the run-length stream from its start, handing each run to Visit
  // until Visit returns false; checks the stream on the way.
  template <class F>
  void WalkRuns(F&& Visit) const;
  std::uint32_t RunIndex(const Run& R, std::uint32_t I) const;
  std::uint32_t IndexColor(std::uint32_t Index) const;
  std::uint32_t MaskedColor(std::uint32_t Value) const;
  // Pixel I of a row of plain pixel data.
  std::uint32_t PlainPixel(const std::uint8_t* Row, std::size_t I) const;

  ByteSource Bytes_;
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
  std::unique_ptr<std::uint32_t[]> Block_;
  std::uint64_t BlockWidth_ = 0;
  std::uint64_t BlockHeight_ = 0;
};
