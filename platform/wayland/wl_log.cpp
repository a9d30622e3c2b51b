// SPDX-License-Identifier: MIT
// libwayland's own lines (a runtime folder not set, a protocol error) on
// standard error carry the program's name, as the viewer's own lines do:
// they come before the viewer's line that says what it made of them.
#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/wayland/wl_platform.h"

namespace {

char Prefix[64] = "";

__attribute__((format(printf, 1, 0))) void PrefixedLine(const char* Format, va_list Arguments) {
  std::fputs(Prefix, stderr);
  std::vfprintf(stderr, Format, Arguments);
}

}  // namespace

void PrefixWaylandMessages(const std::string& ProgramName) {
  std::snprintf(Prefix, sizeof Prefix, "%s: ", ProgramName.c_str());
  wl_log_set_handler_client(PrefixedLine);
}
