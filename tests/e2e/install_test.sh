#!/usr/bin/env bash
# Installing: the staged tree, the desktop entry, the Debian package, and
# the installed viewer started the way its desktop entry starts it.
source "$(dirname "$0")/lib.sh"

STAGE="$E2E_TMP/stage"
cmake --install "$BUILD_DIR" --prefix "$STAGE" >/dev/null
for FILE in bin/glshapes share/glshapes/texture4.bmp share/applications/glshapes.desktop \
  share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/glshapes.png; do
  [[ -f $STAGE/$FILE ]] || fail "not installed: $FILE"
done
[[ -x $STAGE/bin/glshapes ]] || fail "the viewer is not executable"
for SIZE in 16 22 24 32 48 64 128 256; do
  GOT=$(identify -format '%wx%h' "$STAGE/share/icons/hicolor/${SIZE}x$SIZE/apps/glshapes.png")
  [[ $GOT == "${SIZE}x$SIZE" ]] || fail "the ${SIZE}px icon is $GOT"
done
pass "installed tree"

ENTRY="$STAGE/share/applications/glshapes.desktop"
desktop-file-validate "$ENTRY" || fail "desktop-file-validate refused the entry"
entry_value() { sed -n "s/^$1=//p" "$2"; }
[[ $(entry_value Path "$ENTRY") == "$STAGE/share/glshapes" ]] || fail "Path=$(entry_value Path "$ENTRY")"
[[ $(entry_value Exec "$ENTRY") == "$STAGE/bin/glshapes" ]] || fail "Exec=$(entry_value Exec "$ENTRY")"
pass "desktop entry valid, Path is the texture's folder"

cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$E2E_TMP/package" >/dev/null
DEB=$(ls "$E2E_TMP"/package/*.deb)
CONTENTS=$(dpkg-deb -c "$DEB")
for FILE in usr/bin/glshapes usr/share/glshapes/texture4.bmp usr/share/applications/glshapes.desktop \
  usr/share/icons/hicolor/48x48/apps/glshapes.png; do
  grep -q "\./$FILE\$" <<<"$CONTENTS" || fail "package lacks $FILE"
done
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for NEED in libsdl2-2.0-0 libgl1 libglu1-mesa libgl1-mesa-dri; do
  [[ $DEPENDS == *"$NEED"* ]] || fail "package does not depend on $NEED: $DEPENDS"
done
dpkg-deb -x "$DEB" "$E2E_TMP/unpacked"
PACKAGED="$E2E_TMP/unpacked/usr/share/applications/glshapes.desktop"
[[ $(entry_value Path "$PACKAGED") == /usr/share/glshapes && $(entry_value Exec "$PACKAGED") == /usr/bin/glshapes ]] ||
  fail "packaged entry: Path=$(entry_value Path "$PACKAGED") Exec=$(entry_value Exec "$PACKAGED")"
pass "package $(basename "$DEB"): files, Depends: $DEPENDS"

# Started as the desktop entry starts it: in its Path, by its Exec.
start_x
GLSHAPES=$(entry_value Exec "$ENTRY")
start_viewer "$(entry_value Path "$ENTRY")"
shoot "$WID" "$E2E_TMP/installed.png"
COLOURS=$(colour_count "$E2E_TMP/installed.png")
((COLOURS > 200)) || fail "installed viewer shows $COLOURS colours: not the textured cube"
keys Escape
wait_viewer_exit 10
[[ $VIEWER_STATUS == 0 ]] || fail "exit status $VIEWER_STATUS"
pass "installed viewer shows the textured cube ($COLOURS colours) and exits 0"
