#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real viewer under a real X server and window manager: its window, the
# render loop following the active state, resizing, closing, and no display.
source "$(dirname "$0")/lib.sh"

start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/" 2>/dev/null || true
start_viewer "$HERE"

# Window geometry: the outer frame is 648 x 507 at (110, 46).
read -r LEFT RIGHT TOP BOTTOM <<<"$(frame_extents "$WID")"
read -r X Y W H <<<"$(client_geometry "$WID")"
[[ $X -eq $((110 + LEFT)) && $Y -eq $((46 + TOP)) ]] || fail "client at $X,$Y with frame $LEFT,$RIGHT,$TOP,$BOTTOM"
[[ $W -eq $((648 - LEFT - RIGHT)) && $H -eq $((507 - TOP - BOTTOM)) ]] || fail "client ${W}x$H with frame $LEFT,$RIGHT,$TOP,$BOTTOM"
pass "frame 648x507 at 110,46 (client ${W}x$H)"

xprop -id "$WID" WM_NAME | grep -Eq 'WM_NAME\(STRING\) = ("")?$' || fail "title: $(xprop -id "$WID" WM_NAME)"
pass "empty title"
# Docks and task bars match the window to its desktop entry by its class.
CLASS=$(xprop -id "$WID" WM_CLASS)
[[ $CLASS == 'WM_CLASS(STRING) = "org.glshapes.glshapes", "org.glshapes.glshapes"' ]] || fail "$CLASS"
pass "$CLASS"

# Active: frames are drawn without pause, so the process keeps a core busy.
[[ $(focused_window) == "$WID" ]] || timeout 20 xdotool windowactivate --sync "$WID"
BUSY=$(wait_busy 50) || fail "the viewer did not draw while active"
pass "active: $BUSY ticks/s"

# Another window active: no frames, no CPU.
open_other_window
timeout 20 xdotool windowactivate --sync "$OTHER"
IDLE=$(quiet_ticks 2)
((IDLE <= 1)) || fail "$IDLE ticks in 2 s while another window is active"
pass "inactive: $IDLE ticks in 2 s"

# Reactivated: frames resume.
timeout 20 xdotool windowactivate --sync "$WID"
BUSY=$(wait_busy 50) || fail "no frames after reactivation"
pass "reactivated: $BUSY ticks/s"

# Minimised: no frames; restored: frames again.
xdotool windowminimize --sync "$WID"
IDLE=$(quiet_ticks 2)
((IDLE <= 1)) || fail "$IDLE ticks in 2 s while minimised"
pass "minimised: $IDLE ticks in 2 s"
wmctrl -i -a "$WID"
wait_for 20 sh -c "[ \"\$(xdotool getwindowfocus)\" = $WID ]" || fail "restore did not give the focus back"
BUSY=$(wait_busy 50) || fail "no frames after restore"
pass "restored: $BUSY ticks/s"

# Resizing keeps the picture right: the cube's front face stays a centred
# square whose side is 0.6036 of the client height (45 degree field of view,
# face at distance 4).
# Waits (up to 20 s) for the picture to be redrawn at the new size.
square_ok() {
  local w=$1 h=$2 file="$E2E_TMP/shot-${1}x$2.png"
  shoot "$WID" "$file"
  read -r BW BH BX BY <<<"$(content_box "$file")"
  local expected=$((h * 6036 / 10000)) cx=$((BX + BW / 2)) cy=$((BY + BH / 2))
  WHY="the face is ${BW}x$BH at $BX,$BY, expected a square of about $expected centred at $((w / 2)),$((h / 2))"
  ((BW - BH <= 2 && BH - BW <= 2)) && ((BW - expected <= 3 && expected - BW <= 3)) &&
    ((cx - w / 2 <= 2 && w / 2 - cx <= 2 && cy - h / 2 <= 2 && h / 2 - cy <= 2))
}
check_square() {
  local until=$((SECONDS + 20))
  until square_ok "$1" "$2"; do
    ((SECONDS < until)) || fail "at ${1}x$2 $WHY"
    sleep 0.1
  done
  pass "at ${1}x$2 the face is a centred ${BW}px square"
}
check_square "$W" "$H"
xdotool windowsize --sync "$WID" 300 200
check_square 300 200
xdotool windowsize --sync "$WID" 500 420
check_square 500 420

# The close box ends the program with status 0.
wmctrl -i -c "$WID"
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "close box: exit status $VIEWER_STATUS"
pass "close box: exit 0"

# No display at all: one line on standard error and status 1, at once.
set +e
ERR=$(cd "$HERE" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 ${GLSHAPES_WRAPPER:-} "$GLSHAPES" 2>&1 >/dev/null)
STATUS=$?
set -e
[[ $STATUS -eq 1 ]] || fail "no display: exit status $STATUS"
[[ $(wc -l <<<"$ERR") -eq 1 && $ERR == *"cannot open a display"* ]] || fail "no display said: $ERR"
pass "no display: $ERR"
