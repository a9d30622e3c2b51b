#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Soak: the real viewer under Xvfb with openbox, for SOAK_SECONDS (60 by
# default) after a warm-up, taking random bursts of keys, held keys, focus
# taken away and given back, minimising and restoring, and resizes down to
# a client area one pixel high. Throughout it must stay up, draw while
# active and idle while not. It ends on the close box, pressed while a key
# is held, with status 0.
#
# Memory: the heap bytes the viewer holds, counted by a preloaded counter
# (tests/memory/heap_counter.c), read at quiet moments (the viewer inactive
# and idle, so that no frame is half made). The lowest reading of the last
# third of the run may exceed the lowest of the first third by less than
# SOAK_HEAP_BOUND_KB (4096 kB). Counting live bytes, unlike resident memory,
# does not move with what the allocator keeps for later; the caches that
# llvmpipe fills (a compiled variant per combination of state it meets) are
# filled by the warm-up, which shows every shape lit and unlit at the
# largest size the soak uses. SOAK_LEAK_SHIM, when set, is preloaded too:
# the test that proves a leak fails the soak sets it.
source "$(dirname "$0")/lib.sh"

DURATION=${SOAK_SECONDS:-60}
SEED=${SOAK_SEED:-$$}
RANDOM=$SEED
echo "soak: $DURATION s after a warm-up, seed $SEED"

BOUND_KB=${SOAK_HEAP_BOUND_KB:-4096}
COUNTER="$E2E_TMP/heap-counter"
[[ -n ${HEAP_COUNTER:-} && -f $HEAP_COUNTER ]] || fail "HEAP_COUNTER names no counter library"
PRELOAD=$HEAP_COUNTER
[[ -n ${SOAK_LEAK_SHIM:-} ]] && PRELOAD="$PRELOAD:$SOAK_LEAK_SHIM"
GLSHAPES_WRAPPER="env LD_PRELOAD=$PRELOAD HEAP_COUNTER_FILE=$COUNTER"

start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/"
start_viewer "$HERE"
[[ -s $COUNTER ]] || fail "the heap counter was not loaded into the viewer"
open_other_window
timeout 20 xdotool windowactivate --sync "$WID"

# Warm up first: the largest window the soak uses and every shape, lit and
# unlit, so that the buffers they need are there before memory is watched.
xdotool windowsize --sync "$WID" 700 600
xdotool key --delay 150 F2 F2 F2 F2 F2 F2 F1 F2 F2 F2 F2 F2 F2 F1
xdotool windowsize --sync "$WID" 646 482

TABLE_KEYS=(Up Down Left Right Prior Next F1 F2)
OTHER_KEYS=(a z 5 space Return F3 F5 Home End Tab shift+F2 ctrl+Up)
pick() { local -n list=$1; echo "${list[RANDOM % ${#list[@]}]}"; }

rss_kb() { awk '/^VmRSS:/{print $2}' "/proc/$VIEWER_PID/status"; }
heap_kb() { echo $(($(od -An -t d8 -N8 "$COUNTER") / 1024)); }

# Reads the heap at a quiet moment: the caller has made the viewer inactive
# and seen it idle.
FIRST_HEAP=999999999 LAST_HEAP=999999999 HEAP_SAMPLES=0 HEAP_LOW=999999999 HEAP_HIGH=0
sample_heap() {
  local kb
  kb=$(heap_kb)
  HEAP_SAMPLES=$((HEAP_SAMPLES + 1))
  ((kb < HEAP_LOW)) && HEAP_LOW=$kb
  ((kb > HEAP_HIGH)) && HEAP_HIGH=$kb
  if ((ELAPSED < 0)); then
    :  # still warming up
  elif ((ELAPSED < DURATION / 3)); then
    ((kb < FIRST_HEAP)) && FIRST_HEAP=$kb
  elif ((ELAPSED >= DURATION - DURATION / 3)); then
    ((kb < LAST_HEAP)) && LAST_HEAP=$kb
  fi
  echo "soak: ${ELAPSED}s heap ${kb} kB, resident $(rss_kb) kB" >>"$E2E_TMP/heap.log"
}
alive() { [[ -e /proc/$VIEWER_PID/stat ]] && ! has_ended "$VIEWER_PID" || fail "the viewer died (after $ACTIONS actions)"; }
activate() { timeout 20 xdotool windowactivate --sync "$1" 2>/dev/null || wmctrl -i -a "$1"; }

WARMUP=10
START=$((SECONDS + WARMUP))
ACTIONS=0 ACTIVE_CHECKS=0 IDLE_CHECKS=0 RSS_LOW=999999999 RSS_HIGH=0
while ((SECONDS - START < DURATION)); do
  alive
  ELAPSED=$((SECONDS - START))
  RSS=$(rss_kb)
  ((RSS < RSS_LOW)) && RSS_LOW=$RSS
  ((RSS > RSS_HIGH)) && RSS_HIGH=$RSS
  ACTIONS=$((ACTIONS + 1))
  case $((RANDOM % 6)) in
    0 | 1) # a burst of keys, table keys and others
      KEYS=()
      for ((i = 0; i < 5 + RANDOM % 15; i++)); do
        if ((RANDOM % 3)); then KEYS+=("$(pick TABLE_KEYS)"); else KEYS+=("$(pick OTHER_KEYS)"); fi
      done
      [[ $(focused_window) == "$WID" ]] || activate "$WID"
      xdotool key --delay $((RANDOM % 30)) "${KEYS[@]}"
      ;;
    2) # a held key: auto-repeat
      [[ $(focused_window) == "$WID" ]] || activate "$WID"
      KEY=$(pick TABLE_KEYS)
      xdotool keydown "$KEY"
      sleep "0.$((3 + RANDOM % 7))"
      xdotool keyup "$KEY"
      ;;
    3) # focus away and back: no frames meanwhile, frames again after
      activate "$OTHER"
      IDLE=$(quiet_ticks 0.6)
      ((IDLE <= 1)) || fail "$IDLE ticks in 0.6 s while another window was active"
      sample_heap
      activate "$WID"
      wait_busy 5 >/dev/null || fail "no frames after the focus came back"
      IDLE_CHECKS=$((IDLE_CHECKS + 1)) ACTIVE_CHECKS=$((ACTIVE_CHECKS + 1))
      ;;
    4) # minimise and restore
      xdotool windowminimize --sync "$WID"
      IDLE=$(quiet_ticks 0.6)
      ((IDLE <= 1)) || fail "$IDLE ticks in 0.6 s while minimised"
      sample_heap
      wmctrl -i -a "$WID"
      wait_for 20 sh -c "[ \"\$(xdotool getwindowfocus)\" = $WID ]" || fail "restore did not give the focus back"
      wait_busy 5 >/dev/null || fail "no frames after restoring"
      IDLE_CHECKS=$((IDLE_CHECKS + 1)) ACTIVE_CHECKS=$((ACTIVE_CHECKS + 1))
      ;;
    5) # resize, down to one pixel high, and back
      xdotool windowsize "$WID" $((1 + RANDOM % 700)) $((RANDOM % 4 == 0 ? 1 : 1 + RANDOM % 600))
      sleep 0.2
      alive
      xdotool windowsize "$WID" 646 482
      sleep 0.1
      ;;
  esac
done
alive
echo "soak: $ACTIONS actions, $IDLE_CHECKS idle and $ACTIVE_CHECKS active checks"
echo "soak: $HEAP_SAMPLES heap readings from $HEAP_LOW to $HEAP_HIGH kB; resident memory $RSS_LOW to $RSS_HIGH kB"
((FIRST_HEAP < 999999999 && LAST_HEAP < 999999999)) || fail "no quiet moment in the first or the last third of the run"
GROWTH=$((LAST_HEAP - FIRST_HEAP))
echo "soak: lowest heap in the first third $FIRST_HEAP kB, in the last third $LAST_HEAP kB: growth $GROWTH kB"
((GROWTH < BOUND_KB)) || fail "the heap grew by $GROWTH kB (bound $BOUND_KB kB); readings in $E2E_TMP/heap.log"

# The close box while a key is held.
activate "$WID"
xdotool keydown Right
wmctrl -i -c "$WID"
wait_viewer_exit 20
xdotool keyup Right
[[ $VIEWER_STATUS == 0 ]] || fail "close box with a key held: exit status $VIEWER_STATUS"
pass "soak: stayed up, heap grew by $GROWTH kB, closed with status 0"
