# SPDX-License-Identifier: MIT
"""Start-up on a Wayland compositor that the viewer cannot use is refused:
status 1 and one line that names the display and the reason, never a
signal. The compositors: one without a seat (weston's headless back end),
one without an xdg_wm_base shell (a seat and nothing else, of our own:
weston's fullscreen shell is gone from weston 15 on), and one whose seat's
keyboard sends no keymap (sway, after a virtual keyboard has left its
seat). Each with SDL_VIDEODRIVER as SDL reads it: unset (SDL's own
choice), "wayland" in any case, and in a list. Where an X server is named
too, the viewer shows there, and says in one line which compositor it
passed over and why."""

import select
import subprocess

from compositor import Compositor, Sway, Weston, _runtime_folder
from harness import DEADLINE, SDL3, Viewer, XServer, env_path, viewer_command

ASKED = ["", "wayland", "Wayland", "WAYLAND", "x11,wayland"]


def refused(session, compositor, reason):
    folder = session.folder(f"here-{len(session.processes)}")
    for asked in ASKED:
        environment = compositor.env()
        environment["SDL_VIDEODRIVER"] = asked
        done = subprocess.run(viewer_command(env_path("GLSHAPES")), cwd=folder, env=environment,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, timeout=DEADLINE)
        lines = done.stderr.splitlines()
        assert done.returncode == 1 and len(lines) == 1 and lines[0].startswith(
            "glshapes: cannot open a display (tried ") and f"wayland on {compositor.display}: {reason}" in lines[0], \
            f"SDL_VIDEODRIVER={asked!r}: status {done.returncode}, {done.stderr!r}"
    print(f"status 1 for each SDL_VIDEODRIVER ({', '.join(a or 'unset' for a in ASKED)}): {lines[0]}")


class SeatOnly(Compositor):
    """Our compositor of a seat and nothing else, which says when it listens."""

    name = "the seat-only compositor"

    def __init__(self, session):
        self.session = session
        self.runtime = _runtime_folder(session, "seat-only")
        self.display = "wayland-seat-only"
        self.process = session.spawn([env_path("SEAT_ONLY"), self.display], self.name,
                                     env=dict(self.env(), XDG_RUNTIME_DIR=str(self.runtime)),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        ready, _, _ = select.select([self.process.stdout], [], [], DEADLINE)
        assert ready and self.process.stdout.readline() == b"ready\n", "the seat-only compositor did not start"


def test_no_seat(session):
    refused(session, Weston(session, backend="headless"), "the compositor offers no seat, so no keyboard")


def test_no_xdg_wm_base_shell(session):
    refused(session, SeatOnly(session), "the compositor offers no xdg_wm_base shell, so no window")


def test_a_keyboard_without_a_keymap(session):
    # A keyboard that comes and goes: the seat is left with the one that
    # typed last, gone, and sway's word that it is gone is waited for. Its
    # key is one sway binds to nothing: a bound key (F24, the harness's)
    # does not make its keyboard the seat's on sway 1.10.
    sway = Sway(session)
    since = len(sway.events)
    sway.keys("F23")
    sway.wait_event(lambda kind, body: kind == 0x15 and body.get("change") == "removed",
                    "the keyboard that typed did not leave sway's seat", since)
    refused(session, sway, "the seat's keyboard sends no keymap")

    # With an X server named too: the window shows there, and the compositor
    # passed over is said, once. SDL 2's own choice tries X11 first.
    x = XServer(session)
    for asked, passed_over in (("wayland,x11", True), (None, SDL3)):
        viewer = Viewer(session, x, session.folder(f"on-x-{len(session.viewers)}"),
                        env={"WAYLAND_DISPLAY": sway.display, "XDG_RUNTIME_DIR": str(sway.runtime),
                             "SDL_VIDEODRIVER": asked}).start()
        viewer.keys("Escape", settle=False)
        assert viewer.wait_exit() == 0
        expected = [f"glshapes: wayland on {sway.display}: the seat's keyboard sends no keymap; "
                    f"showing the window on X11 display {x.name} instead"] if passed_over else []
        assert viewer.err().splitlines() == expected, f"SDL_VIDEODRIVER={asked}: {viewer.err()!r}"
