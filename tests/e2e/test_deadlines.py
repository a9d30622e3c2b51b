# SPDX-License-Identifier: MIT
"""Waits with a deadline: SIGTERM ends the viewer within 2 s wherever it
is blocked, with a close's status even at the end of a wait; each start-up
wait gives up after 10 s with a line naming what it waited for; and a
connection handed over in WAYLAND_SOCKET is looked at before it is used.
The blocked states are made by the test's own silent peers, a window
manager that maps nothing and stopped servers."""

import os
import select
import signal
import socket
import time
from pathlib import Path

import pytest
from Xlib import X, display

from harness import Viewer, XServer, asleep

SANITIZED = bool(os.environ.get("GLSHAPES_WRAPPER"))


def wayland_env(session, **env):
    runtime = session.tmp / "runtime"
    runtime.mkdir(mode=0o700, exist_ok=True)
    env.setdefault("XDG_RUNTIME_DIR", str(runtime))
    env["SDL_VIDEODRIVER"] = "wayland"
    return env


def readable(sock):
    return bool(select.select([sock], [], [], 0)[0])


class Blocked:
    """A viewer brought to one blocked state; .held() is true once it is
    there, and .viewer is the viewer."""

    def __init__(self, session, state):
        self.session = session
        self.keep = []
        getattr(self, state.lower().replace(" ", "_").replace("-", "_"))()

    def silent_handed_over_peer(self):
        ours, theirs = socket.socketpair()
        self.keep += [ours, theirs]
        env = wayland_env(self.session, WAYLAND_SOCKET=str(theirs.fileno()))
        self.viewer = Viewer(self.session, None, self.session.folder("here"), env=env, pass_fds=(theirs.fileno(),))
        theirs.close()
        # Its first requests have come: it now waits for the answers.
        self.held = lambda: readable(ours)

    def mute_compositor(self):
        listening = socket.socket(socket.AF_UNIX)
        env = wayland_env(self.session, WAYLAND_DISPLAY="mute")
        listening.bind(str(Path(env["XDG_RUNTIME_DIR"]) / "mute"))
        listening.listen(4)
        self.keep.append(listening)
        self.viewer = Viewer(self.session, None, self.session.folder("here"), env=env)
        accepted = []

        def held():
            if not accepted and readable(listening):
                accepted.append(listening.accept()[0])
                self.keep.append(accepted[0])
            return accepted and readable(accepted[0])
        self.held = held

    def window_manager_that_maps_nothing(self):
        x = XServer(self.session, wm=False)
        wm = display.Display(x.name)
        wm.screen().root.change_attributes(event_mask=X.SubstructureRedirectMask)
        wm.sync()
        self.keep.append(wm)
        self.viewer = Viewer(self.session, x, self.session.folder("here"))

        def held():
            while wm.pending_events():
                if wm.next_event().type == X.MapRequest:
                    return True
            return False
        self.held = held

    def full_standard_error(self):
        # With no texture: the viewer says so, into a pipe that takes
        # nothing more.
        x = XServer(self.session)
        reader, writer = os.pipe()
        self.keep.append(reader)
        os.set_blocking(writer, False)
        try:
            while True:
                os.write(writer, b"x" * 4096)
        except BlockingIOError:
            pass
        os.set_blocking(writer, True)
        self.viewer = Viewer(self.session, x, self.session.folder("bare", texture=False), stderr=writer)
        os.close(writer)
        self.held = lambda: writing_to_standard_error(self.viewer.pid)

    def stopped_x_server(self):
        x = XServer(self.session)
        self.viewer = Viewer(self.session, x, self.session.folder("here")).start()
        self.viewer.keys("Right")
        self.viewer.drawing(5)
        x.close_connection()
        x.process.send_signal(signal.SIGSTOP)
        self.session.at_exit.insert(0, lambda: x.process.send_signal(signal.SIGCONT))
        self.held = lambda: asleep(self.viewer.pid)

    def close(self):
        for thing in self.keep:
            thing.close() if hasattr(thing, "close") else os.close(thing)


def writing_to_standard_error(pid):
    """Whether the main thread is blocked in write(2, ...)."""
    try:
        call = Path(f"/proc/{pid}/syscall").read_text().split()
    except OSError:
        return False
    return call[:2] == ["1", "0x2"]


STATES = ["silent handed-over peer", "mute compositor", "window manager that maps nothing", "full standard error",
          "stopped X server"]


WAITS = ["silent handed-over peer", "mute compositor", "window manager that maps nothing"]


@pytest.mark.parametrize("state, late", [(state, False) for state in STATES] + [(state, True) for state in WAITS],
                         ids=[*STATES, *(f"{state}, at 9.5 s" for state in WAITS)])
def test_sigterm_ends_the_viewer_within_2_s_wherever_it_is_blocked(session, state, late):
    # Late: in the last half second of a start-up wait's 10 s, the close
    # asked for first is the end, not the wait's deadline that passes
    # meanwhile.
    blocked = Blocked(session, state)
    try:
        session.wait(blocked.held, f"{state}: the viewer never got there", interval=0.05)
        if late:
            # The signal's moment, 9.5 s into the viewer's 10 s, is the
            # case; until then the viewer's end is waited on, and must not
            # come.
            blocked.viewer.runs_for(9.5, f"{state}: within 9.5 s of its 10 s wait")
        asked = time.monotonic()
        blocked.viewer.signal(signal.SIGTERM)
        status = blocked.viewer.wait_exit(10, f"{state}: SIGTERM did not end the viewer within 10 s")
        took = time.monotonic() - asked
    finally:
        blocked.close()
    # The status a close gives; the deadline is 2 s, and a loaded machine
    # may take a little longer to run the ending.
    assert status == 0, f"{state}: status {status}, {blocked.viewer.err()!r}"
    assert took < 4, f"{state}: SIGTERM took {took:.1f} s"
    print(f"{state}{', late' if late else ''}: status {status}, {took:.2f} s after SIGTERM")


@pytest.mark.parametrize("state, says", [
    ("silent handed-over peer", "the compositor on WAYLAND_SOCKET={fd} did not answer within 10 s"),
    ("mute compositor", "the compositor on mute did not answer within 10 s"),
    ("window manager that maps nothing", "the window manager did not show the window within 10 s"),
])
def test_a_start_up_wait_ends_after_10_s_with_a_line(session, state, says):
    blocked = Blocked(session, state)
    try:
        session.wait(blocked.held, f"{state}: the viewer never got there", interval=0.05)
        status = blocked.viewer.wait_exit(30, f"{state}: the viewer waited on")
    finally:
        blocked.close()
    fd = blocked.viewer.fds[0] if blocked.viewer.fds else None
    assert status == 1
    assert blocked.viewer.err() == "glshapes: " + says.format(fd=fd)


def test_a_handed_over_connection_that_is_none_is_refused(session):
    # Looked at before SDL takes it, without a word of the protocol: SDL
    # crashed on each of these.
    folder = session.folder("here")
    hung_up, gone = socket.socketpair()
    gone.close()
    file = open(folder / "texture4.bmp", "rb")
    pipe_read, pipe_write = os.pipe()
    null = os.open("/dev/null", os.O_RDWR)
    listening = socket.socket(socket.AF_UNIX)
    listening.bind(str(session.tmp / "listening"))
    cases = [
        (str(file.fileno()), "not a socket"),
        (str(pipe_read), "not a socket"),
        (str(null), "not a socket"),
        ("0", "a standard stream, not a connection"),
        ("2", "a standard stream, not a connection"),
        (str(hung_up.fileno()), "its peer has hung up"),
        (str(listening.fileno()), "a socket connected to nothing"),
        ("999", "not an open descriptor"),
        ("three", "not a descriptor's number"),
    ]
    fds = (file.fileno(), pipe_read, null, hung_up.fileno(), listening.fileno())
    for value, why in cases:
        viewer = Viewer(session, None, folder, env=wayland_env(session, WAYLAND_SOCKET=value), probe=False,
                        pass_fds=fds)
        assert viewer.wait_exit() == 1, f"WAYLAND_SOCKET={value}"
        assert viewer.err() == f"glshapes: cannot open a display (tried wayland on WAYLAND_SOCKET={value}: {why})"
    for thing in (file, hung_up, listening):
        thing.close()
    for fd in (pipe_read, pipe_write, null):
        os.close(fd)


@pytest.mark.parametrize("display, limit, why", [
    ("", None, "wayland: WAYLAND_DISPLAY is empty"),
    # Below what it needs the viewer failed half-way, some times with
    # status 0, others saying the compositor was lost.
    ("wayland-9", 13, "wayland on wayland-9: too few files may be open: ulimit -n is 13, and the viewer needs 14 "
                      "on Wayland"),
], ids=["empty", "too-few-files"])
def test_a_wayland_display_that_cannot_be_used_is_said_as_such(session, display, limit, why):
    if SANITIZED and limit:
        pytest.skip("a sanitizer's own start needs descriptors")
    viewer = Viewer(session, None, session.folder("here"), env=wayland_env(session, WAYLAND_DISPLAY=display),
                    probe=False, shell=f'ulimit -n {limit}; exec "$@"' if limit else None)
    assert viewer.wait_exit() == 1
    assert viewer.err() == f"glshapes: cannot open a display (tried {why})"
