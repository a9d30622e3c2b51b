# SPDX-License-Identifier: MIT
"""The nine keys on the real window, typed with XTest and checked both in
the scene's state, which the probe reports, and on screen: shapes,
lighting, distance, turning, the keypad, auto-repeat and Escape. What a key
must not change is checked exactly: two frames after the key reached the
viewer, the state is the same."""

import subprocess

import pytest

from harness import STEP, Viewer, face_width, same

@pytest.fixture
def viewer(session, x):
    return Viewer(session, x, session.folder("here")).start()


def still_picture(viewer, what):
    """A picture that stands still: the same two frames later. (The server
    may show a frame or two late, as wine's does: the first pair to agree
    counts, and a picture that moves never agrees.)"""
    pictures = [viewer.picture(what)]

    def agrees():
        pictures.append(viewer.picture(what))
        return same(pictures[-2], pictures[-1])

    viewer.session.wait(agrees, f"{what}: the picture moves")
    return pictures[-1]


def changed_picture(viewer, before, what):
    return viewer.picture(what, lambda image: not same(image, before))


def test_f2_steps_through_six_shapes_and_f1_lights(viewer):
    cube = still_picture(viewer, "the first picture, the cube")
    assert viewer.settle().shape == 0

    # Only the pulsing cone (4) and the sweeping disk (5) move on their own.
    previous = cube
    for shape in range(1, 6):
        state = viewer.keys("F2")
        assert state.shape == shape, f"F2 gave {state}"
        now = changed_picture(viewer, previous, f"shape {shape} never replaced shape {shape - 1}")
        later = viewer.settle()
        if shape >= 4:
            assert (later.pulse, later.sweep) != (state.pulse, state.sweep), f"shape {shape} does not animate"
            previous = changed_picture(viewer, now, f"shape {shape} stands still")
        else:
            assert (later.pulse, later.sweep) == (state.pulse, state.sweep)
            assert same(viewer.picture(f"shape {shape}"), now), f"shape {shape} moves without a turn"
            previous = now
    assert viewer.keys("F2").shape == 0, "six F2 did not return to the cube"
    viewer.picture("after six F2 the picture never became the first cube", lambda i: same(i, cube))

    # F1 lights the scene: the sphere shades.
    assert viewer.keys("F2", "F2", "F2").shape == 3
    unlit = still_picture(viewer, "the sphere")
    assert not same(unlit, cube), "three F2 left the cube"
    assert viewer.keys("F1").light == 1
    changed_picture(viewer, unlit, "F1 changed nothing on screen")
    assert viewer.keys("F1").light == 0
    viewer.picture("F1 twice did not switch lighting off", lambda i: same(i, unlit))
    assert viewer.keys("F2", "F2", "F2").shape == 0
    viewer.picture("three more F2 did not come back to the cube", lambda i: same(i, cube))


def test_page_up_and_down_and_the_keypad(viewer):
    start = viewer.settle()
    start_w = face_width(still_picture(viewer, "the cube"))

    # Page Up brings the cube nearer (bigger), Page Down moves it away.
    state = viewer.keys(*["Prior"] * 10)
    assert state.depth == pytest.approx(start.depth + 10 * STEP, abs=1e-3)
    near_w = face_width(viewer.picture("ten Page Up did not bring the cube nearer",
                                       lambda i: face_width(i) > start_w + 30))
    state = viewer.keys(*["Next"] * 20)
    assert state.depth == pytest.approx(start.depth - 10 * STEP, abs=1e-3)
    far_w = face_width(viewer.picture("twenty Page Down did not move it away",
                                      lambda i: face_width(i) < start_w - 30))
    state = viewer.keys(*["Prior"] * 10)
    assert state.depth == pytest.approx(start.depth, abs=1e-3)
    viewer.picture(f"ten Page Up did not bring it back to {start_w} px", lambda i: abs(face_width(i) - start_w) <= 1)
    assert far_w < start_w < near_w

    # The keypad with NumLock off (the X server's start): its arrows and
    # Page Up/Down act as the grey keys do.
    assert viewer.keys(*["KP_Prior"] * 10).depth == pytest.approx(start.depth + 10 * STEP, abs=1e-3)
    viewer.picture("ten keypad Page Up did not bring the cube nearer", lambda i: face_width(i) > start_w + 30)
    assert viewer.keys(*["KP_Next"] * 10).depth == pytest.approx(start.depth, abs=1e-3)
    viewer.picture("ten keypad Page Down did not move it back", lambda i: abs(face_width(i) - start_w) <= 1)
    assert viewer.keys("KP_Right").spin == (0.0, 0.5)
    assert viewer.keys("KP_Left").spin == (0.0, 0.0)
    assert viewer.keys("KP_Up").spin == (-0.5, 0.0)
    assert viewer.keys("KP_Down").spin == (0.0, 0.0)

    # With NumLock on the same keys are digits, which do nothing.
    viewer.keys("Num_Lock")
    before = viewer.settle()
    still = still_picture(viewer, "the cube with NumLock on")
    after = viewer.keys("KP_Prior", "KP_Prior", "KP_Prior", "KP_Right", "KP_Up", "KP_Next", "KP_Left")
    assert after.scene() == before.scene(), "with NumLock on the keypad acted"
    assert same(viewer.picture("the cube"), still), "with NumLock on the keypad moved the cube"
    viewer.keys("Num_Lock")


@pytest.mark.parametrize("start, stop, spin", [("Right", "Left", (0.0, 0.5)), ("Up", "Down", (-0.5, 0.0))])
def test_an_arrow_starts_a_turn_and_the_opposite_one_stops_it(viewer, start, stop, spin):
    before = still_picture(viewer, "the cube")
    state = viewer.keys(start)
    assert state.spin == spin
    turned = changed_picture(viewer, before, f"{start} did not start a turn")
    later = viewer.settle()
    assert later.angle != state.angle, f"{start} did not keep turning"
    changed_picture(viewer, turned, f"{start} did not keep turning on screen")
    stopped = viewer.keys(stop)
    assert stopped.spin == (0.0, 0.0)
    assert viewer.settle().angle == stopped.angle, f"{stop} did not stop the turn"
    still_picture(viewer, f"after {stop}")


def test_held_keys_repeat_and_escape_ends_it(viewer, x):
    # A held Page Down moves the cube on, press after press, until it is
    # much farther than one press puts it.
    start = viewer.keys(*["Prior"] * 10)
    one = viewer.keys("Next")
    assert one.depth == pytest.approx(start.depth - STEP, abs=1e-3)
    one_w = face_width(viewer.picture("the cube"))
    x.key_down("Next")
    viewer.wait_state(lambda s: s.depth < one.depth - 3.5 * STEP, f"held Page Down did not repeat: {viewer.latest}")
    viewer.picture(f"held Page Down did not move the cube 40 px farther than one press ({one_w} px)",
                   lambda i: face_width(i) < one_w - 40)
    x.key_up("Next")

    # A held F2 steps on through the shapes by itself.
    assert viewer.keys(*["F2"] * 6).shape == one.shape
    x.key_down("F2")
    viewer.wait_state(lambda s: s.shape >= one.shape + 2, "held F2 did not repeat")
    x.key_up("F2")

    # Escape ends the program with status 0.
    x.keys("Escape")
    assert viewer.wait_exit() == 0


def test_keys_are_what_the_layout_types(session, x):
    # Escape and Caps Lock swapped: the key in Escape's place types Caps
    # Lock and does nothing; the one in Caps Lock's place types Escape and
    # ends the viewer.
    subprocess.run(["setxkbmap", "-display", x.name, "-option", "caps:swapescape"], check=True)
    escape_place, caps_place = x.keycode("Escape"), x.keycode("Caps_Lock")
    viewer = Viewer(session, x, session.folder("here")).start()
    x.tap(escape_place, escape_place)  # twice: Caps Lock on, then off
    assert viewer.keys("F2").shape == 1 and viewer.process.poll() is None, "the key in Escape's place ended it"
    x.tap(caps_place)
    assert viewer.wait_exit() == 0
