// SPDX-License-Identifier: MIT
// The application's title, which captions its notices, and the program's
// name, which begins what it says on standard error.
#pragma once

#include <string>

// The title from an executable's path: the file name up to its first dot,
// first letter upper case, the rest lower case.
std::string ApplicationTitleFromPath(const std::string& Path);

// The title of this process.
const std::string& ApplicationTitle();

// The program's name as it was started (the file name of its first
// argument), which begins every line it writes on standard error, as a
// command-line tool's do; "glshapes" when it was started with none.
std::string ProgramNameFromInvocation(const std::string& Invocation);
const std::string& ProgramName();
