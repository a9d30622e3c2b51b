#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line: --help and -h print the usage, --version the version,
# and anything else the usage on standard error with status 2; none of them
# opens a window. Run with no display at all, so that a viewer that tried
# to open one would say it cannot and end with status 1.
source "$(dirname "$0")/lib.sh"

VERSION=$(sed -n 's/^project(glshapes VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
[[ -n $VERSION ]] || fail "no version in CMakeLists.txt"

# argument | status | what standard output starts with | what standard error holds
CASES=(
  "--help|0|Usage: glshapes|"
  "-h|0|Usage: glshapes|"
  "--version|0|glshapes $VERSION|"
  "--fullscreen|2||unknown option '--fullscreen'"
  "-x|2||unknown option '-x'"
  "texture.bmp|2||unexpected argument 'texture.bmp'"
  "--help --version|2||--help and --version are used alone"
)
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
  if [[ -n $WANT_OUT ]]; then
    [[ $OUT == "$WANT_OUT"* && -z $ERR ]] || fail "$ARGS: stdout '$OUT', stderr '$ERR'"
    [[ $ARGS == --version ]] && [[ $(head -1 <<<"$OUT") != "glshapes $VERSION" || $OUT != *$'\nCopyright 2026 The glshapes developers\nMIT licence'* ]] &&
      fail "--version said '$OUT'"
    [[ $ARGS == --version ]] || [[ $OUT == *"Escape"*"texture4.bmp"* ]] || fail "$ARGS: the usage lacks the keys or the texture: $OUT"
  else
    [[ -z $OUT && $ERR == *"$WANT_ERR"* && $ERR == *"Usage: glshapes"* ]] || fail "$ARGS: stdout '$OUT', stderr '$ERR'"
  fi
  [[ $ERR != *"cannot open a display"* ]] || fail "$ARGS: the viewer tried to open a window"
  pass "glshapes $ARGS: status $STATUS, $( [[ -n $WANT_OUT ]] && echo "stdout '$(head -1 <<<"$OUT")'" || echo "stderr '$(head -1 <<<"$ERR")'")"
done

# Standard output that cannot take the answer (a full disk, a closed
# stream): the error is said, and the status is 1.
for ARGS in --help --version; do
  for TO in /dev/full closed; do
    set +e
    if [[ $TO == closed ]]; then
      env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 ${GLSHAPES_WRAPPER:-} "$GLSHAPES" $ARGS >&- 2>"$E2E_TMP/err"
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
