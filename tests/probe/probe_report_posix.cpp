// SPDX-License-Identifier: MIT
// On Linux the report is a descriptor the tests left open for the viewer,
// named by GLSHAPES_PROBE_FD: a pipe they read as the lines come. It is
// kept from the programs the viewer starts.
#include <fcntl.h>

#include <cstdlib>

#include "probe_report.h"

std::FILE* OpenProbeReport() {
  const char* Named = std::getenv("GLSHAPES_PROBE_FD");
  if (Named == nullptr) return nullptr;
  char* End = nullptr;
  const long Descriptor = std::strtol(Named, &End, 10);
  if (End == Named || *End != '\0' || Descriptor < 3 || Descriptor > 1023) return nullptr;
  const int Fd = static_cast<int>(Descriptor);
  if (fcntl(Fd, F_SETFD, FD_CLOEXEC) != 0) return nullptr;
  return fdopen(Fd, "w");
}
