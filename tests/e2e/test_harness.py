# SPDX-License-Identifier: MIT
"""The harness's own wait, on which every timing the tests assert rests: a
process's end wakes it at once, even when the process ends between the
wait's look at its condition and its sleep. A wait that slept its interval
then (1 s) made a lost compositor look a second late to e2e_wayland_loss."""

import os
import time

from harness import ProcessEnd


def test_an_end_between_the_look_and_the_sleep_wakes_the_wait(session):
    child = session.spawn(["sleep", "60"], "sleep")
    end = ProcessEnd(child)
    session.sources.append(end)
    session.at_exit.append(end.close)
    looks = 0

    def ended():
        nonlocal looks
        looks += 1
        if looks == 1:
            # Ends as this look returns: a zombie, which the wait's next
            # step may reap before it sleeps.
            child.kill()
            os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOWAIT)
            return False
        return child.poll() is not None

    began = time.monotonic()
    session.wait(ended, "the end did not wake the wait", timeout=60, interval=20)
    waited = time.monotonic() - began
    assert waited < 10, f"the wait slept {waited:.1f} s of its 20 s interval after the end"
