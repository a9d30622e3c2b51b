# Shared ground of the end-to-end tests: a private Xvfb with openbox, the
# real viewer started in a folder, and small probes of what a user sees.
# Sourced by each test script; GLSHAPES is the viewer's path, and
# GLSHAPES_WRAPPER, when set, a command the viewer is run under (the
# sanitizer pass sets it).
set -euo pipefail

E2E_TMP=$(mktemp -d)
E2E_PIDS=()
VIEWER_PID=""
WID=""

e2e_cleanup() {
  local status=$?
  if [[ $status -ne 0 && -n "${DISPLAY:-}" ]]; then
    import -window root "$E2E_TMP/failure.png" 2>/dev/null && echo "screen at failure: $E2E_TMP/failure.png" >&2
  fi
  [[ -n "$VIEWER_PID" ]] && kill "$VIEWER_PID" 2>/dev/null || true
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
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

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < until)) || return 1
    sleep 0.1
  done
}

start_x() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_PIDS+=($!)
  wait_for 10 test -s "$E2E_TMP/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$E2E_TMP/display")"
  unset WAYLAND_DISPLAY
  openbox >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
}

# Starts the viewer in folder $1 and waits for its window; sets VIEWER_PID, WID.
start_viewer() {
  (cd "$1" && exec ${GLSHAPES_WRAPPER:-} "$GLSHAPES") >"$E2E_TMP/viewer.out" 2>"$E2E_TMP/viewer.err" &
  VIEWER_PID=$!
  WID=$(timeout 15 xdotool search --sync --onlyvisible --pid "$VIEWER_PID" 2>/dev/null | head -1) ||
    fail "no viewer window appeared"
  # Let the window manager finish placing it.
  wait_for 5 sh -c "xprop -id $WID _NET_FRAME_EXTENTS | grep -q ="
  sleep 0.5
}

# True once process $1 has ended (a zombie has ended too).
has_ended() { [[ ! -e /proc/$1/stat ]] || [[ $(awk '{print $3}' "/proc/$1/stat") == Z ]]; }

# Waits up to $1 seconds for the viewer to end; sets VIEWER_STATUS to its
# exit status, or "timeout". Not for a subshell: only this shell can reap it.
wait_viewer_exit() {
  VIEWER_STATUS=timeout
  wait_for "$1" has_ended "$VIEWER_PID" || return 0
  VIEWER_STATUS=0
  wait "$VIEWER_PID" || VIEWER_STATUS=$?
  VIEWER_PID=""
}

# CPU time of a process so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU ticks the viewer uses over $1 seconds.
cpu_over() {
  local before after
  before=$(cpu_ticks "$VIEWER_PID")
  sleep "$1"
  after=$(cpu_ticks "$VIEWER_PID")
  echo $((after - before))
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

# Share of pixels in image $1 that are pure white, in percent.
white_percent() { convert "$1" -fuzz 8% -fill black +opaque white -fill white -opaque white -colorspace Gray -format '%[fx:int(mean*100)]' info:; }

# Number of distinct colours in image $1.
colour_count() { convert "$1" -format '%k' info:; }

# Crop "W H X Y" of image $1 into file $2.
crop() { convert "$1" -crop "${3}x${4}+${5}+${6}" +repage "$2"; }

# Number of pixels that differ between images $1 and $2.
pixel_difference() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Window id of the top-level window titled exactly $1, if there is one.
window_titled() { wmctrl -l | awk -v t="$1" '{ title=""; for (i=4; i<=NF; i++) title = title (i>4?" ":"") $i } title==t {print $1; exit}'; }

# Starts the viewer in folder $1 without waiting for its window.
launch_viewer() {
  (cd "$1" && exec ${GLSHAPES_WRAPPER:-} "$GLSHAPES") >"$E2E_TMP/viewer.out" 2>"$E2E_TMP/viewer.err" &
  VIEWER_PID=$!
}

# Sends keys to the focused window, after giving the viewer the focus.
keys() {
  [[ $(focused_window) == "$WID" ]] || xdotool windowactivate --sync "$WID"
  xdotool key --delay 60 "$@"
}

has_window_titled() { [[ -n $(window_titled "$1") ]]; }
