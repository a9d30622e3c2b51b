#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the viewer does under address-space limits, on a number of
# processors: for each limit, three runs of 2.5 s under Xvfb, each its
# status (after SIGTERM, 0 if it ran on) and the frames it swapped, then
# what it set LP_NUM_THREADS to, if anything (docs/reliability.md).
# Usage: scripts/measure-address-space.sh PROBE PROCESSORS "LIMITS_IN_MB..."
#   PROBE: the viewer with its probe, build/tests/probe/glshapes
set -uo pipefail
PROBE=$(realpath "$1") CPUS=$2 LIMITS=$3
HERE=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
mkfifo "$WORK/number"
Xvfb -displayfd 9 -nolisten tcp -screen 0 800x600x24 9>"$WORK/number" 2>/dev/null &
X=$!
trap 'kill $X; rm -rf "$WORK"' EXIT
read -r N <"$WORK/number"
export DISPLAY=:$N
cd "$WORK" && cp "$HERE/assets/texture4.bmp" .
for MB in $LIMITS; do
  RESULTS=""
  for RUN in 1 2 3; do
    exec 7>probe
    GLSHAPES_PROBE_FD=7 taskset -c "0-$((CPUS - 1))" sh -c "ulimit -v $((MB * 1000000 / 1024)); exec \"\$0\"" \
      "$PROBE" 2>err &
    V=$!
    exec 7>&-
    sleep 2.5
    kill -TERM "$V" 2>/dev/null
    wait "$V"
    RESULTS+=" $?/$(grep -c '^swap' probe)"
  done
  echo "$CPUS processors, ${MB} MB:$RESULTS $(grep -o 'LP_NUM_THREADS=[0-9]*\|not even one fits' err | head -1)"
done
