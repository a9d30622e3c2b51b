# SPDX-License-Identifier: MIT
"""What a hostile machine does to the viewer: a 2 GB texture file, closed
standard streams, a display without OpenGL, a driver that shows nothing, a
texture that is a /proc file, a window manager that comes late, a window
asked to be larger than GL can draw, a window destroyed by another client,
and displays that cannot be opened."""

import os
import re
import signal
import subprocess
from pathlib import Path

import pytest

from harness import SDL3, Viewer, XServer, command_for_another_user, textured_face, uid_of_its_own, viewer_command
from test_texture import answer_notice

SANITIZED = bool(os.environ.get("GLSHAPES_WRAPPER"))


def test_a_2_gb_texture_reads_only_what_it_needs(session, x):
    # Our texture with a sparse tail: only its headers and the block's rows
    # are read, and memory stays as it is with the real one.
    folder = session.folder("huge")
    os.truncate(folder / "texture4.bmp", 2 << 30)
    viewer = Viewer(session, x, folder).start()
    viewer.picture("2 GB texture: the cube is not textured", textured_face)
    io = dict(line.split(": ") for line in Path(f"/proc/{viewer.pid}/io").read_text().splitlines())
    status = dict(line.split(":\t") for line in Path(f"/proc/{viewer.pid}/status").read_text().splitlines())
    read_mb = int(io["rchar"]) >> 20
    peak_mb = int(status["VmHWM"].split()[0]) >> 10
    assert read_mb < 64, f"the viewer read {read_mb} MB"
    assert peak_mb < 400, f"peak resident memory {peak_mb} MB"
    x.keys("Escape")
    assert viewer.wait_exit() == 0


def test_closed_standard_streams(session, x):
    # With Mesa asked to talk: the X connection must not land on descriptor
    # 2, or the talk goes into it and the viewer hangs on its way out.
    viewer = Viewer(session, x, session.folder("here"), env={"LIBGL_DEBUG": "verbose"},
                    shell='exec "$@" >&- 2>&-').start()
    viewer.drawing(10, "closed streams: no frames")
    x.keys("Escape")
    assert viewer.wait_exit() == 0


def test_a_proc_file_as_texture_is_not_a_bmp(session, x):
    # A /proc file reports no size: it is read for what it holds, which is
    # not a BMP, and the notice says so.
    folder = session.folder("proc", texture=False)
    (folder / "texture4.bmp").symlink_to("/proc/cpuinfo")
    viewer = Viewer(session, x, folder)
    answer_notice(x, viewer)
    viewer.find_window("/proc texture: no window after the notice")
    assert "texture4.bmp: not a BMP file" in viewer.err()


@pytest.mark.parametrize("state", ["drawing", "inactive"])
def test_a_window_destroyed_by_another_client_ends_the_viewer(session, x, state):
    # The window is lost: the viewer ends with status 1 and a line, rather
    # than run on with no window to close.
    viewer = Viewer(session, x, session.folder("here")).start()
    if state == "drawing":
        viewer.keys("Right")
        viewer.drawing(5)
    else:
        x.activate(x.other_window())
        viewer.waiting()
    viewer.window.destroy()
    x.conn.sync()
    assert viewer.wait_exit(5) == 1
    assert viewer.err() == "glshapes: the window was destroyed by another program"


def run_viewer(folder, env, shell=None, timeout=20):
    """The viewer run to its end, for what it says; descriptors beyond the
    standard three are closed, so that a limit leaves it what it leaves a
    user's."""
    environment = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
    environment.update(env)
    return subprocess.run(viewer_command(shell=shell), cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=timeout)


def test_displays_that_cannot_be_opened_are_named(session, x):
    # The line names the display tried and why. (Out of descriptors, SDL's
    # own attempt fails either connecting or just after.) Where the reason
    # is the system's words for a failed connect (which differ: "Connection
    # refused", or "Network is unreachable" in a namespace without
    # loopback), what is matched is what the viewer decided, and that some
    # reason follows in brackets. Not the limit under a sanitizer, whose
    # own start needs descriptors.
    cases = [
        ("foo", 1024, "x11 on display foo: not a display name (one looks like :0 or host:0)"),
        (":99999", 1024, "x11 on display :99999: cannot connect (…)"),
        (f"{x.name}.5", 1024, f"x11 on display {x.name}.5: the display has no screen 5 (it has 1 screen, 0)"),
        (x.name, 7, f"x11 on display {x.name}: too few files may be open: ulimit -n is 7, and the viewer needs 8 on X11"),
    ]
    folder = session.folder("here")
    for name, limit, says in cases:
        if SANITIZED and limit < 16:
            continue
        done = run_viewer(folder, {"DISPLAY": name}, f'ulimit -n {limit}; exec "$@"')
        assert done.returncode == 1, f"DISPLAY={name}, ulimit -n {limit}: status {done.returncode}, {done.stderr}"
        # Each driver SDL tried is named, in its order: SDL 3 tries Wayland
        # before X11, SDL 2 after.
        first = "wayland: WAYLAND_DISPLAY is not set; " if SDL3 else ""
        expected = f"glshapes: cannot open a display (tried {first}{says}"
        if says.endswith("(…)"):
            decided = expected.removesuffix("…)")
            assert re.match(re.escape(decided) + r"[^()\n]+\)", done.stderr), done.stderr
        else:
            assert done.stderr.startswith(expected), done.stderr


def test_the_wayland_librarys_own_line_carries_the_viewers_name(session):
    # With no runtime folder libwayland says so before the viewer says it
    # cannot connect: both lines begin with the viewer's name.
    done = run_viewer(session.folder("here"), {"SDL_VIDEODRIVER": "wayland", "WAYLAND_DISPLAY": "wayland-0"},
                      'unset XDG_RUNTIME_DIR; exec "$@"')
    lines = done.stderr.splitlines()
    assert done.returncode == 1 and any("XDG_RUNTIME_DIR" in line for line in lines), done.stderr
    assert all(line.startswith("glshapes: ") for line in lines), done.stderr


@pytest.mark.skipif(not os.environ.get("FAILING_MALLOC"), reason="the sanitizers' allocator takes the heap's place")
def test_out_of_memory_at_start_up_is_said(session, x):
    # The heap fills up after a number of calls, at each step of the
    # start-up in turn. Where it runs out in the viewer's own code, it says
    # so in one line with status 1; it never dies by the C++ runtime's
    # abort over an exception it could not handle (it did, status 134).
    # The libraries may abort on their own (Xlib asserts); where the heap
    # fails before the C++ runtime has made its reserve, it cannot make the
    # exception at all ("terminate called without an active exception"),
    # which no code of the viewer's can catch.
    # The count at which start-up reaches main differs with the libraries'
    # own start: the count goes up until the viewer's own code has run
    # out, and on through the counts at which it does.
    folder = session.folder("here")
    said = []
    for calls in range(20, 3000, 20):
        done = run_viewer(folder, {"DISPLAY": x.name, "LD_PRELOAD": os.environ["FAILING_MALLOC"],
                                   "FAILING_MALLOC_AFTER": str(calls)})
        where = f"failing after {calls} calls: status {done.returncode}, {done.stderr!r}"
        assert "terminate called after throwing" not in done.stderr, where
        if done.stderr == "glshapes: out of memory\n":
            assert done.returncode == 1, where
            said.append(calls)
        elif said:
            break
    assert said, "no run ran out of memory in the viewer's own code"
    print(f"said out of memory, status 1, when failing after {said[0]} to {said[-1]} calls")


NEEDS = ("Mesa's software renderer needs 480 MB and 5 threads, and 150 MB and one thread more for each drawing "
         "thread, ")


@pytest.mark.skipif(SANITIZED, reason="a sanitizer needs far more address space")
@pytest.mark.skipif(len(os.sched_getaffinity(0)) < 2, reason="two processors are asked for")
@pytest.mark.parametrize("limit_kb, threads, status, says", [
    (400000, None, 1, "; " + NEEDS + "and not even one fits"),
    (700000, None, 0, "; " + NEEDS + "so it draws with 1 drawing thread (LP_NUM_THREADS=1) rather than 2"),
    # LP_NUM_THREADS as Mesa reads it: -1 is its most (it crashed), a
    # number in C's notation is one, and a word is none (its default).
    (400000, "2", 1, "; " + NEEDS + "and not even one fits"),
    (700000, "-1", 0, "; " + NEEDS + "so it draws with 1 drawing thread (LP_NUM_THREADS=1) rather than the 32 "
                      "that LP_NUM_THREADS=-1 asks for"),
    (700000, "0x4", 0, "; " + NEEDS + "so it draws with 1 drawing thread (LP_NUM_THREADS=1) rather than the 4 "
                       "that LP_NUM_THREADS=0x4 asks for"),
    (700000, "abc", 0, "; " + NEEDS + "so it draws with 1 drawing thread (LP_NUM_THREADS=1) rather than 2"),
    (1000000, "1", 0, None),
    ("unlimited", None, 0, None),
], ids=["none-fits", "one-fits", "users-none-fits", "users-minus-one", "users-hex", "users-word", "users-fits",
        "unlimited"])
def test_the_software_renderer_is_fitted_to_the_address_space(session, x, limit_kb, threads, status, says):
    # On two processors. Below what one drawing thread needs the viewer
    # ends rather than crash; above it, it draws with what fits, whatever
    # LP_NUM_THREADS asked for.
    env = {"LP_NUM_THREADS": threads} if threads else {}
    viewer = Viewer(session, x, session.folder("here"), env=env,
                    shell=f'ulimit -v {limit_kb}; exec taskset -c {two_processors()} "$@"')
    line = f"glshapes: the address-space limit (ulimit -v) is {limit_kb} kB" + (says or "")
    if status == 1:
        assert viewer.wait_exit() == 1
        assert viewer.err() == line
    else:
        viewer.start()
        viewer.drawing(10, f"ulimit -v {limit_kb}: no frames")
        if says is None:
            assert "address-space limit" not in viewer.err()
        else:
            assert viewer.err().splitlines()[0] == line
    viewer.stop()


def two_processors():
    return ",".join(map(str, sorted(os.sched_getaffinity(0))[:2]))


@pytest.mark.skipif(os.geteuid() != 0, reason="needs root, to run the viewer as a user of its own under a limit on "
                    "processes (root is not held to one)")
@pytest.mark.skipif(len(os.sched_getaffinity(0)) < 2, reason="two processors are asked for")
@pytest.mark.parametrize("processes, threads, status, says", [
    (6, None, 1, "4 more threads; " + NEEDS + "and not even one fits"),
    (8, None, 0, "6 more threads; " + NEEDS + "so it draws with 1 drawing thread (LP_NUM_THREADS=1) rather than 2"),
    # Room for the 2 of two processors, not for Mesa's most: it hung at
    # the first frame, read as unset.
    (12, "-1", 0, "10 more threads; " + NEEDS + "so it draws with 5 drawing threads (LP_NUM_THREADS=5) rather than "
                  "the 32 that LP_NUM_THREADS=-1 asks for"),
])
def test_the_software_renderer_is_fitted_to_the_threads_that_can_be_made(session, x, processes, threads, status, says):
    # ulimit -u, on two processors, for a user of the test's own that has
    # no other process (the limit counts them all, the machine over).
    # Below what llvmpipe needed at its thread count it hung at the first
    # frame, deaf to SIGTERM; it now draws with fewer threads, or ends
    # with a line.
    folder = session.folder("here")
    folder.chmod(0o755)
    uid = uid_of_its_own()
    viewer = Viewer(session, x, folder, env={"LP_NUM_THREADS": threads} if threads else {},
                    shell=f'exec taskset -c {two_processors()} prlimit --nproc={processes} '
                    f'setpriv --reuid={uid} --regid={uid} --clear-groups "$@"', command=command_for_another_user(session))
    line = "glshapes: the limit on processes (ulimit -u, or the control group's) leaves room for " + says
    if status == 1:
        assert viewer.wait_exit() == 1
        assert viewer.err() == line
        return
    viewer.start()
    viewer.drawing(10, f"ulimit -u {processes}: no frames")
    # First: Mesa may go on to say it cannot make its cache in root's home.
    assert viewer.err().splitlines()[0] == line, viewer.err()
    x.keys("Escape")
    assert viewer.wait_exit() == 0


def test_the_window_stays_within_what_gl_can_draw(session, x):
    # The window tells the window manager GL's limit, and a larger size
    # asked for is not given. (Asked while another window is active, so
    # that no frame of that size is drawn.)
    viewer = Viewer(session, x, session.folder("here")).start()
    hints = viewer.window.get_wm_normal_hints()
    assert hints.flags & 32 and hints.max_width >= 1024 and hints.max_height >= 1024, f"no maximum size hint: {hints}"
    x.activate(x.other_window())
    before = x.geometry(viewer.window)
    x.resize(viewer.window, hints.max_width + 3000, hints.max_height + 3000)
    session.wait(lambda: x.geometry(viewer.window) != before, "the window manager did not answer the resize")
    _, _, w, h = x.geometry(viewer.window)
    assert w <= hints.max_width and h <= hints.max_height, \
        f"asked for more, the window is {w}x{h}, beyond {hints.max_width}x{hints.max_height}"
    x.resize(viewer.window, 646, 482)
    session.wait(lambda: x.geometry(viewer.window)[2:] == (646, 482), "the window did not come back to 646x482")
    viewer.keys("Escape", settle=False)
    assert viewer.wait_exit() == 0


@pytest.mark.parametrize("driver", ["offscreen", "dummy"])
def test_a_driver_that_shows_nothing_says_so_and_runs_on(session, x, driver):
    viewer = Viewer(session, x, session.folder("here"), env={"SDL_VIDEODRIVER": driver})
    line = f"video driver (SDL_VIDEODRIVER) shows no window; end with Ctrl+C or kill {viewer.pid}"
    session.wait(lambda: line in viewer.err() or viewer.process.poll() is not None, f"{driver}: nothing said")
    assert line in viewer.err(), viewer.err()
    assert viewer.process.poll() is None, f"{driver}: the viewer did not keep running"
    viewer.signal(signal.SIGTERM)
    assert viewer.wait_exit() == 0


def test_a_display_without_opengl(session):
    # The design's two notices, a line on standard error that says why, and
    # a window that, active, waits rather than draws.
    x = XServer(session, args=["-extension", "GLX"])
    viewer = Viewer(session, x, session.folder("here"))
    answer_notice(x, viewer, "Error")
    answer_notice(x, viewer, "Glshapes")
    x.activate(viewer.find_window("no GLX: no window"))
    ticks, frames = viewer.idle_ticks(1.0)
    assert (ticks, frames) <= (2, 0), f"no GLX: {ticks} ticks and {frames} frames in 1 s while active"
    assert "no OpenGL rendering context, so nothing can be drawn: " in viewer.err(), viewer.err()
    x.keys("Escape")
    assert viewer.wait_exit() == 0


def test_a_late_window_manager_keeps_the_users_size(session):
    # The user resized and moved the window before a window manager came.
    x = XServer(session, wm=False)
    viewer = Viewer(session, x, session.folder("here"))
    window = viewer.find_window("late WM: no window")
    # The user's resize comes once the window is up and the loop runs.
    viewer.wait_state(lambda state: True, "late WM: the viewer did not start its loop", since=0)
    window.configure(x=300, y=200, width=400, height=300)
    x.conn.sync()
    session.wait(lambda: x.geometry(window)[2:] == (400, 300), "late WM: the window did not take 400x300")
    x.start_wm()
    session.wait(lambda: x.frame_extents(window), "late WM: no frame")
    viewer.activate()
    viewer.drawing(10, "late WM: no frames once framed")
    state = viewer.settle()
    assert state.client == (400, 300) and x.geometry(window)[2:] == (400, 300), \
        f"late WM: the window became {x.geometry(window)[2:]}, drawn at {state.client}"
    x.keys("Escape")
    assert viewer.wait_exit() == 0
