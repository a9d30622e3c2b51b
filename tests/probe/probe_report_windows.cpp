// SPDX-License-Identifier: MIT
// On Windows the report is a file named by GLSHAPES_PROBE_FILE, which the
// viewer appends to: wine hands a program no descriptor of the shell that
// started it.
#include <cstdlib>

#include "probe_report.h"

std::FILE* OpenProbeReport() {
  const char* Named = std::getenv("GLSHAPES_PROBE_FILE");
  if (Named == nullptr || *Named == '\0') return nullptr;
  return std::fopen(Named, "a");
}
