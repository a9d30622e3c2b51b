// SPDX-License-Identifier: MIT
// The installed data folder, found from the executable's own folder, so
// that an installed tree works wherever it was put.
#include "platform/paths.h"

#include <filesystem>

#include "platform/backend.h"

std::string InstalledDataFolder() {
  const std::string Executable = ExecutablePath();
  if (Executable.empty()) return {};
  const std::filesystem::path Folder = std::filesystem::path(Executable).parent_path() / "../share/glshapes/";
  return Folder.lexically_normal().string();
}
