#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The soak catches a leak: the same soak, 30 s, with a preloaded frame that
# leaks 64 KB (tests/memory/leak_per_frame.c), must fail on the heap's
# growth, and on nothing else.
set -euo pipefail
[[ -n ${LEAK_SHIM:-} && -f $LEAK_SHIM ]] || { echo "FAIL: LEAK_SHIM names no library" >&2; exit 1; }
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
set +e
TMPDIR=$SCRATCH SOAK_SECONDS=30 SOAK_LEAK_SHIM=$LEAK_SHIM bash "$(dirname "$0")/soak_test.sh" >"$SCRATCH/soak.log" 2>&1
STATUS=$?
set -e
grep '^soak: ' "$SCRATCH/soak.log" | grep -v 'heap [0-9]* kB, resident' || true
if [[ $STATUS -eq 0 ]] || ! grep -q '^FAIL: the heap grew by' "$SCRATCH/soak.log"; then
  echo "FAIL: the soak did not fail on the leak (status $STATUS):" >&2
  cat "$SCRATCH/soak.log" >&2
  exit 1
fi
echo "ok: the soak caught a leak of 64 KB a frame: $(grep '^FAIL:' "$SCRATCH/soak.log" | sed 's/^FAIL: //; s/;.*//')"
