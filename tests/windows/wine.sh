#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under wine, in a prefix of the build folder's own
# (made on first use), quiet and asking for neither Mono nor Gecko. With
# WITH_X=1 and no DISPLAY, on a private X server (GL needs one under wine),
# ended with the program. Wine's desktop stays on the display of the first
# program of a prefix's session, so the tests of one prefix run one at a
# time (a resource lock), and the session is ended after each.
# Usage: wine.sh PREFIX PROGRAM [ARGUMENT...]
set -euo pipefail
source "$(dirname "$0")/../e2e/wine_lib.sh"
ready_wine_prefix "$1"
shift

XVFB=""
trap '"$WINESERVER" -k 2>/dev/null; [[ -n $XVFB ]] && kill "$XVFB" 2>/dev/null; true' EXIT
if [[ ${WITH_X:-} != 1 || -n ${DISPLAY:-} ]]; then
  status=0
  wine "$@" || status=$?
  exit $status
fi
# The server takes a free display itself and writes its number into a pipe
# (-displayfd), once it takes connections.
pipe=$(mktemp -u)
mkfifo "$pipe"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$pipe" 2>/dev/null &
XVFB=$!
read -r -t 20 number <"$pipe" && export DISPLAY=":$number"
rm -f "$pipe"
[[ -n ${DISPLAY:-} ]] || { echo "wine.sh: no X server would start" >&2; exit 1; }
status=0
wine "$@" || status=$?
exit $status
