// SPDX-License-Identifier: MIT
// The application's title, which captions its notices.
#pragma once

#include <string>

// The title from an executable's path: the file name up to its first dot,
// first letter upper case, the rest lower case.
std::string ApplicationTitleFromPath(const std::string& Path);

// The title of this process.
const std::string& ApplicationTitle();
