#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installing and packaging: cmake --install under a tight umask; the
# upstream tarball, made twice, identical; the Debian package built the
# Debian way from it, twice, in different folders (once with the tests at
# build time, once with nocheck), identical, and checked with Debian's own
# tools; then its autopkgtests run on this machine.
# SOURCE is the source tree; BUILD_DIR a build of it.
source "$(dirname "$0")/lib.sh"

ID=org.glshapes.glshapes

# cmake --install: the tree, with modes that do not follow the umask.
STAGE="$E2E_TMP/stage"
mkdir -m 755 "$STAGE"  # a prefix that is there already, as /usr or ~/.local are
(umask 077 && cmake --install "$BUILD_DIR" --prefix "$STAGE" >/dev/null)
for FILE in bin/glshapes share/glshapes/texture4.bmp share/applications/$ID.desktop share/metainfo/$ID.metainfo.xml \
  share/man/man1/glshapes.1 share/icons/hicolor/scalable/apps/glshapes.svg \
  share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/glshapes.png; do
  [[ -f $STAGE/$FILE ]] || fail "not installed: $FILE"
done
BAD_MODES=$(find "$STAGE" \( -type d ! -perm 755 \) -o \( -type f ! -perm 644 ! -path '*/bin/*' \) -o \( -path '*/bin/*' -type f ! -perm 755 \))
[[ -z $BAD_MODES ]] || fail "modes that follow the umask: $BAD_MODES"
for SIZE in 16 22 24 32 48 64 128 256; do
  GOT=$(identify -format '%wx%h' "$STAGE/share/icons/hicolor/${SIZE}x$SIZE/apps/glshapes.png")
  [[ $GOT == "${SIZE}x$SIZE" ]] || fail "the ${SIZE}px icon is $GOT"
done
ENTRY="$STAGE/share/applications/$ID.desktop"
desktop-file-validate "$ENTRY" || fail "desktop-file-validate: $(desktop-file-validate "$ENTRY" 2>&1)"
[[ $(sed -n 's/^Exec=//p' "$ENTRY") == glshapes && $(sed -n 's/^StartupWMClass=//p' "$ENTRY") == "$ID" ]] ||
  fail "the entry: $(grep -E '^(Exec|StartupWMClass)=' "$ENTRY")"
pass "cmake --install under umask 077: the tree, modes 755 and 644, a valid desktop entry"

# The upstream tarball: the same bytes from another folder, umask, locale
# and time zone, and with a stray file of nobody's in the tree; no debian/
# in it.
mkdir "$E2E_TMP/first" "$E2E_TMP/second-build"
ORIG=$("$SOURCE/scripts/make-orig-tarball.sh" "$E2E_TMP/first")
STRAY="$SOURCE/stray-notes-$$.md"
echo "notes" >"$STRAY"
remove_stray() { rm -f "$STRAY"; }
E2E_AT_EXIT+=(remove_stray)
(cd / && umask 077 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 "$SOURCE/scripts/make-orig-tarball.sh" "$E2E_TMP/second-build" >/dev/null)
rm -f "$STRAY"
A=$(sha256sum <"$ORIG" | cut -d' ' -f1)
B=$(sha256sum <"$E2E_TMP/second-build/$(basename "$ORIG")" | cut -d' ' -f1)
[[ $A == "$B" ]] || fail "two upstream tarballs of one tree differ ($A, $B)"
TOP=$(tar -tzf "$ORIG" | cut -d/ -f1 | sort -u)
[[ $TOP == "glshapes-$(sed -n 's/^project(glshapes VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")" ]] || fail "tarball top folders: $TOP"
! tar -tzf "$ORIG" | grep -q "^$TOP/debian/" || fail "debian/ is in the upstream tarball"
pass "$(basename "$ORIG"): made twice, identical, sha256 $A, no debian/"

# The source and binary packages, from the tarball and our debian/, in a
# folder of their own: $1 the folder, $2 the build options beyond parallel,
# $3 the build profiles.
build_package() {
  local where=$1 options=$2 profiles=$3
  tar -C "$where" -xzf "$where/$(basename "$ORIG")"
  git -C "$SOURCE" ls-files debian | tar -C "$SOURCE" -cf - -T - | tar -C "$where/$TOP" -xf -
  (cd "$where/$TOP" && DEB_BUILD_OPTIONS="$options parallel=$(nproc)" dpkg-buildpackage -us -uc ${profiles:+-P"$profiles"} \
    >"$where/build.log" 2>&1) || { tail -40 "$where/build.log" >&2; fail "dpkg-buildpackage failed in $where"; }
}
build_package "$E2E_TMP/first" "" ""
build_package "$E2E_TMP/second-build" nocheck nocheck
# The tests ran at build time in the first, with no display; not in the second.
RAN=$(grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+' "$E2E_TMP/first/build.log") ||
  fail "no tests at build time: $(grep -E 'tests? (passed|failed)|No tests' "$E2E_TMP/first/build.log")"
LABELS=$(sed -n '/^Label Time Summary:/,/^$/p' "$E2E_TMP/first/build.log" | awk 'NR > 1 && NF {print $1}' | sort | tr '\n' ' ')
[[ $LABELS == "app gl unit " ]] || fail "build-time test labels: $LABELS"
! grep -qE 'tests passed|Building CXX object tests/' "$E2E_TMP/second-build/build.log" || fail "nocheck still built or ran the tests"
pass "build-time tests: $RAN (labels $LABELS); with nocheck none built or run"
for DEB in glshapes glshapes-dbgsym; do
  A=$(sha256sum "$E2E_TMP"/first/${DEB}_*.deb | cut -d' ' -f1)
  B=$(sha256sum "$E2E_TMP"/second-build/${DEB}_*.deb | cut -d' ' -f1)
  [[ $A == "$B" ]] || fail "$DEB: two builds differ ($A, $B)"
  pass "$DEB: two builds from different folders are identical, sha256 $A"
done

# lintian on the source and the binaries, every level (its MLDBM files,
# which it leaves behind, in the test's folder): no tag but those
# docs/packaging.md explains. An uploader clears the
# first; a homepage, a watch file and upstream metadata wait for the
# project to have a home (appstreamcli 1.x fails the metainfo for the
# homepage alone, which the check of it below holds to); the rest are one release's lintian or policy
# being newer or older than the other's.
EXPLAINED='initial-upload-closes-no-bugs|no-homepage-field|debian-watch-file-is-missing|upstream-metadata-file-is-missing'
EXPLAINED+='|appstream-metadata-validation-failed|newer-standards-version|silent-on-rules-requiring-root|package-uses-old-debhelper-compat-version|redundant-priority-optional-field'
CHANGES=$(ls "$E2E_TMP"/first/*.changes)
LINTIAN=$(TMPDIR=$E2E_TMP lintian --pedantic --display-info --display-experimental --fail-on none "$CHANGES" 2>&1 |
  grep -v '^running with root privileges' || true)
BAD=$(grep -vE "^[EWIPX]: [^ ]+( source)?: ($EXPLAINED)( |$)" <<<"$LINTIAN" || true)
[[ -z $BAD ]] || fail "lintian: $BAD"
pass "lintian on source and binaries, every level: only the tags docs/packaging.md explains; $(grep -c . <<<"$LINTIAN") in all"

DEB=$(ls "$E2E_TMP"/first/glshapes_*.deb)
ROOT="$E2E_TMP/unpacked"
dpkg-deb -x "$DEB" "$ROOT"
# Every unit of ours is compiled with stack clash and control-flow
# protection (the debug symbols record each unit's flags). The linker marks
# the executable as protected only when every object in it is, and
# bookworm's C library start files (Scrt1.o, crti.o) are not: there
# hardening-check must pass all but that line.
dpkg-deb -x "$(ls "$E2E_TMP"/first/glshapes-dbgsym_*.deb)" "$E2E_TMP/dbgsym"
UNITS=$(find "$E2E_TMP/dbgsym" -name '*.debug' -exec readelf --debug-dump=info {} + 2>/dev/null | grep 'DW_AT_producer' | grep 'GNU C' || true)
[[ -n $UNITS ]] || fail "no compile units in the debug symbols"
if [[ $(dpkg --print-architecture) == amd64 ]]; then
  UNPROTECTED=$(awk '!/-fstack-clash-protection/ || !/-fcf-protection/' <<<"$UNITS")
  [[ -z $UNPROTECTED ]] || fail "units built without stack clash or control-flow protection: $UNPROTECTED"
  # Where dpkg-buildflags gives them, debian/rules adds them no more.
  TWICE=$(grep -E -- '(-fstack-clash-protection|-fcf-protection)( .*)? \1( |$)' <<<"$UNITS" || true)
  [[ -z $TWICE ]] || fail "units given a protection flag twice: $(head -1 <<<"$TWICE")"
fi
# Branch protection is arm64's; newer hardening-check asks for it anywhere.
CHECKS=()
readelf -n "$(gcc -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT, SHSTK' || CHECKS+=(--nocfprotection)
[[ $(dpkg --print-architecture) != arm64 && $(hardening-check --help 2>&1 || true) == *--nobranchprotection* ]] &&
  CHECKS+=(--nobranchprotection)
HARDENING=$(hardening-check "${CHECKS[@]}" "$ROOT/usr/bin/glshapes") || fail "hardening-check: $HARDENING"
pass "hardening-check: $(grep -c ": yes" <<<"$HARDENING") yes, $(grep -c ': unknown' <<<"$HARDENING") unknown; $(grep -c . <<<"$UNITS") units with -fstack-clash-protection and -fcf-protection"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
DUPLICATES=$(tr ',' '\n' <<<"$DEPENDS" | sed 's/^ *//; s/ .*//' | sort | uniq -d)
[[ -z $DUPLICATES ]] || fail "Depends names $DUPLICATES twice: $DEPENDS"
# The SDL the package builds on: SDL 3's library, or SDL 2's on Debian 12.
[[ ${PACKAGE_BACKEND:-} == sdl3 ]] && SDL_LIBRARY=libsdl3-0 || SDL_LIBRARY=libsdl2-2.0-0
[[ $DEPENDS == *"$SDL_LIBRARY "* && $DEPENDS == *libgl1* && $DEPENDS == *libglu1* ]] || fail "Depends: $DEPENDS"
pass "Depends: $DEPENDS"
! dpkg-deb -c "$DEB" | grep -q make_texture || fail "the package holds make_texture"

# appstreamcli from 1.0 on warns that the project has no homepage, and
# fails for it (so does lintian's check of it, above); nothing else.
APPSTREAM=$(appstreamcli validate --pedantic --no-net "$ROOT/usr/share/metainfo/$ID.metainfo.xml" 2>&1) || true
BAD=$(grep -E '^[EW]:' <<<"$APPSTREAM" | grep -vE '^W: [^ ]+: url-homepage-missing$' || true)
[[ -z $BAD ]] || fail "appstreamcli: $APPSTREAM"
desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" || fail "desktop-file-validate refused the packaged entry"
[[ -z $(desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" 2>&1) ]] ||
  fail "desktop-file-validate: $(desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" 2>&1)"
MAN=$(man --warnings -l "$ROOT/usr/share/man/man1/glshapes.1.gz" 2>&1 >/dev/null)
[[ -z $MAN ]] || fail "man --warnings: $MAN"
pass "appstreamcli --pedantic (no more than the missing homepage), desktop-file-validate and man --warnings: clean"

# The autopkgtests, on this machine: they install the package, and it is
# removed again afterwards unless it was installed before.
AS_ROOT=()
if [[ $(id -u) != 0 ]]; then
  sudo -n true 2>/dev/null || fail "autopkgtest installs the package: run as root or with sudo"
  AS_ROOT=(sudo -n)
fi
INSTALLED_BEFORE=$(dpkg-query -W -f='${Status}' glshapes 2>/dev/null || true)
STATUS=0
timeout 300 "${AS_ROOT[@]}" autopkgtest --timeout-test=120 "$CHANGES" -- null >"$E2E_TMP/autopkgtest.log" 2>&1 || STATUS=$?
[[ $INSTALLED_BEFORE == "install ok installed" ]] || "${AS_ROOT[@]}" dpkg --purge glshapes >/dev/null 2>&1 || true
RESULTS=$(sed -n '/@@@@@@@@@@@@@@@@@@@@ summary$/,/^autopkgtest \[/p' "$E2E_TMP/autopkgtest.log" | grep -v '^autopkgtest \[' || true)
((STATUS == 0)) || { tail -40 "$E2E_TMP/autopkgtest.log" >&2; fail "autopkgtest: status $STATUS"; }
grep -qE '^command-line +PASS' <<<"$RESULTS" && grep -qE '^viewer +PASS' <<<"$RESULTS" || fail "autopkgtest: $RESULTS"
pass "autopkgtest: $(sed 's/  */ /g' <<<"$RESULTS" | paste -sd ';' | sed 's/;/; /g')"
