// SPDX-License-Identifier: MIT
// The reader's files on POSIX systems: opened without blocking, so that a
// named pipe in the file's place cannot hang us, and read at positions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "image/bitmap.h"
#include "image/file.h"

// Files past 2 GiB are read where they lie on 32-bit systems too: the
// build asks for 64-bit offsets.
static_assert(sizeof(off_t) == 8, "off_t must be 64 bits: build with _FILE_OFFSET_BITS=64");

namespace {

// What a path that is not a regular file is; opening a socket says only
// "No such device or address".
const char* KindOf(mode_t Mode) {
  return S_ISDIR(Mode)    ? "a directory"
         : S_ISFIFO(Mode) ? "a named pipe"
         : S_ISSOCK(Mode) ? "a socket"
         : S_ISCHR(Mode)  ? "a character device"
         : S_ISBLK(Mode)  ? "a block device"
                          : nullptr;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& Path) {
  Fd_ = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd_ < 0) {
    const int Error = errno;
    struct stat Info {};
    if (Error == ENXIO && stat(Path.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode))
      throw BitmapError(NotARegularFile(Path, KindOf(Info.st_mode)));
    throw BitmapError(Path + ": " + std::strerror(Error));
  }
  struct stat Info {};
  if (fstat(Fd_, &Info) != 0) {
    const int Error = errno;
    close(Fd_);
    throw BitmapError(Path + ": " + std::strerror(Error));
  }
  if (!S_ISREG(Info.st_mode)) {
    close(Fd_);
    throw BitmapError(NotARegularFile(Path, KindOf(Info.st_mode)));
  }
  Size_ = static_cast<std::uint64_t>(Info.st_size);
}

ReadOnlyFile::~ReadOnlyFile() { close(Fd_); }

std::size_t ReadOnlyFile::ReadAt(std::uint64_t At, std::uint8_t* Out, std::size_t Count,
                                 const std::string& Prefix) const {
  for (;;) {
    const ssize_t N = pread(Fd_, Out, Count, static_cast<off_t>(At));
    if (N >= 0) return static_cast<std::size_t>(N);
    if (errno != EINTR) throw BitmapError(Prefix + ": " + std::strerror(errno));
  }
}
