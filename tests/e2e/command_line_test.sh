#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line: --help, -h and /? print the usage, --version the
# version, and neither opens a window; any other argument is named once on
# standard error as ignored, and the viewer starts. Run with no display at
# all, so that a viewer that starts says it cannot open one, with status 1.
source "$(dirname "$0")/lib.sh"

VERSION=$(sed -n 's/^project(glshapes VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
[[ -n $VERSION ]] || fail "no version in CMakeLists.txt"
IGNORED="glshapes: ignored, as the viewer takes no arguments:"
NO_DISPLAY="glshapes: cannot open a display"

# arguments | status | what standard output starts with | standard error's lines, joined by ';', each a start
CASES=(
  "--help|0|Usage: glshapes|"
  "-h|0|Usage: glshapes|"
  "/?|0|Usage: glshapes|"
  "--version|0|glshapes $VERSION|"
  "--help --version|0|Usage: glshapes|$IGNORED '--version'"
  "texture.bmp --version|0|glshapes $VERSION|$IGNORED 'texture.bmp'"
  "--fullscreen|1||$IGNORED '--fullscreen';$NO_DISPLAY"
  "texture.bmp -x|1||$IGNORED 'texture.bmp', '-x';$NO_DISPLAY"
)
set -f  # /? is an argument, not a pattern
for CASE in "${CASES[@]}"; do
  IFS='|' read -r ARGS WANT_STATUS WANT_OUT WANT_ERR <<<"$CASE"
  set +e
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 ${GLSHAPES_WRAPPER:-} "$GLSHAPES" $ARGS \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err"
  STATUS=$?
  set -e
  OUT=$(cat "$E2E_TMP/out") ERR=$(cat "$E2E_TMP/err")
  [[ $STATUS == "$WANT_STATUS" ]] || fail "$ARGS: status $STATUS, not $WANT_STATUS; stderr: $ERR"
  [[ $OUT == "$WANT_OUT"* && ( -n $WANT_OUT || -z $OUT ) ]] || fail "$ARGS: stdout '$OUT'"
  [[ $ARGS != *--version* || $ARGS == *--help* ]] || [[ $(head -1 <<<"$OUT") == "glshapes $VERSION" &&
    $OUT == *$'\nCopyright 2026 The glshapes developers\nMIT licence'* ]] || fail "$ARGS: --version said '$OUT'"
  [[ $WANT_OUT != Usage* || $OUT == *"Escape"*"texture4.bmp"* ]] || fail "$ARGS: the usage lacks the keys or the texture: $OUT"
  IFS=';' read -r -a WANT_LINES <<<"$WANT_ERR"
  mapfile -t LINES <<<"$ERR"
  [[ -n $ERR ]] || LINES=()
  [[ ${#LINES[@]} == "${#WANT_LINES[@]}" ]] || fail "$ARGS: stderr '$ERR', not ${#WANT_LINES[@]} lines"
  for I in "${!WANT_LINES[@]}"; do
    [[ ${LINES[I]} == "${WANT_LINES[I]}"* ]] || fail "$ARGS: stderr line $((I + 1)) is '${LINES[I]}', not '${WANT_LINES[I]}'"
  done
  pass "glshapes $ARGS: status $STATUS, $( [[ -n $OUT ]] && echo "stdout '$(head -1 <<<"$OUT")'," ) stderr '${ERR//$'\n'/; }'"
done
set +f

# A pipe whose reader has gone before anything is written into it.
to_a_gone_reader() {
  /usr/bin/python3 -c 'import os, subprocess, sys
r, w = os.pipe()
os.close(r)
sys.exit(subprocess.run(sys.argv[1:], stdout=w).returncode)' "$@"
}

# Standard output that cannot take the answer (a full disk, a closed
# stream, a pipe nobody reads any more, which would kill the viewer with
# SIGPIPE): the error is said, and the status is 1.
for ARGS in --help --version; do
  for TO in /dev/full closed gone-reader; do
    set +e
    if [[ $TO == closed ]]; then
      env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 ${GLSHAPES_WRAPPER:-} "$GLSHAPES" $ARGS >&- 2>"$E2E_TMP/err"
    elif [[ $TO == gone-reader ]]; then
      # shellcheck disable=SC2086
      to_a_gone_reader env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 ${GLSHAPES_WRAPPER:-} "$GLSHAPES" $ARGS 2>"$E2E_TMP/err"
    else
      env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 ${GLSHAPES_WRAPPER:-} "$GLSHAPES" $ARGS >"$TO" 2>"$E2E_TMP/err"
    fi
    STATUS=$?
    set -e
    ERR=$(cat "$E2E_TMP/err")
    [[ $STATUS == 1 && $ERR == "glshapes: cannot write to standard output: "* && $(wc -l <<<"$ERR") == 1 ]] ||
      fail "$ARGS to $TO: status $STATUS, stderr '$ERR'"
    pass "glshapes $ARGS to $TO: status 1, '$ERR'"
  done
done
