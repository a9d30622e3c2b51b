#!/usr/bin/env bash
# Remakes assets/icons/: the real viewer's turned cube under Xvfb, cut out
# of its black background, at the usual hicolor sizes.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
./scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DGLSHAPES_TESTS=OFF -DGLSHAPES_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target glshapes
GLSHAPES="$ROOT/build-release/glshapes"
source "$ROOT/tests/e2e/lib.sh"

start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ROOT/assets/texture4.bmp" "$HERE/"
start_viewer "$HERE"
# Turn the cube a little about both axes to show three faces, then stop it;
# the angle is what the frames drawn between the presses make.
xdotool windowactivate --sync "$WID"
xdotool key --delay 150 Up Left Down Right
sleep 0.3
shoot "$WID" "$E2E_TMP/cube.png"
keys Escape
wait_viewer_exit 10

read -r W H X Y <<<"$(content_box "$E2E_TMP/cube.png")"
SIDE=$((W > H ? W : H))
convert "$E2E_TMP/cube.png" -crop "${W}x${H}+${X}+${Y}" +repage -background black -gravity center \
  -extent "${SIDE}x${SIDE}" -fuzz 4% -transparent black "$E2E_TMP/icon.png"
for SIZE in 16 22 24 32 48 64 128 256; do
  mkdir -p "assets/icons/hicolor/${SIZE}x${SIZE}/apps"
  convert "$E2E_TMP/icon.png" -resize "${SIZE}x${SIZE}" -strip "assets/icons/hicolor/${SIZE}x${SIZE}/apps/glshapes.png"
done
echo "wrote assets/icons"
