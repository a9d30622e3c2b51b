#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The nine keys on the real window, sent as key presses and checked on
# screen: shapes, lighting, distance, turning, auto-repeat and Escape.
# Every check waits for the picture it expects, with a generous deadline,
# so that a loaded machine only makes it slower.
source "$(dirname "$0")/lib.sh"

start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/"
start_viewer "$HERE"
timeout 20 xdotool windowactivate --sync "$WID"

# The first picture: the cube, standing still.
CUBE=$(wait_picture stands_still "the first picture does not stand still" 0.3)

# F2 steps through the six shapes and back to the cube. The pulsing cone
# and the sweeping disk move on their own; the others stand still.
PREVIOUS=$CUBE
for SHAPE in 1 2 3 4 5; do
  keys F2
  NOW=$(wait_picture_change "$PREVIOUS" "shape $SHAPE never replaced shape $((SHAPE - 1))")
  if ((SHAPE >= 4)); then
    PREVIOUS=$(wait_picture_change "$NOW" "shape $SHAPE stands still")
  else
    stands_still "$NOW" 0.3 || fail "shape $SHAPE moves without a turn"
    PREVIOUS=$NOW
  fi
done
pass "F2 shows six different pictures; only the cone and the disk animate"

keys F2
wait_picture is_same "after six F2 the picture never became the first cube" "$CUBE" >/dev/null
pass "six F2 return to the cube"

# F1 lights the scene: the sphere shades.
keys F2 F2 F2
UNLIT=$(wait_picture stands_still "the sphere does not stand still" 0.3)
same "$UNLIT" "$CUBE" && fail "three F2 left the cube"
keys F1
LIT=$(wait_picture_change "$UNLIT" "F1 changed nothing")
keys F1
wait_picture is_same "F1 twice did not switch lighting off" "$UNLIT" >/dev/null
keys F2 F2 F2
wait_picture is_same "three more F2 did not come back to the cube" "$CUBE" >/dev/null
pass "F1 switches lighting on and off"

# Page Up brings the cube nearer (bigger), Page Down moves it away.
START_W=$(face_width "$CUBE")
keys Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior
NEAR_W=$(face_width "$(wait_picture wider_than "ten Page Up did not bring the cube nearer" $((START_W + 30)))")
keys Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next Next
FAR_W=$(face_width "$(wait_picture narrower_than "twenty Page Down did not move it away" $((START_W - 30)))")
keys Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior
wait_picture width_near "ten Page Up did not bring it back to $START_W px" "$START_W" >/dev/null
pass "Page Up/Down: $START_W px, nearer $NEAR_W px, farther $FAR_W px"

# The keypad with NumLock off (the X server's start): its arrows and Page
# Up/Down act as the grey keys do. With NumLock on the same keys are digits,
# which do nothing.
keys KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior
wait_picture wider_than "ten keypad Page Up did not bring the cube nearer" $((START_W + 30)) >/dev/null
keys KP_Next KP_Next KP_Next KP_Next KP_Next KP_Next KP_Next KP_Next KP_Next KP_Next
wait_picture width_near "ten keypad Page Down did not move it back to $START_W px (it is $(face_width "$(snap)") px)" "$START_W" >/dev/null
for PAIR in "KP_Right KP_Left" "KP_Up KP_Down"; do
  read -r START STOP <<<"$PAIR"
  BEFORE=$(snap)
  keys "$START"
  wait_picture_change "$BEFORE" "$START did not start a turn" >/dev/null
  keys "$STOP"
  wait_picture stands_still "$STOP did not stop the turn" 0.3 >/dev/null
done
keys Num_Lock
BEFORE=$(wait_picture stands_still "the cube does not stand still" 0.3)
keys KP_Prior KP_Prior KP_Prior KP_Right KP_Up
stands_still "$BEFORE" 1 || fail "with NumLock on the keypad's 9, 6 and 8 acted"
keys Num_Lock
pass "the keypad: with NumLock off its arrows and Page Up/Down act, with it on they do nothing"

# An arrow starts a turn; the opposite one stops it.
turn_and_stop Right Left
turn_and_stop Up Down
pass "arrows start and stop turning"

# Holding a key repeats it: a held Page Down moves the cube on until it is
# much farther than one press puts it.
keys Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior
wait_picture wider_than "Page Up did not bring the cube nearer" $((START_W + 30)) >/dev/null
BEFORE_W=$(face_width "$(snap)")
keys Next
ONE_W=$(face_width "$(wait_picture narrower_than "Page Down did not move the cube" "$BEFORE_W")")
xdotool keydown Next
HELD_W=$(face_width "$(wait_picture narrower_than "held Page Down did not repeat (one press: $ONE_W px)" $((ONE_W - 40)))")
xdotool keyup Next
pass "held Page Down repeats: $HELD_W px against $ONE_W px for one press"

# Holding F2 steps on through the shapes by itself: the cube stands still
# and so does the cylinder after it, so a second change can only come from
# a repeat.
[[ $(focused_window) == "$WID" ]] || timeout 20 xdotool windowactivate --sync "$WID"
BEFORE=$(wait_picture stands_still "the cube does not stand still" 0.3)
xdotool keydown F2
FIRST=$(wait_picture_change "$BEFORE" "held F2: the picture never changed")
wait_picture_change "$FIRST" "held F2: the picture changed once and never again" >/dev/null
xdotool keyup F2
pass "held F2 repeats"

# Escape ends the program with status 0.
keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "Escape: exit status $VIEWER_STATUS"
pass "Escape: exit 0"
