// SPDX-License-Identifier: MIT
// The program's arguments, as text the layer can show.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, in UTF-8: main's own, or on
// Windows the system's UTF-16 command line, whose names main would have
// in the ANSI code page, beyond which they are lost.
std::vector<std::string> ProgramArguments(int Count, const char* const* Arguments);
