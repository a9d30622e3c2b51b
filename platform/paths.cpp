// SPDX-License-Identifier: MIT
// The installed data folder, found from the executable's own folder, so
// that an installed tree works wherever it was put.
#include "platform/paths.h"

#include <filesystem>

#include "platform/process.h"

namespace {

std::filesystem::path PathOf(const std::string& Utf8) { return std::u8string(Utf8.begin(), Utf8.end()); }

std::string Utf8Of(const std::filesystem::path& Path) {
  const std::u8string Text = Path.u8string();
  return {Text.begin(), Text.end()};
}

bool IsSeparator(char C) { return C == '/' || C == static_cast<char>(std::filesystem::path::preferred_separator); }

}  // namespace

// Paths are UTF-8 here, whatever the system's own encoding of names. The
// standard library's Windows paths know no network share (\\server\share)
// or \\?\ prefix: normalised, their two leading separators become one and
// the path names another place. The path is normalised behind one leading
// separator, and its own leading separators are put back.
std::string DataFolderBeside(const std::string& Executable, const std::string& Relative) {
  const std::string Folder = Utf8Of(PathOf(Executable).parent_path() / PathOf(Relative));
  std::size_t Lead = 0;
  while (Lead < Folder.size() && IsSeparator(Folder[Lead])) ++Lead;
  if (Lead <= 1) return Utf8Of(PathOf(Folder).lexically_normal() / "");
  const std::string Normal = Utf8Of(PathOf(Folder.substr(Lead - 1)).lexically_normal() / "");
  return Folder.substr(0, Lead - 1) + Normal;
}

std::string InstalledDataFolder() {
  const std::string Executable = ExecutablePath();
  if (Executable.empty()) return {};
  return DataFolderBeside(Executable, InstalledDataRelativeFolder);
}

std::string InstalledDataFolderInWords() {
  const std::string Relative = InstalledDataRelativeFolder;
  return Relative.empty() ? "the folder of its executable" : Relative + " beside its executable";
}
