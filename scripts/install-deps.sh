#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages glshapes needs, and nothing when they are
# all there already: SDL 3 where Debian ships it (13 on), SDL 2 on Debian
# 12, and otherwise the same names on each release.
# Usage: scripts/install-deps.sh [run | test | desktops]
#   run       what building and running the viewer need (the default)
#   test      that, and what the tests, the benchmarks, fuzzing and packaging need
#   desktops  that, and the desktops the desktops step tests on (Debian 13 on)
# GLSHAPES_COMMAND names the command the user ran (./run.sh, ./test.sh),
# for the lines said here; this script's own name by default.
set -euo pipefail
SAYS=${GLSHAPES_COMMAND:-$0}

# Building, and running on X11 and Wayland (the GL drivers, the plugin that
# draws the window's decorations on Wayland).
SDL_DEV=libsdl3-dev
[[ $(. /etc/os-release 2>/dev/null && echo "${VERSION_ID:-}") != 12 ]] || SDL_DEV=libsdl2-dev
RUN=(
  build-essential cmake pkgconf
  "$SDL_DEV" libx11-dev libwayland-dev libxkbcommon-dev libgl-dev libglu1-mesa-dev
  libgl1-mesa-dri libdecor-0-plugin-1-cairo
)
# GoogleTest; an X server, a window manager and the tools that drive and
# look at the real viewer; two Wayland compositors, and for sway the tools
# that type into it and look at it; clang for the fuzzer;
# Debian's packaging tools and checkers; the cross compiler, wine and nsis
# that build, run and package the Windows build, and script (bsdutils,
# which unstable no longer installs everywhere) that gives wine's console
# programs a terminal. Every command a test or benchmark runs comes from a
# package named here or in RUN (docs/testing.md says how to find which).
TEST=(
  libgtest-dev libgmock-dev
  xvfb xauth openbox xdotool x11-utils x11-xserver-utils x11-xkb-utils imagemagick dbus-x11
  python3 python3-pytest python3-xlib python3-pil
  weston sway wtype grim
  clang libclang-rt-dev
  git desktop-file-utils dpkg-dev file debhelper lintian devscripts appstream man-db autopkgtest
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 nsis zip unzip bsdutils
)

# The desktops the desktops step tests on (Debian 13 on): X11 window
# managers, with kwin's Breeze decorations (without them it draws none);
# Wayland compositors and the tools that drive labwc; libdecor's GTK
# plugin, which libdecor takes on GNOME where it is installed; a session
# bus for those that want one.
DESKTOPS=(
  xfwm4 i3-wm icewm kwin-x11 kwin-style-breeze mutter
  kwin-wayland labwc wlrctl wlr-randr libdecor-0-plugin-1-gtk dbus-daemon
)

case ${1:-run} in
  run) PACKAGES=("${RUN[@]}") ;;
  test) PACKAGES=("${RUN[@]}" "${TEST[@]}") ;;
  desktops)
    [[ $SDL_DEV == libsdl3-dev ]] || { echo "$SAYS: the desktops' tests need Debian 13 or later" >&2; exit 1; }
    PACKAGES=("${RUN[@]}" "${TEST[@]}" "${DESKTOPS[@]}") ;;
  *) echo "usage: $0 [run | test | desktops]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

# As root, or through sudo where it may be used: without a password, or
# with one that a terminal can give (sudo asks there). Otherwise the line
# to run as root, said once: sudo's own refusal is not shown before it.
SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null ||
     ! { sudo -n true 2>/dev/null || { { : </dev/tty; } 2>/dev/null && sudo -v 2>/dev/null; }; }; then
    echo "$SAYS: installing needs root, or sudo that this user may use; as root, run:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
# sudo drops the environment: apt and debconf get theirs through env, so
# that no package asks a question (tzdata would, on a fresh system), and in
# English, which the summary below reads.
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive DEBCONF_NONINTERACTIVE_SEEN=true LC_ALL=C.UTF-8
     apt-get -o Dpkg::Use-Pty=0 -o APT::Color=0)
echo "$SAYS: updating the package lists" >&2
"${APT[@]}" update -q

# What it comes to, in one line, before apt says it all: apt's summary,
# with the files it would fetch in place of fetching them (--print-uris
# installs nothing; --assume-no answers only a question apt asks, and apt
# asks none when nothing beyond the named packages is needed).
plan=$("${APT[@]}" install --print-uris --no-install-recommends "${missing[@]}" </dev/null 2>/dev/null || true)
count=$(sed -n 's/.* \([0-9]*\) newly installed.*/\1/p' <<<"$plan")
download=$(sed -n 's/^Need to get \(.*\) of archives\.$/\1/p' <<<"$plan")
disk=$(sed -n 's/^After this operation, \(.*\) of additional disk space will be used\.$/\1/p' <<<"$plan")
echo "$SAYS: installing ${#missing[@]} missing package$( ((${#missing[@]} == 1)) || echo s)${count:+, $count in all with what they need}${download:+ ($download to download, ${disk:-?} on disk)}" >&2
"${APT[@]}" install -y --no-install-recommends "${missing[@]}"
