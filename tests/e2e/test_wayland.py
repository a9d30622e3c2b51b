# SPDX-License-Identifier: MIT
"""The viewer on a Wayland desktop, natively: weston (its X11 back end in
an Xvfb), no DISPLAY. The window draws while it has the focus, every
picture of the client size; the textured cube is the picture the X11 tests
expect; the keys act; another client's focus stops the frames; Escape and
the close button end it with status 0; without a texture the notice goes
to standard error and the cube is white; on a scale-2 output the picture
fills the window, drawn at the output's pixels; keys go by what the layout
types. Frames, sizes and focus come from the viewer's probe; pictures are
of weston's output."""


import pytest
from Xlib import XK, display

from compositor import Weston, centred_cube, keys_act, said, sharper_than_doubled, turn_and_stop
from harness import SDL3, Viewer, content_box, crop, white_face, white_percent

def start_viewer(session, weston, folder="here", texture=True):
    viewer = Viewer(session, weston, session.folder(folder, texture=texture))
    viewer.wait_state(lambda s: s.event == "swap" and s.active, "the viewer did not draw with the focus", since=0)
    return viewer


@pytest.fixture
def weston(session):
    return Weston(session)


def test_the_window_the_cube_and_the_keys(session, weston):
    viewer = start_viewer(session, weston)
    viewer.drawing(30)
    sizes = {s.client for s in viewer.states if s.event in ("paint", "swap")}
    assert sizes == {(640, 480)}, f"pictures of {sizes} were drawn, not 640x480 alone"

    # The textured cube, as the X11 tests see it: a centred square face of
    # 0.6036 of the client height, the texture mirrored about its diagonal.
    cube = viewer.picture("the cube is not centred at 0.6036 of the height", centred_cube)
    bw, bh, bx, by = content_box(cube)
    top_left = white_percent(crop(cube, bw // 2, bh // 2, bx, by))
    right = white_percent(crop(cube, bw // 2, bh, bx + bw // 2, by))
    assert top_left >= 1 and right == 0, f"white marks: top-left {top_left}%, right {right}%"

    # The keys, typed by XTest into weston's window.
    keys_act(viewer, nearer=lambda: viewer.picture("five Page Up did not bring the cube nearer",
                                                   lambda image: content_box(image)[0] > bw + 20))
    viewer.picture("the cube did not come back", centred_cube)
    turn_and_stop(viewer)

    # Another client takes the focus: no frames, no processor time. A click
    # on the viewer gives it back.
    box = viewer.picture("no client area on the output").box
    lines = viewer.sync_index()
    weston.client(["weston-flower"], "weston-flower")
    viewer.wait_state(lambda s: not s.active, "weston-flower did not take the focus", since=lines)
    ticks, frames = viewer.idle_ticks(1.0)
    assert (ticks, frames) <= (1, 0), f"{ticks} ticks and {frames} frames in 1 s while weston-flower had the focus"
    weston.click(box[0] + box[2] // 2, box[1] + box[3] // 2)
    weston.pointer_aside()
    viewer.drawing(10, "no frames after a click gave the focus back")

    weston.keys("Escape")
    assert viewer.wait_exit() == 0


def test_the_close_button_ends_it(session, weston):
    viewer = start_viewer(session, weston)
    x, y, width, _ = viewer.picture("no client area on the output").box
    # The close button is at the right of the title bar, above the client
    # area: the last square of libdecor's cairo plugin's, the cross of its
    # GTK plugin's (centred 18 pixels in from either edge).
    weston.pointer_to(x + width - 24, y - 24)
    weston.click(x + width - 18, y - 18)
    assert viewer.wait_exit() == 0


def test_without_a_texture_the_notice_then_a_white_cube(session, weston):
    viewer = start_viewer(session, weston, "without", texture=False)
    viewer.picture("without a texture the face is not white", white_face)
    # The reason first, then the notice (no dialog program here).
    lines = said(viewer)
    assert lines[0].startswith("glshapes: cannot load the texture: ") and \
        lines[1:] == ["glshapes: GL initialization failed."], lines
    weston.keys("Escape")
    assert viewer.wait_exit() == 0


def test_at_scale_2_the_frames_have_the_outputs_pixels(session):
    # The window is twice the size on the output, and the picture fills it
    # at the same proportions, drawn at the output's pixels: frames of
    # 1280x960, shown as 640x480 points. A buffer not marked as of scale 2
    # would be shown doubled, 2560 pixels wide.
    weston = Weston(session, scale=2)
    viewer = start_viewer(session, weston)
    viewer.drawing(10)
    sizes = {s.client for s in viewer.states if s.event in ("paint", "swap")}
    assert sizes == {(1280, 960)}, f"pictures of {sizes} were drawn, not 1280x960 alone"
    cube = viewer.picture("no 1280x960 client area with the cube centred", centred_cube)
    cube.save(session.tmp / "scale-2.png")
    lost = sharper_than_doubled(cube)
    assert lost > 2000, f"only {lost} pixels differ from the picture doubled: not sharper than scale 1"
    weston.keys("Escape")
    assert viewer.wait_exit() == 0


@pytest.mark.skipif(not SDL3, reason="SDL 2 takes a key that types no character by its place on Wayland")
def test_keys_are_what_the_layout_types(session):
    # Escape and Caps Lock swapped: the key in Escape's place (keycode 9)
    # types Caps Lock and does nothing; the one in Caps Lock's place (66)
    # types Escape and ends the viewer.
    weston = Weston(session, xkb_options="caps:swapescape")
    fresh = display.Display(weston.x.name)  # a keymap read after the swap
    assert fresh.keycode_to_keysym(9, 0) == XK.XK_Caps_Lock, "the swap: Escape's place does not type Caps Lock"
    fresh.close()
    viewer = start_viewer(session, weston)
    weston.x.tap(9, 9)  # Caps Lock on, then off
    assert viewer.keys("F2").shape == 1 and viewer.process.poll() is None, \
        "the key in Escape's place ended it"
    weston.x.tap(66)
    assert viewer.wait_exit() == 0
