# SPDX-License-Identifier: MIT
# Wine for the tests of the Windows program: a prefix of the build folder's
# own, made once by whichever test needs it first, quiet, asking for neither
# Mono nor Gecko. Sourced after lib.sh by the e2e tests, and by
# tests/windows/wine.sh.

# Readies prefix $1 and exports what wine needs to use it.
ready_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
}

# For an e2e test: the prefix in WINE_PREFIX, and wine's session in it
# ended with the test (its desktop stays on the display it started on).
start_wine() {
  ready_wine_prefix "$WINE_PREFIX"
  E2E_AT_EXIT+=(end_wine_session)
}
end_wine_session() { wineserver -k 2>/dev/null || true; }
