#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Frames in real windows: the viewer against a bare SDL program drawing the
# same textured cube with the same GL commands in a window of the same
# client size, on the same server in the same run, turns alternating: on
# X11 (Xvfb with openbox) and on Wayland (weston's X11 back end in Xvfb).
# Both stand still, as the viewer's first picture does. Medians of RUNS
# turns each of the frames per second between swap FROM and swap SWAPS,
# unpaced (vblank_mode=0), so that the ratios stay comparable. Then the
# viewer alone, paced by the display and not, on X11, weston and sway, and
# at scale 1 and 2 on the two compositors: what drawing four times the
# pixels costs.
# Usage: bench/windows.sh [--smoke]; GLSHAPES, BARE, PROBE and ASSETS as
# for bench/startup.sh.
source "$(dirname "$0")/../tests/e2e/lib.sh"
source "$(dirname "$0")/../scripts/desktop.sh"
source "$(dirname "$0")/compositors.sh"
source "$(dirname "$0")/figures.sh"

RUNS=9 FROM=200 SWAPS=2200 PACED_RUNS=3 PACED_FROM=30 PACED_SWAPS=330
[[ ${1:-} == --smoke ]] && RUNS=1 FROM=5 SWAPS=30 PACED_RUNS=1 PACED_FROM=5 PACED_SWAPS=30

HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/"

# Frames per second of program $1 (arguments after it) between the swaps;
# the environment is the caller's.
fps() {
  local out="$E2E_TMP/probe.out"
  rm -f "$out"
  (cd "$HERE" && BENCH_FROM=$FROM BENCH_SWAPS=$SWAPS BENCH_OUT=$out LD_PRELOAD=$PROBE timeout 120 "$@") >/dev/null 2>&1 || true
  [[ -s $out ]] || fail "$1 did not present $SWAPS frames"
  local from last
  read -r _ _ from last <"$out"
  awk -v n=$((SWAPS - FROM)) -v a="$from" -v b="$last" 'BEGIN { printf "%.0f", n / ((b - a) / 1e9) }'
}

# Alternating turns of the viewer and the bare program, client W x H;
# ENV_CMD runs each of them in the display's environment.
compare_turns() {
  local name=$1 w=$2 h=$3 viewer=() bare=() i
  for ((i = 0; i < RUNS; i++)); do
    viewer+=("$(fps "${ENV_CMD[@]}" "$GLSHAPES")")
    bare+=("$(fps "${ENV_CMD[@]}" "$BARE" scene "$w" "$h")")
  done
  local v b vr br
  v=$(printf '%s\n' "${viewer[@]}" | median)
  b=$(printf '%s\n' "${bare[@]}" | median)
  vr=$(printf '%s\n' "${viewer[@]}" | spread)
  br=$(printf '%s\n' "${bare[@]}" | spread)
  awk -v n="$name" -v w="$w" -v h="$h" -v v="$v" -v b="$b" -v vr="$vr" -v br="$br" \
    'BEGIN { printf "| %s | %dx%d | %d (%s) | %d (%s) | %.3f |\n", n, w, h, v, vr, b, br, v / b }'
}

# The viewer alone, RUNS turns of $2 (paced) and of $3 (vblank_mode=0) in
# environment ENV_CMD: "median (range)" of each.
paced_turns() {
  local paced=() unpaced=() i
  for ((i = 0; i < PACED_RUNS; i++)); do
    paced+=("$(FROM=$PACED_FROM SWAPS=$PACED_SWAPS fps "${ENV_CMD[@]}" "$GLSHAPES")")
    unpaced+=("$(FROM=$PACED_FROM SWAPS=$PACED_SWAPS fps "${ENV_CMD[@]}" vblank_mode=0 "$GLSHAPES")")
  done
  local p u
  p=$(printf '%s\n' "${paced[@]}" | median)
  u=$(printf '%s\n' "${unpaced[@]}" | median)
  echo "| $1 | $p ($(printf '%s\n' "${paced[@]}" | spread)) | $u ($(printf '%s\n' "${unpaced[@]}" | spread)) |"
}

echo "| window | client area | viewer fps (range) | bare fps (range) | viewer / bare |"
echo "|---|---|---|---|---|"
start_x
ENV_CMD=(env vblank_mode=0)
compare_turns "X11 (Xvfb, openbox)" 646 482
stop_process "$XVFB_PID" Xvfb
start_weston
ENV_CMD=(env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME" vblank_mode=0)
compare_turns "Wayland (weston)" 640 480
stop_process "$WESTON_PID" weston
stop_process "$XVFB_PID" Xvfb

echo
echo "| window | paced fps (range) | vblank_mode=0 fps (range) |"
echo "|---|---|---|"
start_x
ENV_CMD=(env)
paced_turns "X11 (Xvfb, openbox), 646x482"
stop_process "$XVFB_PID" Xvfb
for SCALE in 1 2; do
  start_weston --scale=$SCALE
  ENV_CMD=(env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME")
  paced_turns "Wayland (weston --scale=$SCALE), 640x480 points, $((640 * SCALE))x$((480 * SCALE)) pixels"
  stop_process "$WESTON_PID" weston
  stop_process "$XVFB_PID" Xvfb
done
for SCALE in 1 2; do
  start_sway $SCALE
  ENV_CMD=(env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME")
  paced_turns "Wayland (sway, scale $SCALE), $((1024 / SCALE))x$((768 / SCALE)) points, 1024x768 pixels"
  stop_process "$SWAY_PID" sway
done
