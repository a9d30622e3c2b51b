#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Wayland compositor goes away under the viewer, as a table: weston
# and sway, each killed (SIGKILL) and ended cleanly (weston by SIGTERM,
# sway by "swaymsg exit"), while the viewer draws, while it waits without
# the focus (another client has it on weston; on sway another workspace is
# shown), and the moment its first picture is presented.
# Each time it must end by itself, with status 1 and, last on standard
# error, one line that names the lost display; never as a close (status
# 0) and never by a signal; within 2 s of the compositor's end, or, where
# SDL spins on the dead connection and the loop never runs again (on
# unstable, now and then), 2 s after the watch sees it hang up: within
# 3 s, for a loaded machine. SIGTERM and SIGINT to the viewer keep their
# own status, 0. Each case runs WAYLAND_LOSS_RUNS times (2); COMPOSITORS,
# ENDINGS and STATES narrow the table to a look at one case.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
source "$(dirname "$0")/sway_lib.sh"

RUNS=${WAYLAND_LOSS_RUNS:-2}
WITH=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$WITH/"

# weston's desktop is waited for only where the focus must move: weston
# gives a new window the focus once the desktop and the last window have
# settled.
start_compositor() {
  case $1 in
    weston) WESTON_SETTLE=$([[ $STATE == inactive ]] && echo 1 || echo 0) start_weston; COMPOSITOR_PID=$WESTON_PID ;;
    sway) start_sway; COMPOSITOR_PID=$SWAY_PID ;;
  esac
}

# Starts the viewer, whose probe tells when it has presented its first
# picture.
launch() {
  case $1 in
    weston) launch_wayland_viewer "$WITH" ;;
    sway) launch_sway_viewer "$WITH" ;;
  esac
}

# Waits for the viewer's first picture, and for its frames.
wait_drawing() {
  read_swaps 20 1 +1 || fail "$CASE: no picture was presented"
  wait_busy 5 >/dev/null || fail "$CASE: no frames"
}

# The viewer's standard error, less Mesa's own warnings: on a machine
# without a GPU, newer Mesa tells of each driver it tried before the
# software one as EGL starts.
said() { grep -v '^MESA' "$E2E_TMP/viewer.err" || true; }

# Ends the compositor the way $1 says, and waits for the viewer; sets
# EXIT_MS and VIEWER_STATUS.
end_compositor() {
  local began=$EPOCHREALTIME
  case $1 in
    # Reaped at once, so that the shell does not report the kill.
    killed) kill -KILL "$COMPOSITOR_PID"; wait "$COMPOSITOR_PID" 2>/dev/null || true ;;
    ended) if [[ $COMPOSITOR == sway ]]; then swaymsg exit >/dev/null 2>&1 || true; else kill -TERM "$COMPOSITOR_PID"; fi ;;
  esac
  wait_viewer_end_since "$began" compositor
}

# Ends this run's compositor and the X server under weston.
clear_up() {
  stop_process "$COMPOSITOR_PID" "$COMPOSITOR"
  [[ $COMPOSITOR == weston ]] && stop_process "$XVFB_PID" Xvfb
  [[ -n ${FLOWER_PID:-} ]] && stop_process "$FLOWER_PID" weston-flower
  FLOWER_PID=""
}

summary() {
  local sorted
  sorted=$(printf '%s\n' "${TIMES[@]}" | sort -n)
  pass "$CASE: $RUNS runs, status 1 and the line, ended after $(head -1 <<<"$sorted") to $(tail -1 <<<"$sorted") ms (median $(sed -n "$(((RUNS + 1) / 2))p" <<<"$sorted") ms)"
}

for COMPOSITOR in ${COMPOSITORS:-weston sway}; do
  for ENDING in ${ENDINGS:-killed ended}; do
    for STATE in ${STATES:-drawing inactive start-up}; do
      CASE="$COMPOSITOR $ENDING, $STATE"
      TIMES=()
      for ((RUN = 1; RUN <= RUNS; RUN++)); do
        start_compositor "$COMPOSITOR"
        LOST=$WAYLAND_SOCKET_NAME
        case $STATE in
          drawing)
            launch "$COMPOSITOR"
            wait_drawing
            ;;
          inactive)
            launch "$COMPOSITOR"
            wait_drawing
            if [[ $COMPOSITOR == weston ]]; then
              # Another client, once the viewer's window has settled.
              wait_wayland_window
              env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME" weston-flower >"$E2E_TMP/flower.log" 2>&1 &
              FLOWER_PID=$!
              E2E_PIDS+=($FLOWER_PID)
            else
              # sway takes the keyboard from the viewer only once it has
              # settled (seen: the focus moved within half a second of the
              # start, and the viewer was never told).
              wait_for 20 sway_viewer_focused || fail "$CASE: the viewer never had the focus"
              wait_busy 50 >/dev/null || fail "$CASE: no frames"
              swaymsg workspace 2 >/dev/null  # an empty one: the viewer's is hidden
            fi
            IDLE=$(quiet_ticks 0.5)
            ((IDLE <= 1)) || fail "$CASE: $IDLE ticks in 0.5 s without the focus"
            ;;
          start-up)
            launch "$COMPOSITOR"
            read_swaps 20 1 +1 || fail "$CASE: no picture was presented"
            ;;
        esac
        end_compositor "$ENDING"
        ((EXIT_MS <= 3000)) || fail "$CASE: ended $EXIT_MS ms after the compositor went"
        [[ $VIEWER_STATUS == 1 ]] || fail "$CASE: exit status $VIEWER_STATUS; standard error: $(said)"
        [[ $(said | grep -c "lost the connection to Wayland display $LOST\$") == 1 &&
          $(said | tail -n 1) == "glshapes: lost the connection to Wayland display $LOST" ]] ||
          fail "$CASE: standard error said: $(said)"
        TIMES+=("$EXIT_MS")
        clear_up
      done
      summary
    done
  done
done

# SIGTERM and SIGINT to the viewer, with the compositor there: a close.
STATE=drawing
for COMPOSITOR in ${COMPOSITORS:-weston sway}; do
  for SIGNAL in TERM INT; do
    start_compositor "$COMPOSITOR"
    CASE="SIG$SIGNAL on $COMPOSITOR"
    launch "$COMPOSITOR"
    wait_drawing
    kill -s "$SIGNAL" "$VIEWER_PID"
    wait_viewer_exit 10
    [[ $VIEWER_STATUS == 0 && -z $(said) ]] || fail "SIG$SIGNAL on $COMPOSITOR: status $VIEWER_STATUS; standard error: $(said)"
    pass "SIG$SIGNAL on $COMPOSITOR: status 0, nothing said"
    clear_up
  done
done

# The compositor stopped (SIGSTOP): the viewer blocks in its next swap, deaf
# to the loop, and SIGTERM still ends it as a close, within the 2 s its
# deadline gives.
for COMPOSITOR in ${COMPOSITORS:-weston sway}; do
  start_compositor "$COMPOSITOR"
  CASE="SIGTERM, $COMPOSITOR stopped"
  launch "$COMPOSITOR"
  wait_drawing
  kill -STOP "$COMPOSITOR_PID"
  IDLE=$(quiet_ticks 0.5)
  ((IDLE <= 1)) || fail "$CASE: the viewer did not block ($IDLE ticks in 0.5 s)"
  BEGAN=$EPOCHREALTIME
  kill -TERM "$VIEWER_PID"
  wait_viewer_end_since "$BEGAN" "compositor to SIGSTOP, and SIGTERM"
  kill -CONT "$COMPOSITOR_PID"
  ((EXIT_MS <= 3000)) || fail "$CASE: ended $EXIT_MS ms after SIGTERM"
  [[ $VIEWER_STATUS == 0 && -z $(said) ]] || fail "$CASE: status $VIEWER_STATUS; standard error: $(said)"
  pass "$CASE: status 0 after $EXIT_MS ms, nothing said"
  clear_up
done
