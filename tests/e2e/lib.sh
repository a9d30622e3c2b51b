# SPDX-License-Identifier: MIT
# Shared ground of the scripts written in shell (the command line, the
# Windows packages, the Debian package's, the benchmarks and the scripts
# that take pictures): a private Xvfb with openbox, the viewer started in a
# folder, and small probes of what a user sees. The X11 and Wayland tests
# have a harness of their own (harness.py, compositor.py).
# Sourced by each test script; GLSHAPES is the viewer's path, and
# GLSHAPES_WRAPPER, when set, a command the viewer is run under (the
# sanitizer pass sets it).
set -euo pipefail

E2E_TMP=$(mktemp -d)
E2E_PIDS=()
VIEWER_PID=""
XVFB_PID=""
WID=""
E2E_AT_EXIT=()  # commands run as the test ends, after the viewer is stopped

# True while process $1 is a child of this shell that has not ended.
# Process ids are reused (they wrap at 32768 on some machines, and the
# tests start thousands of processes): the id of a helper that ended long
# ago may by now be another test's viewer or compositor.
is_running_child() {
  local stat state ppid
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -r state ppid _ <<<"${stat##*) }"
  [[ $ppid == "$$" && $state != Z ]]
}

# Ends process $1, a child of this shell: SIGTERM, then SIGKILL if it is
# still there a few seconds later, which is said, since a process that
# ignores SIGTERM is a fault. One that has ended already is left alone.
stop_process() {
  local pid=$1 name=$2
  is_running_child "$pid" || return 0
  kill "$pid" 2>/dev/null || return 0
  wait_child_within 5 "$pid" && return 0
  is_running_child "$pid" || return 0
  echo "clean-up: $name (pid $pid) did not end within 5 s of SIGTERM; killing it" >&2
  kill -KILL "$pid" 2>/dev/null || true
}

# Waits up to $1 seconds for process $2, a child of this shell, to end,
# and reaps it: true, with its exit status in CHILD_STATUS, once it has
# ended; false when the time ran out first. The end is waited for (wait -n
# wakes as the child ends); the timer beside it is only the deadline.
wait_child_within() {
  local timer finished=""
  sleep "$1" &
  timer=$!
  CHILD_STATUS=0
  wait -n -p finished "$2" "$timer" || CHILD_STATUS=$?
  kill "$timer" 2>/dev/null || true
  wait "$timer" 2>/dev/null || true
  [[ $finished == "$2" ]]
}

e2e_cleanup() {
  local status=$?
  # Only the test's own shell cleans up. A command started in the
  # background and killed before bash has run it (wait_child_within's
  # timer, stopped the moment the child it guards has ended) is still a
  # copy of this shell, and runs this trap as it dies: it would stop the
  # test's helpers, and hold the test 5 s for each it waited on.
  [[ $BASHPID == "$$" ]] || return 0
  trap - EXIT
  if [[ $status -ne 0 && -n "${DISPLAY:-}" ]]; then
    timeout 10 import -window root "$E2E_TMP/failure.png" 2>/dev/null && echo "screen at failure: $E2E_TMP/failure.png" >&2
    [[ -s $E2E_TMP/viewer.err ]] && { echo "viewer's standard error:" >&2; cat "$E2E_TMP/viewer.err" >&2; }
    if [[ -n $VIEWER_PID ]]; then
      wait_viewer_exit 0
      if [[ $VIEWER_STATUS == timeout ]]; then
        echo "the viewer was still running: $(ps -o stat=,pcpu=,etime= -p "$VIEWER_PID")" >&2
      else
        echo "the viewer had ended, with status $VIEWER_STATUS" >&2
      fi
    fi
  fi
  # The viewer first, while its display is still there.
  [[ -n "$VIEWER_PID" ]] && stop_process "$VIEWER_PID" viewer
  local hook
  for hook in "${E2E_AT_EXIT[@]}"; do "$hook"; done
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do stop_process "${E2E_PIDS[i]}" "helper"; done
  wait 2>/dev/null || true
  [[ $status -eq 0 ]] && rm -rf "$E2E_TMP"
  exit $status
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

pass() { echo "ok: $*"; }

# Every test that is given the assets draws our texture.
[[ -z ${ASSETS:-} || -f $ASSETS/texture4.bmp ]] || fail "the texture $ASSETS/texture4.bmp is missing"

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
