#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl+C (SIGINT) and SIGTERM end the viewer the way the close box does,
# with status 0, whether it is drawing or waiting while inactive.
source "$(dirname "$0")/lib.sh"

start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/"
open_other_window

for SIGNAL in INT TERM; do
  for STATE in active inactive; do
    start_viewer "$HERE"
    if [[ $STATE == active ]]; then
      timeout 20 xdotool windowactivate --sync "$WID"
      keys Right  # turning: frames are being drawn
      wait_busy 10 >/dev/null || fail "no frames while active"
    else
      timeout 20 xdotool windowactivate --sync "$OTHER"
      quiet_ticks 0.3 >/dev/null  # the loop is waiting for a message
    fi
    kill -s "$SIGNAL" "$VIEWER_PID"
    wait_viewer_exit 20
    [[ $VIEWER_STATUS == 0 ]] || fail "SIG$SIGNAL while $STATE: exit status $VIEWER_STATUS"
    pass "SIG$SIGNAL while $STATE: exit 0"
  done
done
