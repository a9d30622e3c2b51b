// SPDX-License-Identifier: MIT
// Where the probe's lines go: opened once, before main, from what the
// environment names; null when it names nothing (or nothing that opens).
#pragma once

#include <cstdio>

std::FILE* OpenProbeReport();
