# SPDX-License-Identifier: MIT
# Ground of the Wayland tests, sourced after lib.sh: weston with its X11
# back end in a private Xvfb (it gives a seat, and xdotool types into its
# window), the viewer started on it with no DISPLAY, and the viewer's
# window found on screenshots of the Xvfb root.

# Starts weston on a fresh Xvfb; sets WAYLAND_SOCKET_NAME. $@ adds weston
# arguments (--scale=2, --backend=headless-backend.so, --shell=...).
start_weston() {
  NO_WM=1 XVFB_ARGS="-screen 0 2200x1700x24" start_x
  # weston's X11 back end takes the X server's keymap, with these options.
  [[ -z ${XKB_OPTIONS:-} ]] || setxkbmap -display "$DISPLAY" -option "$XKB_OPTIONS"
  export XDG_RUNTIME_DIR="$E2E_TMP/xdg"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  WAYLAND_SOCKET_NAME="wl-$$-$RANDOM"
  # weston's panel: 32 pixels a unit of scale.
  local scale=1
  [[ " $* " == *" --scale=2 "* ]] && scale=2
  PANEL_HEIGHT=$((32 * scale + 2))
  local backend=--backend=x11-backend.so
  [[ " $* " == *" --backend="* ]] && backend=""
  # No key repeat: on a loaded machine a key's release can come late
  # enough for the client to repeat it, and each key counts once here.
  printf '[keyboard]\nrepeat-rate=0\n' >"$E2E_TMP/weston.ini"
  weston $backend --config="$E2E_TMP/weston.ini" --idle-time=0 --socket="$WAYLAND_SOCKET_NAME" --width=1024 --height=768 "$@" \
    >"$E2E_TMP/weston.log" 2>&1 &
  WESTON_PID=$!
  E2E_PIDS+=($WESTON_PID)
  wait_for 20 accepts_connections "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET_NAME" || fail "weston did not start: $(tail -5 "$E2E_TMP/weston.log")"
  # Another back end draws nothing on the Xvfb, another shell no desktop;
  # WESTON_SETTLE=0 does not wait for the desktop.
  [[ -z $backend || " $* " == *" --shell="* || ${WESTON_SETTLE:-1} == 0 ]] && return 0
  # The desktop shell draws its panel and background a moment later: the
  # desktop is taken once two shots half a second apart agree, and it is
  # more than black.
  pointer_aside
  local until=$((SECONDS + 30))
  import -window root "$E2E_TMP/desktop.png"
  while :; do
    # weston's shell tells no client outside it when its panel and
    # background are drawn, and a shot of the root is all there is to ask:
    sleep 0.5  # only time will do, the desktop is taken once shots 0.5 s apart agree
    import -window root "$E2E_TMP/desktop-again.png"
    [[ $(pixel_difference "$E2E_TMP/desktop.png" "$E2E_TMP/desktop-again.png") -eq 0 &&
      $(colour_count "$E2E_TMP/desktop.png") -gt 50 ]] && break
    ((SECONDS < until)) || fail "weston's desktop never settled"
    mv "$E2E_TMP/desktop-again.png" "$E2E_TMP/desktop.png"
  done
}

# Puts the pointer on weston's panel, clear of its launchers: off the
# windows, and within weston's window, which then takes the keys. weston
# draws its own cursor, whose black outline would count as the viewer's
# black anywhere but on the panel, which the window probes leave out.
pointer_aside() { xdotool mousemove 500 3; }

# Starts the viewer in folder $1 on weston, without X; the arguments after
# it add to its environment.
launch_wayland_viewer() { launch_viewer "$1" -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET_NAME" "${@:2}"; }

# The box "W H X Y" of what differs from the desktop: the windows on it.
# Only weston's output counts, below its panel, whose clock changes.
windows_box() {
  import -window root "$E2E_TMP/screen.png"
  local ow oh top=$PANEL_HEIGHT
  read -r ow oh <<<"$(xwininfo -root -children | sed -n 's/.*"Weston Compositor[^(]*(.*)  *\([0-9]*\)x\([0-9]*\)+0+0.*/\1 \2/p' | head -1)"
  [[ -n $ow ]] || { ow=$(identify -format '%w' "$E2E_TMP/screen.png"); oh=$(identify -format '%h' "$E2E_TMP/screen.png"); }
  crop "$E2E_TMP/desktop.png" "$E2E_TMP/desktop-area.png" "$ow" $((oh - top)) 0 $top
  crop "$E2E_TMP/screen.png" "$E2E_TMP/screen-area.png" "$ow" $((oh - top)) 0 $top
  compare -fuzz 2% "$E2E_TMP/desktop-area.png" "$E2E_TMP/screen-area.png" -compose src -highlight-color white \
    -lowlight-color black "$E2E_TMP/diff.png" 2>/dev/null || true
  local w h x y
  read -r w h x y <<<"$(convert "$E2E_TMP/diff.png" -trim -format '%w %h %X %Y' info: 2>/dev/null | sed 's/+//g')"
  echo "$w $h $x $((y + top))"
}

# The client area "W H X Y" within the windows' box: the viewer draws on
# pure black, which neither the desktop, the decorations nor their shadow
# have, and its black reaches every edge of the client area.
client_box() {
  local W H X Y
  read -r W H X Y <<<"$(windows_box)"
  [[ -n $W && $W -gt 1 ]] || return 1
  crop "$E2E_TMP/screen.png" "$E2E_TMP/windows.png" "$W" "$H" "$X" "$Y"
  read -r CW CH CX CY <<<"$(convert "$E2E_TMP/windows.png" -fill white -opaque '#000000' -fill black +opaque white \
    -trim -format '%w %h %X %Y' info: | sed 's/+//g')"
  echo "$CW $CH $((X + CX)) $((Y + CY))"
}

# Waits for the viewer's client area, at least $1 x $2, to be on screen:
# sets VX VY VW VH.
wait_wayland_window() {
  pointer_aside
  # weston animates a window as it maps it: the place counts once two
  # looks a moment apart agree.
  # The black can reach into the title bar above the client area, never
  # below it or past its right edge: the client area is the expected size,
  # up from the black's bottom right corner. A look at a 2200x1700 root
  # can take seconds on a loaded machine: two agreeing looks get 45 s.
  local until=$((SECONDS + 45)) last="" bw bh bx by
  while :; do
    read -r bw bh bx by <<<"$(client_box || echo 0 0 0 0)"
    ((bw >= ${1:-640} && bh >= ${2:-480})) && [[ $last == "$bw $bh $bx $by" ]] && break
    last="$bw $bh $bx $by"
    ((SECONDS < until)) || fail "no viewer window on weston (black area: ${bw}x$bh)"
    # weston's map animation ends with no event a client outside it sees:
    sleep 0.3  # only time will do, the place counts once two looks 0.3 s apart agree
  done
  VW=${1:-640} VH=${2:-480}
  VX=$((bx + bw - VW)) VY=$((by + bh - VH))
  BLACK_W=$bw BLACK_H=$bh
}

# Screenshot of the client area into $1.
shoot_client() {
  import -window root "$E2E_TMP/screen.png"
  crop "$E2E_TMP/screen.png" "$1" "$VW" "$VH" "$VX" "$VY"
}
