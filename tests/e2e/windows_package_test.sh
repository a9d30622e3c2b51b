#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows zip and installer under wine: the zip unpacked into a folder
# whose name has a space and letters beyond ASCII runs there, and its
# README.txt names its version; the silent install puts the program, its
# files, the shortcut and the uninstall entry where it says; the installed
# program, started from another folder, finds its texture. With the viewer
# running, a reinstall and an uninstall fail and change nothing, and once
# it is closed the reinstall replaces it. A silent uninstall removes every
# file it installed. An install elsewhere (/D=) is where a plain reinstall
# goes, and an install for the current user only leaves nothing behind.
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

# What the prefix's drive C holds, but for wine's own files and the
# folders of temporary files.
DRIVE=$WINEPREFIX/drive_c
files_on_c() {
  find "$DRIVE" -type f -not -path "$DRIVE/windows/*" -not -path "$DRIVE/users/*/Temp/*" \
    -not -path "$DRIVE/users/*/AppData/Local/Temp/*" | sort
}
# Each file of folder $1 with its checksum.
checksums() { (cd "$1" && find . -type f -exec sha256sum {} + | sort -k 2); }
USER_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\glshapes'
MACHINE_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\glshapes'
entry() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
# Runs uninstaller $1 silently where it lies and waits for it: by itself it
# copies itself away, goes on from there and says nothing of how that
# ended. NSIS takes _?= unquoted, which wine's own quoting of an argument
# with a space would break, so cmd runs it from a batch file.
uninstall_in_place() {
  printf '"%s" /S _?=%s\r\nexit %%errorlevel%%\r\n' "$1" "${1%\\*}" >"$E2E_TMP/uninstall.bat"
  wine cmd /c "$(winepath -w "$E2E_TMP/uninstall.bat")" >/dev/null 2>&1
}
# Waits until the files and key an uninstall removes are gone.
wait_gone() {
  local folder=$1 key=$2
  wait_for 30 sh -c "[ ! -e '$folder' ]" || fail "left after the uninstall: $(ls -R "$folder" | tr '\n' ' ')"
  wait_for 30 sh -c "! wine reg query '$key' >/dev/null 2>&1" || fail "the uninstall entry $key stayed"
}
PROGRAM="$DRIVE/Program Files/glshapes"
SHORTCUT="$DRIVE/ProgramData/Microsoft/Windows/Start Menu/Programs/glshapes.lnk"
rm -rf "$PROGRAM" "$SHORTCUT" "$DRIVE/Apps2"  # left by an earlier run that failed
wine reg delete "$MACHINE_KEY" /f >/dev/null 2>&1 || true
wine reg delete "$USER_KEY" /f >/dev/null 2>&1 || true
BEFORE=$(files_on_c)
added_files() { comm -13 <(echo "$BEFORE") <(files_on_c) | sed "s|^$DRIVE/||"; }
installed_in() { printf '%s\n' "$1/LICENSE.txt" "$1/README.txt" "$1/glshapes.exe" "$1/texture4.bmp" "$1/uninstall.exe"; }

# The silent install, into the default folder: what it adds under the
# prefix's drive C is exactly the program's files, the uninstaller and the
# shortcut, and the entry tells its size.
wine "$SETUP" /S || fail "the silent install: exit status $?"
ADDED=$(added_files)
EXPECTED=$( { installed_in "Program Files/glshapes"; echo "ProgramData/Microsoft/Windows/Start Menu/Programs/glshapes.lnk"; } | sort)
[[ $ADDED == "$EXPECTED" ]] || fail "the install added: $ADDED"
[[ $(entry "$MACHINE_KEY" UninstallString) == '"C:\Program Files\glshapes\uninstall.exe" /AllUsers' ]] ||
  fail "no uninstall entry: $(wine reg query "$MACHINE_KEY" 2>&1 | tr -d '\r')"
SIZE=$(entry "$MACHINE_KEY" EstimatedSize)
KIB=$(du -sk --apparent-size "$PROGRAM" | cut -f1)
((SIZE > 0 && SIZE >= KIB - 16 && SIZE <= KIB + 16)) || fail "EstimatedSize is '$SIZE', the folder $KIB KiB"
pass "the silent install added $(wc -l <<<"$ADDED") files and an entry of $((SIZE)) KiB: $(tr '\n' ';' <<<"$ADDED")"

# Installed, started from another folder (one without a texture).
ELSEWHERE=$(mktemp -d -p "$E2E_TMP")
GLSHAPES="$PROGRAM/glshapes.exe" runs_textured "$ELSEWHERE"
pass "the installed program, started in another folder, finds its texture"

# With the installed viewer running (a copy told apart by a byte at its
# end), neither a reinstall nor an uninstall goes ahead: each fails with
# status 2, and not a file or the entry changes.
printf 'x' >>"$PROGRAM/glshapes.exe"
HELD=$(checksums "$PROGRAM")
GLSHAPES="$PROGRAM/glshapes.exe" launch_viewer "$ELSEWHERE"
WID=$(find_window 60 --pid "$VIEWER_PID") || fail "the installed viewer: no window"
STATUS=0
wine "$SETUP" /S || STATUS=$?
[[ $STATUS == 2 ]] || fail "the reinstall with the viewer running: exit status $STATUS"
[[ $(checksums "$PROGRAM") == "$HELD" ]] || fail "the failed reinstall changed: $(diff <(echo "$HELD") <(checksums "$PROGRAM"))"
STATUS=0
uninstall_in_place 'C:\Program Files\glshapes\uninstall.exe' || STATUS=$?
[[ $STATUS == 2 ]] || fail "the uninstall with the viewer running: exit status $STATUS"
[[ $(checksums "$PROGRAM") == "$HELD" && -f $SHORTCUT && -n $(entry "$MACHINE_KEY" UninstallString) ]] ||
  fail "the failed uninstall changed: $(diff <(echo "$HELD") <(checksums "$PROGRAM")); shortcut $(ls "$SHORTCUT" 2>&1)"
keys Escape
wait_viewer_exit 20
[[ $VIEWER_STATUS == 0 ]] || fail "the installed viewer: exit status $VIEWER_STATUS"
wine "$SETUP" /S || fail "the reinstall once the viewer had ended: exit status $?"
cmp -s "$PROGRAM/glshapes.exe" "$FOLDER/glshapes.exe" || fail "the reinstall left the old program in place"
[[ $(added_files) == "$EXPECTED" ]] || fail "the reinstall left: $(added_files)"
pass "with the viewer running, a reinstall and an uninstall fail (status 2) and change nothing; closed, the reinstall replaces it"

# The silent uninstall copies itself away and goes on from there: what it
# removes is waited for.
wine "$PROGRAM/uninstall.exe" /S || fail "the silent uninstall: exit status $?"
wait_gone "$PROGRAM" "$MACHINE_KEY"
[[ -z $(added_files) ]] || fail "left after the uninstall: $(added_files)"
pass "the silent uninstall removed every file it installed, its folder, the shortcut and the entry"

# Installed elsewhere, then reinstalled without a folder: the reinstall
# goes where the first install went.
wine "$SETUP" /S '/D=C:\Apps2\glshapes' || fail "the install with /D=: exit status $?"
wine "$SETUP" /S || fail "the plain reinstall: exit status $?"
EXPECTED=$( { installed_in "Apps2/glshapes"; echo "ProgramData/Microsoft/Windows/Start Menu/Programs/glshapes.lnk"; } | sort)
[[ $(added_files) == "$EXPECTED" ]] || fail "the install with /D= and the plain reinstall left: $(added_files)"
wine "$DRIVE/Apps2/glshapes/uninstall.exe" /S || fail "the uninstall from C:\Apps2: exit status $?"
wait_gone "$DRIVE/Apps2/glshapes" "$MACHINE_KEY"
[[ -z $(added_files) ]] || fail "left after the uninstall from C:\Apps2: $(added_files)"
rmdir "$DRIVE/Apps2"
pass "a plain reinstall went where /D= had put the first, and its uninstall left nothing"

# For the current user only: the user's own programs folder and Start
# menu, and the user's entry; nothing for all users. Its uninstall, as
# the entry gives it, leaves nothing behind.
wine "$SETUP" /S /CurrentUser || fail "the install for the current user: exit status $?"
USER_DIR=$(cd "$DRIVE/users" && echo */AppData/Local/Programs/glshapes)
ADDED=$(added_files)
EXPECTED=$( { installed_in "users/$USER_DIR"; echo "users/${USER_DIR%%/*}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/glshapes.lnk"; } | sort)
[[ $ADDED == "$EXPECTED" ]] || fail "the install for the current user added: $ADDED"
! wine reg query "$MACHINE_KEY" >/dev/null 2>&1 || fail "the install for the current user made an entry for all users"
QUIET=$(entry "$USER_KEY" QuietUninstallString)
[[ $QUIET == '"C:\users\'*'\AppData\Local\Programs\glshapes\uninstall.exe" /CurrentUser /S' ]] || fail "the user's entry: '$QUIET'"
GLSHAPES="$DRIVE/users/$USER_DIR/glshapes.exe" runs_textured "$ELSEWHERE"
wine "$DRIVE/users/$USER_DIR/uninstall.exe" /CurrentUser /S || fail "the uninstall for the current user: exit status $?"
wait_gone "$DRIVE/users/$USER_DIR" "$USER_KEY"
[[ -z $(added_files) ]] || fail "left after the uninstall for the current user: $(added_files)"
pass "the install for the current user added $(wc -l <<<"$ADDED") files under users/, ran, and its uninstall left nothing"
