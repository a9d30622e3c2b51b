#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test headless: first the
# normal build, then the same tests built with address, leak and
# undefined-behaviour sanitizers; then the Windows build, cross-compiled
# with mingw-w64, its tests, packages and benchmark under wine.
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

# Wine's prefix for the Windows pass is made meanwhile: it takes a quarter
# of a minute, mostly waiting.
(source tests/e2e/wine_lib.sh && ready_wine_prefix "$PWD/build-windows/wineprefix") >/dev/null 2>&1 &
WINE_PREFIX_MADE=$!

echo "== build and test =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON -DGLSHAPES_SOAK_SECONDS="$SOAK" >/dev/null
cmake --build build -j "$JOBS"

# The sanitizer and Windows builds are compiled while the first tests run,
# at the idle priority: they take a processor only when no test wants it,
# which is a third of the time on two (the tests wait on windows, servers
# and wine). The soaks count the heap with an allocator of their own, which
# the sanitizers' would replace, and a package of an instrumented build is
# of no use; neither is built or run there. The Windows program's pictures
# are held to this build's viewer.
IDLE=(chrt --idle 0)
"${IDLE[@]}" true 2>/dev/null || IDLE=(nice -n 19)
LATER_LOG=build/later-builds.log
(
  set -e
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON -DGLSHAPES_SANITIZE=ON -DGLSHAPES_BENCH=OFF
  "${IDLE[@]}" cmake --build build-asan -j "$JOBS"
  cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DGLSHAPES_WERROR=ON -DGLSHAPES_LINUX_VIEWER="$PWD/build/tests/probe/glshapes"
  "${IDLE[@]}" cmake --build build-windows -j "$JOBS" --target all windows_packages
) >"$LATER_LOG" 2>&1 &
LATER_BUILDS=$!

FIRST_PASS=0
ctest --test-dir build --output-on-failure -j "$JOBS" || FIRST_PASS=$?
wait "$LATER_BUILDS" || { tail -60 "$LATER_LOG"; echo "the sanitizer or Windows build failed: $LATER_LOG" >&2; exit 1; }
((FIRST_PASS == 0)) || exit "$FIRST_PASS"

echo "== sanitizers =="
ctest --test-dir build-asan --output-on-failure -j "$JOBS" -E '^install_and_package$'

# The Windows tests take turns among themselves under wine; beside the
# Linux passes the viewers of both, drawing flat out, left the test scripts
# no processor.
echo "== Windows, under wine =="
wait "$WINE_PREFIX_MADE" || true  # the tests make it themselves where this failed
ctest --test-dir build-windows --output-on-failure -j "$JOBS"
