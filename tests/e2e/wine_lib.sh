# SPDX-License-Identifier: MIT
# Wine for the tests of the Windows program: a prefix of the build folder's
# own, made once by whichever test needs it first, quiet, asking for neither
# Mono nor Gecko. Sourced after lib.sh by the benchmark under wine, and by
# tests/windows/wine.sh; test_windows.py takes its environment.

# Readies prefix $1 and exports what wine needs to use it.
# Wine 10 wants a runtime folder of the user's own, and wine maps names
# beyond ASCII through the locale, which a bare machine may not set. The
# wine server is on PATH on Debian 12 and 13, and only beside wine's own
# programs on unstable; wine finds it through WINESERVER too. Wine's menu
# builder, which writes the prefix's shortcuts and icons into the user's
# ~/.local/share and ~/.config/menus, is off.
ready_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LC_ALL=C.UTF-8
  find_wine_server || return 1
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [[ -z ${XDG_RUNTIME_DIR:-} || ! -d $XDG_RUNTIME_DIR || ! -O $XDG_RUNTIME_DIR ]]; then
    export XDG_RUNTIME_DIR=$WINEPREFIX.run
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  fi
  (
    flock 9
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
      wineboot -i >/dev/null 2>&1
      "$WINESERVER" -w
    fi
  ) 9>"$WINEPREFIX.lock"
}

# Sets and exports WINESERVER.
find_wine_server() {
  WINESERVER=$(type -P wineserver || ls /usr/lib/*/wine/wineserver /usr/lib/wine/wineserver 2>/dev/null | head -1 || true)
  [[ -n $WINESERVER ]] || { echo "no wineserver: is wine installed?" >&2; return 1; }
  export WINESERVER
}

# Debian's wine server keeps a folder for each prefix in /tmp, named in the
# prefix's file "wineserver" (a copy of a prefix names the same one), and
# leaves it there when it ends; its wine 10 crashes with TMPDIR set, so the
# folder cannot be put elsewhere. Once the servers of prefixes $@ have
# ended, their folders are removed; the next server makes its folder again.
remove_wine_server_folders() {
  local prefix names=()
  find_wine_server || return 1
  for prefix in "$@"; do
    [[ -f $prefix/wineserver && $(cat "$prefix/wineserver") =~ ^wine-[A-Za-z0-9]+$ ]] || continue
    names+=("/tmp/${BASH_REMATCH[0]}")
    WINEPREFIX=$prefix "$WINESERVER" -w
  done
  rm -rf "${names[@]}"
}

# For an e2e test: the prefix in WINE_PREFIX, and wine's session in it
# ended with the test (its desktop stays on the display it started on).
start_wine() {
  ready_wine_prefix "$WINE_PREFIX"
  E2E_AT_EXIT+=(end_wine_session)
}
end_wine_session() { "$WINESERVER" -k 2>/dev/null || true; }
