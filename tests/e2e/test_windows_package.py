# SPDX-License-Identifier: MIT
"""The Windows zip and installer under wine: the zip unpacked into a folder
whose name has a space and letters beyond ASCII runs there, and its
README.txt names its version; the silent install puts the program, its
files, the shortcut and the uninstall entry where it says; the installed
program, started from another folder, finds its texture. With the viewer
running, a reinstall and an uninstall fail and change nothing, and once it
is closed the reinstall replaces it. A silent uninstall removes every file
it installed. An install elsewhere (/D=) is where a plain reinstall goes,
and an install for the current user only leaves nothing behind. PACKAGES
is the folder with the zip and the installer, WINE_PREFIX the prefix to
run in. The programs are the packages' own, without a probe: a picture is
looked at again as the X server tells of damage to the window."""

import hashlib
import os
import shutil
import subprocess
import zipfile
from pathlib import Path

import pytest

from harness import Viewer, env_path, textured_face

UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\glshapes"
MACHINE_KEY, USER_KEY = rf"HKLM\{UNINSTALL}", rf"HKCU\{UNINSTALL}"
SHORTCUT = "ProgramData/Microsoft/Windows/Start Menu/Programs/glshapes.lnk"


def package(kind):
    found = sorted(Path(env_path("PACKAGES")).glob(f"glshapes-*-windows-x86_64{kind}"))
    assert len(found) == 1, f"the packages folder holds {found}"
    return found[0]


def drive():
    return Path(os.environ["WINEPREFIX"]) / "drive_c"


def wine(*args):
    """The status of a Windows program run under wine to its end."""
    return subprocess.run(["wine", *map(str, args)], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=120).returncode


def files_on_c():
    """What the prefix's drive C holds, but for wine's own files and the
    folders of temporary files."""
    found = set()
    for path in drive().rglob("*"):
        name = path.relative_to(drive()).as_posix()
        parts = name.split("/")
        if name.startswith("windows/") or (parts[0] == "users" and ("Temp" in parts[2:4] or parts[2:5] == [
                "AppData", "Local", "Temp"])):
            continue
        if path.is_file():
            found.add(name)
    return found


def checksums(folder):
    return {p.relative_to(folder).as_posix(): hashlib.sha256(p.read_bytes()).hexdigest()
            for p in sorted(Path(folder).rglob("*")) if p.is_file()}


def entry(key, value):
    done = subprocess.run(["wine", "reg", "query", key, "/v", value], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60)
    for line in done.stdout.decode(errors="replace").replace("\r", "").splitlines():
        fields = line.split(None, 2)
        if len(fields) == 3 and fields[0] == value and fields[1].startswith("REG_"):
            return fields[2]
    return None


def key_exists(key):
    return subprocess.run(["wine", "reg", "query", key], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60).returncode == 0


def installed_in(folder):
    return {f"{folder}/{name}" for name in ("LICENSE.txt", "README.txt", "glshapes.exe", "texture4.bmp",
                                            "uninstall.exe")}


def wine_done():
    """Waits for the prefix's wine session to end: a silent uninstaller
    copies itself away and goes on from there, and says nothing of how
    that ended."""
    subprocess.run([os.environ["WINESERVER"], "-w"], stdin=subprocess.DEVNULL, timeout=120)


@pytest.fixture
def wx(wx, monkeypatch):
    """The X server with openbox and wine's session ended with the test,
    as the display of every wine the test runs (wine's desktop stays on
    the display of the first program of its session), and drive C as the
    tests found it: what an earlier run that failed left is removed
    first."""
    monkeypatch.setenv("DISPLAY", wx.name)
    left = [drive() / path for path in ("Program Files/glshapes", SHORTCUT, "Apps2")]
    left += drive().glob("users/*/AppData/Local/Programs/glshapes")
    left += drive().glob("users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/glshapes.lnk")
    for target in left:
        if target.is_dir():
            shutil.rmtree(target)
        elif target.exists():
            target.unlink()
    for key in (MACHINE_KEY, USER_KEY):
        subprocess.run(["wine", "reg", "delete", key, "/f"], stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=60)
    wx.before = files_on_c()
    return wx


def added(x):
    return files_on_c() - x.before


def start(session, x, program, folder):
    """The program started in folder, its window active and drawing."""
    viewer = Viewer(session, x, folder, program=str(program), wine=True, probe=False)
    viewer.find_window()
    x.activate(viewer.window)
    x.track_damage(viewer.window)
    return viewer


def runs_textured(session, x, program, folder):
    """The program shows the textured cube, says nothing, and ends with
    status 0 on Escape."""
    viewer = start(session, x, program, folder)
    session.wait(lambda: textured_face(x.shot(viewer.window)), f"{program}, started in {folder}: no textured cube")
    assert viewer.stderr.text() == "", f"{program}: standard error: {viewer.stderr.text()}"
    x.keys("Escape")
    assert viewer.wait_exit() == 0


def test_the_zip_runs_where_it_is_unpacked(session, wx):
    unpacked = session.tmp / "Mes programmes" / "Été 2026"
    with zipfile.ZipFile(package(".zip")) as archive:
        archive.extractall(unpacked)
    (folder,) = unpacked.iterdir()
    assert sorted(checksums(folder)) == ["LICENSE.txt", "README.txt", "glshapes.exe", "texture4.bmp"]
    version = folder.name.removeprefix("glshapes-")
    title = (folder / "README.txt").read_bytes().split(b"\n")[0]
    assert title == f"glshapes {version} for Windows\r".encode(), f"README.txt begins {title!r}"
    runs_textured(session, wx, folder / "glshapes.exe", folder)


def test_the_install_runs_holds_while_running_and_uninstalls(session, wx):
    setup = package("-setup.exe")
    program = drive() / "Program Files/glshapes"
    expected = installed_in("Program Files/glshapes") | {SHORTCUT}
    # The silent install, into the default folder: it adds exactly the
    # program's files, the uninstaller and the shortcut, and the entry
    # tells its size.
    assert wine(setup, "/S") == 0
    assert added(wx) == expected
    assert entry(MACHINE_KEY, "UninstallString") == r'"C:\Program Files\glshapes\uninstall.exe" /AllUsers'
    size, kib = int(entry(MACHINE_KEY, "EstimatedSize"), 0), sum(p.stat().st_size for p in program.iterdir()) // 1024
    assert size > 0 and abs(size - kib) <= 16, f"EstimatedSize is {size}, the folder {kib} KiB"

    # Installed, started from another folder (one without a texture).
    elsewhere = session.folder("elsewhere", texture=False)
    runs_textured(session, wx, program / "glshapes.exe", elsewhere)

    # With the installed viewer running (a copy told apart by a byte at
    # its end), neither a reinstall nor an uninstall goes ahead: each fails
    # with status 2, and not a file or the entry changes.
    with open(program / "glshapes.exe", "ab") as f:
        f.write(b"x")
    held = checksums(program)
    viewer = start(session, wx, program / "glshapes.exe", elsewhere)
    assert wine(setup, "/S") == 2, "the reinstall with the viewer running"
    assert checksums(program) == held, "the failed reinstall changed files"
    # NSIS takes _?= unquoted, which wine's own quoting of an argument
    # with a space would break, so cmd runs it from a batch file.
    batch = session.tmp / "uninstall.bat"
    batch.write_bytes(b'"C:\\Program Files\\glshapes\\uninstall.exe" /S _?=C:\\Program Files\\glshapes\r\n'
                      b"exit %errorlevel%\r\n")
    winpath = subprocess.run(["winepath", "-w", str(batch)], capture_output=True, text=True, timeout=60).stdout.strip()
    assert wine("cmd", "/c", winpath) == 2, "the uninstall with the viewer running"
    assert checksums(program) == held and (drive() / SHORTCUT).exists() and entry(MACHINE_KEY, "UninstallString"), \
        "the failed uninstall changed something"
    wx.keys("Escape")
    assert viewer.wait_exit() == 0
    assert wine(setup, "/S") == 0, "the reinstall once the viewer had ended"
    with zipfile.ZipFile(package(".zip")) as archive:
        shipped = next(archive.read(name) for name in archive.namelist() if name.endswith("/glshapes.exe"))
    assert (program / "glshapes.exe").read_bytes() == shipped, "the reinstall left the old program in place"
    assert added(wx) == expected

    # The silent uninstall removes every file it installed, its folder,
    # the shortcut and the entry.
    assert wine(program / "uninstall.exe", "/S") == 0
    wine_done()
    assert not program.exists() and not key_exists(MACHINE_KEY) and added(wx) == set()


def test_a_reinstall_goes_where_the_first_install_went(session, wx):
    setup = package("-setup.exe")
    assert wine(setup, "/S", r"/D=C:\Apps2\glshapes") == 0
    assert wine(setup, "/S") == 0, "the plain reinstall"
    assert added(wx) == installed_in("Apps2/glshapes") | {SHORTCUT}
    assert wine(drive() / "Apps2/glshapes/uninstall.exe", "/S") == 0
    wine_done()
    assert not (drive() / "Apps2/glshapes").exists() and not key_exists(MACHINE_KEY) and added(wx) == set()
    (drive() / "Apps2").rmdir()


def test_an_install_for_the_current_user_leaves_nothing(session, wx):
    # The user's own programs folder and Start menu, and the user's entry;
    # nothing for all users. Its uninstall, as the entry gives it, leaves
    # nothing behind.
    setup = package("-setup.exe")
    assert wine(setup, "/S", "/CurrentUser") == 0
    (folder,) = drive().glob("users/*/AppData/Local/Programs/glshapes")
    user = folder.relative_to(drive()).parts[1]
    assert added(wx) == installed_in(f"users/{user}/AppData/Local/Programs/glshapes") | {
        f"users/{user}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/glshapes.lnk"}
    assert not key_exists(MACHINE_KEY), "the install for the current user made an entry for all users"
    quiet = entry(USER_KEY, "QuietUninstallString")
    assert quiet.startswith('"C:\\users\\') and quiet.endswith('\\AppData\\Local\\Programs\\glshapes\\uninstall.exe" '
                                                            "/CurrentUser /S"), f"the user's entry: {quiet!r}"
    runs_textured(session, wx, folder / "glshapes.exe", session.folder("elsewhere", texture=False))
    assert wine(folder / "uninstall.exe", "/CurrentUser", "/S") == 0
    wine_done()
    assert not folder.exists() and not key_exists(USER_KEY) and added(wx) == set()
