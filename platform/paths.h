// SPDX-License-Identifier: MIT
// Where the installed program keeps its files.
#pragma once

#include <string>

// The installed data's folder, with a trailing separator: share/glshapes/
// beside the bin/ folder that holds the executable, or on Windows the
// executable's own folder; empty when that folder cannot be told.
std::string InstalledDataFolder();

// Where that folder is, in words for the usage: "../share/glshapes/ beside
// its executable", or "the folder of its executable".
std::string InstalledDataFolderInWords();

// The folder Relative names from the executable's folder, normalised, with
// a trailing separator; a network share's or a \\?\ path's leading
// separators stay as they are.
std::string DataFolderBeside(const std::string& Executable, const std::string& Relative);
