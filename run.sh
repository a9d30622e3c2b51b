#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it beside our texture.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DGLSHAPES_TESTS=OFF -DGLSHAPES_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target glshapes

# The viewer reads texture4.bmp from its current directory.
cd assets
exec "../$BUILD_DIR/glshapes"
