#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes assets/icons/: the real viewer's turned cube under Xvfb, cut out
# of its black background, at the usual hicolor sizes but the smallest,
# which is drawn for its size; and the Windows icon made of them.
set -euo pipefail
source "$(dirname "$0")/viewer-session.sh"
# Turn the cube a little about both axes to show three faces, then stop it;
# the angle is what the frames drawn between the presses make.
timeout 20 xdotool windowactivate --sync "$WID"
xdotool key --delay 150 Up Left Down Right
sleep 0.3
shoot "$WID" "$E2E_TMP/cube.png"
keys Escape
wait_viewer_exit 10

read -r W H X Y <<<"$(content_box "$E2E_TMP/cube.png")"
SIDE=$((W > H ? W : H))
convert "$E2E_TMP/cube.png" -crop "${W}x${H}+${X}+${Y}" +repage -background black -gravity center \
  -extent "${SIDE}x${SIDE}" -fuzz 4% -transparent black "$E2E_TMP/icon.png"
for SIZE in 22 24 32 48 64 128 256; do
  mkdir -p "assets/icons/hicolor/${SIZE}x${SIZE}/apps"
  convert "$E2E_TMP/icon.png" -resize "${SIZE}x${SIZE}" -strip "assets/icons/hicolor/${SIZE}x${SIZE}/apps/glshapes.png"
done
/usr/bin/python3 "$(dirname "$0")/make_icon16.py" assets/icons/hicolor/16x16/apps/glshapes.png
# The Windows program's icon, every size in one file.
convert $(for SIZE in 16 24 32 48 64 128 256; do echo "assets/icons/hicolor/${SIZE}x${SIZE}/apps/glshapes.png"; done) \
  assets/glshapes.ico
echo "wrote assets/icons and assets/glshapes.ico"
