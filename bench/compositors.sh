# SPDX-License-Identifier: MIT
# The compositors of the window benchmark, sourced after tests/e2e/lib.sh and
# scripts/desktop.sh:
# weston on its X11 back end in a private Xvfb, and sway headless with a
# virtual keyboard on its seat, each on a socket of its own. Each sets
# WAYLAND_SOCKET_NAME, and exports what a client needs to reach it.

# Whether the Unix socket $1 takes connections: a compositor's socket is
# there from its bind(), and connecting before its listen() is refused.
accepts_connections() {
  /usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' "$1" 2>/dev/null
}

# Starts weston on a fresh Xvfb; sets WESTON_PID. $@ adds weston's
# arguments (--scale=2).
start_weston() {
  NO_WM=1 XVFB_ARGS="-screen 0 2200x1700x24" start_x
  export XDG_RUNTIME_DIR="$E2E_TMP/xdg"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  WAYLAND_SOCKET_NAME="wl-$$-$RANDOM"
  weston --backend=x11-backend.so --idle-time=0 --socket="$WAYLAND_SOCKET_NAME" --width=1024 --height=768 "$@" \
    >"$E2E_TMP/weston.log" 2>&1 &
  WESTON_PID=$!
  E2E_PIDS+=($WESTON_PID)
  wait_for 20 accepts_connections "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET_NAME" || fail "weston did not start: $(tail -5 "$E2E_TMP/weston.log")"
}

# Starts sway headless with output scale $1 (1), as nobody when this is
# root, which sway refuses, and a virtual keyboard on its seat, without
# which no client gets the keyboard focus; sets SWAY_PID.
start_sway() {
  chmod 711 "$E2E_TMP"
  local dir as=()
  dir=$(mktemp -d -p "$E2E_TMP" sway-XXXXXX)
  printf 'output HEADLESS-1 resolution 1024x768 scale %s\nxwayland disable\ndefault_border none\n' "${1:-1}" >"$dir/config"
  if [[ $(id -u) == 0 ]]; then
    chown -R 65534:65534 "$dir"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  chmod 700 "$dir"
  (
    unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET SWAYSOCK
    cd /
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
      exec "${as[@]}" env HOME="$dir" XDG_RUNTIME_DIR="$dir" sway -c "$dir/config"
  ) >"$E2E_TMP/sway.log" 2>&1 &
  SWAY_PID=$!
  E2E_PIDS+=($SWAY_PID)
  wait_for 20 accepts_connections "$dir/wayland-1" || fail "sway did not start: $(tail -5 "$E2E_TMP/sway.log")"
  export XDG_RUNTIME_DIR=$dir WAYLAND_SOCKET_NAME=$dir/wayland-1
  # The keyboard is on the seat, with its keymap, once wtype sleeps
  # (clock_nanosleep, or nanosleep).
  WAYLAND_DISPLAY=$WAYLAND_SOCKET_NAME wtype -s 100000000 &
  local keyboard=$!
  E2E_PIDS+=($keyboard)
  wait_for 10 sh -c 'read -r n _ <"/proc/$0/syscall" && { [ "$n" = 230 ] || [ "$n" = 35 ]; }' "$keyboard" ||
    fail "the virtual keyboard did not come onto sway's seat"
}
