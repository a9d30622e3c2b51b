# SPDX-License-Identifier: MIT
# Ground of the tests on sway, sourced after lib.sh: sway headless (no
# screen, the pixman renderer), run as the test's own user, or as nobody
# when that is root, which sway refuses; a virtual keyboard from wtype on
# its seat, keys from wtype, pictures from grim and control through
# swaymsg. The viewer and the tools run as the test's user: the
# compositor's socket is theirs to use.

# Starts sway with output scale $1 (1); sets SWAY_PID and SWAY_DIR, and
# exports what the viewer and the tools need to reach it. The one window
# fills the output: no border, no title bar.
start_sway() {
  chmod 711 "$E2E_TMP"
  SWAY_DIR=$(mktemp -d -p "$E2E_TMP" sway-XXXXXX)
  printf 'output HEADLESS-1 resolution 1024x768 scale %s\nxwayland disable\ndefault_border none\n' "${1:-1}" \
    >"$SWAY_DIR/config"
  local as=()
  if [[ $(id -u) == 0 ]]; then
    chown -R 65534:65534 "$SWAY_DIR"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  chmod 700 "$SWAY_DIR"
  (
    unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET SWAYSOCK
    cd /
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
      exec "${as[@]}" env HOME="$SWAY_DIR" XDG_RUNTIME_DIR="$SWAY_DIR" sway -c "$SWAY_DIR/config"
  ) >"$E2E_TMP/sway.log" 2>&1 &
  SWAY_PID=$!
  E2E_PIDS+=($SWAY_PID)
  wait_for 20 accepts_connections "$SWAY_DIR/wayland-1" || fail "sway did not start: $(tail -5 "$E2E_TMP/sway.log")"
  export XDG_RUNTIME_DIR=$SWAY_DIR WAYLAND_SOCKET_NAME=$SWAY_DIR/wayland-1
  wait_for 20 sh -c 'ls "$0"/sway-ipc.*.sock' "$SWAY_DIR" >/dev/null || fail "sway opened no control socket"
  SWAYSOCK=$(ls "$SWAY_DIR"/sway-ipc.*.sock)
  export SWAYSOCK
  wait_for 20 swaymsg -t get_outputs >/dev/null || fail "sway does not answer swaymsg"
}

# Puts a virtual keyboard on sway's seat, which has none: without one no
# client gets the keyboard focus. The seat's keyboard is the one that last
# typed, and a wtype that ends takes its keyboard with it: the seat is then
# left with no keyboard that has a keymap, and a viewer started then is
# refused. Each new keyboard types a key and then stays; the keyboards
# stay too, so that the seat never loses its keyboard (a client makes its
# keyboard anew each time the seat does, and a key typed meanwhile is
# lost).
add_keyboard() {
  WAYLAND_DISPLAY=$WAYLAND_SOCKET_NAME wtype -k F24 -s 100000000 &
  KEYBOARD_PID=$!
  E2E_PIDS+=($KEYBOARD_PID)
  # It has typed once it sleeps (clock_nanosleep, or nanosleep).
  wait_for 10 sh -c 'read -r n _ <"/proc/$0/syscall" && { [ "$n" = 230 ] || [ "$n" = 35 ]; }' "$KEYBOARD_PID" ||
    fail "the virtual keyboard did not come onto sway's seat"
}

# Types the keys $@ (wtype's names) into the focused window.
sway_keys() {
  local args=() key
  for key in "$@"; do args+=(-k "$key"); done
  WAYLAND_DISPLAY=$WAYLAND_SOCKET_NAME wtype "${args[@]}"
}

# Starts the viewer in folder $1 on sway, with a keyboard on the seat that
# has its keymap; the arguments after it add to its environment.
launch_sway_viewer() {
  add_keyboard
  launch_viewer "$1" -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME" "${@:2}"
}

# The viewer's window as sway lays it out: "W H X Y", in the output's
# logical pixels; nothing while it has no window.
sway_window() {
  swaymsg -t get_tree | jq -r --argjson pid "$VIEWER_PID" \
    '.. | objects | select(.pid? == $pid) | "\(.rect.width) \(.rect.height) \(.rect.x) \(.rect.y)"' | head -1
}

# True while the viewer's window has the keyboard focus.
sway_viewer_focused() {
  [[ $(swaymsg -t get_tree | jq --argjson pid "$VIEWER_PID" '.. | objects | select(.pid? == $pid) | .focused') == true ]]
}

# A screenshot of the output, in its pixels, into $1.
sway_shot() { WAYLAND_DISPLAY=$WAYLAND_SOCKET_NAME grim "$1"; }

has_sway_window() { [[ -n $(sway_window) ]]; }
