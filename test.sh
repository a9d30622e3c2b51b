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
ctest --test-dir build --output-on-failure -j "$JOBS"

# The soaks count the heap with an allocator of their own, which the
# sanitizers' would replace, and a package of an instrumented build is of
# no use; neither is built or run here.
echo "== sanitizers =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON -DGLSHAPES_SANITIZE=ON -DGLSHAPES_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
ctest --test-dir build-asan --output-on-failure -j "$JOBS" -E '^install_and_package$'

# The Windows program's pictures are held to the Linux build's viewer. Its
# tests take turns among themselves under wine; beside the Linux passes the
# viewers of both, drawing flat out, left the test scripts no processor.
echo "== Windows, under wine =="
wait "$WINE_PREFIX_MADE" || true  # the tests make it themselves where this failed
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DGLSHAPES_WERROR=ON -DGLSHAPES_LINUX_VIEWER="$PWD/build/glshapes" >/dev/null
cmake --build build-windows -j "$JOBS" --target all windows_packages
ctest --test-dir build-windows --output-on-failure -j "$JOBS"
