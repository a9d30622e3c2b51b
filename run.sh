#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the viewer and starts it beside our texture.
set -euo pipefail
cd "$(dirname "$0")"
export BUILD_DIR=${BUILD_DIR:-build-release} GLSHAPES_COMMAND=${GLSHAPES_COMMAND:-$0}
./scripts/build-release.sh

# The viewer reads texture4.bmp from its current directory.
cd assets
exec "../$BUILD_DIR/glshapes"
