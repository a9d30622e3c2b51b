# SPDX-License-Identifier: MIT
"""Soak: the real viewer under Xvfb with openbox, for SOAK_SECONDS (60 by
default) after a warm-up, taking random bursts of keys, held keys, focus
taken away and given back, minimising and restoring, and resizes down to a
client area one pixel high. Throughout it must stay up, draw while active
and wait while not. It ends on the close box, pressed while a key is held,
with status 0.

Memory: the heap bytes the viewer holds, counted by a preloaded counter
(tests/memory/heap_counter.c), read at quiet moments (the viewer inactive
and waiting, so that no frame is half made). The lowest reading of the last
third of the run may exceed the lowest of the first third by less than
SOAK_HEAP_BOUND_KB (4096 kB). Counting live bytes, unlike resident memory,
does not move with what the allocator keeps for later; the caches that
llvmpipe fills (a compiled variant per combination of state it meets) are
filled by the warm-up, which shows every shape lit and unlit at the largest
size the soak uses. SOAK_LEAK_SHIM, when set, is preloaded too: the test
that proves a leak fails the soak sets it."""

import os
import random
import struct
import time
from pathlib import Path

from harness import Viewer, env_path

TABLE_KEYS = ["Up", "Down", "Left", "Right", "Prior", "Next", "F1", "F2"]
OTHER_KEYS = ["a", "z", "5", "space", "Return", "F3", "F5", "Home", "End", "Tab", "shift+F2", "ctrl+Up"]


def test_soak(session, x):
    duration = int(os.environ.get("SOAK_SECONDS", "60"))
    seed = int(os.environ.get("SOAK_SEED", str(os.getpid())))
    bound_kb = int(os.environ.get("SOAK_HEAP_BOUND_KB", "4096"))
    rng = random.Random(seed)
    print(f"soak: {duration} s after a warm-up, seed {seed}")

    counter = session.tmp / "heap-counter"
    preload = env_path("HEAP_COUNTER")
    if os.environ.get("SOAK_LEAK_SHIM"):
        preload += ":" + os.environ["SOAK_LEAK_SHIM"]
    viewer = Viewer(session, x, session.folder("here"),
                    env={"LD_PRELOAD": preload, "HEAP_COUNTER_FILE": str(counter)}).start()
    assert counter.exists() and counter.stat().st_size >= 8, "the heap counter was not loaded into the viewer"
    window = viewer.window
    other = x.other_window()

    def resized(width, height):
        x.resize(window, width, height)
        viewer.wait_state(lambda s: s.client == (width, height), f"no frame at {width}x{height}")

    # Warm up first: the largest window the soak uses and every shape, lit
    # and unlit, so that the buffers they need are there before memory is
    # watched.
    resized(700, 600)
    for key in ["F2"] * 6 + ["F1"] + ["F2"] * 6 + ["F1"]:
        viewer.keys(key)
    resized(646, 482)

    def heap_kb():
        return struct.unpack("<q", counter.read_bytes()[:8])[0] // 1024

    def rss_kb():
        for line in Path(f"/proc/{viewer.pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
        raise AssertionError("the viewer died")

    first_third, last_third, readings, rss = [], [], [], []
    # The actions begin at once; memory is watched from 10 s on, once what
    # they first fill has been filled.
    start = time.monotonic() + 10
    actions = idle_checks = 0

    def elapsed():
        return time.monotonic() - start

    def quiet_and_back(leave, back):
        nonlocal idle_checks
        leave()
        ticks, frames = viewer.idle_ticks(0.6)
        assert (ticks, frames) <= (1, 0), f"{ticks} ticks and {frames} frames in 0.6 s with the viewer inactive"
        kb = heap_kb()
        readings.append(kb)
        if elapsed() < 0:
            pass  # still warming up
        elif elapsed() < duration / 3:
            first_third.append(kb)
        elif elapsed() >= duration - duration / 3:
            last_third.append(kb)
        (session.tmp / "heap.log").open("a").write(f"soak: {elapsed():.0f}s heap {kb} kB, resident {rss_kb()} kB\n")
        back()
        viewer.drawing(5, "no frames after the viewer was active again")
        idle_checks += 1

    while elapsed() < duration:
        assert viewer.process.poll() is None, f"the viewer died (after {actions} actions)"
        rss.append(rss_kb())
        actions += 1
        action = rng.randrange(6)
        if action in (0, 1):  # a burst of keys, table keys and others
            keys = [rng.choice(TABLE_KEYS) if rng.randrange(3) else rng.choice(OTHER_KEYS)
                    for _ in range(5 + rng.randrange(15))]
            viewer.keys(*keys)
        elif action == 2:  # a held key: auto-repeat
            if x.focused() != window:
                viewer.activate()
            key = rng.choice(TABLE_KEYS)
            # Held for the press and 1 to 19 repeats, each of which changes
            # the scene the next frame shows.
            presses, last, changes = 2 + rng.randrange(19), viewer.settle().scene(), 0

            def repeated(state):
                nonlocal last, changes
                if state.event == "swap" and state.scene() != last:
                    last, changes = state.scene(), changes + 1
                return changes >= presses

            since = viewer.sync_index()
            x.key_down(key)
            viewer.wait_state(repeated, f"held {key} did not repeat {presses - 1} times", since=since)
            x.key_up(key)
            viewer.settle()
        elif action == 3:  # focus away and back: no frames meanwhile, frames again after
            quiet_and_back(lambda: x.activate(other), viewer.activate)
        elif action == 4:  # minimise and restore
            quiet_and_back(lambda: x.minimise(window), viewer.activate)
        else:  # resize, down to one pixel high, and back
            if x.focused() != window:
                viewer.activate()
            resized(1 + rng.randrange(700), 1 if rng.randrange(4) == 0 else 1 + rng.randrange(600))
            resized(646, 482)

    assert viewer.process.poll() is None, f"the viewer died (after {actions} actions)"
    print(f"soak: {actions} actions, {idle_checks} idle checks")
    print(f"soak: {len(readings)} heap readings from {min(readings, default=0)} to {max(readings, default=0)} kB; "
          f"resident memory {min(rss)} to {max(rss)} kB")
    assert first_third and last_third, "no quiet moment in the first or the last third of the run"
    growth = min(last_third) - min(first_third)
    print(f"soak: lowest heap in the first third {min(first_third)} kB, in the last third {min(last_third)} kB: "
          f"growth {growth} kB")
    assert growth < bound_kb, f"the heap grew by {growth} kB (bound {bound_kb} kB); readings in {session.tmp}/heap.log"

    # The close box while a key is held.
    viewer.activate()
    x.key_down("Right")
    x.close_box(window)
    status = viewer.wait_exit()
    x.key_up("Right")
    assert status == 0, f"close box with a key held: exit status {status}"
