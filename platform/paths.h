// SPDX-License-Identifier: MIT
// Where the installed program keeps its files.
#pragma once

#include <string>

// share/glshapes/ beside the bin/ folder that holds the executable, with a
// trailing slash; empty when the executable's folder cannot be told.
std::string InstalledDataFolder();
