#!/usr/bin/env bash
# Soak: the real viewer under Xvfb with openbox, for SOAK_SECONDS (60 by
# default), taking random bursts of keys, held keys, focus taken away and
# given back, minimising and restoring, and resizes down to a client area
# one pixel high. Throughout it must stay up, draw while active and idle
# while not, and its resident memory must grow by less than 2 MB from the
# first ten seconds to the last: the lowest sample of each stretch, the
# level the viewer comes back to once it has given freed memory back
# (when it goes inactive), so that what a leak adds shows and what the
# allocator merely holds between two of those moments does not. It ends on the close box, pressed while a
# key is held, with status 0. Memory is watched after ten seconds of the same
# random use, which fills the caches llvmpipe keeps (compiled shader
# variants for each combination of state it meets) before the first window.
source "$(dirname "$0")/lib.sh"

DURATION=${SOAK_SECONDS:-60}
SEED=${SOAK_SEED:-$$}
RANDOM=$SEED
echo "soak: $DURATION s after a warm-up, seed $SEED"

start_x
HERE=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$HERE/"
start_viewer "$HERE"
xmessage -geometry 200x80+900+700 -name glshapes-other "another window" 2>/dev/null &
E2E_PIDS+=($!)
OTHER=$(timeout 10 xdotool search --sync --onlyvisible --classname glshapes-other | head -1) || fail "no other window"
xdotool windowactivate --sync "$WID"

# Warm up first: the largest window the soak uses and every shape, lit and
# unlit, so that the buffers they need are there before memory is watched.
xdotool windowsize --sync "$WID" 700 600
sleep 0.3
xdotool key --delay 150 F2 F2 F2 F2 F2 F2 F1 F2 F2 F2 F2 F2 F2 F1
xdotool windowsize --sync "$WID" 646 482
sleep 0.3

TABLE_KEYS=(Up Down Left Right Prior Next F1 F2)
OTHER_KEYS=(a z 5 space Return F3 F5 Home End Tab shift+F2 ctrl+Up)
pick() { local -n list=$1; echo "${list[RANDOM % ${#list[@]}]}"; }

rss_kb() { awk '/^VmRSS:/{print $2}' "/proc/$VIEWER_PID/status"; }
alive() { [[ -e /proc/$VIEWER_PID/stat ]] && ! has_ended "$VIEWER_PID" || fail "the viewer died (after $ACTIONS actions)"; }
activate() {
  xdotool windowactivate --sync "$1" 2>/dev/null || wmctrl -i -a "$1"
  sleep 0.2
}

WARMUP=10
START=$((SECONDS + WARMUP))
FIRST_MAX=0 LAST_MAX=0 FIRST_MIN=999999999 LAST_MIN=999999999 ACTIONS=0 ACTIVE_CHECKS=0 IDLE_CHECKS=0
while ((SECONDS - START < DURATION)); do
  alive
  ELAPSED=$((SECONDS - START))
  RSS=$(rss_kb)
  if ((ELAPSED >= 0 && ELAPSED < 10)); then
    ((RSS > FIRST_MAX)) && FIRST_MAX=$RSS
    ((RSS < FIRST_MIN)) && FIRST_MIN=$RSS
  fi
  if ((ELAPSED >= DURATION - 10)); then
    ((RSS > LAST_MAX)) && LAST_MAX=$RSS
    ((RSS < LAST_MIN)) && LAST_MIN=$RSS
  fi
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
      IDLE=$(cpu_over 0.6)
      ((IDLE <= 1)) || fail "$IDLE ticks in 0.6 s while another window was active"
      activate "$WID"
      BUSY=$(cpu_over 0.5)
      ((BUSY >= 5)) || fail "only $BUSY ticks in 0.5 s after the focus came back"
      IDLE_CHECKS=$((IDLE_CHECKS + 1)) ACTIVE_CHECKS=$((ACTIVE_CHECKS + 1))
      ;;
    4) # minimise and restore
      xdotool windowminimize --sync "$WID"
      sleep 0.2
      IDLE=$(cpu_over 0.6)
      ((IDLE <= 1)) || fail "$IDLE ticks in 0.6 s while minimised"
      wmctrl -i -a "$WID"
      wait_for 5 sh -c "[ \"\$(xdotool getwindowfocus)\" = $WID ]" || fail "restore did not give the focus back"
      BUSY=$(cpu_over 0.5)
      ((BUSY >= 5)) || fail "only $BUSY ticks in 0.5 s after restoring"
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
GROWTH=$((LAST_MIN - FIRST_MIN))
echo "soak: $ACTIONS actions, $IDLE_CHECKS idle and $ACTIVE_CHECKS active checks"
echo "soak: resident memory in the first 10 s $FIRST_MIN to $FIRST_MAX kB, in the last 10 s $LAST_MIN to $LAST_MAX kB"
((GROWTH < 2048)) || fail "resident memory grew by $GROWTH kB"

# The close box while a key is held.
activate "$WID"
xdotool keydown Right
wmctrl -i -c "$WID"
wait_viewer_exit 10
xdotool keyup Right
[[ $VIEWER_STATUS == 0 ]] || fail "close box with a key held: exit status $VIEWER_STATUS"
pass "soak: stayed up, memory grew by $GROWTH kB, closed with status 0"
