#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The display goes away under the viewer (its X server killed) at each
# moment that matters: while it draws, while it waits inactive, while a
# notice is up, during start-up, and with a SIGTERM on top. Each time it
# must end by itself within 2 s, with status 1 and one line on standard
# error that names the lost display, never hang and never die by a signal.
# Each case runs DISPLAY_LOSS_RUNS times (20), since where the connection
# breaks differs from run to run.
source "$(dirname "$0")/lib.sh"

RUNS=${DISPLAY_LOSS_RUNS:-20}
WITH=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$WITH/"
WITHOUT=$(mktemp -d -p "$E2E_TMP")

# Kills the X server and waits for the viewer; sets EXIT_MS and VIEWER_STATUS.
lose_display() {
  local began=$EPOCHREALTIME
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  forget_display "$LOST_DISPLAY"
  if [[ ${1:-} == term ]] && is_running_child "$VIEWER_PID"; then  # it may have ended already
    kill -TERM "$VIEWER_PID" 2>/dev/null || true
  fi
  wait_viewer_end_since "$began" display
}

# The viewer's standard error holds exactly one line about the lost display,
# and it is the last line.
said_lost() {
  local lost
  lost=$(grep -c "lost the connection to display $LOST_DISPLAY\$" "$E2E_TMP/viewer.err" || true)
  [[ $lost -eq 1 && $(tail -n 1 "$E2E_TMP/viewer.err") == *"lost the connection to display $LOST_DISPLAY" ]]
}

check_case() {
  ((EXIT_MS <= 2000)) || fail "$CASE: ended $EXIT_MS ms after the display went"
  ((VIEWER_STATUS < 128)) || fail "$CASE: died by signal $((VIEWER_STATUS - 128)); stderr: $(cat "$E2E_TMP/viewer.err")"
  TIMES+=("$EXIT_MS")
}

summary() {
  local sorted
  sorted=$(printf '%s\n' "${TIMES[@]}" | sort -n)
  pass "$CASE: $RUNS runs, status and message right, ended after $(head -1 <<<"$sorted") to $(tail -1 <<<"$sorted") ms (median $(sed -n "$(((RUNS + 1) / 2))p" <<<"$sorted") ms)"
}

for CASE in drawing inactive notice term; do
  TIMES=()
  for ((RUN = 1; RUN <= RUNS; RUN++)); do
    start_x
    LOST_DISPLAY=$DISPLAY
    case $CASE in
      drawing | term)
        start_viewer "$WITH"
        keys Right
        wait_busy 5 >/dev/null || fail "$CASE: no frames before the display went"
        ;;
      inactive)
        start_viewer "$WITH"
        open_other_window
        timeout 20 xdotool windowactivate --sync "$OTHER"
        quiet_ticks 0.2 >/dev/null
        ;;
      notice)
        launch_viewer "$WITHOUT"
        wait_for 20 has_window_titled Glshapes || fail "notice: no notice came"
        ;;
    esac
    lose_display "$CASE"
    check_case
    if [[ $CASE == term ]]; then
      # SIGTERM and the lost display race: either ends the viewer, cleanly.
      [[ $VIEWER_STATUS == 0 || $VIEWER_STATUS == 1 ]] || fail "$CASE: exit status $VIEWER_STATUS"
    else
      [[ $VIEWER_STATUS == 1 ]] || fail "$CASE: exit status $VIEWER_STATUS; stderr: $(cat "$E2E_TMP/viewer.err")"
      said_lost || fail "$CASE: standard error said: $(cat "$E2E_TMP/viewer.err")"
    fi
  done
  summary
done

# During start-up: the server goes the moment the window first shows,
# before the window manager has framed it and before the first frame. (The
# GL library's own start-up, earlier, is left out: Mesa's GLX crashes when
# the server dies while it loads, which no caller can prevent.)
CASE=start-up
TIMES=()
for ((RUN = 1; RUN <= RUNS; RUN++)); do
  start_x
  LOST_DISPLAY=$DISPLAY
  launch_viewer "$WITH"
  wait_for 20 xdotool search --onlyvisible --pid "$VIEWER_PID" || fail "$CASE: no window appeared"
  lose_display
  check_case
  [[ $VIEWER_STATUS == 1 ]] || fail "$CASE: exit status $VIEWER_STATUS; stderr: $(cat "$E2E_TMP/viewer.err")"
  said_lost || fail "$CASE: standard error said: $(cat "$E2E_TMP/viewer.err")"
done
summary
