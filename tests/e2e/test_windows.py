# SPDX-License-Identifier: MIT
"""The Windows program under wine, on an X server with openbox: the command
line, its window at the stored geometry, drawing only while active, the
pictures of the still shapes, lit and unlit, against the Linux build's in
the same server, the nine keys and a held one, Escape and the close box,
the notice for a missing or bad texture, and the texture beside the
executable in a folder named beyond ASCII. WINDOWS_VIEWER is the program
(with its probe), LINUX_VIEWER the Linux build's, WINE_PREFIX the prefix
to run in."""

import os
import re
import shutil
import subprocess
import time
from pathlib import Path

import pytest
from PIL import Image, ImageChops

from harness import STEP, ProcessEnd, Viewer, XServer, content_box, end_wine_session, env_path, face_width, textured_face, white_face
from test_keys import changed_picture, still_picture
from test_texture import answer_notice
from test_window import draws_only_while_active


@pytest.fixture
def program(session):
    """The program alone in a folder, without a texture beside it."""
    folder = session.folder("bin", texture=False)
    shutil.copy(env_path("WINDOWS_VIEWER"), folder / "glshapes.exe")
    return folder / "glshapes.exe"


def windows_viewer(session, x, program, folder, args=()):
    return Viewer(session, x, folder, program=str(program), wine=True, args=args)


def in_console(folder, command):
    """What cmd, in a console of its own (a terminal wine draws it in),
    shows for command and for the status it leaves: text a program writes
    to the console it attached to reaches it."""
    done = subprocess.run(["script", "-qec", f"wine cmd /c '{command} & echo status %errorlevel%'", "/dev/null"],
                          cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", done.stdout).replace(b"\r", b"").decode()
    return [line for line in text.splitlines() if line]


def test_the_command_line(session, wx, program):
    # Answered on standard output as on Linux, in lines that end as
    # Windows' text does, CR LF; and in the console of a command prompt,
    # where start /wait leaves the program's status. /? is --help.
    here = session.folder("here")
    version = next(line.split()[2] for line in (Path(env_path("SOURCE")) / "CMakeLists.txt").read_text().splitlines()
                   if line.startswith("project(glshapes VERSION"))
    done = subprocess.run(["wine", str(program), "--version"], cwd=here, capture_output=True, timeout=60)
    assert done.returncode == 0
    first = done.stdout.split(b"\n")[0]
    assert first.endswith(b"\r"), "--version: its lines do not end in CR LF"
    assert first.rstrip(b"\r").decode() == f"glshapes {version}"
    shutil.copy(program, here / "glshapes.exe")
    said = in_console(here, "start /wait glshapes.exe --version")
    assert said[0] == f"glshapes {version}" and said[-1] == "status 0", said
    said = in_console(here, "start /wait glshapes.exe /?")
    assert said[0] == "Usage: glshapes [--help | -h | /? | --version]" and said[-1] == "status 0", said
    assert "(the folder of its executable)." in said, said


def test_the_command_line_with_no_console_at_all(session, wx, program):
    # Started as a shortcut or the Run dialog starts it, with no standard
    # streams and no console to attach to: the text is shown in the
    # notice, and the program ends with status 0 once it is answered.
    # (One test for both: each wine session costs seconds.)
    for asked in ("--version", "/?"):
        started = session.spawn(["wine", env_path("START_DETACHED"), str(program), asked], "wine",
                                cwd=session.folder(f"here{len(session.processes)}"), env=wx.env(),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        end = ProcessEnd(started)
        session.sources.append(end)
        session.at_exit.append(end.close)
        answer_notice(wx, None)
        session.wait(lambda: started.poll() is not None, f"{asked}: the program did not end once the notice was answered")
        assert started.returncode == 0, f"{asked}: status {started.returncode}: {started.stdout.read()}"
        assert started.stdout.read() == b"", f"{asked}: the text went to the streams too"


def shape_pictures(viewer):
    """The still shapes (cube, cylinder, disk, sphere), unlit then lit: F2
    steps on, F1 switches lighting; the cone and the partial disk animate.
    Returns the eight still pictures."""
    pictures = []
    for light in (0, 1):
        for shape in range(6):
            state = viewer.settle()
            assert (state.shape, state.light) == (shape, light), state
            if shape < 4:
                pictures.append(still_picture(viewer, f"shape {shape}"))
            else:
                first = viewer.picture(f"shape {shape}")
                changed_picture(viewer, first, f"shape {shape} does not animate")
            viewer.keys("F2")
        viewer.keys("F1")
    viewer.keys("F1")
    return pictures


def test_window_loop_keys_and_pictures(session, wx, program):
    x = wx
    here = session.folder("here")
    viewer = windows_viewer(session, x, program, here)
    window = viewer.find_window()
    # The stored outer rectangle, 648 x 507 at (110, 46), around the client
    # area the system's frame leaves: 640 x 480 under wine 8's frame, less
    # under wine 10's and Windows 10's.
    left, top, right, bottom = frame_insets()
    placed = (110 + left, 46 + top, 648 - left - right, 507 - top - bottom)
    session.wait(lambda: x.geometry(window) == placed, f"the client area is at {x.geometry(window)}, not {placed}")

    viewer.activate()
    draws_only_while_active(viewer)
    # Wine shows a restored window elsewhere for a moment, then puts it back.
    session.wait(lambda: x.geometry(window) == placed, f"restored, the client area stays at {x.geometry(window)}")

    windows_pictures = shape_pictures(viewer)

    # The nine keys: Page Up and Down bring the cube nearer and move it
    # away, the arrows start and stop turns, a held Page Down repeats.
    start = viewer.settle()
    start_w = face_width(still_picture(viewer, "the cube"))
    assert viewer.keys(*["Prior"] * 10).depth == pytest.approx(start.depth + 10 * STEP, abs=1e-3)
    viewer.picture("ten Page Up did not bring the cube nearer", lambda i: face_width(i) > start_w + 30)
    assert viewer.keys(*["Next"] * 10).depth == pytest.approx(start.depth, abs=1e-3)
    viewer.picture(f"ten Page Down did not move it back to {start_w} px", lambda i: abs(face_width(i) - start_w) <= 1)
    one = viewer.keys("Next")
    one_w = face_width(viewer.picture("Page Down did not move the cube", lambda i: face_width(i) < start_w))
    x.key_down("Next")
    viewer.wait_state(lambda s: s.depth < one.depth - 3.5 * STEP, "held Page Down did not repeat")
    viewer.picture(f"held Page Down did not move the cube 40 px past one press ({one_w} px)",
                   lambda i: face_width(i) < one_w - 40)
    x.key_up("Next")
    for turn, stop, spin in [("Right", "Left", (0.0, 0.5)), ("Left", "Right", (0.0, -0.5)),
                             ("Up", "Down", (-0.5, 0.0)), ("Down", "Up", (0.5, 0.0))]:
        before = still_picture(viewer, "the cube")
        assert viewer.keys(turn).spin == spin
        changed_picture(viewer, before, f"{turn} did not start a turn")
        stopped = viewer.keys(stop)
        assert stopped.spin == (0.0, 0.0) and viewer.settle().angle == stopped.angle, f"{stop} did not stop the turn"
    x.keys("Escape")
    assert viewer.wait_exit() == 0

    # The same still pictures from the Linux build, in the same server and
    # at the same client size (openbox's thinner frame leaves its window
    # 646 x 482 of the same outer size): the same Mesa draws both.
    if not os.environ.get("LINUX_VIEWER"):
        return
    linux = Viewer(session, x, here, program=os.environ["LINUX_VIEWER"]).start()
    client = placed[2:]
    x.resize(linux.window, *client)
    linux.wait_state(lambda s: s.client == client, f"the Linux window never drew at {client}")
    linux_pictures = shape_pictures(linux)
    # The cube's corners are the program's own; the quadrics' come from
    # each system's GLU and maths library, which may round a vertex apart:
    # a pixel may differ by a level or two of a channel, never more.
    names = ["cube", "cylinder", "disk", "sphere", "lit cube", "lit cylinder", "lit disk", "lit sphere"]
    for name, ours, theirs in zip(names, windows_pictures, linux_pictures):
        beyond = pixels_beyond(ours, theirs, 0.01)
        if beyond:
            ours.save(session.tmp / f"windows-{name}.png")
            theirs.save(session.tmp / f"linux-{name}.png")
        assert beyond == 0, f"{name}: {beyond} pixels differ by more than 1% from the Linux build's picture"
    x.keys("Escape")
    assert linux.wait_exit() == 0


def pixels_beyond(a, b, share):
    """Pixels whose colours are further apart than share of the range (the
    root mean square of the channels' differences)."""
    assert a.size == b.size
    limit = 3 * (share * 255) ** 2
    diff = ImageChops.difference(a, b)
    return sum(1 for r, g, b_ in diff.getdata() if r * r + g * g + b_ * b_ > limit)


def test_the_close_box(session, wx, program):
    # Started with a file dropped on it: the viewer starts as without it,
    # and says the argument was ignored.
    dropped = r"C:\users\Public\Pictures\photo été.bmp"
    viewer = windows_viewer(session, wx, program, session.folder("here"), args=[dropped])
    window = viewer.find_window()
    session.wait(lambda: window.id in (wx.prop(wx.root, "_NET_CLIENT_LIST") or []),
                 "the window manager never listed the window")
    wx.close_box(window)
    assert viewer.wait_exit() == 0
    assert viewer.err().replace("\r", "") == f"glshapes: ignored, as the viewer takes no arguments: '{dropped}'"


@pytest.mark.parametrize("kind, says", [
    ("missing", "texture4.bmp: No such file or directory; "),
    ("cut", "texture4.bmp: truncated pixel data"),
])
def test_a_missing_or_bad_texture(session, wx, program, kind, says):
    # The notice, captioned with the program's title; after it the white
    # cube, and the program goes on. Standard error says which files were
    # tried and why.
    folder = session.folder(kind, texture=False)
    if kind == "cut":
        (folder / "texture4.bmp").write_bytes(Path(env_path("ASSETS"), "texture4.bmp").read_bytes()[:5000])
    viewer = windows_viewer(session, wx, program, folder)
    answer_notice(wx, viewer)
    viewer.find_window(f"{kind}: no window after the notice")
    viewer.activate()
    viewer.picture(f"{kind}: the face is not plain white", white_face)
    viewer.drawing(20, f"{kind}: the program does not go on drawing")
    wx.keys("Escape")
    assert viewer.wait_exit() == 0
    err = viewer.err().replace("\r", "")
    assert err.startswith(f"glshapes: cannot load the texture: {says}"), err
    if kind == "missing":
        assert err.endswith("\\texture4.bmp: No such file or directory"), err
    else:
        assert err == f"glshapes: cannot load the texture: {says}", err


def test_the_texture_beside_the_executable(session, wx):
    # Where the current folder has no texture, the one beside the
    # executable, in a folder whose name has a space and letters beyond
    # ASCII; the picture stays through size notices of another program's,
    # the window is held to the largest size GL can draw, and a close
    # behind a flood of paint notices with nothing to paint is honoured.
    far = session.folder("far", texture=False) / "Dossier été ü"
    far.mkdir()
    shutil.copy(env_path("WINDOWS_VIEWER"), far / "glshapes.exe")
    shutil.copy(Path(env_path("ASSETS"), "texture4.bmp"), far)
    viewer = windows_viewer(session, wx, far / "glshapes.exe", session.folder("empty", texture=False))
    viewer.find_window()
    viewer.activate()
    viewer.picture(f"started beside the executable in '{far.name}': the cube is not textured", textured_face)
    # Size notices of another program's, 0 x 0 and 65535 x 65535: the
    # frames after them are drawn at the real client area, as before.
    before = still_picture(viewer, "the textured cube")
    poke("sizes")
    viewer.drawing(5, "no frames after the size notices")
    after = still_picture(viewer, "after the size notices")
    assert pixels_beyond(after, before, 0.0) == 0, "a size notice of another program's changed the picture"
    # The window may not grow past what GL can draw: llvmpipe's largest
    # viewport, 16384 x 16384, with the frame around it.
    left, top, right, bottom = frame_insets()
    assert poke("most") == (16384 + left + right, 16384 + top + bottom)
    assert viewer.err() == "", viewer.err()
    # Each of them drew a frame ahead of the close: 100,000 took minutes;
    # the close taken in its turn, behind them, half a minute.
    began = time.monotonic()
    poke("paints")
    posted = time.monotonic()
    assert viewer.wait_exit(20, "the close behind 100,000 paint notices was not honoured within 20 s") == 0
    ended = time.monotonic()
    print(f"100,000 posted paints, then a close: posted in {posted - began:.1f} s, ended {ended - posted:.1f} s later")


def frame_insets():
    """How far the system's frame reaches in from each side of the outer
    rectangle (AdjustWindowRectEx): left, top, right, bottom."""
    done = subprocess.run(["wine", env_path("FRAME_INSETS")], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return tuple(int(n) for n in done.stdout.split())


def poke(what, env=None):
    """What poke_window says of the viewer's window, as numbers."""
    done = subprocess.run(["wine", env_path("POKE_WINDOW"), what], capture_output=True, text=True, timeout=60,
                          env={**os.environ, **(env or {})})
    assert done.returncode == 0, done.stderr
    return tuple(int(n) for n in done.stdout.split())


def uneven_blocks(image, box, offset):
    """The share of the 2 x 2 blocks inside box, from (offset, offset) on,
    whose four pixels are not all alike: none in a picture doubled pixel by
    pixel from a smaller one, at one of the two offsets."""
    w, h, x0, y0 = box
    pixels = image.load()
    uneven = total = 0
    for y in range(y0 + offset, y0 + h - 1, 2):
        for x in range(x0 + offset, x0 + w - 1, 2):
            block = (pixels[x, y], pixels[x + 1, y], pixels[x, y + 1], pixels[x + 1, y + 1])
            total += 1
            uneven += any(max(abs(a - b) for a, b in zip(block[0], p)) > 2 for p in block[1:])
    return uneven / total


def test_at_192_dots_per_inch_the_window_is_twice_as_big_and_sharp(session, wine_env, program):
    # A prefix of its own at 192 dots per inch (200 %), on a screen that
    # has room: the outer rectangle is the stored one doubled, and the
    # scene is drawn at the client area that leaves, not a small picture
    # stretched. The same cube at 96 dots per inch is the one to compare.
    prefix = Path(os.environ["WINEPREFIX"])
    large = prefix.with_name(prefix.name + "-192dpi")
    env = {"WINEPREFIX": str(large)}
    if not (large / "user.reg").exists() or "LogPixels" not in (large / "user.reg").read_text(errors="replace"):
        shutil.rmtree(large, ignore_errors=True)
        shutil.copytree(prefix, large, symlinks=True)
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                        "/d", "192", "/f"], env={**os.environ, **env}, check=True, capture_output=True, timeout=60)
        # The registry is written out as its session ends.
        subprocess.run([os.environ["WINESERVER"], "-w"], env={**os.environ, **env}, timeout=60)
    for each in (prefix, large):
        session.at_exit.append(lambda folder=each: end_wine_session(folder))

    # Each prefix's session on a display of its own (wine's desktop stays
    # on the display its session began on), the 192 dpi one on a screen
    # with room for its window.
    here = session.folder("here")
    small_x = XServer(session)
    small = Viewer(session, small_x, here, program=str(program), wine=True)
    small.find_window()
    small.activate()
    small.picture("96 dpi: the cube is not textured", textured_face)
    small_picture = still_picture(small, "the cube at 96 dpi")
    small_x.keys("Escape")
    assert small.wait_exit() == 0

    x = XServer(session, screen="2560x1600x24")
    viewer = Viewer(session, x, here, program=str(program), wine=True, env=env)
    viewer.find_window()
    outer_width, outer_height, *client = poke("rect", env)
    client = tuple(client)
    assert (outer_width, outer_height) == (1296, 1014), "the outer rectangle is not 648 x 507 doubled"
    viewer.activate()
    viewer.picture("192 dpi: the cube is not textured", textured_face)
    picture = still_picture(viewer, "the cube at 192 dpi")
    assert picture.size == client, f"the window shows {picture.size}, its client area is {client}"
    x.keys("Escape")
    assert viewer.wait_exit() == 0

    # The face is 0.6036 of the client area's height at both densities
    # (the frame's insets do not double exactly: the client area is
    # 1286 x 967 under wine 8, not 1280 x 960).
    small_box, box = content_box(small_picture), content_box(picture)
    for face, height in ((small_box[0], small_picture.height), (box[0], client[1])):
        assert abs(face - 0.6036 * height) <= 2, f"the face is {face} px wide in a client area {height} px high"
    assert box[0] >= 1.9 * small_box[0], f"the face is {box[0]} px wide at 192 dpi, {small_box[0]} at 96"
    doubled = small_picture.resize((small_picture.width * 2, small_picture.height * 2), Image.NEAREST)
    sharp = [uneven_blocks(picture, box, offset) for offset in (0, 1)]
    blurred = [uneven_blocks(doubled, content_box(doubled), offset) for offset in (0, 1)]
    if min(sharp) < 0.05:
        picture.save(session.tmp / "192dpi.png")
        doubled.save(session.tmp / "96dpi-doubled.png")
    assert min(blurred) == 0, blurred  # what a doubled picture looks like
    assert min(sharp) >= 0.05, f"the 192 dpi picture is a doubled one: uneven blocks {sharp}, doubled {blurred}"
