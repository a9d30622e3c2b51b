#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The texture as a user sees it: our texture on the cube the right way
# round, and without a texture file the notice, then a plain white cube.
source "$(dirname "$0")/lib.sh"

start_x

# With our texture: the first picture is the textured cube. The texture is
# the image mirrored about its diagonal, so the image's top-right ring shows
# in the face's top-left quarter, its top-left arrow in the bottom-left one,
# and the right half holds only coloured tiles.
WITH=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$WITH/"
start_viewer "$WITH"
wait_for 20 textured_face || fail "face is ${BW}x$BH with $COLOURS colours: not textured"
HALF_W=$((BW / 2)) HALF_H=$((BH / 2))
crop "$E2E_TMP/textured.png" "$E2E_TMP/q-top-left.png" $HALF_W $HALF_H "$BX" "$BY"
crop "$E2E_TMP/textured.png" "$E2E_TMP/q-bottom-left.png" $HALF_W $HALF_H "$BX" $((BY + HALF_H))
crop "$E2E_TMP/textured.png" "$E2E_TMP/q-right.png" $HALF_W "$BH" $((BX + HALF_W)) "$BY"
TL=$(white_percent "$E2E_TMP/q-top-left.png")
BL=$(white_percent "$E2E_TMP/q-bottom-left.png")
RIGHT=$(white_percent "$E2E_TMP/q-right.png")
[[ $TL -ge 1 && $BL -ge 1 && $RIGHT -eq 0 ]] || fail "white marks: top-left $TL%, bottom-left $BL%, right $RIGHT%"
pass "textured cube, $COLOURS colours, marks where the mirrored texture puts them"
keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "Escape: exit status $VIEWER_STATUS"
pass "Escape: exit 0"

# Without a texture file: the notice comes first, before the window shows.
WITHOUT=$(mktemp -d -p "$E2E_TMP")
launch_viewer "$WITHOUT"
wait_for 15 has_window_titled Glshapes || fail "no notice captioned Glshapes"
BOX=$(window_titled Glshapes)
import -window "$BOX" "$E2E_TMP/notice.png"
[[ -z $(xdotool search --onlyvisible --pid "$VIEWER_PID" 2>/dev/null) ]] || fail "the window showed before the notice was answered"
pass "notice captioned Glshapes"
answer_box Glshapes
WID=$(find_window 20 --pid "$VIEWER_PID") || fail "no window after the notice"
timeout 20 xdotool windowactivate --sync "$WID"
wait_for 20 white_face || fail "the untextured face is ${BW}x$BH and $WHITE% white"
# A second notice would have come before the first frame.
[[ -z $(window_titled Glshapes) ]] || fail "a second notice came"
pass "plain white cube, ${BW}x$BH"
keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "Escape: exit status $VIEWER_STATUS"
ERR=$(cat "$E2E_TMP/viewer.err")
[[ $(wc -l <<<"$ERR") -eq 1 && $ERR == "glshapes: cannot load the texture: texture4.bmp: No such file or directory; "*"/share/glshapes/texture4.bmp: No such file or directory" ]] ||
  fail "standard error: $ERR"
pass "Escape: exit 0; standard error: $ERR"

# Each kind of bad texture: one line on standard error that says which
# file and why, beside the notice; and while the notice is up, SIGINT and
# SIGTERM end the viewer at once with status 0, and the notice with it.
BAD=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$BAD/good.bmp"
SIGNALS=(TERM INT)
RUN=0
for KIND in "not a BMP" "truncated" "a directory" "unreadable"; do
  FOLDER=$(mktemp -d -p "$BAD")
  case $KIND in
    "not a BMP") printf 'GIF89a' >"$FOLDER/texture4.bmp"; WHY="texture4.bmp: not a BMP file" ;;
    "truncated") head -c 5000 "$BAD/good.bmp" >"$FOLDER/texture4.bmp"; WHY="texture4.bmp: truncated pixel data" ;;
    "a directory") mkdir "$FOLDER/texture4.bmp"; WHY="texture4.bmp: not a regular file" ;;
    "unreadable") ln -s /nonexistent/texture4.bmp "$FOLDER/texture4.bmp"; WHY="texture4.bmp: No such file or directory; " ;;
  esac
  launch_viewer "$FOLDER"
  wait_for 20 has_window_titled Glshapes || fail "$KIND: no notice"
  ERR=$(cat "$E2E_TMP/viewer.err")
  [[ $(wc -l <<<"$ERR") -eq 1 && $ERR == "glshapes: cannot load the texture: $WHY"* ]] || fail "$KIND: standard error: $ERR"
  HELPERS=$(pgrep -P "$VIEWER_PID" || true)
  [[ -n $HELPERS ]] || fail "$KIND: the notice has no helper process to watch"
  SIGNAL=${SIGNALS[RUN++ % 2]}
  kill -s "$SIGNAL" "$VIEWER_PID"
  wait_viewer_exit 5
  [[ $VIEWER_STATUS == 0 ]] || fail "$KIND: SIG$SIGNAL with the notice up gave status $VIEWER_STATUS"
  for HELPER in $HELPERS; do
    wait_for 5 has_ended "$HELPER" || fail "$KIND: the notice's helper $HELPER outlived the viewer"
  done
  wait_for 5 sh -c "! wmctrl -l | grep -q ' Glshapes\$'" || fail "$KIND: the notice stayed up"
  pass "$KIND: $ERR; SIG$SIGNAL with the notice up: status 0, the notice gone"
done
