#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the bitmap reader with libFuzzer for a while.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60)
# New crashes land in tests/fuzz/regressions/, which ./test.sh replays.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-60}

./scripts/install-deps.sh test
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLSHAPES_FUZZ=ON -DGLSHAPES_TESTS=ON -DGLSHAPES_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target bitmap_fuzz make_bitmap_seeds

CORPUS=build-fuzz/corpus
mkdir -p "$CORPUS"
build-fuzz/tests/make_bitmap_seeds "$CORPUS"
build-fuzz/bitmap_fuzz "$CORPUS" tests/fuzz/regressions \
  -max_total_time="$SECONDS_TO_RUN" -rss_limit_mb=512 -malloc_limit_mb=512 -max_len=65536 \
  -artifact_prefix=tests/fuzz/regressions/ -print_final_stats=1
