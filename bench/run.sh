#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds in Release and runs every benchmark, printing the tables of
# docs/performance.md for this machine.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
./scripts/install-deps.sh test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DGLSHAPES_TESTS=ON -DGLSHAPES_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target glshapes glshapes_bench bench_bare_window bench_first_swap >/dev/null

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(free -g | awk '/Mem:/{print $2}') GiB"
echo "Mesa: $(dpkg-query -W -f='${Version}' libgl1-mesa-dri), SDL: $(dpkg-query -W -f='${Version}' libsdl2-2.0-0)"
# Unpaced: the figures count what the machine can draw, not the display.
export vblank_mode=0
SDL_VIDEODRIVER=offscreen build-bench/bench/glshapes_bench "$@"
GLSHAPES=$ROOT/build-bench/glshapes BARE=$ROOT/build-bench/bench/bench_bare_window \
  PROBE=$ROOT/build-bench/bench/bench_first_swap.so ASSETS=$ROOT/assets bash bench/startup.sh
GLSHAPES=$ROOT/build-bench/glshapes BARE=$ROOT/build-bench/bench/bench_bare_window \
  PROBE=$ROOT/build-bench/bench/bench_first_swap.so ASSETS=$ROOT/assets bash bench/windows.sh
# The Windows program under wine, against a bare WGL program.
cmake -S . -B build-bench-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DGLSHAPES_TESTS=OFF -DGLSHAPES_BENCH=ON >/dev/null
cmake --build build-bench-windows -j "$(nproc)" --target bench_viewer_wgl bench_bare_wgl >/dev/null
echo "wine: $(wine --version)"
VIEWER=$ROOT/build-bench-windows/bench/bench_viewer_wgl.exe BARE=$ROOT/build-bench-windows/bench/bench_bare_wgl.exe \
  ASSETS=$ROOT/assets WINE_PREFIX=$ROOT/build-bench-windows/wineprefix bash bench/wine.sh
