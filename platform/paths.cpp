// SPDX-License-Identifier: MIT
// The installed data folder, found from the executable's own folder, so
// that an installed tree works wherever it was put.
#include "platform/paths.h"

#include <SDL.h>

#include <filesystem>

std::string InstalledDataFolder() {
  char* Base = SDL_GetBasePath();  // with a trailing slash
  if (Base == nullptr) return {};
  const std::filesystem::path Folder = std::filesystem::path(Base) / "../share/glshapes/";
  SDL_free(Base);
  return Folder.lexically_normal().string();
}
