# SPDX-License-Identifier: MIT
"""Ctrl+C (SIGINT) and SIGTERM end the viewer the way the close box does,
with status 0, whether it is drawing or waiting while inactive; one that
was ignored when the viewer started stays ignored, with the notice up too;
and a fatal signal sent by another program is no crash of the viewer's,
but the end that signal asks for."""

import os
import signal
from pathlib import Path

import pytest

from harness import Viewer
from test_texture import answer_notice

SANITIZED = bool(os.environ.get("GLSHAPES_WRAPPER"))


@pytest.mark.parametrize("sig", [signal.SIGINT, signal.SIGTERM], ids=["INT", "TERM"])
@pytest.mark.parametrize("state", ["active", "inactive"])
def test_a_signal_ends_the_viewer_with_status_0(session, x, sig, state):
    viewer = Viewer(session, x, session.folder("here")).start()
    if state == "active":
        viewer.keys("Right")  # turning: frames are being drawn
        viewer.drawing(10)
    else:
        x.activate(x.other_window())
        viewer.waiting()  # the loop is waiting for a message
    viewer.signal(sig)
    assert viewer.wait_exit() == 0, f"SIG{sig.name} while {state}"


def signals_ignored(pid):
    status = dict(line.split(":\t") for line in Path(f"/proc/{pid}/status").read_text().splitlines())
    return int(status["SigIgn"], 16)


@pytest.mark.parametrize("state", ["drawing", "notice"])
def test_an_ignored_sigint_stays_ignored(session, x, state):
    # As for a background job of a script: the shell ignores SIGINT for it.
    viewer = Viewer(session, x, session.folder("here", texture=state == "drawing"), shell='trap "" INT; exec "$@"')
    if state == "drawing":
        viewer.start()
        viewer.keys("Right")
    else:
        session.wait(lambda: x.titled("Glshapes"), "no notice came")
    assert signals_ignored(viewer.pid) & (1 << (signal.SIGINT - 1)), f"{state}: SIGINT is no longer ignored"
    viewer.signal(signal.SIGINT)
    # It goes on: the notice is answered, and it draws.
    if state == "notice":
        answer_notice(x, viewer)
        viewer.start()
    viewer.drawing(10, f"{state}: no frames after the ignored SIGINT")
    x.keys("Escape")
    assert viewer.wait_exit() == 0


FATAL = [signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL]


@pytest.mark.parametrize("sig", FATAL, ids=[s.name[3:] for s in FATAL])
def test_a_sent_fatal_signal_takes_its_default_action(session, x, sig):
    # kill -ABRT for a core of a viewer that hangs, say. (Under the
    # sanitizers their own handler takes some of these, and reports.)
    viewer = Viewer(session, x, session.folder("here")).start()
    viewer.keys("Right")
    viewer.drawing(5)
    viewer.signal(sig)
    status = viewer.wait_exit(10, f"SIG{sig.name[3:]}: the viewer went on")
    if not SANITIZED:
        assert status == -sig, f"SIG{sig.name[3:]}: status {status}, {viewer.err()!r}"
