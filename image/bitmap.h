// Reads BMP files and answers the colour of any pixel. Accepts 1, 4, 8, 16,
// 24 and 32 bits per pixel, RLE4 and RLE8, bit-field masks, bottom-up and
// top-down rows, and the core, info, V4 and V5 headers.
//
// A file is outside input: nothing is allocated in proportion to what its
// header claims. The reader keeps the file's bytes, the top-left 256 x 256
// block decoded (what a texture samples, so that sampling it is cheap),
// and for a run-length coded image one record per run; other pixels are
// decoded when asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>


// Bytes that are not zeroed before they are filled: the reader's buffers
// are written in full right after they are made.
class ByteBuffer {
 public:
  void Allocate(std::size_t Size);
  std::uint8_t* data() { return Data_.get(); }
  const std::uint8_t& operator[](std::size_t I) const { return Data_[I]; }
  std::size_t size() const { return Size_; }

 private:
  struct Free {
    void operator()(std::uint8_t* P) const;
  };
  std::unique_ptr<std::uint8_t[], Free> Data_;
  std::size_t Size_ = 0;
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
  // One run of a run-length coded image, on a row counted from the bottom.
  struct Run {
    std::uint32_t Row;
    std::uint32_t X;
    std::uint32_t Count;
    std::uint32_t Source;  // a colour index pair (repeat) or a file offset (literal)
    bool Literal;
  };
  enum class Coding { Plain, RLE8, RLE4 };

  void Parse();
  void DecodeBlock();
  void DecodeRow(std::int64_t FileRow, std::size_t Count, std::uint32_t* Out) const;
  std::uint32_t DecodePixel(std::int64_t X, std::int64_t Y) const;
  // The row in the file's order that holds image row Y (0 at the top).
  std::int64_t FileRowOf(std::int64_t Y) const { return TopDown_ ? Y : Height_ - 1 - Y; }
  void ReadPalette(std::size_t At, std::size_t Entries, std::size_t EntrySize);
  void ReadMasks(std::size_t At, bool WithAlpha);
  void DecodeRuns(std::size_t From, std::size_t To);
  std::uint32_t IndexColor(std::uint32_t Index) const;
  std::uint32_t MaskedColor(std::uint32_t Value) const;
  std::uint32_t PlainPixel(std::int64_t X, std::int64_t FileRow) const;
  std::uint32_t CodedPixel(std::int64_t X, std::int64_t FileRow) const;

  ByteBuffer Bytes_;
  std::int64_t Width_ = 0;
  std::int64_t Height_ = 0;
  bool TopDown_ = false;
  int BitsPerPixel_ = 0;
  Coding Coding_ = Coding::Plain;
  std::size_t DataOffset_ = 0;
  std::size_t Stride_ = 0;
  std::vector<std::uint32_t> Palette_;
  Channel Red_, Green_, Blue_;
  std::vector<Run> Runs_;
  std::unique_ptr<std::uint32_t[]> Block_;
  std::uint64_t BlockWidth_ = 0;
  std::uint64_t BlockHeight_ = 0;
};
