#!/usr/bin/env bash
# The nine keys on the real window, sent as key presses and checked on
# screen: shapes, lighting, distance, turning, auto-repeat and Escape.
source "$(dirname "$0")/lib.sh"

start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/"
start_viewer "$HERE"

# Takes a screenshot after a short settle and echoes its path.
snap() {
  local file
  file=$(mktemp -p "$E2E_TMP" snap-XXXXXX.png)
  sleep "${1:-0.4}"
  shoot "$WID" "$file"
  echo "$file"
}
same() { [[ $(pixel_difference "$1" "$2") -eq 0 ]]; }

# F2 steps through the six shapes and back to the cube.
CUBE=$(snap)
PREVIOUS=$CUBE
SHAPES=("$CUBE")
for SHAPE in 1 2 3 4 5; do
  keys F2
  NOW=$(snap)
  ! same "$PREVIOUS" "$NOW" || fail "shape $SHAPE looks like shape $((SHAPE - 1))"
  # The pulsing cone and the sweeping disk move on their own; the others
  # stand still without a turn.
  LATER=$(snap 0.3)
  if ((SHAPE >= 4)); then
    ! same "$NOW" "$LATER" || fail "shape $SHAPE stands still"
  else
    same "$NOW" "$LATER" || fail "shape $SHAPE moves without a turn"
  fi
  SHAPES+=("$NOW")
  PREVIOUS=$LATER
done
pass "F2 shows six different pictures; only the cone and the disk animate"

keys F2
BACK=$(snap)
same "$CUBE" "$BACK" || fail "after six F2 the picture is not the first cube ($(pixel_difference "$CUBE" "$BACK") pixels differ)"
pass "six F2 return to the cube"

# F1 lights the scene: the sphere shades.
keys F2 F2 F2
UNLIT=$(snap)
keys F1
LIT=$(snap)
! same "$UNLIT" "$LIT" || fail "F1 changed nothing"
keys F1
UNLIT_AGAIN=$(snap)
same "$UNLIT" "$UNLIT_AGAIN" || fail "F1 twice did not switch lighting off"
keys F2 F2 F2
pass "F1 switches lighting on and off"

# Page Up brings the cube nearer (bigger), Page Down moves it away.
face_width() { read -r W _ <<<"$(content_box "$1")"; echo "$W"; }
START_W=$(face_width "$(snap)")
keys Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior
NEAR_W=$(face_width "$(snap)")
keys Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next
FAR_W=$(face_width "$(snap)")
((NEAR_W > START_W + 30 && FAR_W < START_W - 30)) || fail "face widths: start $START_W, nearer $NEAR_W, farther $FAR_W"
keys Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior
BACK_W=$(face_width "$(snap)")
((BACK_W - START_W <= 1 && START_W - BACK_W <= 1)) || fail "back at the start the face is $BACK_W, was $START_W"
pass "Page Up/Down: $START_W px, nearer $NEAR_W px, farther $FAR_W px"

# An arrow starts a turn; the opposite one stops it.
for PAIR in "Right Left" "Up Down"; do
  read -r START STOP <<<"$PAIR"
  keys "$START"
  A=$(snap 0.2)
  B=$(snap 0.3)
  ! same "$A" "$B" || fail "$START did not start a turn"
  keys "$STOP"
  A=$(snap 0.2)
  B=$(snap 0.3)
  same "$A" "$B" || fail "$STOP did not stop the turn"
done
pass "arrows start and stop turning"

# Holding a key repeats it: a held Page Down moves the cube much farther
# than one press does.
keys Next
ONE_W=$(face_width "$(snap)")
keys Prior
xdotool keydown Next
sleep 1.5
xdotool keyup Next
HELD_W=$(face_width "$(snap)")
((HELD_W < ONE_W - 40)) || fail "held Page Down: face $HELD_W px, one press $ONE_W px"
pass "held Page Down repeats: $HELD_W px against $ONE_W px"

# Holding F2 steps on through the shapes by itself: the shown shape is the
# cube, standing still, so without repeats the picture would stay the
# cylinder's, which stands still too.
[[ $(focused_window) == "$WID" ]] || xdotool windowactivate --sync "$WID"
xdotool keydown F2
sleep 0.9  # past the repeat delay
HELD=()
for I in 1 2 3 4; do HELD+=("$(snap 0.15)"); done
xdotool keyup F2
DISTINCT=$(md5sum "${HELD[@]}" | awk '{print $1}' | sort -u | wc -l)
((DISTINCT >= 2)) || fail "held F2: the picture did not change while the key was held"
pass "held F2 repeats: $DISTINCT different pictures in 4"

# Escape ends the program with status 0.
keys Escape
wait_viewer_exit 10
[[ $VIEWER_STATUS == 0 ]] || fail "Escape: exit status $VIEWER_STATUS"
pass "Escape: exit 0"
