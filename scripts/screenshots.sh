#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes docs/screenshots/: the real viewer under Xvfb, one picture of each
# shape, and a row of all six for the README.
set -euo pipefail
source "$(dirname "$0")/viewer-session.sh"

OUT="$ROOT/docs/screenshots"
mkdir -p "$OUT"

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
