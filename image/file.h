// SPDX-License-Identifier: MIT
// Inside the reader only: a file opened for reading with the system's own
// calls (image/file_posix.cpp, image/file_windows.cpp). Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ReadOnlyFile {
 public:
  // Opens Path; throws BitmapError naming it when it cannot be opened or is
  // not a regular file (saying what it is instead).
  explicit ReadOnlyFile(const std::string& Path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // The size the system states; 0 where it states none.
  std::uint64_t StatedSize() const { return Size_; }

  // Up to Count bytes at At into Out: how many were read, 0 at the end.
  // Throws BitmapError, "Prefix: the system's reason", when reading fails.
  std::size_t ReadAt(std::uint64_t At, std::uint8_t* Out, std::size_t Count, const std::string& Prefix) const;

 private:
  int Fd_ = -1;
  std::uint64_t Size_ = 0;
};

// The reason given for a path that is not a regular file; Kind, when
// known, says what it is instead.
inline std::string NotARegularFile(const std::string& Path, const char* Kind) {
  return Path + ": not a regular file" + (Kind != nullptr ? std::string(", but ") + Kind : std::string());
}
