# SPDX-License-Identifier: MIT
# Shared ground of the scripts written in shell (the tests of the command
# line and of the Debian package, the benchmarks and the scripts that take
# pictures): a temporary folder, and every process started ended with the
# script, with a report of what was left on failure; fail and pass.
# scripts/desktop.sh adds a desktop for the scripts and benchmarks. The
# tests of what a user sees have a harness of their own (harness.py,
# compositor.py).
set -euo pipefail

E2E_TMP=$(mktemp -d)
E2E_PIDS=()
VIEWER_PID=""
XVFB_PID=""
WID=""
E2E_AT_EXIT=()  # commands run as the test ends, after the viewer is stopped

# True while process $1 is a child of this shell that has not ended.
# Process ids are reused (they wrap at 32768 on some machines, and the
# tests start thousands of processes): the id of a helper that ended long
# ago may by now be another test's viewer or compositor.
is_running_child() {
  local stat state ppid
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -r state ppid _ <<<"${stat##*) }"
  [[ $ppid == "$$" && $state != Z ]]
}

# Ends process $1, a child of this shell: SIGTERM, then SIGKILL if it is
# still there a few seconds later, which is said, since a process that
# ignores SIGTERM is a fault. One that has ended already is left alone.
stop_process() {
  local pid=$1 name=$2
  is_running_child "$pid" || return 0
  kill "$pid" 2>/dev/null || return 0
  wait_child_within 5 "$pid" && return 0
  is_running_child "$pid" || return 0
  echo "clean-up: $name (pid $pid) did not end within 5 s of SIGTERM; killing it" >&2
  kill -KILL "$pid" 2>/dev/null || true
}

# Waits up to $1 seconds for process $2, a child of this shell, to end,
# and reaps it: true, with its exit status in CHILD_STATUS, once it has
# ended; false when the time ran out first. The end is waited for (wait -n
# wakes as the child ends); the timer beside it is only the deadline.
wait_child_within() {
  local timer finished=""
  sleep "$1" &
  timer=$!
  CHILD_STATUS=0
  wait -n -p finished "$2" "$timer" || CHILD_STATUS=$?
  kill "$timer" 2>/dev/null || true
  wait "$timer" 2>/dev/null || true
  [[ $finished == "$2" ]]
}

e2e_cleanup() {
  local status=$?
  # Only the test's own shell cleans up. A command started in the
  # background and killed before bash has run it (wait_child_within's
  # timer, stopped the moment the child it guards has ended) is still a
  # copy of this shell, and runs this trap as it dies: it would stop the
  # test's helpers, and hold the test 5 s for each it waited on.
  [[ $BASHPID == "$$" ]] || return 0
  trap - EXIT
  if [[ $status -ne 0 && -n "${DISPLAY:-}" ]]; then
    timeout 10 import -window root "$E2E_TMP/failure.png" 2>/dev/null && echo "screen at failure: $E2E_TMP/failure.png" >&2
    [[ -s $E2E_TMP/viewer.err ]] && { echo "viewer's standard error:" >&2; cat "$E2E_TMP/viewer.err" >&2; }
    # A viewer is started by scripts/desktop.sh, whose helpers are at hand.
    if [[ -n $VIEWER_PID ]]; then
      wait_viewer_exit 0
      if [[ $VIEWER_STATUS == timeout ]]; then
        echo "the viewer was still running: $(ps -o stat=,pcpu=,etime= -p "$VIEWER_PID")" >&2
      else
        echo "the viewer had ended, with status $VIEWER_STATUS" >&2
      fi
    fi
  fi
  # The viewer first, while its display is still there.
  [[ -n "$VIEWER_PID" ]] && stop_process "$VIEWER_PID" viewer
  local hook
  for hook in "${E2E_AT_EXIT[@]}"; do "$hook"; done
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do stop_process "${E2E_PIDS[i]}" "helper"; done
  wait 2>/dev/null || true
  [[ $status -eq 0 ]] && rm -rf "$E2E_TMP"
  exit $status
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

pass() { echo "ok: $*"; }

# Every test that is given the assets draws our texture.
[[ -z ${ASSETS:-} || -f $ASSETS/texture4.bmp ]] || fail "the texture $ASSETS/texture4.bmp is missing"
