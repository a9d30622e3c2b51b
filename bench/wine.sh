#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Frames under wine, on Xvfb with openbox: the Windows viewer against a bare
# WGL program drawing the same textured cube with the same GL commands in
# a window of the same client size (640 x 480), turns alternating in one
# run. Both stand still, as the viewer's first picture does, and both
# count their own swaps. RUNS pairs of turns, each of the frames per
# second between swap FROM and swap SWAPS: the median of each program's,
# and the median and spread of the ratio within each pair.
# Usage: bench/wine.sh [--smoke]; VIEWER and BARE are the two programs
# (bench_viewer_wgl.exe, bench_bare_wgl.exe of the Windows build), ASSETS
# the folder with texture4.bmp, WINE_PREFIX the prefix to run in.
source "$(dirname "$0")/../tests/e2e/lib.sh"
source "$(dirname "$0")/../scripts/desktop.sh"
source "$(dirname "$0")/../tests/e2e/wine_lib.sh"
source "$(dirname "$0")/figures.sh"

RUNS=9 FROM=200 SWAPS=2200
[[ ${1:-} == --smoke ]] && RUNS=1 FROM=5 SWAPS=30

start_wine
start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/"

# Frames per second of Windows program $1 between the swaps. The viewer
# draws only while active: each window is given the focus as it appears.
fps() {
  local out="$E2E_TMP/swaps.out" pid window
  rm -f "$out"
  (cd "$HERE" && BENCH_FROM=$FROM BENCH_SWAPS=$SWAPS BENCH_OUT=$(winepath -w "$out") exec timeout 180 wine "$1") \
    >/dev/null 2>&1 &
  pid=$!
  # The window manager gives a new window the focus, and the bare program
  # does not even wait for it: a short run may be over before its window is
  # ever seen, so its end is as good as a window.
  local until=$((SECONDS + 60))
  until window=$(find_window 0 --classname "${1##*/}"); do
    kill -0 "$pid" 2>/dev/null || break
    ((SECONDS < until)) || fail "$1: no window"
    sleep 0.1
  done
  [[ -z $window ]] || xdotool windowactivate "$window" 2>/dev/null || true
  wait "$pid" || true
  [[ -s $out ]] || fail "$1 did not present $SWAPS frames"
  local from last
  read -r from last <"$out"
  awk -v n=$((SWAPS - FROM)) -v a="$from" -v b="$last" 'BEGIN { printf "%.0f", n / ((b - a) / 1e9) }'
}

# Pairs of turns, the order alternating within each (viewer first in
# even pairs, the bare program first in odd ones): single programs spread
# by some 15 % between turns here, and the ratio within a pair is what
# holds. The median and the spread of the ratios per pair are the result.
VIEWER_FPS=() BARE_FPS=() RATIOS=()
for ((i = 0; i < RUNS; i++)); do
  if ((i % 2 == 0)); then
    v=$(fps "$VIEWER") b=$(fps "$BARE")
  else
    b=$(fps "$BARE") v=$(fps "$VIEWER")
  fi
  VIEWER_FPS+=("$v") BARE_FPS+=("$b")
  RATIOS+=("$(awk -v v="$v" -v b="$b" 'BEGIN { printf "%.3f", v / b }')")
done
echo "under wine (Xvfb, openbox), 640x480, $RUNS pairs of turns, order alternating, swaps $FROM to $SWAPS:"
echo "  viewer: median $(printf '%s\n' "${VIEWER_FPS[@]}" | median) frames/s ($(printf '%s\n' "${VIEWER_FPS[@]}" | spread))"
echo "  bare WGL: median $(printf '%s\n' "${BARE_FPS[@]}" | median) frames/s ($(printf '%s\n' "${BARE_FPS[@]}" | spread))"
echo "  viewer / bare, per pair: median $(printf '%s\n' "${RATIOS[@]}" | median) ($(printf '%s\n' "${RATIOS[@]}" | spread)): ${RATIOS[*]}"
