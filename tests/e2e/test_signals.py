# SPDX-License-Identifier: MIT
"""Ctrl+C (SIGINT) and SIGTERM end the viewer the way the close box does,
with status 0, whether it is drawing or waiting while inactive."""

import signal

import pytest

from harness import Viewer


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
