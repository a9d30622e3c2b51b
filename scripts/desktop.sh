# SPDX-License-Identifier: MIT
# The desktop of the scripts and the benchmarks, sourced after
# tests/e2e/lib.sh: a private Xvfb with openbox, the viewer started in a
# folder and waited for, keys, and small probes of what a user sees.
# GLSHAPES is the viewer's path, and GLSHAPES_WRAPPER, when set, a command
# it is run under. The tests have a harness of their own (harness.py).

# Waits up to $1 seconds for the command after it to succeed: a question
# about another program's state, asked every 0.1 s.
wait_for() {
  local seconds=$1
  shift
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < until)) || return 1
    # A wait with an event of its own does not come here. What the callers
    # ask of (a socket that takes connections once its owner listens, an X
    # property or window through xprop and xwininfo, a compositor's answer
    # to swaymsg, pixels of a screenshot, a process's state in /proc) sends
    # a shell no event when it changes, so it is asked again after 0.1 s:
    sleep 0.1  # only time will do, nothing the shell can wait on tells the change
  done
}

# Starts a private X server with openbox on it; sets DISPLAY and XVFB_PID.
# Key auto-repeat is set here rather than assumed: 250 ms, then 30 a second.
# XVFB_ARGS adds to the server's arguments; NO_WM=1 leaves openbox out.
start_x() {
  # The server takes a free display itself and writes its number down: a
  # display chosen by looking for lock files may be taken by a server this
  # test cannot see (one in another container sharing the network), and
  # races with servers started side by side.
  local pipe number
  pipe=$(mktemp -u -p "$E2E_TMP" displayfd-XXXXXX)
  mkfifo "$pipe"
  # shellcheck disable=SC2086
  # -noreset: the server would reset when its last client leaves, and
  # refuse connections while it resets.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset ${XVFB_ARGS:-} 3>"$pipe" 2>"$E2E_TMP/xvfb.log" &
  XVFB_PID=$!
  E2E_PIDS+=($XVFB_PID)
  read -r -t 20 number <"$pipe" || fail "Xvfb gave no display: $(tail -3 "$E2E_TMP/xvfb.log")"
  rm -f "$pipe"
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  [[ ${NO_WM:-} == 1 ]] || start_wm
  xset r on
  xset r rate 250 30
}

# openbox runs its start-up command once it is set up and about to serve
# the screen, later than it names itself the window manager: that command
# writes a line into a pipe this shell reads. The pipe is opened for both
# reading and writing, so that opening it does not wait for a writer.
start_wm() {
  local pipe ready
  pipe=$(mktemp -u -p "$E2E_TMP" wm-ready-XXXXXX)
  mkfifo "$pipe"
  exec {ready}<>"$pipe"
  openbox --startup "sh -c 'echo ready >\"\$0\"' $pipe" >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  read -r -t 20 -u "$ready" _ || fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
  exec {ready}<&-
  rm -f "$pipe"
}

# Waits up to $1 seconds for a visible window that xdotool's search options
# after it match; echoes the first one's id. Polled rather than --sync, and
# the first line taken without closing the pipe on xdotool: a search that
# fails on a window going while it looks, or a second line written after
# `head -1` has gone (SIGPIPE, under pipefail), would fail the wait at once.
find_window() {
  local until=$((SECONDS + $1)) found
  shift
  while :; do
    found=$(xdotool search --onlyvisible "$@" 2>/dev/null | awk 'NR == 1') || true
    [[ -n $found ]] && { echo "$found"; return 0; }
    ((SECONDS < until)) || return 1
    # xdotool's own --sync asks again too. X tells of a window mapped only
    # a client that keeps an event mask on its parent, and no command a
    # shell can run keeps one between two asks, so the search runs again
    # after 0.1 s:
    sleep 0.1  # only time will do, no shell command holds X's map events between asks
  done
}

# Starts the viewer in folder $1 without waiting for its window; sets
# VIEWER_PID. Further arguments go to env (VAR=VALUE, -u VAR) for the viewer.
# The files are emptied first, here: the background shell would empty them
# only once it runs, and until then they would hold the last viewer's words.
launch_viewer() {
  : >"$E2E_TMP/viewer.out"
  : >"$E2E_TMP/viewer.err"
  # SIGINT as a terminal leaves it, not ignored as bash leaves it for a
  # command it runs in the background (the viewer keeps an ignored SIGINT
  # ignored, as nohup's user expects).
  (cd "$1" && exec env --default-signal=INT "${@:2}" ${GLSHAPES_WRAPPER:-} "$GLSHAPES") \
    >>"$E2E_TMP/viewer.out" 2>>"$E2E_TMP/viewer.err" &
  VIEWER_PID=$!
}

# Starts the viewer in folder $1 and waits for its window; sets VIEWER_PID, WID.
start_viewer() {
  launch_viewer "$1"
  WID=$(find_window 60 --pid "$VIEWER_PID") || fail "no viewer window appeared"
  # Let the window manager finish placing it, and the viewer fit its frame.
  wait_for 10 sh -c "xprop -id $WID _NET_FRAME_EXTENTS | grep -q =" || fail "the window manager gave no frame"
  local extents
  read -r -a extents <<<"$(frame_extents "$WID")"
  wait_for 10 window_at "$WID" $((110 + extents[0])) $((46 + extents[2])) ||
    fail "the window did not settle at its stored place: $(client_geometry "$WID")"
}

# True when window $1's client area is at ($2, $3).
window_at() {
  local x y
  read -r x y _ <<<"$(client_geometry "$1")"
  [[ $x == "$2" && $y == "$3" ]]
}

# True once process $1 has ended (a zombie has ended too).
has_ended() { [[ ! -e /proc/$1/stat ]] || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null || echo Z) == Z ]]; }

# Waits up to $1 seconds for the viewer to end; sets VIEWER_STATUS to its
# exit status, or "timeout". Not for a subshell: only this shell can reap it.
# With 0 seconds, it only looks whether the viewer has ended already.
wait_viewer_exit() {
  VIEWER_STATUS=timeout
  if (($1 == 0)); then
    has_ended "$VIEWER_PID" || return 0
    VIEWER_STATUS=0
    wait "$VIEWER_PID" || VIEWER_STATUS=$?
  else
    wait_child_within "$1" "$VIEWER_PID" || return 0
    VIEWER_STATUS=$CHILD_STATUS
  fi
  VIEWER_PID=""
}

focused_window() { xdotool getwindowfocus 2>/dev/null; }

# Client-area geometry of window $1: "X Y W H" in screen coordinates.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}'
}

# Frame extents of window $1: "LEFT RIGHT TOP BOTTOM".
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'; }

# Screenshot of window $1's client area into file $2.
shoot() { import -window "$1" "$2"; }

# Bounding box "W H X Y" of what is not black in image $1.
content_box() { convert "$1" -fuzz 6% -trim -format '%w %h %X %Y' info: | sed 's/+//g'; }

# Number of distinct colours in image $1.
colour_count() { convert "$1" -format '%k' info:; }

# Crop "W H X Y" of image $1 into file $2.
crop() { convert "$1" -crop "${3}x${4}+${5}+${6}" +repage "$2"; }

# Opens another window, a small xmessage, and sets OTHER to its id; it
# takes the focus with `xdotool windowactivate --sync "$OTHER"`.
open_other_window() {
  xmessage -geometry 200x80+900+700 -name glshapes-other "another window" 2>/dev/null &
  E2E_PIDS+=($!)
  OTHER=$(find_window 20 --classname glshapes-other) || fail "no other window"
}

# Sends keys to the focused window, after giving the viewer the focus.
keys() {
  # --sync waits for ever for a window that never takes the focus.
  [[ $(focused_window) == "$WID" ]] || timeout 20 xdotool windowactivate --sync "$WID" ||
    fail "window $WID did not take the focus"
  xdotool key --delay 60 "$@"
}

# Whether window $WID shows a textured face, more than 250 px each way and
# of more than 200 colours; sets BW BH BX BY (the face's box) and COLOURS.
textured_face() {
  shoot "$WID" "$E2E_TMP/textured.png"
  read -r BW BH BX BY <<<"$(content_box "$E2E_TMP/textured.png")"
  COLOURS=$(colour_count "$E2E_TMP/textured.png")
  ((BW > 250 && BH > 250 && COLOURS > 200))
}
