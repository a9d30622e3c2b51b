// SPDX-License-Identifier: MIT
// Where the installed program keeps its files.
#pragma once

#include <string>

// The installed data's folder, with a trailing separator: share/glshapes/
// beside the bin/ folder that holds the executable, or on Windows the
// executable's own folder; empty when that folder cannot be told.
std::string InstalledDataFolder();
