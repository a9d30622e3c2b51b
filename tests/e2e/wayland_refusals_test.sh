#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up on a Wayland compositor that SDL 2.26 cannot handle is refused:
# status 1 and one line that names the display and the reason, never a
# signal. The compositors: one without a seat (weston's headless back end),
# one without an xdg_wm_base shell (a seat and nothing else, of our own:
# weston's fullscreen shell is gone from weston 15 on), and one
# whose seat's keyboard sends no keymap (sway, after a virtual keyboard has
# left its seat). Each with SDL_VIDEODRIVER as SDL reads it: unset (SDL's
# own choice), "wayland" in any case, and in a list.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
source "$(dirname "$0")/sway_lib.sh"

WITH=$(mktemp -d -p "$E2E_TMP")
cp "$ASSETS/texture4.bmp" "$WITH/"

# Case $1: every spelling is refused with reason $2.
refused() {
  local ask err status
  for ask in "" wayland Wayland WAYLAND x11,wayland; do
    set +e
    err=$(cd "$WITH" && env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME" SDL_VIDEODRIVER=$ask timeout 20 \
      ${GLSHAPES_WRAPPER:-} "$GLSHAPES" 2>&1 >/dev/null)
    status=$?
    set -e
    [[ $status == 1 && $(wc -l <<<"$err") == 1 && $err == "glshapes: cannot open a display (tried "*"wayland on $WAYLAND_SOCKET_NAME: $2"* ]] ||
      fail "$1, SDL_VIDEODRIVER=$ask: status $status, $err"
  done
  pass "$1: status 1 for each SDL_VIDEODRIVER (unset, wayland, Wayland, WAYLAND, x11,wayland): $err"
}

start_weston --backend=headless-backend.so
refused "no seat" "the compositor offers no seat, so no keyboard"
stop_process "$WESTON_PID" weston

WAYLAND_SOCKET_NAME="wl-$$-$RANDOM"
"$SEAT_ONLY" "$WAYLAND_SOCKET_NAME" &
SEAT_ONLY_PID=$!
E2E_PIDS+=($SEAT_ONLY_PID)
wait_for 20 accepts_connections "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET_NAME" || fail "the seat-only compositor did not start"
refused "no xdg_wm_base shell" "the compositor offers no xdg_wm_base shell, so no window"
stop_process "$SEAT_ONLY_PID" "the seat-only compositor"

start_sway
add_keyboard
WAYLAND_DISPLAY=$WAYLAND_SOCKET_NAME wtype -k F24  # a keyboard that comes and goes
refused "a keyboard without a keymap" "the seat's keyboard sends no keymap"
