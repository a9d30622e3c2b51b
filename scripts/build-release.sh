#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing and builds the viewer in Release, in BUILD_DIR
# (build-release by default), without tests or benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh run
BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DGLSHAPES_TESTS=OFF -DGLSHAPES_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target glshapes
