#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installing and packaging: cmake --install under a tight umask, then the
# Debian package built the Debian way, twice, in scratch copies of the
# source in different folders, checked with Debian's own tools and for
# identical bytes; then the packaged viewer started from another folder.
# SOURCE is the source tree; BUILD_DIR a build of it.
source "$(dirname "$0")/lib.sh"

ID=org.glshapes.glshapes

# cmake --install: the tree, with modes that do not follow the umask.
STAGE="$E2E_TMP/stage"
mkdir -m 755 "$STAGE"  # a prefix that is there already, as /usr or ~/.local are
(umask 077 && cmake --install "$BUILD_DIR" --prefix "$STAGE" >/dev/null)
for FILE in bin/glshapes share/glshapes/texture4.bmp share/applications/$ID.desktop share/metainfo/$ID.metainfo.xml \
  share/man/man6/glshapes.6 share/icons/hicolor/scalable/apps/glshapes.svg \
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
[[ $(sed -n 's/^Exec=//p' "$ENTRY") == "$STAGE/bin/glshapes" ]] || fail "Exec=$(sed -n 's/^Exec=//p' "$ENTRY")"
pass "cmake --install under umask 077: the tree, modes 755 and 644, a valid desktop entry"

# The package, twice, from copies in different folders.
build_package() {
  local where=$1
  mkdir -p "$where/glshapes"
  git -C "$SOURCE" ls-files -co --exclude-standard | grep -v '^build' | tar -C "$SOURCE" -cf - -T - | tar -C "$where/glshapes" -xf -
  (cd "$where/glshapes" && SOURCE_DATE_EPOCH=1766221200 DEB_BUILD_OPTIONS="parallel=$(nproc)" \
    dpkg-buildpackage -us -uc -b >"$where/build.log" 2>&1) || { tail -30 "$where/build.log" >&2; fail "dpkg-buildpackage failed in $where"; }
}
build_package "$E2E_TMP/first"
build_package "$E2E_TMP/second-build"
for DEB in glshapes glshapes-dbgsym; do
  A=$(sha256sum "$E2E_TMP"/first/${DEB}_*.deb | cut -d' ' -f1)
  B=$(sha256sum "$E2E_TMP"/second-build/${DEB}_*.deb | cut -d' ' -f1)
  [[ $A == "$B" ]] || fail "$DEB: two builds differ ($A, $B)"
  pass "$DEB: two builds from different folders are identical, sha256 $A"
done

CHANGES=$(ls "$E2E_TMP"/first/*.changes)
STATUS=0
LINTIAN=$(lintian --fail-on error,warning --display-info "$CHANGES" 2>&1) || STATUS=$?
LINTIAN=$(grep -v '^running with root privileges' <<<"$LINTIAN" || true)
((STATUS == 0)) || fail "lintian: $LINTIAN"
[[ -z $LINTIAN ]] && pass "lintian: no tags at all" || pass "lintian: no error or warning; info: $LINTIAN"

DEB=$(ls "$E2E_TMP"/first/glshapes_*.deb)
ROOT="$E2E_TMP/unpacked"
dpkg-deb -x "$DEB" "$ROOT"
HARDENING=$(hardening-check "$ROOT/usr/bin/glshapes" || true)  # it fails on checks beyond the five
for FEATURE in "Position Independent Executable" "Stack protected" "Fortify Source functions" "Read-only relocations" \
  "Immediate binding"; do
  grep -q "$FEATURE: yes" <<<"$HARDENING" || fail "hardening-check: $HARDENING"
done
pass "hardening-check: PIE, stack protector, fortify, RELRO and BIND_NOW"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
DUPLICATES=$(tr ',' '\n' <<<"$DEPENDS" | sed 's/^ *//; s/ .*//' | sort | uniq -d)
[[ -z $DUPLICATES ]] || fail "Depends names $DUPLICATES twice: $DEPENDS"
[[ $DEPENDS == *libsdl2-2.0-0* && $DEPENDS == *libgl1* && $DEPENDS == *libglu1* ]] || fail "Depends: $DEPENDS"
pass "Depends: $DEPENDS"

APPSTREAM=$(appstreamcli validate --pedantic --no-net "$ROOT/usr/share/metainfo/$ID.metainfo.xml" 2>&1) || fail "appstreamcli: $APPSTREAM"
grep -qE '^[EW]:' <<<"$APPSTREAM" && fail "appstreamcli: $APPSTREAM"
desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" || fail "desktop-file-validate refused the packaged entry"
[[ -z $(desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" 2>&1) ]] ||
  fail "desktop-file-validate: $(desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" 2>&1)"
MAN=$(man --warnings -l "$ROOT/usr/share/man/man6/glshapes.6.gz" 2>&1 >/dev/null)
[[ -z $MAN ]] || fail "man --warnings: $MAN"
pass "appstreamcli --pedantic, desktop-file-validate and man --warnings: clean"

# The packaged viewer started from another folder finds its own texture.
start_x
GLSHAPES="$ROOT/usr/bin/glshapes"
ELSEWHERE=$(mktemp -d -p "$E2E_TMP")
start_viewer "$ELSEWHERE"
textured() {
  shoot "$WID" "$E2E_TMP/packaged.png"
  COLOURS=$(colour_count "$E2E_TMP/packaged.png")
  ((COLOURS > 200))
}
wait_for 20 textured || fail "the packaged viewer shows $COLOURS colours: not the textured cube"
[[ -z $(window_titled Glshapes) ]] || fail "a notice came"
keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "exit status $VIEWER_STATUS"
[[ ! -s $E2E_TMP/viewer.err ]] || fail "standard error: $(cat "$E2E_TMP/viewer.err")"
pass "the packaged viewer, started in an empty folder, shows the textured cube ($COLOURS colours) with no notice"
