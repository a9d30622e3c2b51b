#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a hostile machine does to the viewer: a 2 GB texture file, closed
# standard streams, a display without OpenGL, a driver that shows nothing,
# a texture that is a /proc file, a window manager that comes late, a
# window asked to be larger than GL can draw, a window destroyed by another
# client, and displays that cannot be opened.
source "$(dirname "$0")/lib.sh"

start_x
WITH=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$WITH/"

# A texture file of 2 GB: our texture with a sparse tail. Only its headers
# and the block's rows are read, and memory stays as it is with the real one.
HUGE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HUGE/"
truncate -s 2G "$HUGE/texture4.bmp"
start_viewer "$HUGE"
textured() {
  shoot "$WID" "$E2E_TMP/huge.png"
  (($(colour_count "$E2E_TMP/huge.png") > 200))
}
wait_for 20 textured || fail "2 GB texture: the cube is not textured"
READ_MB=$(($(awk '/^rchar:/{print $2}' "/proc/$VIEWER_PID/io") >> 20))
PEAK_MB=$(($(awk '/^VmHWM:/{print $2}' "/proc/$VIEWER_PID/status") >> 10))
((READ_MB < 64)) || fail "2 GB texture: the viewer read $READ_MB MB"
((PEAK_MB < 400)) || fail "2 GB texture: peak resident memory $PEAK_MB MB"
keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "2 GB texture: exit status $VIEWER_STATUS"
pass "2 GB texture: textured cube, $READ_MB MB read, peak $PEAK_MB MB"

# Standard output and error closed, with Mesa asked to talk: the X
# connection must not land on descriptor 2, or the talk goes into it and
# the viewer hangs on its way out.
(cd "$WITH" && exec env LIBGL_DEBUG=verbose ${GLSHAPES_WRAPPER:-} "$GLSHAPES" >&- 2>&-) &
VIEWER_PID=$!
WID=$(find_window 20 --pid "$VIEWER_PID") || fail "closed streams: no window"
timeout 20 xdotool windowactivate --sync "$WID"
wait_busy 10 >/dev/null || fail "closed streams: no frames"
keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "closed streams: Escape gave status $VIEWER_STATUS"
pass "closed standard streams: draws, and Escape ends it with status 0"

# The texture is a /proc file, which reports no size: it is read for what
# it holds, which is not a BMP, and the notice says so.
PROC=$(mktemp -d -p "$E2E_TMP")
ln -s /proc/cpuinfo "$PROC/texture4.bmp"
launch_viewer "$PROC"
answer_box Glshapes
WID=$(find_window 20 --pid "$VIEWER_PID") || fail "/proc texture: no window"
stop_process "$VIEWER_PID" viewer
wait "$VIEWER_PID" 2>/dev/null || true
VIEWER_PID=""
pass "/proc file as texture: the notice"

# Another client destroys the viewer's window (XDestroyWindow), while it
# draws and while it waits inactive: the window is lost, which ends the
# viewer with status 1 and a line, rather than leave it running with no
# window to close.
for STATE in drawing inactive; do
  start_viewer "$WITH"
  if [[ $STATE == drawing ]]; then
    keys Right
    wait_busy 5 >/dev/null || fail "window destroyed ($STATE): no frames before"
  else
    open_other_window
    timeout 20 xdotool windowactivate --sync "$OTHER"
    quiet_ticks 0.2 >/dev/null
  fi
  xdotool windowclose "$WID"
  wait_viewer_exit 5
  [[ $VIEWER_STATUS == 1 ]] || fail "window destroyed ($STATE): status $VIEWER_STATUS"
  [[ $(cat "$E2E_TMP/viewer.err") == "glshapes: the window was destroyed by another program" ]] ||
    fail "window destroyed ($STATE): standard error said: $(cat "$E2E_TMP/viewer.err")"
  pass "window destroyed by another client ($STATE): status 1, $(cat "$E2E_TMP/viewer.err")"
done

# Displays that cannot be opened: the line names the display tried and
# the system's reason. (Out of descriptors, SDL's own attempt fails either
# connecting or just after.)
# The descriptors a test runner leaves open are closed first, so that the
# limit leaves the viewer what it leaves a user's. Not under a sanitizer,
# whose own start needs descriptors.
while IFS='|' read -r NAME LIMIT SAYS; do
  [[ -n ${GLSHAPES_WRAPPER:-} && $LIMIT -lt 16 ]] && continue
  set +e
  ERR=$({
    cd "$WITH"
    for FD in $(ls "/proc/$BASHPID/fd"); do ((FD > 2)) && eval "exec $FD>&-" 2>/dev/null; done
    ulimit -n "$LIMIT"
    exec env -u WAYLAND_DISPLAY DISPLAY="$NAME" timeout 20 ${GLSHAPES_WRAPPER:-} "$GLSHAPES"
  } 2>&1 >/dev/null)
  STATUS=$?
  set -e
  [[ $STATUS == 1 && $ERR == "glshapes: cannot open a display (tried "$SAYS";"* ]] ||
    fail "DISPLAY=$NAME, ulimit -n $LIMIT: status $STATUS, $ERR"
  pass "DISPLAY=$NAME, ulimit -n $LIMIT: status 1, $ERR"
done <<EOF_CASES
foo|1024|x11 on display foo: not a display name (one looks like :0 or host:0)
:99999|1024|x11 on display :99999: cannot connect (Connection refused)
$DISPLAY|4|x11 on display $DISPLAY: *too few files may be open: ulimit -n is 4, and the viewer needs 6)
EOF_CASES

# An address-space limit below what Mesa's software renderer needs is said
# before GL is loaded (Mesa may then crash: that is its own); one above it
# is not. Not under a sanitizer, which needs far more address space.
if [[ -z ${GLSHAPES_WRAPPER:-} ]]; then
  for LIMIT in 300000 unlimited; do
    set +e
    ERR=$(ulimit -v "$LIMIT" && cd "$WITH" && SDL_VIDEODRIVER=dummy LP_NUM_THREADS=2 timeout 5 "$GLSHAPES" 2>&1 >/dev/null)
    set -e
    SAID=$(grep "address-space limit" <<<"$ERR" || true)
    if [[ $LIMIT == unlimited ]]; then
      [[ -z $SAID ]] || fail "ulimit -v unlimited: $SAID"
    else
      [[ $(head -1 <<<"$ERR") == "glshapes: the address-space limit (ulimit -v) is 300000 kB; with 2 drawing threads Mesa's software renderer was measured to need 600000 kB, and below that it may crash" ]] ||
        fail "ulimit -v $LIMIT: standard error began: $(head -1 <<<"$ERR")"
      FIRST=$SAID
    fi
  done
  pass "ulimit -v 300000 is said first, before GL is loaded: $FIRST; unlimited is not"
fi

# A window asked to be larger than GL can draw stays within GL's limit,
# which the window tells the window manager. (Asked while another window
# is active, so that no frame of that size is drawn.)
start_viewer "$WITH"
MAX=$(xprop -id "$WID" WM_NORMAL_HINTS | sed -n 's/.*program specified maximum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
read -r MAX_W MAX_H <<<"$MAX"
[[ -n $MAX_W && $MAX_W -ge 1024 && $MAX_H -ge 1024 ]] || fail "no maximum size hint: $(xprop -id "$WID" WM_NORMAL_HINTS)"
open_other_window
timeout 20 xdotool windowactivate --sync "$OTHER"
xdotool windowsize "$WID" $((MAX_W + 3000)) $((MAX_H + 3000))
sleep 1  # the window manager's answer; nothing to wait for if it refuses
read -r _ _ W H <<<"$(client_geometry "$WID")"
((W <= MAX_W && H <= MAX_H)) || fail "asked for $((MAX_W + 3000))x$((MAX_H + 3000)), the window is ${W}x$H, beyond $MAX_W x $MAX_H"
xdotool windowsize --sync "$WID" 646 482
keys Escape
wait_viewer_exit 20
pass "the window stays within GL's $MAX_W x $MAX_H (asked for more, got ${W}x$H)"

# A driver that shows nothing, asked for by name: one line says so and how
# to end it; it keeps running until told to end.
for DRIVER in offscreen dummy; do
  launch_viewer "$WITH" SDL_VIDEODRIVER="$DRIVER"
  wait_for 20 grep -q "video driver (SDL_VIDEODRIVER) shows no window; end with Ctrl+C or kill $VIEWER_PID" "$E2E_TMP/viewer.err" ||
    fail "$DRIVER: standard error said: $(cat "$E2E_TMP/viewer.err")"
  has_ended "$VIEWER_PID" && fail "$DRIVER: the viewer did not keep running"
  kill -TERM "$VIEWER_PID"
  wait_viewer_exit 20
  [[ $VIEWER_STATUS == 0 ]] || fail "$DRIVER: SIGTERM gave status $VIEWER_STATUS"
  pass "$DRIVER driver: $(grep 'shows no window' "$E2E_TMP/viewer.err")"
done

# A display without OpenGL: the design's two notices, a line on standard
# error that says why, and a window that, active, costs no CPU.
XVFB_ARGS="-extension GLX" start_x
launch_viewer "$WITH"
answer_box Error
answer_box Glshapes
WID=$(find_window 20 --pid "$VIEWER_PID") || fail "no GLX: no window"
timeout 20 xdotool windowactivate --sync "$WID"
IDLE=$(quiet_ticks 2)
((IDLE <= 2)) || fail "no GLX: $IDLE ticks in 2 s while active"
grep -q "no OpenGL rendering context, so nothing can be drawn: " "$E2E_TMP/viewer.err" ||
  fail "no GLX: standard error said: $(cat "$E2E_TMP/viewer.err")"
keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "no GLX: Escape gave status $VIEWER_STATUS"
pass "no GLX: two notices, $IDLE ticks in 2 s while active; $(grep 'no OpenGL' "$E2E_TMP/viewer.err")"

# A window manager that comes after the user has resized and moved the
# window: the window keeps the user's size.
NO_WM=1 start_x
launch_viewer "$WITH"
WID=$(find_window 20 --pid "$VIEWER_PID") || fail "late WM: no window"
xdotool windowsize "$WID" 400 300
xdotool windowmove "$WID" 300 200
wait_for 20 sh -c "xwininfo -id $WID | grep -q 'Width: 400'" || fail "late WM: the window did not take 400x300"
start_wm
wait_for 20 sh -c "xprop -id $WID _NET_FRAME_EXTENTS | grep -q =" || fail "late WM: no frame"
timeout 20 xdotool windowactivate --sync "$WID" 2>/dev/null
wait_busy 10 >/dev/null || fail "late WM: no frames once framed"
for I in 1 2 3 4 5 6 7 8 9 10; do  # a second and more of events after the frame came
  read -r _ _ W H <<<"$(client_geometry "$WID")"
  [[ $W == 400 && $H == 300 ]] || fail "late WM: the window became ${W}x$H"
  sleep 0.1
done
keys Escape
wait_viewer_exit 20
pass "late window manager: the window kept the user's 400x300"
