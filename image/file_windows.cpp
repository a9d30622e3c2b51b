// SPDX-License-Identifier: MIT
// The reader's files on Windows, through the C runtime's wide-name calls:
// a UTF-8 path reaches the system as the UTF-16 name it spells.
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "image/bitmap.h"
#include "image/file.h"

namespace {

// The system's error for a file another program holds open without sharing
// it (ERROR_SHARING_VIOLATION), which the C runtime tells as EACCES.
constexpr unsigned long SharingViolation = 32;

std::filesystem::path WidePath(const std::string& Path) {
  try {
    return std::filesystem::path(std::u8string(Path.begin(), Path.end()));
  } catch (const std::exception&) {
    throw BitmapError(Path + ": not a valid UTF-8 file name");
  }
}

const char* KindOf(unsigned short Mode) {
  switch (Mode & _S_IFMT) {
    case _S_IFDIR: return "a directory";
    case _S_IFIFO: return "a named pipe";
    case _S_IFCHR: return "a character device";
    default: return nullptr;
  }
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& Path) {
  const std::filesystem::path Name = WidePath(Path);
  Fd_ = _wopen(Name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (Fd_ < 0) {
    // A folder cannot be opened as a file: the system says only that access
    // is denied.
    const int Error = errno;
    if (Error == EACCES && _doserrno == SharingViolation) throw BitmapError(Path + ": in use by another program");
    struct _stat64 Info {};
    if (Error == EACCES && _wstat64(Name.c_str(), &Info) == 0 && (Info.st_mode & _S_IFMT) != _S_IFREG)
      throw BitmapError(NotARegularFile(Path, KindOf(Info.st_mode)));
    throw BitmapError(Path + ": " + std::strerror(Error));
  }
  struct _stat64 Info {};
  if (_fstat64(Fd_, &Info) != 0 || (Info.st_mode & _S_IFMT) != _S_IFREG) {
    const std::string Why = NotARegularFile(Path, KindOf(Info.st_mode));
    _close(Fd_);
    throw BitmapError(Why);
  }
  Size_ = static_cast<std::uint64_t>(Info.st_size);
}

ReadOnlyFile::~ReadOnlyFile() { _close(Fd_); }

// The reader reads from one thread: a seek, then the read.
std::size_t ReadOnlyFile::ReadAt(std::uint64_t At, std::uint8_t* Out, std::size_t Count,
                                 const std::string& Prefix) const {
  if (_lseeki64(Fd_, static_cast<__int64>(At), SEEK_SET) < 0) throw BitmapError(Prefix + ": " + std::strerror(errno));
  const unsigned Asked = static_cast<unsigned>(std::min<std::size_t>(Count, 1u << 30));
  const int N = _read(Fd_, Out, Asked);
  if (N < 0) throw BitmapError(Prefix + ": " + std::strerror(errno));
  return static_cast<std::size_t>(N);
}
