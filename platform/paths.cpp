// SPDX-License-Identifier: MIT
// The installed data folder, found from the executable's own folder, so
// that an installed tree works wherever it was put.
#include "platform/paths.h"

#include <filesystem>

#include "platform/backend.h"

// Paths are UTF-8 here, whatever the system's own encoding of names.
std::string InstalledDataFolder() {
  const std::string Executable = ExecutablePath();
  if (Executable.empty()) return {};
  const std::string Relative = InstalledDataRelativeFolder;
  const std::filesystem::path Folder = std::filesystem::path(std::u8string(Executable.begin(), Executable.end()))
                                           .parent_path() /
                                       std::u8string(Relative.begin(), Relative.end());
  const std::u8string Normal = (Folder.lexically_normal() / "").u8string();
  return {Normal.begin(), Normal.end()};
}
