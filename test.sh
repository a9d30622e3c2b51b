#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test headless: first the
# normal build, then the same tests built with address, leak and
# undefined-behaviour sanitizers; beside them the Windows build,
# cross-compiled with mingw-w64, its tests, packages and benchmark under
# wine, whose report comes last.
# Usage: ./test.sh [--soak SECONDS]   (the soak test's length, 60 by default)
set -euo pipefail
cd "$(dirname "$0")"

SOAK=60
while [[ $# -gt 0 ]]; do
  case $1 in
    --soak) SOAK=$2; shift 2 ;;
    *) echo "usage: $0 [--soak SECONDS]" >&2; exit 2 ;;
  esac
done

./scripts/install-deps.sh test
JOBS=$(nproc)

echo "== build and test =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON -DGLSHAPES_SOAK_SECONDS="$SOAK" >/dev/null
cmake --build build -j "$JOBS"

# The Windows pass runs beside the Linux ones: its tests, like theirs,
# mostly wait for what a window shows, and take turns among themselves
# under wine. Its pictures are held to the Linux build's viewer.
windows_pass() {
  cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DGLSHAPES_WERROR=ON -DGLSHAPES_LINUX_VIEWER="$PWD/build/glshapes" >/dev/null
  cmake --build build-windows -j "$JOBS" --target all windows_packages
  ctest --test-dir build-windows --output-on-failure -j "$JOBS"
}
WINDOWS_LOG=$(mktemp)
setsid bash -c "set -euo pipefail; $(declare -f windows_pass); JOBS=$JOBS; windows_pass" >"$WINDOWS_LOG" 2>&1 &
WINDOWS_PASS=$!
# A Linux pass that fails ends the Windows one too.
trap 'kill -- -$WINDOWS_PASS 2>/dev/null || true; rm -f "$WINDOWS_LOG"' EXIT

ctest --test-dir build --output-on-failure -j "$JOBS"

# The soaks count the heap with an allocator of their own, which the
# sanitizers' would replace, and a package of an instrumented build is of
# no use; neither is built or run here.
echo "== sanitizers =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON -DGLSHAPES_SANITIZE=ON -DGLSHAPES_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
ctest --test-dir build-asan --output-on-failure -j "$JOBS" -E '^install_and_package$'

echo "== Windows, under wine =="
WINDOWS_STATUS=0
wait "$WINDOWS_PASS" || WINDOWS_STATUS=$?
cat "$WINDOWS_LOG"
exit "$WINDOWS_STATUS"
