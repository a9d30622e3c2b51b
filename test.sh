#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test headless: first the
# normal build, then the same tests built with address, leak and
# undefined-behaviour sanitizers; then the Windows build, cross-compiled
# with mingw-w64, its tests, packages and benchmark under wine. A pass
# runs only when the one before it passed. Ends with a summary: each pass,
# what failed, what was skipped and why.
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

GLSHAPES_COMMAND=$0 ./scripts/install-deps.sh test
JOBS=$(nproc)
# What the tests' programs cache in ~/.cache (Mesa its compiled shaders,
# openbox its log and sessions) stays in the tree, not in the user's home.
export XDG_CACHE_HOME=$PWD/build/cache

# Wine's prefix for the Windows pass is made meanwhile: it takes a quarter
# of a minute, mostly waiting.
(source tests/e2e/wine_lib.sh && ready_wine_prefix "$PWD/build-windows/wineprefix") >/dev/null 2>&1 &
WINE_PREFIX_MADE=$!

echo "== build and test =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON -DGLSHAPES_TESTS=ON \
  -DGLSHAPES_SOAK_SECONDS="$SOAK" >/dev/null
cmake --build build -j "$JOBS"

# What each pass came to, for the summary. The tests write each case they
# skip to the file GLSHAPES_SKIPPED names, a line each: "test<TAB>reason".
RESULTS=build/test-results
rm -rf "$RESULTS"
mkdir -p "$RESULTS"
SUMMARY=()
FAILED=0 PASSED_ALL=0 FAILED_ALL=0 SKIPPED_ALL=0

# Runs pass $1 (its name) in build folder $2, with ctest's arguments after
# them; its output is shown and kept.
run_pass() {
  local name=$1 dir=$2 log=$RESULTS/$2.log status=0
  shift 2
  export GLSHAPES_SKIPPED=$PWD/$RESULTS/$dir.skipped
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS" "$@" 2>&1 | tee "$log" || status=$?
  local counts failed total line
  counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$log")
  if [[ -z $counts ]]; then
    SUMMARY+=("$name: ctest ended with status $status before its summary ($log)")
  else
    read -r failed total <<<"$counts"
    line="$name: $((total - failed)) of $total passed"
    SUMMARY+=("$line")
    # What failed, a few names a line: CTest's list after "The following
    # tests FAILED:" is "<TAB> 171 - NAME (Failed)", then the labels.
    ((failed == 0)) || while IFS= read -r line; do SUMMARY+=("  failed: $line"); done < <(
      sed -n 's/^\t *[0-9]* - \([^ ]*\) (.*/\1/p' "$log" | paste -sd' ' | fold -sw 90 | sed 's/ *$//')
    PASSED_ALL=$((PASSED_ALL + total - failed)) FAILED_ALL=$((FAILED_ALL + failed))
  fi
  if [[ -s $GLSHAPES_SKIPPED ]]; then
    # Within them, cases skipped: how many, in which file, and why.
    SKIPPED_ALL=$((SKIPPED_ALL + $(wc -l <"$GLSHAPES_SKIPPED")))
    while IFS= read -r line; do SUMMARY+=("  $line"); done < <(sed 's/::[^\t]*\t/\t/' "$GLSHAPES_SKIPPED" | sort |
      uniq -c | sed 's/^ *\([0-9]*\) \([^\t]*\)\t\(.*\)/skipped \1 case(s) of \2: \3/')
  fi
  ((status == 0)) || FAILED=1
  return "$status"
}

# The sanitizer and Windows builds are compiled while the first tests run,
# at the idle priority: they take a processor only when no test wants it,
# which is a third of the time on two (the tests wait on windows, servers
# and wine). The soaks count the heap with an allocator of their own, which
# the sanitizers' would replace, and a package of an instrumented build is
# of no use; neither is built or run there. The Windows program's pictures
# are held to this build's viewer. The step that fails is named in
# LATER_FAILED.
IDLE=(chrt --idle 0)
"${IDLE[@]}" true 2>/dev/null || IDLE=(nice -n 19)
LATER_LOG=$RESULTS/later-builds.log
LATER_FAILED=$RESULTS/later-builds.failed
(
  step() {
    local what=$1
    shift
    echo "== $what: $* =="
    "$@" || { echo "$what" >"$LATER_FAILED"; exit 1; }
  }
  step "configuring the sanitizer build" cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON \
    -DGLSHAPES_TESTS=ON -DGLSHAPES_SANITIZE=ON -DGLSHAPES_BENCH=OFF
  step "the sanitizer build" "${IDLE[@]}" cmake --build build-asan -j "$JOBS"
  step "configuring the Windows build" cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DGLSHAPES_WERROR=ON -DGLSHAPES_TESTS=ON -DGLSHAPES_LINUX_VIEWER="$PWD/build/tests/probe/glshapes"
  step "the Windows build and its packages" "${IDLE[@]}" cmake --build build-windows -j "$JOBS" --target all windows_packages
) >"$LATER_LOG" 2>&1 &
LATER_BUILDS=$!

# Waits for the later builds, saying how far they are every half minute.
wait_later_builds() {
  echo "waiting for the sanitizer and Windows builds ($LATER_LOG)"
  local ticker finished status
  while :; do
    sleep 30 &
    ticker=$!
    status=0
    wait -n -p finished "$LATER_BUILDS" "$ticker" || status=$?
    if [[ $finished == "$LATER_BUILDS" ]]; then
      kill "$ticker" 2>/dev/null || true
      wait "$ticker" 2>/dev/null || true
      return "$status"
    fi
    local step percent
    step=$(sed -n 's/^== \([^:]*\): .*/\1/p' "$LATER_LOG" | tail -1)
    percent=$(sed -n 's/^\[ *\([0-9]*%\)\].*/\1/p' "$LATER_LOG" | tail -1)
    echo "  still building: ${step:-starting}${percent:+, at $percent}"
  done
}

# Ends with the summary, and fails if anything did.
finish() {
  echo
  echo "== summary =="
  printf '%s\n' "${SUMMARY[@]}"
  echo "all: $PASSED_ALL passed, $FAILED_ALL failed, $SKIPPED_ALL skipped"
  exit "$FAILED"
}

echo "== tests of the normal build =="
FIRST=ok
run_pass "normal build" build || FIRST=failed
if ! wait_later_builds; then
  tail -30 "$LATER_LOG"
  SUMMARY+=("$(cat "$LATER_FAILED" 2>/dev/null || echo "the later builds") failed: its output is in $LATER_LOG")
  SUMMARY+=("sanitizers, Windows: not run, since their build failed")
  FAILED=1
  finish
fi
if [[ $FIRST == failed ]]; then
  SUMMARY+=("sanitizers, Windows: not run, since the normal build's tests failed")
  finish
fi

echo "== sanitizers =="
if ! run_pass sanitizers build-asan -E '^install_and_package$'; then
  SUMMARY+=("Windows: not run, since the sanitizer pass failed")
  finish
fi

# The Windows tests take turns among themselves under wine; beside the
# Linux passes the viewers of both, drawing flat out, left the test scripts
# no processor.
echo "== Windows, under wine =="
wait "$WINE_PREFIX_MADE" || true  # the tests make it themselves where this failed
run_pass "Windows, under wine" build-windows || true
# The wine servers' folders in /tmp go with the pass (the prefixes stay in
# the build folder, and a later run makes the folders again).
(source tests/e2e/wine_lib.sh && remove_wine_server_folders "$PWD"/build-windows/wineprefix*/) || true
finish
