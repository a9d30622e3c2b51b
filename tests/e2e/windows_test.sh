#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program under wine, on an X server with openbox: its window
# at the stored geometry, the pictures of the still shapes, lit and unlit,
# against the Linux build's in the same server, the nine keys and a held
# one, no CPU while another window is active or it is minimised, Escape and
# the close box, the notice for a missing or bad texture, the texture beside
# the executable in a folder named beyond ASCII, and the command line.
# WINDOWS_VIEWER is the program, LINUX_VIEWER the Linux build's viewer,
# WINE_PREFIX the prefix to run in.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine_lib.sh"

start_wine
start_x

# The program alone in a folder, without a texture beside it.
BIN=$(mktemp -d -p "$E2E_TMP")
cp "$WINDOWS_VIEWER" "$BIN/glshapes.exe"
GLSHAPES=$BIN/glshapes.exe
GLSHAPES_WRAPPER=wine
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/"

# The command line, answered on standard output and error as on Linux, in
# lines that end as Windows' text does, CR LF.
OUT=$(cd "$HERE" && wine "$GLSHAPES" --version 2>&1) || fail "--version: exit status $?"
[[ $(head -1 <<<"$OUT") == *$'\r' ]] || fail "--version: its lines do not end in CR LF"
OUT=${OUT//$'\r'/}
[[ $(head -1 <<<"$OUT") == "glshapes $(sed -n 's/^project(glshapes VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")" ]] ||
  fail "--version printed: $OUT"
STATUS=0
ERR=$(cd "$HERE" && wine "$GLSHAPES" --bogus 2>&1 >/dev/null) || STATUS=$?
ERR=${ERR//$'\r'/}
[[ $STATUS == 2 && $(head -1 <<<"$ERR") == "glshapes: unknown option '--bogus'" ]] ||
  fail "--bogus: status $STATUS, standard error: $(head -2 <<<"$ERR")"
pass "--version prints '$(head -1 <<<"$OUT")'; --bogus: status 2 and the usage"

# The window: the stored outer rectangle, 648 x 507 at (110, 46), around a
# 640 x 480 client area. Windows' frame has equal sides and bottom, so the
# client area lies 4 px in from the left and 23 px down from the top.
launch_viewer "$HERE"
WID=$(find_window 60 --pid "$VIEWER_PID") || fail "no window appeared"
SIDE=$(((648 - 640) / 2)) TOP=$((507 - 480 - (648 - 640) / 2))
client_is() { [[ $(client_geometry "$WID") == "$1" ]]; }
wait_for 10 client_is "$((110 + SIDE)) $((46 + TOP)) 640 480" ||
  fail "the client area is at $(client_geometry "$WID"), not $((110 + SIDE)) $((46 + TOP)) 640 480"
pass "window: client area $(client_geometry "$WID"), the outer rectangle 648x507 at (110, 46)"
timeout 20 xdotool windowactivate --sync "$WID"

# Drawing while active; nothing while another window is, or while it is
# minimised; drawing again once it is the active window again.
BUSY=$(wait_busy 50) || fail "the program did not draw while active"
open_other_window
timeout 20 xdotool windowactivate --sync "$OTHER"
IDLE=$(quiet_ticks 2)
((IDLE <= 1)) || fail "$IDLE CPU ticks in 2 s while another window was active"
timeout 20 xdotool windowactivate --sync "$WID"
wait_busy 50 >/dev/null || fail "no frames after it was activated again"
xdotool windowminimize --sync "$WID"
MINIMISED=$(quiet_ticks 2)
((MINIMISED <= 1)) || fail "$MINIMISED CPU ticks in 2 s while minimised"
wmctrl -i -a "$WID"
wait_busy 50 >/dev/null || fail "no frames after it was restored"
pass "drawing at $BUSY ticks a second; $IDLE ticks in 2 s with another window active, $MINIMISED minimised"
timeout 20 xdotool windowactivate --sync "$WID"

# The still shapes (cube, cylinder, disk, sphere), unlit then lit: F2 steps
# on, F1 switches lighting; the cone and the partial disk animate, and
# their pictures differ from frame to frame. Sets PICTURES to the still
# ones' paths. Runs in this shell, so that a failure ends the test.
shape_pictures() {
  local lit shape picture
  PICTURES=()
  picture=$(wait_picture stands_still "the first picture does not stand still" 0.3)
  for lit in 0 1; do
    for shape in 0 1 2 3 4 5; do
      if ((shape < 4)); then
        picture=$(wait_picture stands_still "shape $shape does not stand still" 0.3)
        PICTURES+=("$picture")
      else
        picture=$(wait_picture_change "$(snap)" "shape $shape does not animate")
      fi
      keys F2
      picture=$(wait_picture_change "$picture" "F2 left shape $shape")
    done
    picture=$(wait_picture stands_still "the cube does not stand still" 0.3)
    keys F1
    picture=$(wait_picture_change "$picture" "F1 changed nothing")
  done
  keys F1
}
shape_pictures
WINDOWS_PICTURES=("${PICTURES[@]}")
((${#WINDOWS_PICTURES[@]} == 8)) || fail "${#WINDOWS_PICTURES[@]} pictures of the still shapes, not 8"

# The nine keys: Page Up and Down bring the cube nearer and move it away,
# the arrows start and stop turns, a held Page Down repeats.
CUBE=$(wait_picture stands_still "the cube does not stand still" 0.3)
START_W=$(face_width "$CUBE")
keys Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior
NEAR_W=$(face_width "$(wait_picture wider_than "ten Page Up did not bring the cube nearer" $((START_W + 30)))")
keys Next Next Next Next Next Next Next Next Next Next
wait_picture width_near "ten Page Down did not move it back to $START_W px" "$START_W" >/dev/null
ONE_W=$(face_width "$(keys Next; wait_picture narrower_than "Page Down did not move the cube" "$START_W")")
xdotool keydown Next
HELD_W=$(face_width "$(wait_picture narrower_than "held Page Down did not repeat (one press: $ONE_W px)" $((ONE_W - 40)))")
xdotool keyup Next
turn_and_stop Right Left
turn_and_stop Left Right
turn_and_stop Up Down
turn_and_stop Down Up
pass "Page Up/Down: $START_W px, nearer $NEAR_W px; one Page Down $ONE_W px, held $HELD_W px; the four arrows turn and stop; F1, F2 step through 12 pictures"
keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "Escape: exit status $VIEWER_STATUS"
pass "Escape: exit 0"

# The same still pictures from the Linux build, in the same server and at
# the same client size (openbox's thinner frame leaves its window 646 x 482
# of the same outer size): the same Mesa draws both.
client_size_is() { [[ $(client_geometry "$WID" | cut -d' ' -f3-) == "$1 $2" ]]; }
if [[ -n ${LINUX_VIEWER:-} ]]; then
  GLSHAPES=$LINUX_VIEWER GLSHAPES_WRAPPER="" start_viewer "$HERE"
  xdotool windowsize "$WID" 640 480
  wait_for 10 client_size_is 640 480 || fail "the Linux window stays $(client_geometry "$WID")"
  timeout 20 xdotool windowactivate --sync "$WID"
  shape_pictures
  LINUX_PICTURES=("${PICTURES[@]}")
  # The cube's corners are the program's own; the quadrics' come from each
  # system's GLU and maths library, which may round a vertex apart: a
  # pixel may differ by a level or two of a channel, never more.
  NAMES=(cube cylinder disk sphere "lit cube" "lit cylinder" "lit disk" "lit sphere")
  SUMMARY=()
  for I in "${!NAMES[@]}"; do
    AT_ALL=$(pixel_difference "${WINDOWS_PICTURES[I]}" "${LINUX_PICTURES[I]}")
    BEYOND=$({ compare -metric AE -fuzz 1% "${WINDOWS_PICTURES[I]}" "${LINUX_PICTURES[I]}" null: 2>&1 || true; } | awk '{printf "%d", $1}')
    [[ $BEYOND == 0 ]] || fail "${NAMES[I]}: $BEYOND pixels differ by more than 1% from the Linux build's picture (${WINDOWS_PICTURES[I]}, ${LINUX_PICTURES[I]})"
    SUMMARY+=("${NAMES[I]} $AT_ALL")
  done
  keys Escape
  wait_viewer_exit 20
  pass "the 8 still pictures, unlit and lit, are the Linux build's within 1% a pixel; pixels differing at all: $(IFS=,; echo "${SUMMARY[*]}")"
  GLSHAPES=$BIN/glshapes.exe
fi

# The close box ends it with status 0.
launch_viewer "$HERE"
WID=$(find_window 60 --pid "$VIEWER_PID") || fail "no window appeared"
wait_for 20 sh -c "wmctrl -l | grep -qi '^$(printf '0x%08x' "$WID")'" || fail "the window manager never listed the window"
wmctrl -i -c "$WID"
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "the close box: exit status $VIEWER_STATUS"
pass "the close box: exit 0"

# A missing texture, then a bad one: the notice, captioned with the
# program's title; after it the white cube, and the program goes on.
# Standard error says which files were tried and why.
untextured() {
  local folder=$1 why=$2
  launch_viewer "$folder"
  answer_box Glshapes
  WID=$(find_window 20 --pid "$VIEWER_PID") || fail "$why: no window after the notice"
  timeout 20 xdotool windowactivate --sync "$WID"
  wait_for 20 white_face || fail "$why: the face is ${BW}x$BH and $WHITE% white"
  wait_busy 20 >/dev/null || fail "$why: the program does not go on drawing"
  keys Escape
  wait_viewer_exit 20
  [[ $VIEWER_STATUS == 0 ]] || fail "$why: exit status $VIEWER_STATUS"
}
EMPTY=$(mktemp -d -p "$E2E_TMP")
untextured "$EMPTY" "no texture"
ERR=$(tr -d '\r' <"$E2E_TMP/viewer.err")
[[ $ERR == "glshapes: cannot load the texture: texture4.bmp: No such file or directory; "*'\texture4.bmp: No such file or directory' ]] ||
  fail "no texture: standard error: $ERR"
pass "no texture: the notice, then a white cube; $ERR"
BAD=$(mktemp -d -p "$E2E_TMP")
head -c 5000 "$ASSETS/texture4.bmp" >"$BAD/texture4.bmp"
untextured "$BAD" "a cut texture"
ERR=$(tr -d '\r' <"$E2E_TMP/viewer.err")
[[ $ERR == "glshapes: cannot load the texture: texture4.bmp: truncated pixel data" ]] || fail "a cut texture: standard error: $ERR"
pass "a cut texture: the notice, then a white cube; $ERR"

# Where the current folder has no texture, the one beside the executable,
# in a folder whose name has a space and letters beyond ASCII.
FAR=$(mktemp -d -p "$E2E_TMP")/"Dossier été ü"
mkdir -p "$FAR"
cp "$WINDOWS_VIEWER" "$FAR/glshapes.exe"
cp "$ASSETS/texture4.bmp" "$FAR/"
GLSHAPES=$FAR/glshapes.exe runs_textured "$EMPTY" "beside the executable in '$FAR'"
pass "the texture beside the executable in '${FAR##*/}', started in a folder without one"
