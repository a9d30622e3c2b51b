#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The viewer on a Wayland desktop, natively: weston (its X11 back end in an
# Xvfb), no DISPLAY. The window appears before it is active and draws
# while it has the focus; the textured cube is the picture the X11 tests
# expect; the keys act; another client's focus stops the frames; Escape and
# the close button end it with status 0; without a texture the notice goes
# to standard error and the cube is white; no picture of the outer size
# is drawn; on a scale-2 output the picture fills the window, drawn at
# the output's pixels. Frames and their sizes come from the viewer's probe.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"

WITH=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$WITH/"
CLIENT_W=640 CLIENT_H=480

# The face of the cube in client shot $1: "W H X Y".
face_box() { content_box "$1"; }

start_weston
launch_wayland_viewer "$WITH"
wait_wayland_window
((BLACK_W == 640 && BLACK_H >= 480 && BLACK_H < 480 + 30)) || fail "the client area is ${BLACK_W}x$BLACK_H, not 640x480"
BUSY=$(wait_busy 50) || fail "no frames while focused"
SIZES=$(drawn_sizes | cut -d' ' -f2 | sort -u | tr '\n' ' ')
[[ $SIZES == "640x480 " ]] || fail "pictures of ${SIZES}were drawn, not 640x480 alone"
pass "the window appeared: a 640x480 client area at $VX,$VY, every picture 640x480; focused: $BUSY frames/s"

# The textured cube, as the X11 tests see it: a centred square face of
# 0.6036 of the client height, the texture mirrored about its diagonal.
cube_ok() {
  shoot_client "$E2E_TMP/cube.png"
  read -r BW BH BX BY <<<"$(face_box "$E2E_TMP/cube.png")"
  local expected=$((CLIENT_H * 6036 / 10000))
  ((BW - expected <= 3 && expected - BW <= 3 && BH - BW <= 2 && BW - BH <= 2)) &&
    ((BX + BW / 2 - CLIENT_W / 2 <= 2 && CLIENT_W / 2 - BX - BW / 2 <= 2)) &&
    (($(colour_count "$E2E_TMP/cube.png") > 200))
}
wait_for 20 cube_ok || fail "the cube: face ${BW}x$BH at $BX,$BY in the client area"
HALF_W=$((BW / 2)) HALF_H=$((BH / 2))
crop "$E2E_TMP/cube.png" "$E2E_TMP/q-top-left.png" $HALF_W $HALF_H "$BX" "$BY"
crop "$E2E_TMP/cube.png" "$E2E_TMP/q-right.png" $HALF_W "$BH" $((BX + HALF_W)) "$BY"
TL=$(white_percent "$E2E_TMP/q-top-left.png")
RIGHT=$(white_percent "$E2E_TMP/q-right.png")
[[ $TL -ge 1 && $RIGHT -eq 0 ]] || fail "white marks: top-left $TL%, right $RIGHT%"
pass "the textured cube: a centred ${BW}px face, the marks where the X11 tests see them"

# The keys, typed into weston's window.
snap() { local f; f=$(mktemp -p "$E2E_TMP" snap-XXXXXX.png); shoot_client "$f"; echo "$f"; }
changed_from() { local f; f=$(snap); [[ $(pixel_difference "$1" "$f") -ne 0 ]]; }
CUBE=$(snap)
xdotool key Prior Prior Prior Prior Prior
wider() { shoot_client "$E2E_TMP/w.png"; read -r W _ <<<"$(face_box "$E2E_TMP/w.png")"; ((W > BW + 20)); }
wait_for 20 wider || fail "Page Up did not bring the cube nearer"
xdotool key Next Next Next Next Next
wait_for 20 cube_ok || fail "Page Down did not move it back"
xdotool key F2
wait_for 20 changed_from "$CUBE" || fail "F2 did not change the shape"
xdotool key F2 F2
SPHERE=$(snap)
xdotool key F1
wait_for 20 changed_from "$SPHERE" || fail "F1 did not light the sphere"
xdotool key F1 F2 F2 F2
wait_for 20 cube_ok || fail "F1 and three F2 did not come back to the unlit cube"
STILL=$(snap)
xdotool key Right
wait_for 20 changed_from "$STILL" || fail "Right did not start a turn"
xdotool key Left
pass "Page Up/Down, F2, F1 and the arrows act"

# Another client takes the focus: no frames, no CPU; a click gives it back.
env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME" weston-flower >"$E2E_TMP/flower.log" 2>&1 &
FLOWER_PID=$!
E2E_PIDS+=($FLOWER_PID)
IDLE=$(quiet_ticks 2)
((IDLE <= 1)) || fail "$IDLE ticks in 2 s while weston-flower had the focus"
pass "another client focused: $IDLE ticks in 2 s"
kill "$FLOWER_PID"
xdotool mousemove $((VX + VW / 2)) $((VY + VH / 2)) click 1
pointer_aside
BUSY=$(wait_busy 50) || fail "no frames after a click gave the focus back"
pass "clicked: $BUSY frames/s"

xdotool key Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "Escape: exit status $VIEWER_STATUS"
pass "Escape: status 0"

# Finds the window of a viewer started after another has ended: the place
# is right once check $1 passes in it (weston may still be fading the last
# window out as it maps this one, and the box of the two is neither).
wait_placed() {
  local until=$((SECONDS + 30))
  until wait_wayland_window && "$1"; do
    ((SECONDS < until)) || return 1
    # weston's fade of the last window ends with no event a client outside
    # it sees:
    sleep 0.5  # only time will do, the place is looked at again after 0.5 s
  done
}

# The close button of the decorations, at the right end of the title bar.
launch_wayland_viewer "$WITH"
wait_placed cube_ok || fail "close button: the window's place was never clear"
# libdecor's title bar is 24 pixels high; its close button is the last
# square at the right. weston may place the window with the top of its
# title bar under the panel, which is drawn over it: then the press goes
# to the button's lowest rows, which show. On a loaded machine a press
# can be lost while the decorations take the pointer: it is pressed again,
# up to three times. Each time the pointer first leaves weston's window
# for the bare root beside it and then comes onto the button: weston takes
# the pointer's place afresh from the X server as it enters (once, under
# load, weston's pointer stayed on its panel through three moves made
# inside its window), and the decorations see it enter.
CLOSE_X=$((VX + VW - 12)) CLOSE_Y=$((VY - 12))
((CLOSE_Y > PANEL_HEIGHT + 1)) || CLOSE_Y=$((VY - 3))
((CLOSE_Y > PANEL_HEIGHT + 1)) || fail "close button: the title bar at $VX,$VY is under the panel"
# weston and the decorations take each move as events the X server sends
# weston, and nothing tells a shell when weston has passed one on: the
# steps are spaced in time.
for TRY in 1 2 3; do
  xdotool mousemove 1500 1000
  sleep 0.3  # only time will do: weston sees the pointer leave
  xdotool mousemove $((CLOSE_X - 4)) "$CLOSE_Y"
  sleep 0.2  # only time will do: weston sees it enter, beside the button
  xdotool mousemove "$CLOSE_X" "$CLOSE_Y"
  sleep 0.5  # only time will do: the decorations see it on the button
  xdotool mousedown 1
  sleep 0.1  # only time will do: a press and its release, apart
  xdotool mouseup 1
  wait_viewer_exit 10
  [[ $VIEWER_STATUS == timeout ]] || break
  import -window root "$E2E_TMP/close-press-$TRY.png"
  echo "close button: no exit after press $TRY at $CLOSE_X,$CLOSE_Y ($(xdotool getmouselocation); the screen: $E2E_TMP/close-press-$TRY.png)" >&2
done
[[ $VIEWER_STATUS == 0 ]] || fail "close button: exit status $VIEWER_STATUS"
pass "the close button: status 0"

# Without a texture: the notice on standard error (no dialog program here),
# then the plain white cube.
WITHOUT=$(mktemp -d -p "$E2E_TMP")
white_ok() {
  shoot_client "$E2E_TMP/white.png"
  read -r BW BH BX BY <<<"$(face_box "$E2E_TMP/white.png")"
  crop "$E2E_TMP/white.png" "$E2E_TMP/face.png" "$BW" "$BH" "$BX" "$BY"
  ((BW > 250 && $(white_percent "$E2E_TMP/face.png") >= 99))
}
launch_wayland_viewer "$WITHOUT"
wait_placed white_ok || fail "without a texture the face is not white, at $VX,$VY"
grep -qx "glshapes: GL initialization failed." "$E2E_TMP/viewer.err" ||
  fail "standard error: $(cat "$E2E_TMP/viewer.err")"
xdotool key Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "without a texture, Escape: status $VIEWER_STATUS"
pass "without a texture: the notice on standard error, a white cube"
stop_process "$WESTON_PID" weston

# An output of scale 2: the window is twice the size on screen, and the
# picture fills it at the same proportions, drawn at the output's pixels
# (frames of 1280x960, shown as 640x480 points): sharp, where a picture
# weston had doubled would lose nothing if shrunk to half and doubled again.
start_weston --scale=2
launch_wayland_viewer "$WITH"
wait_wayland_window 1280 960
CLIENT_W=1280 CLIENT_H=960
((BLACK_W == 1280 && BLACK_H >= 960 && BLACK_H < 960 + 60)) || fail "scale 2: the client area is ${BLACK_W}x$BLACK_H, not 1280x960"
wait_for 20 cube_ok || fail "scale 2: face ${BW}x$BH at $BX,$BY in the ${CLIENT_W}x$CLIENT_H client area"
SIZES=$(drawn_sizes | cut -d' ' -f2 | sort -u | tr '\n' ' ')
[[ $SIZES == "1280x960 " ]] || fail "scale 2: pictures of ${SIZES}were drawn, not 1280x960 alone"
convert "$E2E_TMP/cube.png" -sample 50% -sample 200% "$E2E_TMP/doubled.png"
LOST=$(pixel_difference "$E2E_TMP/cube.png" "$E2E_TMP/doubled.png")
((LOST > 2000)) || fail "scale 2: only $LOST pixels differ from the picture doubled: not sharper than scale 1"
pass "scale 2: the window ${VW}x$VH, frames of ${SIZES% }, a centred ${BW}px face, $LOST pixels finer than doubled"
xdotool key Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "scale 2, Escape: exit status $VIEWER_STATUS"
stop_process "$WESTON_PID" weston

# Keys by what the layout types, as on X11: with Escape and Caps Lock
# swapped, the key in Escape's place types Caps Lock and does nothing, the
# one in Caps Lock's place types Escape and ends the viewer. SDL 2 takes a
# key that types no character by its place on Wayland (the README says
# so); SDL 3 by the layout.
if [[ ${GLSHAPES_BACKEND:-} != sdl3 ]]; then
  pass "keys by the layout: not on the SDL 2 backend, which takes them by their place on Wayland"
  exit 0
fi
XKB_OPTIONS=caps:swapescape start_weston
[[ $(xmodmap -pke | sed -n 's/^keycode *9 = //p') == Caps_Lock* ]] || fail "swapped: Escape's place does not type Caps Lock"
launch_wayland_viewer "$WITH"
wait_wayland_window
STILL=$(snap)
xdotool key Caps_Lock Caps_Lock  # Escape's place, twice: Caps Lock on, then off
xdotool key F2
wait_for 20 changed_from "$STILL" || fail "swapped: F2 did not act after the key in Escape's place"
has_ended "$VIEWER_PID" && fail "swapped: the key in Escape's place ended the viewer"
xdotool key Escape  # Caps Lock's place
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "swapped: the key in Caps Lock's place did not end the viewer: $VIEWER_STATUS"
pass "keys by the layout: with Escape and Caps Lock swapped, the key that types Escape quits, the other does nothing"
