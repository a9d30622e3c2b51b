# SPDX-License-Identifier: MIT
"""The display goes away under the viewer (its X server killed) at each
moment that matters: while it draws, while it waits inactive, while a
notice is up, with a SIGTERM on top, and during start-up, as the window
shows and earlier, as the GL library loads. Each time it
must end by itself, within 2 s (the median of the runs), with status 1 and
one line on standard error that names the lost display, never hang and
never die by a signal.
Each case runs DISPLAY_LOSS_RUNS times (20), since where the connection
breaks differs from run to run."""

import os
import signal
import statistics
import time

import pytest

from harness import Viewer, XServer

RUNS = int(os.environ.get("DISPLAY_LOSS_RUNS", "20"))


def lose_display(session, x, viewer, term=False):
    """Kills the X server; returns the milliseconds from its end until the
    viewer's."""
    x.kill()  # its lock and socket stay behind, which the next server takes over
    began = time.monotonic()
    if term and viewer.process.poll() is None:
        viewer.signal(signal.SIGTERM)
    viewer.wait_exit(10, "the viewer did not end within 10 s of losing its display")
    return (time.monotonic() - began) * 1000


def said_lost(viewer, name):
    """Exactly one line about the lost display, and it is the last."""
    lines = viewer.err().splitlines()
    lost = [line for line in lines if line.endswith(f"lost the connection to display {name}")]
    return len(lost) == 1 and lines[-1] == lost[0]


@pytest.mark.parametrize("case", ["drawing", "inactive", "notice", "term", "start-up", "gl-load"])
def test_losing_the_display_ends_the_viewer_with_one_line(session, case):
    times = []
    with_texture = session.folder("with")
    without = session.folder("without", texture=False)
    for run in range(RUNS):
        x = XServer(session)
        if case in ("drawing", "term"):
            viewer = Viewer(session, x, with_texture).start()
            viewer.keys("Right")
            viewer.drawing(5, f"{case}: no frames before the display went")
        elif case == "inactive":
            viewer = Viewer(session, x, with_texture).start()
            x.activate(x.other_window())
            viewer.waiting()
        elif case == "notice":
            viewer = Viewer(session, x, without)
            session.wait(lambda: x.titled("Glshapes"), "notice: no notice came")
        elif case == "start-up":
            # The server goes the moment the window first shows, before the
            # window manager has framed it and before the first frame.
            viewer = Viewer(session, x, with_texture)
            viewer.find_window(f"{case}: no window appeared")
        else:
            # Earlier, the moment the viewer has made its window, still
            # hidden: its GL library loads next, and Mesa's GLX crashed on
            # the dead connection.
            viewer = Viewer(session, x, with_texture)
            session.wait(lambda: x.windows_of(viewer.pid), f"{case}: no window was made", interval=0.002)
        ms = lose_display(session, x, viewer, term=case == "term")
        status = viewer.process.returncode
        where = f"{case}, run {run + 1}: status {status}, standard error {viewer.err()!r}"
        assert status >= 0, f"{where}: died by signal {-status}"
        if case == "term":
            # SIGTERM and the lost display race: either ends the viewer, cleanly.
            assert status in (0, 1), where
        else:
            assert status == 1, where
            assert said_lost(viewer, x.name), where
        times.append(ms)
        viewer.stop()
    # Each run ended by itself (a hang fails at 10 s, above); the 2 s is
    # held by the median, since on a loaded machine one run in many waits
    # its turn for a processor past it (2.2 s seen, beside a median of 40 ms).
    summary = (f"{case}: {RUNS} runs, ended after {min(times):.0f} to {max(times):.0f} ms "
               f"(median {statistics.median(times):.0f} ms)")
    assert statistics.median(times) <= 2000, summary
    print(summary)
