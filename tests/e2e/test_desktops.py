# SPDX-License-Identifier: MIT
"""The viewer on the desktops people use, as a user uses it: on X11 under
xfwm4 (compositing on and off), IceWM, kwin_x11 and mutter, which place
the outer frame, 648x507, at (110, 46), and under i3, which tiles it; on
Wayland under labwc, mutter and kwin, a 640x480 client area. On each the
textured cube is drawn, frames stop while another window is active and
while minimised (where the desktop minimises), the keys act, the
desktop's close ends the viewer with status 0 and Escape too, and a lost
display or compositor ends it within 2 s with status 1 and the viewer's
own line, last (on mutter through libdecor's GTK plugin, whose GDK would
end it with a line of its own). At scale 2 (labwc, mutter) the frames
have the output's pixels. On labwc a virtual keyboard that comes after the viewer types
into it. Run by the desktops step (scripts/test-release.sh --what
desktops), which installs them."""

import time

import pytest

from compositor import centred_cube, keys_act, sharper_than_doubled
from desktops import Labwc, Nested, X11Desktop, mutter_runs
from harness import Viewer, textured_face
from test_display_loss import lose_display
from test_window import draws_only_while_active, square_ok

STACKING = ["xfwm4", "xfwm4-no-compositor", "icewm", "kwin_x11", "mutter-x11"]


def placed_at_its_size(viewer):
    """The outer frame at (110, 46), 648x507: the frame's extents are read
    as the window manager sets them, which may be after the window shows."""
    x = viewer.server
    viewer.wait_placed()

    def fitted():
        left, right, top, bottom = x.frame_extents(viewer.window)
        cx, cy, w, h = x.geometry(viewer.window)
        return (cx - left, cy - top, w + left + right, h + top + bottom) == (110, 46, 648, 507)

    viewer.session.wait(fitted, f"the outer frame is not 648x507 at 110,46: client {x.geometry(viewer.window)}, "
                                f"frame {x.frame_extents(viewer.window)}", timeout=5)


def ends_within_2_s_saying_so(viewer, milliseconds, display, wayland=False):
    """Status 1, and last, the one line that tells the loss."""
    lines = viewer.err().splitlines()
    told = f"lost the connection to {'Wayland display' if wayland else 'display'} {display}"
    assert viewer.process.returncode == 1 and lines and lines[-1].endswith(told) and \
        sum(told in line for line in lines) == 1, f"status {viewer.process.returncode}, {viewer.err()!r}"
    assert milliseconds <= 2000, f"ended {milliseconds:.0f} ms after the display went"
    print(f"lost: ended {milliseconds:.0f} ms after, with {viewer.err().splitlines()[-1]!r}")


@pytest.mark.parametrize("manager", [*STACKING, "i3"])
def test_x11_window_managers(session, manager):
    if manager == "mutter-x11" and not mutter_runs("--x11"):
        pytest.skip("this mutter has no X11 session (mutter 49 on)")
    x = X11Desktop(session, manager)
    viewer = Viewer(session, x, session.folder("here"))
    viewer.find_window()
    if manager in STACKING:
        placed_at_its_size(viewer)
    viewer.activate()
    _, _, w, h = x.geometry(viewer.window)
    viewer.picture(f"the textured cube is not a centred square in {w}x{h}",
                   lambda image: square_ok(image, w, h) and textured_face(image))
    # i3 has no minimise: its windows are tiled or on another workspace.
    draws_only_while_active(viewer, minimise=manager != "i3")
    keys_act(viewer)
    x.close_box(viewer.window)
    assert viewer.wait_exit() == 0, viewer.err()

    second = Viewer(session, x, session.folder("there"))
    second.find_window()
    second.activate()
    second.drawing(5)
    second.keys("Escape", settle=False)
    assert second.wait_exit() == 0, second.err()

    third = Viewer(session, x, session.folder("lost"))
    third.find_window()
    third.activate()
    third.drawing(5)
    ends_within_2_s_saying_so(third, lose_display(session, x, third), x.name)


def start_on(session, compositor, folder="here"):
    viewer = Viewer(session, compositor, session.folder(folder))
    viewer.wait_state(lambda s: s.event == "swap" and s.active, "the viewer did not draw with the focus", since=0)
    return viewer


def loses(session, compositor, viewer):
    compositor.process.kill()
    began = time.monotonic()
    viewer.wait_exit(10, "the viewer did not end within 10 s of losing its compositor")
    ends_within_2_s_saying_so(viewer, (time.monotonic() - began) * 1000, compositor.display, wayland=True)


def stays_idle(viewer, when):
    """No frames and no processor time over 1 s of the loop's wait."""
    ticks, frames = viewer.idle_ticks(1.0)
    assert (ticks, frames) <= (1, 0), f"{ticks} ticks and {frames} frames in 1 s {when}"


def another_client_stops_the_frames(viewer, compositor):
    lines = viewer.sync_index()
    compositor.client(["weston-flower"], "weston-flower")
    viewer.wait_state(lambda s: not s.active, "weston-flower did not take the focus", since=lines)
    stays_idle(viewer, "while weston-flower had the focus")


def test_labwc(session):
    labwc = Labwc(session)
    viewer = start_on(session, labwc)
    viewer.drawing(10)
    sizes = {s.client for s in viewer.states if s.event in ("paint", "swap")}
    assert sizes == {(640, 480)}, f"pictures of {sizes} were drawn, not 640x480 alone"
    viewer.picture("the cube is not centred at 0.6036 of the height", centred_cube)
    keys_act(viewer)

    another_client_stops_the_frames(viewer, labwc)
    labwc.toplevel("focus")
    viewer.drawing(10, "no frames once focused again")
    lines = viewer.sync_index()
    labwc.toplevel("minimize")
    viewer.wait_state(lambda s: not s.active, "minimised, the viewer stayed active", since=lines)
    stays_idle(viewer, "while minimised")
    labwc.toplevel("focus")
    viewer.drawing(10, "no frames once restored")
    labwc.toplevel("close")
    assert viewer.wait_exit() == 0, viewer.err()

    # A keyboard that typed and went may leave the seat with none that has
    # a keymap (labwc 0.20), which the viewer refuses: one is added first.
    labwc.add_keyboard()
    second = start_on(session, labwc, "there")
    labwc.keys("Escape")
    assert second.wait_exit() == 0, second.err()
    labwc.add_keyboard()
    loses(session, labwc, start_on(session, labwc, "lost"))


def test_labwc_a_keyboard_that_comes_after_the_viewer(session):
    # The seat has no keyboard as the viewer starts; a virtual one comes
    # (an on-screen keyboard's, a remote desktop's, wtype's) while another
    # client has the focus, and holds F2 down as the viewer is given the
    # focus: the key comes with the focus, before labwc has told the
    # viewer the keyboard's layout (SDL 3.2 crashed on it). Then it types.
    labwc = Labwc(session, keyboard=False)
    viewer = Viewer(session, labwc, session.folder("here"))
    viewer.wait_state(lambda s: s.event == "wait", "the viewer did not wait for the focus", since=0)
    labwc.client(["weston-flower"], "weston-flower")
    labwc.run(["wlrctl", "toplevel", "waitfor", "app_id:org.freedesktop.weston.flower", "state:active"])
    holding = labwc.add_keyboard(holding="F2")
    labwc.toplevel("focus")
    viewer.wait_state(lambda s: s.event == "swap" and s.active, "no frames with the keyboard's focus", since=0)
    # The key held as the focus came counts as pressed on SDL 3.4, not on
    # 3.2: the shape after it is the one F2 steps on from.
    session.wait(lambda: holding.poll() is not None, "the keyboard holding F2 did not go")
    shape = viewer.settle().shape
    assert viewer.keys("F2").shape == (shape + 1) % 6
    labwc.keys("Escape")
    assert viewer.wait_exit() == 0, viewer.err()


@pytest.mark.parametrize("name", ["mutter", "kwin"])
def test_nested_compositors(session, name):
    if name == "mutter" and not mutter_runs("--nested"):
        pytest.skip("this mutter runs nested no more (mutter 49 on)")
    compositor = Nested(session, name)
    viewer = start_on(session, compositor)
    viewer.drawing(10)
    sizes = {s.client for s in viewer.states if s.event in ("paint", "swap")}
    assert sizes == {(640, 480)}, f"pictures of {sizes} were drawn, not 640x480 alone"
    box = viewer.picture("the cube is not centred at 0.6036 of the height", centred_cube).box
    keys_act(viewer)

    another_client_stops_the_frames(viewer, compositor)
    # A click near the area's corner: the other client is placed over its centre.
    compositor.click(box[0] + 10, box[1] + 10)
    compositor.pointer_aside()
    viewer.drawing(10, "no frames after a click gave the focus back")
    compositor.keys("alt+F4")
    assert viewer.wait_exit() == 0, viewer.err()

    second = start_on(session, compositor, "there")
    compositor.keys("Escape")
    assert second.wait_exit() == 0, second.err()

    # Minimised, then the compositor lost.
    third = start_on(session, compositor, "lost")
    lines = third.sync_index()
    compositor.keys("super+h" if name == "mutter" else "super+Next")
    third.wait_state(lambda s: not s.active, "minimised, the viewer stayed active", since=lines)
    stays_idle(third, "while minimised")
    loses(session, compositor, third)


@pytest.mark.parametrize("name", ["labwc", "mutter"])
def test_scale_2(session, name):
    if name == "mutter" and not mutter_runs("--nested"):
        pytest.skip("this mutter runs nested no more (mutter 49 on)")
    compositor = Labwc(session, scale=2) if name == "labwc" else Nested(session, name, scale=2)
    viewer = start_on(session, compositor)
    state = viewer.drawing(5)
    assert state.client == (1280, 960), f"the frames are {state.client}, not 1280x960"
    cube = viewer.picture("scale 2: the cube is not centred", centred_cube)
    lost = sharper_than_doubled(cube)
    assert lost > 2000, f"only {lost} pixels differ from the picture doubled: not sharper than scale 1"
    # Lost while the viewer draws (above, on mutter, while it is minimised).
    loses(session, compositor, viewer)
