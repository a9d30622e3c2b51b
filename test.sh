#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test headless: first the
# normal build, then the same tests built with address, leak and
# undefined-behaviour sanitizers; then the Windows build, cross-compiled
# with mingw-w64, whose tests, packages and benchmark run under wine beside
# the sanitizer pass's tests, and report last.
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
ctest --test-dir build --output-on-failure -j "$JOBS"

# The soaks count the heap with an allocator of their own, which the
# sanitizers' would replace, and a package of an instrumented build is of
# no use; neither is built or run here.
echo "== sanitizers =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON -DGLSHAPES_SANITIZE=ON -DGLSHAPES_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"

# The Windows program's pictures are held to the Linux build's viewer. Its
# tests take turns among themselves under wine and mostly wait for what a
# window shows, as the sanitizer pass's do: the two run side by side.
echo "== Windows build =="
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DGLSHAPES_WERROR=ON -DGLSHAPES_LINUX_VIEWER="$PWD/build/glshapes" >/dev/null
cmake --build build-windows -j "$JOBS" --target all windows_packages
WINDOWS_LOG=$(mktemp)
setsid ctest --test-dir build-windows --output-on-failure -j "$JOBS" >"$WINDOWS_LOG" 2>&1 &
WINDOWS_PASS=$!
# A sanitizer pass that fails ends the Windows one too.
trap 'kill -- -$WINDOWS_PASS 2>/dev/null || true; rm -f "$WINDOWS_LOG"' EXIT
ctest --test-dir build-asan --output-on-failure -j "$JOBS" -E '^install_and_package$'

echo "== Windows, under wine =="
WINDOWS_STATUS=0
wait "$WINDOWS_PASS" || WINDOWS_STATUS=$?
cat "$WINDOWS_LOG"
exit "$WINDOWS_STATUS"
