// SPDX-License-Identifier: MIT
// Reads BMP files: the colour of every pixel of a top-left block whose size
// the caller gives. Accepts 1, 4, 8, 16, 24 and 32 bits per pixel, RLE4 and
// RLE8, bit-field masks, bottom-up and top-down rows, and the core, info,
// V4 and V5 headers.
//
// A file is outside input: nothing is allocated in proportion to what its
// header claims, nor to the file's size. Only the headers, the palette and
// the rows that hold the block are read, at their positions, and a
// run-length coded stream as it is walked, a chunk at a time; the file is
// closed again before loading returns. Pixels beyond the block are never
// read, so they cannot be asked for: what the reader is for, a texture,
// samples the block only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class ByteSource;

class BitmapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BmpImage {
 public:
  // The colour reported for a position outside the image.
  static constexpr std::uint32_t OutsideColor = 0xFFFFFFFF;

  // Read the image's top-left BlockSize x BlockSize pixels (fewer where the
  // image is smaller). Throw BitmapError when the file is missing,
  // unreadable, not a BMP, or its header or data are bad or cut short; an
  // empty file is read as an empty image. A failed load leaves the image
  // as it was.
  void LoadFromFile(const std::string& Path, int BlockSize);
  void LoadFromBytes(const std::uint8_t* Data, std::size_t Size, int BlockSize);

  std::int64_t Width() const { return Width_; }
  std::int64_t Height() const { return Height_; }

  // The colour at column X, row Y (row 0 at the top) as 0x00BBGGRR, for a
  // position in the block, or OutsideColor for one outside the image. A
  // position inside the image beyond the block throws std::out_of_range.
  std::uint32_t PixelColor(std::int64_t X, std::int64_t Y) const {
    if (static_cast<std::uint64_t>(X) < BlockWidth_ && static_cast<std::uint64_t>(Y) < BlockHeight_)
      return Block_[static_cast<std::size_t>(static_cast<std::uint64_t>(Y) * BlockWidth_ + static_cast<std::uint64_t>(X))];
    return BeyondBlock(X, Y);
  }

  // The block as decoded: BlockHeight() rows of BlockWidth() colours, as
  // PixelColor gives them, row 0 at the top.
  std::uint64_t BlockWidth() const { return BlockWidth_; }
  std::uint64_t BlockHeight() const { return BlockHeight_; }
  const std::uint32_t* BlockRow(std::uint64_t Y) const { return &Block_[static_cast<std::size_t>(Y * BlockWidth_)]; }

 private:
  void LoadFrom(const ByteSource& Bytes, int BlockSize);
  std::uint32_t BeyondBlock(std::int64_t X, std::int64_t Y) const;

  std::int64_t Width_ = 0;
  std::int64_t Height_ = 0;
  std::unique_ptr<std::uint32_t[]> Block_;  // BlockHeight_ rows of BlockWidth_
  std::uint64_t BlockWidth_ = 0;
  std::uint64_t BlockHeight_ = 0;
};
