#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The viewer natively on sway, a wlroots compositor, headless: the window
# fills the output, matched to its desktop entry by its app id, and no
# picture it draws is of the outer size; the
# textured cube is centred at 0.6036 of the height; the keys act, the
# keypad's too; another client's focus stops the frames, and each frame
# after a resize has the new size; frames are paced by the output's
# refresh; Escape ends it with status 0; a connection handed over in
# WAYLAND_SOCKET is taken; and at scale 2 the picture has the output's own
# pixels, sharp, not doubled. Frames and their sizes come from the viewer's
# probe.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
source "$(dirname "$0")/sway_lib.sh"

WITH=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$WITH/"

# The window's area of an output shot into $2 (from $1).
window_shot() {
  local w h x y
  read -r w h x y <<<"$(sway_window)"
  crop "$1" "$2" $((w * SCALE)) $((h * SCALE)) $((x * SCALE)) $((y * SCALE))
}
snap() {
  local f
  f=$(mktemp -p "$E2E_TMP" snap-XXXXXX.png)
  sway_shot "$E2E_TMP/output.png"
  window_shot "$E2E_TMP/output.png" "$f"
  echo "$f"
}
changed_from() { local f; f=$(snap); [[ $(pixel_difference "$1" "$f") -ne 0 ]]; }

# The textured cube in the window: a centred square face of 0.6036 of the
# window's height in pixels, in many colours.
cube_ok() {
  local shot w h
  shot=$(snap)
  read -r w h <<<"$(identify -format '%w %h' "$shot")"
  read -r BW BH BX BY <<<"$(content_box "$shot")"
  local expected=$((h * 6036 / 10000))
  ((BW - expected <= 3 && expected - BW <= 3 && BH - BW <= 2 && BW - BH <= 2)) &&
    ((BX + BW / 2 - w / 2 <= 2 && w / 2 - BX - BW / 2 <= 2)) && (($(colour_count "$shot") > 200))
}

SCALE=1
start_sway
launch_sway_viewer "$WITH"
wait_for 20 has_sway_window || fail "no viewer window on sway"
read -r W H X Y <<<"$(sway_window)"
[[ "$W $H $X $Y" == "1024 768 0 0" ]] || fail "the window is ${W}x$H at $X,$Y, not the whole 1024x768 output"
wait_for 20 sway_viewer_focused || fail "the window never had the focus"
BUSY=$(wait_busy 20) || fail "no frames while focused"
wait_for 20 cube_ok || fail "the cube: face ${BW}x$BH at $BX,$BY"
SIZES=$(drawn_sizes | sort | uniq -c | awk '{printf "%s%s %s x%s", sep, $2, $3, $1; sep=", "}')
drawn_sizes | grep -q ' 648x507$' && fail "a picture of the outer size, 648x507, was drawn: $SIZES"
[[ $(drawn_sizes | head -1) == "paint 640x480" ]] || fail "the first picture is not a paint at 640x480: $SIZES"
APP_ID=$(swaymsg -t get_tree | jq -r --argjson pid "$VIEWER_PID" '.. | objects | select(.pid? == $pid) | .app_id' | head -1)
[[ $APP_ID == org.glshapes.glshapes ]] || fail "the app id: '$APP_ID'"
pass "the window fills the output, focused, $BUSY frames/s, a centred ${BW}px face, app id $APP_ID; pictures drawn: $SIZES"

# Another client takes the focus and half the output: no frames, no CPU;
# each frame after the resizes has the new size. Focus back: frames again.
env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME" weston-flower >"$E2E_TMP/flower.log" 2>&1 &
FLOWER_PID=$!
E2E_PIDS+=($FLOWER_PID)
viewer_unfocused() { ! sway_viewer_focused; }
wait_for 20 viewer_unfocused ||
  fail "weston-flower did not take the focus"
IDLE=$(quiet_ticks 2)
((IDLE <= 1)) || fail "$IDLE ticks in 2 s while weston-flower had the focus"
read -r W H _ <<<"$(sway_window)"
swaymsg "[pid=$VIEWER_PID] focus" >/dev/null
BUSY=$(wait_busy 20) || fail "no frames once focused again"
wait_for 20 cube_ok || fail "the cube in the ${W}x$H half: face ${BW}x$BH at $BX,$BY"
stop_process "$FLOWER_PID" weston-flower
output_wide() { local w; read -r w _ <<<"$(sway_window)"; [[ $w == 1024 ]]; }
wait_for 20 output_wide ||
  fail "the window did not take the whole output back"
wait_for 20 cube_ok || fail "the cube, the whole output again: face ${BW}x$BH at $BX,$BY"
# The frames' sizes, in runs: the whole output, then the half once the
# focus came back, then the whole output again, and nothing else.
RUNS_SEEN=$(drawn_sizes | awk '$1 == "swap" && $2 != last { print $2; last = $2 }' | sed -n '/^1024x768$/,$p' | tr '\n' ' ')
[[ $RUNS_SEEN == "1024x768 ${W}x$H 1024x768 " ]] || fail "frames drawn at ${RUNS_SEEN}not the whole output, the ${W}x$H half and the whole again"
pass "another client focused: $IDLE ticks in 2 s; in the ${W}x$H half and back, frames at ${RUNS_SEEN}the cube centred"

# The keys, typed by a virtual keyboard.
CUBE=$(snap)
sway_keys Prior Prior Prior Prior Prior
wider() { read -r NW _ <<<"$(content_box "$(snap)")"; ((NW > BW + 20)); }
wait_for 20 wider || fail "Page Up did not bring the cube nearer"
sway_keys KP_Next KP_Next KP_Next KP_Next KP_Next
wait_for 20 cube_ok || { grep "wl_keyboard\|modifiers" $E2E_TMP/viewer.err | tail -40 | cut -c1-100 >&2; fail "the keypad's Page Down did not move it back: face ${BW}x$BH"; }
sway_keys F2
wait_for 20 changed_from "$CUBE" || fail "F2 did not change the shape"
sway_keys F2 F2
SPHERE=$(snap)
sway_keys F1
wait_for 20 changed_from "$SPHERE" || fail "F1 did not light the sphere"
sway_keys F1 F2 F2 F2
wait_for 20 cube_ok || fail "F1 and three F2 did not come back to the unlit cube"
STILL=$(snap)
sway_keys Right
wait_for 20 changed_from "$STILL" || fail "Right did not start a turn"
sway_keys Left
pass "Page Up, the keypad's Page Down, F2, F1 and the arrows act"

# Paced by the output's refresh (60 Hz): about 60 frames a second, not as
# many as it can draw.
FIRST=$(frames_swapped)
sleep 2  # only time will do: a rate is frames counted over a span of time
FRAMES=$((($(frames_swapped) - FIRST) / 2))
((FRAMES >= 20 && FRAMES <= 75)) || fail "$FRAMES frames a second at a refresh of 60 Hz"
pass "paced by the output: $FRAMES frames a second"

sway_keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "Escape: exit status $VIEWER_STATUS"
pass "Escape: status 0"

# A connection handed over in WAYLAND_SOCKET, with WAYLAND_DISPLAY unset.
add_keyboard
(cd "$WITH" && exec env -u DISPLAY ${GLSHAPES_WRAPPER:-} "$HAND_OVER" "$WAYLAND_SOCKET_NAME" "$GLSHAPES") \
  >"$E2E_TMP/viewer.out" 2>"$E2E_TMP/viewer.err" &
VIEWER_PID=$!
wait_for 20 has_sway_window || fail "WAYLAND_SOCKET: no window; standard error: $(cat "$E2E_TMP/viewer.err")"
wait_for 20 cube_ok || fail "WAYLAND_SOCKET: the cube: face ${BW}x$BH at $BX,$BY"
sway_keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "WAYLAND_SOCKET: Escape gave status $VIEWER_STATUS"
pass "a connection handed over in WAYLAND_SOCKET: the cube, Escape, status 0"

# An output of scale 2: the frames have the output's pixels, shown in a
# window of half as many points, the picture keeps its proportions, and it
# is sharp: shrunk
# to half and doubled again by pixel repetition, it loses detail, which a
# picture the compositor had doubled would not.
stop_process "$SWAY_PID" sway
SCALE=2
start_sway 2
launch_sway_viewer "$WITH"
wait_for 20 has_sway_window || fail "scale 2: no window"
read -r W H _ <<<"$(sway_window)"
[[ "$W $H" == "512 384" ]] || fail "scale 2: the window is ${W}x$H points, not 512x384"
wait_for 20 cube_ok || fail "scale 2: the cube: face ${BW}x$BH at $BX,$BY"
LAST=$(drawn_sizes | tail -1 | cut -d' ' -f2)
[[ $LAST == 1024x768 ]] || fail "scale 2: the frames are $LAST, not 1024x768"
SHOT=$(snap)
convert "$SHOT" -sample 50% -sample 200% "$E2E_TMP/doubled.png"
LOST=$(pixel_difference "$SHOT" "$E2E_TMP/doubled.png")
((LOST > 2000)) || fail "scale 2: only $LOST pixels differ from the picture doubled: not sharper than scale 1"
sway_keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "scale 2: Escape gave status $VIEWER_STATUS"
pass "scale 2: 512x384 points, frames of $LAST, a centred ${BW}px face, $LOST pixels finer than doubled"
