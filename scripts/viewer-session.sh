# SPDX-License-Identifier: MIT
# Sourced by the scripts that take pictures of the real viewer: builds it in
# Release and starts it under Xvfb with openbox, in a folder holding our
# texture. Leaves ROOT, GLSHAPES, WID and VIEWER_PID set and the helpers of
# tests/e2e/lib.sh and scripts/desktop.sh at hand; everything started ends
# with the script.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
./scripts/install-deps.sh test
BUILD_DIR=build-release ./scripts/build-release.sh
GLSHAPES="$ROOT/build-release/glshapes"
source "$ROOT/tests/e2e/lib.sh"
source "$ROOT/scripts/desktop.sh"
start_x
VIEWER_FOLDER=$(mktemp -d -p "$E2E_TMP")
cp "$ROOT/assets/texture4.bmp" "$VIEWER_FOLDER/"
start_viewer "$VIEWER_FOLDER"
