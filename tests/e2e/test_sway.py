# SPDX-License-Identifier: MIT
"""The viewer natively on sway, a wlroots compositor, headless: the window
fills the output, matched to its desktop entry by its app id, and no
picture it draws is of the outer size; the textured cube is centred at
0.6036 of the height; the keys act, the keypad's too; another client's
focus stops the frames, and each frame after a resize has the new size;
frames are paced by the output's refresh; Escape ends it with status 0; a
connection handed over in WAYLAND_SOCKET is taken; and at scale 2 the
picture has the output's own pixels, sharp, not doubled. Windows and focus
come from sway's events and layout, frames and sizes from the probe."""

import os
import shlex
import time

import pytest

from compositor import Sway, centred_cube, keys_act, sharper_than_doubled, turn_and_stop
from harness import Viewer, env_path

WINDOW = 3  # sway's window event


def window_event(sway, viewer, change, what, since=0):
    return sway.wait_event(lambda kind, body: kind == WINDOW and body.get("change") == change
                           and body["container"].get("pid") == viewer.pid, what, since)


def start_viewer(session, sway, **kwargs):
    viewer = Viewer(session, sway, session.folder(f"here-{len(session.viewers)}"), **kwargs)
    window_event(sway, viewer, "focus", "the viewer's window never had the focus")
    # Settled: drawn active at the size sway tiles it to, the whole output
    # (1024x768 pixels at either scale).
    viewer.wait_state(lambda s: s.event == "swap" and s.active and s.client == (1024, 768),
                      "the viewer did not draw with the focus at the output's size", since=0)
    return viewer


def rect(node):
    r = node["rect"]
    return (r["width"], r["height"], r["x"], r["y"])


@pytest.fixture
def sway(session):
    return Sway(session)


def test_the_window_fills_the_output_and_the_keys_act(session, sway):
    viewer = start_viewer(session, sway)
    node = sway.window_of(viewer.pid)
    assert rect(node) == (1024, 768, 0, 0), f"the window is {rect(node)}, not the whole 1024x768 output"
    assert node["app_id"] == "org.glshapes.glshapes", f"the app id: {node['app_id']!r}"
    viewer.picture("the cube is not centred at 0.6036 of the height", centred_cube)
    drawn = [(s.event, s.client) for s in viewer.states if s.event in ("paint", "swap")]
    assert drawn[0] == ("paint", (640, 480)), f"the first picture: {drawn[0]}"
    assert ("swap", (648, 507)) not in drawn and ("paint", (648, 507)) not in drawn, \
        "a picture of the outer size, 648x507, was drawn"

    # The keys, typed by a virtual keyboard; the keypad's Page Down too.
    keys_act(viewer, page_down="KP_Next")
    viewer.picture("the cube did not come back", centred_cube)
    turn_and_stop(viewer)

    # Paced by the output's refresh (60 Hz): not more frames a second than
    # that, however many it could draw. Counted over 120 frames.
    first = viewer.drawing(1)
    began = time.monotonic()
    viewer.drawing(120)
    rate = 120 / (time.monotonic() - began)
    assert rate <= 75, f"{rate:.0f} frames a second at a refresh of 60 Hz"
    print(f"paced by the output: {rate:.0f} frames a second from frame {first.frame}")

    sway.keys("Escape")
    assert viewer.wait_exit() == 0


def test_another_clients_focus_and_a_resize(session, sway):
    # Another client takes the focus and half the output: no frames, no
    # processor time; each frame after the resizes has the new size. Focus
    # back: frames again, the cube centred in the half, then in the whole.
    viewer = start_viewer(session, sway)
    since, lines = len(sway.events), viewer.sync_index()
    flower = sway.client(["weston-flower"], "weston-flower")
    sway.wait_event(lambda kind, body: kind == WINDOW and body.get("change") == "focus"
                    and body["container"].get("pid") == flower.pid, "weston-flower did not take the focus", since)
    # The viewer's line may come before sway's event does: every line since
    # the other client started counts.
    viewer.wait_state(lambda s: not s.active, "the viewer stayed active", since=lines)
    ticks, frames = viewer.idle_ticks(1.0)
    assert (ticks, frames) <= (1, 0), f"{ticks} ticks and {frames} frames in 1 s while weston-flower had the focus"
    half = rect(sway.window_of(viewer.pid))
    assert half[0] < 1024, f"the viewer's window kept the whole output: {half}"
    sway.command(f"[pid={viewer.pid}] focus")
    viewer.drawing(10, "no frames once focused again")
    viewer.picture(f"the cube in the {half[0]}x{half[1]} half is not centred", centred_cube)
    flower.terminate()
    viewer.wait_state(lambda s: s.event == "swap" and s.client == (1024, 768), "the window did not take the output back")
    viewer.picture("the cube, the whole output again, is not centred", centred_cube)
    # The frames' sizes, in runs from the first at the whole output: the
    # whole output, the half once the focus came back, the whole again.
    runs = []
    for s in viewer.states:
        if s.event == "swap" and (not runs or runs[-1] != s.client):
            runs.append(s.client)
    runs = runs[runs.index((1024, 768)):]
    assert runs == [(1024, 768), half[:2], (1024, 768)], f"frames drawn at {runs}"
    sway.keys("Escape")
    assert viewer.wait_exit() == 0


def test_a_connection_handed_over_in_wayland_socket(session, sway):
    # The hand-over runs under the wrapper the tests are given, and execs
    # the viewer with its probe.
    wrapper = shlex.split(os.environ.get("GLSHAPES_WRAPPER", ""))
    viewer = start_viewer(session, sway,
                          command=[*wrapper, env_path("HAND_OVER"), sway.display, env_path("GLSHAPES_PROBE")])
    viewer.picture("WAYLAND_SOCKET: the cube is not centred", centred_cube)
    sway.keys("Escape")
    assert viewer.wait_exit() == 0


def test_at_scale_2_the_frames_have_the_outputs_pixels(session):
    # The frames have the output's pixels, shown in a window of half as many
    # points; the picture keeps its proportions, and it is sharp.
    sway = Sway(session, scale=2)
    viewer = start_viewer(session, sway)
    node = sway.window_of(viewer.pid)
    assert rect(node)[:2] == (512, 384), f"the window is {rect(node)} points, not 512x384"
    state = viewer.drawing(5)
    assert state.client == (1024, 768), f"the frames are {state.client}, not 1024x768"
    cube = viewer.picture("scale 2: the cube is not centred", centred_cube)
    lost = sharper_than_doubled(cube)
    assert lost > 2000, f"only {lost} pixels differ from the picture doubled: not sharper than scale 1"
    sway.keys("Escape")
    assert viewer.wait_exit() == 0
