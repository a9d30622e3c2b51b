# SPDX-License-Identifier: MIT
"""The real viewer under a real X server and window manager: its window,
the render loop following the active state, resizing, closing, and no
display."""

import os
import pwd
import shutil
import subprocess
from pathlib import Path

from harness import SDL3, Viewer, content_box, env_path, viewer_command


def test_window_place_names_and_the_loop(session, x):
    viewer = Viewer(session, x, session.folder("here")).start()
    window = viewer.window
    # The window shown is painted once before the first frame: the X
    # server's own expose for it is the same paint. (The window manager's
    # frame may resize it first, which is painted anew.)
    viewer.drawing(1)
    first = next(i for i, state in enumerate(viewer.states) if state.event != "paint")
    sizes = [state.client for state in viewer.states[:first]]
    assert first >= 1 and len(set(sizes)) == len(sizes), f"the first paints and frame: {viewer.states[:first + 1]}"

    # The outer frame is 648 x 507 at (110, 46).
    left, right, top, bottom = x.frame_extents(window)
    cx, cy, w, h = x.geometry(window)
    assert (cx, cy) == (110 + left, 46 + top), f"client at {cx},{cy} with frame {left},{right},{top},{bottom}"
    assert (w, h) == (648 - left - right, 507 - top - bottom), f"client {w}x{h} with frame {left},{right},{top},{bottom}"

    # No title: an empty one (SDL 2 over SDL 3 set none at all).
    assert x.text(window, "WM_NAME") == "", f"title: {x.prop(window, 'WM_NAME')!r}"
    # Docks and task bars match the window to its desktop entry by its class
    # (SDL 3 names the instance after the program, SDL 2 after the class).
    instance, wm_class = window.get_wm_class()
    assert (instance, wm_class) == ("glshapes" if SDL3 else wm_class, "org.glshapes.glshapes"), (instance, wm_class)

    draws_only_while_active(viewer)


def draws_only_while_active(viewer, minimise=True):
    """Active, the viewer draws without pause; with another window active,
    or minimised (where the window manager minimises), it draws nothing and
    uses no processor time; active again, restored, it draws again."""
    x, window = viewer.server, viewer.window
    viewer.drawing(20)
    x.activate(x.other_window())
    ticks, frames = viewer.idle_ticks(1.0)
    assert (ticks, frames) <= (1, 0), f"{ticks} ticks and {frames} frames in 1 s while another window is active"
    viewer.activate()
    viewer.drawing(20, "no frames after reactivation")
    if not minimise:
        return
    x.minimise(window)
    ticks, frames = viewer.idle_ticks(1.0)
    assert (ticks, frames) <= (1, 0), f"{ticks} ticks and {frames} frames in 1 s while minimised"
    viewer.activate()
    viewer.drawing(20, "no frames after restore")


def square_ok(image, w, h):
    """The cube's front face is a centred square whose side is 0.6036 of
    the client height (45 degree field of view, face at distance 4)."""
    bw, bh, bx, by = content_box(image)
    expected = h * 6036 // 10000
    cx, cy = bx + bw // 2, by + bh // 2
    return (image.size == (w, h) and abs(bw - bh) <= 2 and abs(bw - expected) <= 3
            and abs(cx - w // 2) <= 2 and abs(cy - h // 2) <= 2)


def test_resizing_keeps_the_picture_and_the_close_box_ends_it(session, x):
    viewer = Viewer(session, x, session.folder("here")).start()
    _, _, w, h = x.geometry(viewer.window)
    for width, height in [(w, h), (300, 200), (500, 420)]:
        x.resize(viewer.window, width, height)
        viewer.wait_state(lambda s: s.event == "swap" and s.client == (width, height),
                          f"no frame drawn at {width}x{height}")
        image = viewer.picture(f"at {width}x{height} the face is not a centred square of "
                               f"{height * 6036 // 10000} px", lambda i: square_ok(i, width, height))
        assert square_ok(image, width, height)

    # The close box ends the program with status 0.
    x.close_box(viewer.window)
    assert viewer.wait_exit() == 0


def test_no_display_says_so_in_one_line():
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    done = subprocess.run(viewer_command(), env=environment, cwd=env_path("ASSETS"),
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=10, text=True)
    assert done.returncode == 1
    lines = done.stderr.splitlines()
    assert len(lines) == 1 and "cannot open a display" in lines[0], done.stderr


def test_with_no_session_bus_nothing_outlives_the_viewer(session, x):
    # On X11 with no session bus (a user over ssh -X, a bare X server),
    # libdbus would launch one for the viewer: dbus-launch and a daemon that
    # outlive it until the X server ends, the bus's address on the display
    # and in a file in the home. Without a runtime folder, and with one that
    # holds no bus.
    launcher = shutil.which("dbus-launch")
    assert launcher, "dbus-launch is not installed (scripts/install-deps.sh test): the test would see nothing"
    machine = next((p.read_text().strip() for p in (Path("/var/lib/dbus/machine-id"), Path("/etc/machine-id"))
                    if p.is_file() and p.read_text().strip()), None)
    assert machine, "no machine id: dbus-launch would launch nothing, and the test would see nothing"
    selection = x.atom(f"_DBUS_SESSION_BUS_SELECTION_{pwd.getpwuid(os.getuid()).pw_name}_{machine}")
    for runtime in (None, str(session.folder("runtime", texture=False))):
        home = session.folder(f"home-{len(session.viewers)}", texture=False)
        mark = f"{session.tmp.name}-{len(session.viewers)}"
        viewer = Viewer(session, x, session.folder(f"here-{len(session.viewers)}"),
                        env={"DBUS_SESSION_BUS_ADDRESS": None, "XDG_RUNTIME_DIR": runtime, "HOME": str(home),
                             "GLSHAPES_TEST_MARK": mark}).start()
        viewer.drawing(5)
        viewer.keys("Escape", settle=False)
        assert viewer.wait_exit() == 0, viewer.err()
        left = processes_with(f"GLSHAPES_TEST_MARK={mark}")
        owner = x.conn.get_selection_owner(selection)
        owner = getattr(owner, "id", owner)
        written = (home / ".dbus").exists()
        assert (left, owner, written) == ([], 0, False), (
            f"XDG_RUNTIME_DIR={runtime}: after the viewer, processes {left} of its own, "
            f"the bus's selection owned by {owner}, ~/.dbus written: {written}")


def processes_with(variable):
    """Processes whose environment holds variable ("NAME=value")."""
    found = []
    for environ in Path("/proc").glob("[0-9]*/environ"):
        try:
            if variable.encode() in environ.read_bytes().split(b"\0"):
                command = (environ.parent / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
                found.append(f"{environ.parent.name} {command}")
        except OSError:
            pass
    return found
