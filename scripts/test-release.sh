#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests on another Debian release, in a clean testbed made from
# Debian's archive with mmdebstrap. The testbed is kept in a cache outside
# the clone, so that the next run only updates it, as long as what it
# installs is the same (it is made anew when the install lists change);
# the commit checked out here (HEAD) is cloned into it afresh each time.
# Packages are installed with the network; the tests run in a network
# namespace of their own, so that their X servers and compositors cannot
# meet the host's.
#
# Usage: scripts/test-release.sh [--arch ARCH [--qemu]] [--what all|linux|desktops|package|byte-order|run] [--user sudo|plain] [--fresh] RELEASE
#   RELEASE   bookworm (12), trixie (13) or sid (unstable), or any suite
#   --arch    the testbed's architecture (the host's by default; i386 runs
#             natively on amd64)
#   --qemu    runs a testbed of another architecture under qemu-user, set up
#             here: Debian 13's qemu-user, registered with binfmt_misc as
#             qemu-NAME in place of any the host had (docs/ports.md).
#             Every test's time limit is then ten times as long.
#   --what    all: ./test.sh, every pass (the default)
#             linux: the test packages, the normal build and its tests:
#               the unit, GL and app tests, every X11 and Wayland group, the
#               soaks and the package (no sanitizers, no Windows)
#             desktops: the test packages and the desktops people use
#               (Debian 13 on), in a testbed of its own beside the
#               release's; the normal build, the desktops' tests, and the
#               Wayland groups with libdecor's GTK plugin installed
#             package: only the build dependencies, and the Debian package
#               built from the tree with its build-time tests
#             byte-order: only the build dependencies, and the tests of
#               the bitmap reader, the texture upload and the fuzz corpus,
#               built alone (for a big-endian testbed: s390x)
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
# Builds use the processors this script may run on (taskset limits them).
# A failed package build leaves its whole log and CTest's in
# CACHE/RELEASE-ARCH.logs.
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/.." && pwd)

ARCH=$(dpkg --print-architecture)
WHAT=all
FRESH=0
QEMU=0
USER_KIND=
usage() { echo "usage: $0 [--arch ARCH [--qemu]] [--what all|linux|desktops|package|byte-order|run] [--user sudo|plain] [--fresh] RELEASE" >&2; exit 2; }
while [[ $# -gt 0 ]]; do
  case $1 in
    --arch) ARCH=${2:?}; shift 2 ;;
    --qemu) QEMU=1; shift ;;
    --what) WHAT=${2:?}; shift 2 ;;
    --user) USER_KIND=${2:?}; shift 2 ;;
    --fresh) FRESH=1; shift ;;
    -*) usage ;;
    *) [[ -z ${RELEASE:-} ]] || usage; RELEASE=$1; shift ;;
  esac
done
[[ -n ${RELEASE:-} && $RELEASE =~ ^[a-z0-9-]+$ && $ARCH =~ ^[a-z0-9]+$ ]] || usage
FOREIGN=0
[[ $ARCH == "$(dpkg --print-architecture)" ]] || FOREIGN=1
((FOREIGN || !QEMU)) || { echo "$0: --qemu is for a testbed of another architecture than this machine's" >&2; exit 2; }
case $WHAT in all | linux | desktops | package | byte-order | run) ;; *) usage ;; esac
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

# mmdebstrap, curl and xz-utils, and arch-test for a testbed of another
# architecture than the host's; runs at the same time take turns
# installing them.
HOST_TOOLS=(mmdebstrap curl xz-utils)
((!FOREIGN)) || HOST_TOOLS+=(arch-test)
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
# The desktops' packages are many: a testbed of their own, so that the
# release's own runs beside it on one without them.
[[ $WHAT != desktops ]] || ROOT+=-desktops
LOGS="$ROOT.logs"
mkdir -p "$CACHE"
# One run at a time in a testbed.
exec 8>"$ROOT.lock"
flock -n 8 || { echo "$0: $ROOT is in use by another run" >&2; exit 1; }
JOBS=$(nproc)

# A release whose Release file is past its Valid-Until on this archive is
# still read (unstable's can be).
APT_OPTIONS=(--aptopt='Acquire::Check-Valid-Until "false"' --aptopt='APT::Install-Recommends "false"')

# Whether the archive serves RELEASE for ARCH, said in a line where it does
# not: its Release file must list the architecture, and the C library the
# index lists must be there (this archive's Debian 13 lists some s390x and
# ppc64el files it does not serve).
archive_serves() {
  local release=$1 arch=$2 listed file
  listed=$(curl -fs "$MIRROR/dists/$release/Release" | sed -n 's/^Architectures: //p') || {
    echo "no Release file for $release"
    return 1
  }
  [[ " $listed " == *" $arch "* ]] || { echo "$release has no $arch"; return 1; }
  file=$(curl -fs "$MIRROR/dists/$release/main/binary-$arch/Packages.xz" | xz -dc 2>/dev/null |
    awk '$1 == "Package:" { p = $2 } p == "libc6" && $1 == "Filename:" { print $2; exit }')
  [[ -n $file ]] && curl -fsI -o /dev/null "$MIRROR/$file" || {
    echo "$release's $arch index lists ${file:-no libc6} but the archive does not serve it"
    return 1
  }
}
# What the testbed installs, from the commit it is given: the install lists,
# debian/control's build dependencies, and what this script puts in itself.
# A testbed made from other lists is made anew, never updated in place: a
# package a test still needs and the lists dropped would stay installed in
# it, and hide the drop (as on a machine used before).
TESTBED_BASE=(ca-certificates git)
USER_TOOLS=(passwd sudo)  # for --user
TESTBED_KEY=$( {
  git -C "$SOURCE" show HEAD:scripts/install-deps.sh HEAD:debian/control
  echo "${TESTBED_BASE[*]} ${USER_TOOLS[*]}"
} | sha256sum | cut -c1-16)
NEW_TESTBED=0
if ((FRESH)) || [[ $(cat "$ROOT/.glshapes-testbed" 2>/dev/null) != "$TESTBED_KEY" ]]; then
  [[ ! -e $ROOT/.glshapes-testbed ]] || ((FRESH)) ||
    echo "$0: the install lists changed since the $RELEASE ($ARCH) testbed was made: making it anew" >&2
  NEW_TESTBED=1
  if ! why=$(archive_serves "$RELEASE" "$ARCH"); then
    instead=
    for other in trixie sid; do
      [[ $other == "$RELEASE" ]] || ! archive_serves "$other" "$ARCH" >/dev/null || { instead=$other; break; }
    done
    if [[ -n $instead ]]; then instead="use $instead for $ARCH"; else instead="no release here serves $ARCH"; fi
    echo "$0: $MIRROR: $why; $instead" >&2
    exit 1
  fi
fi

# Another architecture's programs run under qemu-user, which binfmt_misc
# starts for them. The emulator is Debian 13's, whatever the host has:
# under Debian 12's qemu 7.2, Mesa's llvmpipe on s390x crashes at its first
# scissored clear, and under 10.0 it does not (docs/ports.md). Its static
# binaries are taken from the archive into the cache, and registered with
# the kernel under the name qemu-NAME, where mmdebstrap looks, in place of
# any emulator the host registered there; F makes the kernel open the
# binary there and then, so that it serves inside the testbed too. Under
# the host tools' lock, which runs at the same time share.
QEMU_RELEASE=trixie
case $ARCH in
  arm64) QEMU_NAME=aarch64 ;; armel | armhf) QEMU_NAME=arm ;; ppc64el) QEMU_NAME=ppc64le ;; loong64) QEMU_NAME=loongarch64 ;;
  *) QEMU_NAME=$ARCH ;;
esac
QEMU_ROOT=$CACHE/qemu-user
QEMU_BIN=$QEMU_ROOT/usr/bin/qemu-$QEMU_NAME
set_up_qemu() {
  local binfmt=/proc/sys/fs/binfmt_misc extracted=0
  local entry=$binfmt/qemu-$QEMU_NAME
  if ((FRESH)) || [[ ! -x $QEMU_BIN ]]; then
    rm -rf --one-file-system "$QEMU_ROOT"
    mmdebstrap --quiet --variant=extract --include=qemu-user,qemu-user-binfmt "${APT_OPTIONS[@]}" \
      "$QEMU_RELEASE" "$QEMU_ROOT" "deb $MIRROR $QEMU_RELEASE main"
    [[ -x $QEMU_BIN ]] || { echo "$0: $QEMU_RELEASE's qemu-user has no qemu-$QEMU_NAME for $ARCH" >&2; exit 1; }
    extracted=1
  fi
  mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt"
  # Registered anew where the entry names another binary, or this one was
  # just extracted (the kernel holds the file it opened before).
  if ((extracted)) || ! grep -qxF "interpreter $QEMU_BIN" "$entry" 2>/dev/null; then
    [[ ! -e $entry ]] || echo -1 >"$entry"
    sed "s|:/usr/libexec/qemu-binfmt/$QEMU_NAME-binfmt-P:|:$QEMU_BIN:|" \
      "$QEMU_ROOT/usr/lib/binfmt.d/qemu-$QEMU_NAME.conf" >"$binfmt/register"
  fi
}
if ((QEMU)); then
  (flock 9 && set_up_qemu) 9>/var/lib/dpkg/glshapes-testbed.lock
  TIME_SCALE=10
fi
if ((FOREIGN)) && ! arch-test "$ARCH" >/dev/null 2>&1; then
  echo "$0: $ARCH programs do not run on this machine: --qemu runs them under qemu-user" >&2
  exit 1
fi

if ((NEW_TESTBED)); then
  rm -rf --one-file-system "$ROOT"
  echo "== making the $RELEASE ($ARCH) testbed in $ROOT =="
  mmdebstrap --quiet --variant=apt --arch="$ARCH" --include="$(IFS=,; echo "${TESTBED_BASE[*]}")" "${APT_OPTIONS[@]}" \
    "$RELEASE" "$ROOT" "deb $MIRROR $RELEASE main"
  echo "$TESTBED_KEY" >"$ROOT/.glshapes-testbed"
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
# The user the tests run as, with the PATH a login gives them (Debian's
# /etc/profile: root's has the sbin folders, where dpkg finds ldconfig on
# Debian 12), and HEAD, cloned afresh into their home.
TESTER=root TESTER_HOME=/root TESTER_PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
if [[ -n $USER_KIND ]]; then
  TESTER=tester TESTER_HOME=/home/tester TESTER_PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
  # useradd, and sudo that the plain user may not use.
  [[ -x $ROOT/usr/sbin/useradd && -x $ROOT/usr/bin/sudo ]] || enter online bash -euc 'apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null' bash "${USER_TOOLS[@]}"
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

# What debian/control asks to build the package, as root.
install_build_deps() {
  enter online bash -euc "cd $TESTER_HOME/glshapes && DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./ >/dev/null"
}

as_tester() {
  local net=$1 script=$2
  enter "$net" runuser -u "$TESTER" -- /usr/bin/env -i HOME="$TESTER_HOME" USER="$TESTER" LOGNAME="$TESTER" TERM=dumb \
    JOBS="$JOBS" ${SHOWN_ON:+DISPLAY="$SHOWN_ON"} ${TIME_SCALE:+GLSHAPES_TEST_TIME_SCALE=$TIME_SCALE} \
    PATH="$TESTER_PATH" bash -euc "cd ~/glshapes && $script"
}

START=$SECONDS
echo "== $RELEASE ($ARCH): $(git -C "$SOURCE" log -1 --format='%h %s') =="
ON="$JOBS processors"
((!QEMU)) || ON+=", under $("$QEMU_BIN" --version | sed -n 1p)"
echo "== on $ON =="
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
      cmake --build build -j "$JOBS"
      ctest --test-dir build --output-on-failure -j "$JOBS"'
    ;;
  desktops)
    as_tester online 'scripts/install-deps.sh desktops'
    as_tester offline '
      cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON -DGLSHAPES_DESKTOP_TESTS=ON >/dev/null
      cmake --build build -j "$JOBS"
      ctest --test-dir build --output-on-failure -j "$JOBS" -L desktops
      ctest --test-dir build --output-on-failure -j "$JOBS" -R "^e2e_wayland(_loss)?\$"'
    ;;
  package)
    install_build_deps
    rm -rf --one-file-system "$LOGS"
    # dpkg-buildpackage would count the processors online, not those given.
    if ! as_tester offline '
      rm -f ../*.deb ../*.buildinfo ../*.changes
      dpkg-buildpackage -us -uc -b -J"$JOBS" >../package-build.log 2>&1 || { tail -60 ../package-build.log; exit 1; }
      grep -E "tests passed|tests failed" ../package-build.log
      ls ../*.deb'; then
      mkdir -p "$LOGS"
      cp "$ROOT$TESTER_HOME/package-build.log" "$LOGS/build.log"
      for log in "$ROOT$TESTER_HOME"/glshapes/obj-*/Testing/Temporary/LastTest.log; do
        [[ ! -e $log ]] || cp "$log" "$LOGS/"
      done
      echo "$0: the package build failed; its whole log and CTest's are in $LOGS" >&2
      exit 1
    fi
    ;;
  byte-order)
    # Where the byte order shows: the reader, which assembles every field
    # from bytes, and the texture's texels as GL holds them. Only their
    # programs are built: the whole tree takes many times as long under
    # emulation. Each program runs its cases in one process.
    install_build_deps
    as_tester offline '
      cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLSHAPES_WERROR=ON -DGLSHAPES_TESTS=ON \
        -DGLSHAPES_E2E=OFF -DGLSHAPES_BENCH=OFF >/dev/null
      cmake --build build -j "$JOBS" --target image_bitmap_test scene_texture_test make_bitmap_seeds bitmap_replay
      limit=$((120 * ${GLSHAPES_TEST_TIME_SCALE:-1}))
      timeout "$limit" build/tests/image_bitmap_test --gtest_brief=1
      SDL_VIDEODRIVER=offscreen timeout "$limit" build/tests/scene_texture_test --gtest_brief=1
      ctest --test-dir build --output-on-failure -R "^bitmap_fuzz_corpus_replay\$"'
    ;;
esac
echo "== $RELEASE ($ARCH): passed in $((SECONDS - START)) s =="
