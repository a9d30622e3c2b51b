#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How the viewer ends when its X server is killed 45 to 120 ms after it
# starts, mostly while the GL library loads: the tally of status and last
# line over RUNS runs (docs/reliability.md).
# Usage: scripts/measure-display-kill.sh VIEWER [RUNS]   (100 by default)
set -uo pipefail
VIEWER=$(realpath "$1") RUNS=${2:-100}
HERE=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" && cp "$HERE/assets/texture4.bmp" .
declare -A TALLY
for ((i = 0; i < RUNS; i++)); do
  mkfifo number
  Xvfb -displayfd 9 -nolisten tcp -screen 0 800x600x24 9>number 2>/dev/null &
  X=$!
  read -r N <number
  rm number
  DISPLAY=:$N timeout -s KILL 20 "$VIEWER" 2>err &
  V=$!
  sleep "0.$(printf %03d $((45 + RANDOM % 76)))"
  kill -9 "$X"
  wait "$X" 2>/dev/null
  wait "$V" 2>/dev/null
  STATUS=$?
  LINE=$(tail -1 err | sed 's/display :[0-9]*/display :N/')
  KEY="status $STATUS: ${LINE:-(nothing said)}"
  TALLY[$KEY]=$((${TALLY[$KEY]:-0} + 1))
done
for KEY in "${!TALLY[@]}"; do echo "${TALLY[$KEY]} $KEY"; done | sort -rn
