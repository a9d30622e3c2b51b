#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests on another Debian release, in a clean testbed made from
# Debian's archive with mmdebstrap. The testbed is kept in a cache outside
# the clone, so that the next run only updates it; the commit checked out
# here (HEAD) is cloned into it afresh each time. Packages are installed
# with the network; the tests run in a network namespace of their own, so
# that their X servers and compositors cannot meet the host's.
#
# Usage: scripts/test-release.sh [--arch ARCH] [--what all|linux|package|run] [--user sudo|plain] [--fresh] RELEASE
#   RELEASE   bookworm (12), trixie (13) or sid (unstable), or any suite
#   --arch    the testbed's architecture (the host's by default; i386 runs
#             natively on amd64)
#   --what    all: ./test.sh, every pass (the default)
#             linux: the test packages, the normal build and its tests:
#               the unit, GL and app tests, every X11 and Wayland group, the
#               soaks and the package (no sanitizers, no Windows)
#             package: only the build dependencies, and the Debian package
#               built from the tree with its build-time tests
#             run: ./run.sh, as a newcomer starts it, with the network, on
#               the caller's X display (DISPLAY, a server on an abstract
#               socket, such as Xvfb's); ends when the viewer does
#   --user    as an ordinary user with a home of mode 700, LANG unset, the
#             clone in that home, rather than as root: sudo, a user who
#             may use sudo without a password, who installs what the
#             tests need through it; plain, a user who may not (the
#             installs then say what to run as root, and fail)
#   --fresh   make the testbed anew rather than update the cached one
# Needs root. The cache is $GLSHAPES_TESTBEDS, or /var/cache/glshapes-testbeds.
# The archive is the first one named in the host's apt sources, or $MIRROR.
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/.." && pwd)

ARCH=$(dpkg --print-architecture)
WHAT=all
FRESH=0
USER_KIND=
usage() { echo "usage: $0 [--arch ARCH] [--what all|linux|package|run] [--user sudo|plain] [--fresh] RELEASE" >&2; exit 2; }
while [[ $# -gt 0 ]]; do
  case $1 in
    --arch) ARCH=${2:?}; shift 2 ;;
    --what) WHAT=${2:?}; shift 2 ;;
    --user) USER_KIND=${2:?}; shift 2 ;;
    --fresh) FRESH=1; shift ;;
    -*) usage ;;
    *) [[ -z ${RELEASE:-} ]] || usage; RELEASE=$1; shift ;;
  esac
done
[[ -n ${RELEASE:-} && $RELEASE =~ ^[a-z0-9-]+$ && $ARCH =~ ^[a-z0-9]+$ ]] || usage
case $WHAT in all | linux | package | run) ;; *) usage ;; esac
[[ $WHAT != run || -n ${DISPLAY:-} ]] || { echo "$0: --what run shows the viewer on DISPLAY, which is not set" >&2; exit 1; }
case $USER_KIND in '' | sudo | plain) ;; *) usage ;; esac
[[ $(id -u) == 0 ]] || { echo "$0: making a testbed and entering it need root" >&2; exit 1; }
git -C "$SOURCE" rev-parse --verify -q HEAD >/dev/null || { echo "$0: $SOURCE is not a git checkout" >&2; exit 1; }
[[ -z $(git -C "$SOURCE" status --porcelain --untracked-files=no) ]] ||
  echo "$0: the tree has uncommitted changes; the testbed gets HEAD, $(git -C "$SOURCE" rev-parse --short HEAD)" >&2

if [[ -z ${MIRROR:-} ]]; then
  MIRROR=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1 || true)
  [[ -n $MIRROR ]] || MIRROR=$(awk '$1 == "deb" && $2 !~ /security/ { print ($2 ~ /^\[/ ? $3 : $2); exit }' /etc/apt/sources.list 2>/dev/null || true)
  [[ -n $MIRROR ]] || { echo "$0: no archive in the host's apt sources: set MIRROR" >&2; exit 1; }
fi

# mmdebstrap, and arch-test for a testbed of another architecture than
# the host's; runs at the same time take turns installing them.
HOST_TOOLS=(mmdebstrap)
[[ $ARCH == "$(dpkg --print-architecture)" ]] || HOST_TOOLS+=(arch-test)
missing=()
for p in "${HOST_TOOLS[@]}"; do
  [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  flock /var/lib/dpkg/glshapes-testbed.lock bash -c 'apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null' bash "${missing[@]}"
fi

CACHE=${GLSHAPES_TESTBEDS:-/var/cache/glshapes-testbeds}
ROOT="$CACHE/$RELEASE-$ARCH"
mkdir -p "$CACHE"
# One run at a time in a testbed.
exec 8>"$ROOT.lock"
flock -n 8 || { echo "$0: $ROOT is in use by another run" >&2; exit 1; }

# A release whose Release file is past its Valid-Until on this archive is
# still read (unstable's can be).
APT_OPTIONS=(--aptopt='Acquire::Check-Valid-Until "false"' --aptopt='APT::Install-Recommends "false"')
if ((FRESH)) || [[ ! -e $ROOT/.glshapes-testbed ]]; then
  rm -rf --one-file-system "$ROOT"
  echo "== making the $RELEASE ($ARCH) testbed in $ROOT =="
  mmdebstrap --quiet --variant=apt --arch="$ARCH" --include=ca-certificates,git "${APT_OPTIONS[@]}" \
    "$RELEASE" "$ROOT" "deb $MIRROR $RELEASE main"
  touch "$ROOT/.glshapes-testbed"
fi
# The host finds the archive through these.
cp /etc/hosts /etc/resolv.conf "$ROOT/etc/"

# The testbed's mounts live in a mount namespace of the run's own, and go
# with it. Its environment is a new user's, with no locale set. enter runs
# as root; as_tester as the user the tests run as, in the clone.
enter() {
  local net=$1; shift
  local unshare=(unshare --mount --propagation private)
  [[ $net == online ]] || unshare+=(--net)
  "${unshare[@]}" bash -euc '
    root=$1; shift
    [[ $(readlink /proc/self/ns/net) == "$(readlink /proc/1/ns/net)" ]] || ip link set lo up
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  ' bash "$ROOT" "$@"
}
# A run killed while dpkg worked (a CI run at its time limit, a test
# stopped by hand) leaves dpkg's journal in the testbed, and apt and
# autopkgtest refuse a testbed in that state: dpkg finishes that work first.
enter offline dpkg --configure -a
# The user the tests run as, and HEAD, cloned afresh into their home.
TESTER=root TESTER_HOME=/root
if [[ -n $USER_KIND ]]; then
  TESTER=tester TESTER_HOME=/home/tester
  # useradd, and sudo that the plain user may not use.
  [[ -x $ROOT/usr/sbin/useradd && -x $ROOT/usr/bin/sudo ]] || enter online bash -euc 'apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq passwd sudo >/dev/null'
  chroot "$ROOT" bash -euc '
    id tester >/dev/null 2>&1 || useradd --create-home --shell /bin/bash tester
    chmod 700 /home/tester
    rm -f /etc/sudoers.d/tester'
  if [[ $USER_KIND == sudo ]]; then
    echo 'tester ALL=(ALL:ALL) NOPASSWD: ALL' >"$ROOT/etc/sudoers.d/tester"
    chmod 440 "$ROOT/etc/sudoers.d/tester"
  fi
fi
rm -rf --one-file-system "$ROOT$TESTER_HOME/glshapes"
git clone --quiet --no-hardlinks "$SOURCE" "$ROOT$TESTER_HOME/glshapes"
chroot "$ROOT" chown -R "$TESTER:$TESTER" "$TESTER_HOME/glshapes"

as_tester() {
  local net=$1 script=$2
  enter "$net" runuser -u "$TESTER" -- /usr/bin/env -i HOME="$TESTER_HOME" USER="$TESTER" LOGNAME="$TESTER" TERM=dumb \
    ${SHOWN_ON:+DISPLAY="$SHOWN_ON"} \
    PATH=/usr/local/bin:/usr/bin:/bin bash -euc "cd ~/glshapes && $script"
}

START=$SECONDS
echo "== $RELEASE ($ARCH): $(git -C "$SOURCE" log -1 --format='%h %s') =="
enter online bash -euc 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get upgrade -y -qq >/dev/null'
case $WHAT in
  run)
    SHOWN_ON=$DISPLAY as_tester online './run.sh'
    ;;
  all)
    as_tester online 'scripts/install-deps.sh test'
    as_tester offline './test.sh'
    ;;
  linux)
    as_tester online 'scripts/install-deps.sh test'
    as_tester offline '
      cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON >/dev/null
      cmake --build build -j "$(nproc)"
      ctest --test-dir build --output-on-failure -j "$(nproc)"'
    ;;
  package)
    enter online bash -euc "cd $TESTER_HOME/glshapes && DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./ >/dev/null"
    as_tester offline '
      out=$(mktemp -d)
      dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1 || { tail -60 "$out/build.log"; exit 1; }
      grep -E "tests passed|tests failed" "$out/build.log"
      ls ../*.deb'
    ;;
esac
echo "== $RELEASE ($ARCH): passed in $((SECONDS - START)) s =="
