# SPDX-License-Identifier: MIT
"""The Wayland compositor goes away under the viewer, as a table: weston
and sway, each killed (SIGKILL) and ended cleanly (weston by SIGTERM, sway
by its exit command), while the viewer draws, while it waits without the
focus (another client has it on weston; on sway another workspace is
shown), and the moment its first picture is presented. Each time it must
end by itself, with status 1 and, last on standard error, one line that
names the lost display; never as a close (status 0) and never by a
signal; within 2 s of the compositor's end, or, where SDL spins on the
dead connection and the loop never runs again (on unstable, now and then),
2 s after the watch sees it hang up: within 3 s, for a loaded machine.
SIGTERM and SIGINT to the viewer keep their own status, 0, and so does
SIGTERM while the compositor is stopped. Each case runs WAYLAND_LOSS_RUNS
times (2)."""

import os
import signal
import statistics
import time

import pytest

from compositor import Sway, Weston, said
from harness import DEADLINE, Viewer, WaitTimeout, asleep, cpu_ticks

RUNS = int(os.environ.get("WAYLAND_LOSS_RUNS", "2"))
COMPOSITORS = {"weston": Weston, "sway": Sway}


def start(session, kind, state):
    compositor = COMPOSITORS[kind](session)
    viewer = Viewer(session, compositor, session.folder(f"here-{len(session.viewers)}"))
    if state == "start-up":
        viewer.wait_state(lambda s: s.event == "swap", "no picture was presented", since=0)
        return compositor, viewer
    viewer.wait_state(lambda s: s.event == "swap" and s.active, "the viewer did not draw with the focus", since=0)
    viewer.drawing(5)
    if state == "inactive":
        lines = viewer.sync_index()
        if kind == "weston":
            compositor.client(["weston-flower"], "weston-flower")
        else:
            compositor.command("workspace 2")  # an empty one: the viewer's is hidden
        viewer.wait_state(lambda s: not s.active, "the viewer kept the focus", since=lines)
        ticks, frames = viewer.idle_ticks(0.5)
        assert (ticks, frames) <= (1, 0), f"{ticks} ticks and {frames} frames in 0.5 s without the focus"
    return compositor, viewer


def end(compositor, how):
    if how == "killed":
        compositor.process.kill()
    elif isinstance(compositor, Sway):
        compositor.exit()
    else:
        compositor.process.terminate()


def exit_ms(viewer, since):
    """Waits for the viewer's end; the time from since to it, in ms."""
    viewer.wait_exit(timeout=DEADLINE)
    return (time.monotonic() - since) * 1000


@pytest.mark.parametrize("state", ["drawing", "inactive", "start-up"])
@pytest.mark.parametrize("how", ["killed", "ended"])
@pytest.mark.parametrize("kind", ["weston", "sway"])
def test_the_compositor_goes(session, kind, how, state):
    times = []
    for _ in range(RUNS):
        compositor, viewer = start(session, kind, state)
        began = time.monotonic()
        end(compositor, how)
        ms = exit_ms(viewer, began)
        lost = f"glshapes: lost the connection to Wayland display {compositor.display}"
        assert viewer.process.returncode == 1, f"exit status {viewer.process.returncode}; it said {said(viewer)}"
        assert said(viewer).count(lost) == 1 and said(viewer)[-1] == lost, f"it said {said(viewer)}"
        assert ms <= 3000, f"ended {ms:.0f} ms after the compositor went"
        times.append(ms)
        viewer.stop()
        compositor.stop()
    print(f"{RUNS} runs, status 1 and the line, ended after {min(times):.0f} to {max(times):.0f} ms "
          f"(median {statistics.median(times):.0f} ms)")


@pytest.mark.parametrize("number", [signal.SIGTERM, signal.SIGINT], ids=["SIGTERM", "SIGINT"])
@pytest.mark.parametrize("kind", ["weston", "sway"])
def test_a_signal_with_the_compositor_there_is_a_close(session, kind, number):
    _, viewer = start(session, kind, "drawing")
    viewer.signal(number)
    assert viewer.wait_exit(10) == 0 and said(viewer) == [], f"status {viewer.process.returncode}, said {said(viewer)}"


@pytest.mark.parametrize("kind", ["weston", "sway"])
def test_sigterm_with_the_compositor_stopped_is_a_close(session, kind):
    # The compositor stopped (SIGSTOP): the viewer blocks in its next swap,
    # deaf to the loop, and SIGTERM still ends it as a close, within the
    # 2 s its deadline gives.
    compositor, viewer = start(session, kind, "drawing")
    compositor.process.send_signal(signal.SIGSTOP)
    session.at_exit.insert(0, lambda: compositor.process.send_signal(signal.SIGCONT))
    # A frame the compositor let through before it stopped is drawn still;
    # the count starts again after it, until DEADLINE.
    deadline = time.monotonic() + DEADLINE
    while True:
        # No event tells that a process has blocked: /proc every 10 ms.
        session.wait(lambda: asleep(viewer.pid), "the viewer did not block", interval=0.01)
        ticks, frames = cpu_ticks(viewer.pid), viewer.frames()
        try:
            # Nothing tells of a process that stays blocked: half a second of it.
            session.wait(lambda: viewer.frames() > frames, "", 0.5)
        except WaitTimeout:
            pass
        drawn = viewer.frames() - frames
        if not drawn or time.monotonic() > deadline:
            break
    assert (cpu_ticks(viewer.pid) - ticks, drawn) <= (1, 0), "the viewer did not block"
    began = time.monotonic()
    viewer.signal(signal.SIGTERM)
    ms = exit_ms(viewer, began)
    compositor.process.send_signal(signal.SIGCONT)
    assert viewer.process.returncode == 0 and said(viewer) == [], \
        f"status {viewer.process.returncode}, said {said(viewer)}"
    assert ms <= 3000, f"ended {ms:.0f} ms after SIGTERM"
    print(f"status 0 after {ms:.0f} ms, nothing said")
