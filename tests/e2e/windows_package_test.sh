#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows zip and installer under wine: the zip unpacked into a folder
# whose name has a space and letters beyond ASCII runs there; the silent
# install puts the program, its files, the shortcut and the uninstall entry
# where it says; the installed program, started from another folder, finds
# its texture; the silent uninstall removes every file it installed.
# PACKAGES is the folder with the zip and the installer, WINE_PREFIX the
# prefix to run in.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine_lib.sh"

start_wine
start_x
ZIP=$(echo "$PACKAGES"/glshapes-*-windows-x86_64.zip)
SETUP=$(echo "$PACKAGES"/glshapes-*-windows-x86_64-setup.exe)
[[ -f $ZIP && -f $SETUP ]] || fail "no zip and installer in $PACKAGES"
GLSHAPES_WRAPPER=wine

# The zip, unpacked where a user might: started in its own folder.
UNPACKED="$E2E_TMP/Mes programmes/Été 2026"
mkdir -p "$UNPACKED"
unzip -q "$ZIP" -d "$UNPACKED"
FOLDER=$(echo "$UNPACKED"/glshapes-*)
LISTED=$(cd "$FOLDER" && find . -type f | sort | tr '\n' ' ')
[[ $LISTED == "./LICENSE.txt ./README.txt ./glshapes.exe ./texture4.bmp " ]] || fail "the zip holds: $LISTED"
VERSION=${FOLDER##*/glshapes-}
README_TITLE=$(head -1 "$FOLDER/README.txt")
[[ $README_TITLE == "glshapes $VERSION for Windows"$'\r' ]] || fail "README.txt begins '$README_TITLE'"
GLSHAPES="$FOLDER/glshapes.exe" runs_textured "$FOLDER"
pass "the zip ($LISTED) runs from '${FOLDER#"$E2E_TMP"/}'"

# The silent install, into the default folder: what it adds under the
# prefix's drive C is exactly the program's files, the uninstaller and the
# shortcut.
DRIVE=$WINEPREFIX/drive_c
PROGRAM="$DRIVE/Program Files/glshapes"
SHORTCUT="$DRIVE/ProgramData/Microsoft/Windows/Start Menu/Programs/glshapes.lnk"
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\glshapes'
rm -rf "$PROGRAM" "$SHORTCUT"  # left by an earlier run that failed
files_on_c() { find "$DRIVE" -type f -not -path "$DRIVE/users/*" -not -path "$DRIVE/windows/*" | sort; }
BEFORE=$(files_on_c)
wine "$SETUP" /S || fail "the silent install: exit status $?"
ADDED=$(comm -13 <(echo "$BEFORE") <(files_on_c) | sed "s|^$DRIVE/||")
EXPECTED=$(printf '%s\n' "Program Files/glshapes/LICENSE.txt" "Program Files/glshapes/README.txt" \
  "Program Files/glshapes/glshapes.exe" "Program Files/glshapes/texture4.bmp" "Program Files/glshapes/uninstall.exe" \
  "ProgramData/Microsoft/Windows/Start Menu/Programs/glshapes.lnk" | sort)
[[ $ADDED == "$EXPECTED" ]] || fail "the install added: $ADDED"
wine reg query "$KEY" /v UninstallString 2>/dev/null | grep -q 'Program Files\\glshapes\\uninstall.exe' ||
  fail "no uninstall entry: $(wine reg query "$KEY" 2>&1 | tr -d '\r')"
pass "the silent install added $(wc -l <<<"$ADDED") files: $(tr '\n' ';' <<<"$ADDED")"

# Installed, started from another folder (one without a texture).
ELSEWHERE=$(mktemp -d -p "$E2E_TMP")
GLSHAPES="$PROGRAM/glshapes.exe" runs_textured "$ELSEWHERE"
pass "the installed program, started in another folder, finds its texture"

# The silent uninstall copies itself away and goes on from there: what it
# removes is waited for.
wine "$PROGRAM/uninstall.exe" /S || fail "the silent uninstall: exit status $?"
wait_for 30 sh -c "[ ! -e '$PROGRAM' ] && [ ! -e '$SHORTCUT' ]" ||
  fail "left after the uninstall: $(comm -13 <(echo "$BEFORE") <(files_on_c) | tr '\n' ' ')"
LEFT=$(comm -13 <(echo "$BEFORE") <(files_on_c))
[[ -z $LEFT ]] || fail "left after the uninstall: $LEFT"
! wine reg query "$KEY" >/dev/null 2>&1 || fail "the uninstall entry stayed"
pass "the silent uninstall removed every file it installed, its folder, the shortcut and the entry"
