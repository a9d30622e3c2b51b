#!/usr/bin/env bash
# Remakes docs/screenshots/: the real viewer under Xvfb, one picture of each
# shape, and a row of all six for the README.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
./scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DGLSHAPES_TESTS=OFF -DGLSHAPES_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target glshapes
GLSHAPES="$ROOT/build-release/glshapes"
source "$ROOT/tests/e2e/lib.sh"

OUT="$ROOT/docs/screenshots"
mkdir -p "$OUT"
start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ROOT/assets/texture4.bmp" "$HERE/"
start_viewer "$HERE"

# A slight turn about both axes shows the shapes' depth; the turn stops
# again before each picture.
turn() {
  keys Down Right
  sleep 0.35
  keys Up Left
  sleep 0.2
}

for SHAPE in 0 1 2 3 4 5; do
  turn
  # The sweeping disk starts from a sliver; let it open up.
  if ((SHAPE == 5)); then sleep 0.8; fi
  shoot "$WID" "$E2E_TMP/shape-$SHAPE.png"
  convert "$E2E_TMP/shape-$SHAPE.png" -resize 320x "$OUT/shape-$SHAPE.png"
  keys F2
done
keys Escape
wait_viewer_exit 10
convert "$OUT"/shape-{0,1,2,3,4,5}.png -resize 200x +append "$OUT/shapes.png"
echo "wrote $OUT"
