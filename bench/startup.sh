#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up to the first presented frame, peak memory, and CPU while
# inactive, for the real viewer under Xvfb with openbox, against a bare SDL
# program that opens a GL window of the same kind (medians of repeated runs).
# Usage: bench/startup.sh [--smoke]; GLSHAPES, BARE, PROBE and ASSETS name
# the viewer, the bare program, the swap probe and the assets folder
# (bench/run.sh sets them).
source "$(dirname "$0")/../tests/e2e/lib.sh"
source "$(dirname "$0")/../scripts/desktop.sh"
source "$(dirname "$0")/figures.sh"

# CPU time of a process so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU ticks the viewer uses over $1 seconds.
cpu_over() {
  local before after
  before=$(cpu_ticks "$VIEWER_PID")
  # The span of time is what is measured: nothing is waited for.
  sleep "$1"
  after=$(cpu_ticks "$VIEWER_PID")
  echo $((after - before))
}

RUNS=9
SWAPS=300
INACTIVE_SECONDS=5
if [[ ${1:-} == --smoke ]]; then
  RUNS=1
  SWAPS=5
  INACTIVE_SECONDS=1
fi

start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/"

# Runs program $1 (with argument $3) until swap $2; echoes "STARTUP_US PEAK_KB".
measure() {
  local out="$E2E_TMP/probe.out" start
  rm -f "$out"
  start=$(date +%s%N)
  (cd "$HERE" && BENCH_SWAPS=$2 BENCH_OUT=$out LD_PRELOAD=$PROBE timeout 60 "$1" ${3:-}) >/dev/null 2>&1 || true
  [[ -s $out ]] || fail "$1 presented no frame"
  read -r first peak _ <"$out"
  echo "$(((first - start) / 1000)) $peak"
}

VIEWER_START=() BARE_START=() VIEWER_PEAK=() BARE_PEAK=() SCENE_PEAK=()
for ((i = 0; i < RUNS; i++)); do
  read -r s _ <<<"$(measure "$GLSHAPES" 1)"
  VIEWER_START+=("$s")
  read -r s _ <<<"$(measure "$BARE" 1)"
  BARE_START+=("$s")
  read -r _ p <<<"$(measure "$GLSHAPES" "$SWAPS")"
  VIEWER_PEAK+=("$p")
  read -r _ p <<<"$(measure "$BARE" "$SWAPS")"
  BARE_PEAK+=("$p")
  read -r _ p <<<"$(measure "$BARE" "$SWAPS" scene)"
  SCENE_PEAK+=("$p")
done
VS=$(printf '%s\n' "${VIEWER_START[@]}" | median)
BS=$(printf '%s\n' "${BARE_START[@]}" | median)
VP=$(printf '%s\n' "${VIEWER_PEAK[@]}" | median)
BP=$(printf '%s\n' "${BARE_PEAK[@]}" | median)
SP=$(printf '%s\n' "${SCENE_PEAK[@]}" | median)

# CPU while another window is active, and while the viewer is active.
start_viewer "$HERE"
timeout 20 xdotool windowactivate --sync "$WID"
ACTIVE=$(cpu_over 1)
open_other_window
timeout 20 xdotool windowactivate --sync "$OTHER"
sleep 0.3
INACTIVE=$(cpu_over "$INACTIVE_SECONDS")
keys Escape
wait_viewer_exit 10

TICKS=$(getconf CLK_TCK)
echo
echo "| measure | viewer | bare SDL program | viewer / bare |"
echo "|---|---|---|---|"
awk -v v="$VS" -v b="$BS" 'BEGIN { printf "| launch to first presented frame | %.1f ms | %.1f ms | %.2f |\n", v/1000, b/1000, v/b }'
awk -v v="$VP" -v b="$BP" -v n="$SWAPS" 'BEGIN { printf "| peak resident memory after %d frames | %.1f MB | %.1f MB | %.2f |\n", n, v/1024, b/1024, v/b }'
awk -v v="$VP" -v b="$SP" -v n="$SWAPS" 'BEGIN { printf "| the same, the bare program drawing the textured cube too | %.1f MB | %.1f MB | %.2f |\n", v/1024, b/1024, v/b }'
awk -v a="$ACTIVE" -v t="$TICKS" 'BEGIN { printf "| CPU while active | %.0f%% of a core | | |\n", 100*a/t }'
awk -v i="$INACTIVE" -v t="$TICKS" -v s="$INACTIVE_SECONDS" 'BEGIN { printf "| CPU while another window is active | %.2f%% of a core over %d s | | |\n", 100*i/t/s, s }'
