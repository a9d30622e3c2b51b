# SPDX-License-Identifier: MIT
"""The end-to-end tests' ground on Wayland: weston and sway, each started on
a socket of its own and waited for by what it says, as sources of events
for harness.Session beside the X server.

- weston says it is ready through the service manager's notify protocol
  (its systemd-notify module, with NOTIFY_SOCKET a datagram socket the
  test holds). On its X11 back end it draws its output in a window of a
  private Xvfb that has the X input focus: keys and the pointer go to it
  by XTest, and a round trip to weston (wayland_sync) tells when weston
  has handled them and sent on what they made. Its desktop shows no panel
  and no animations, on a plain background, so that the viewer's black is
  the only black on its output.
- sway runs headless; it says it is ready by a command of its
  configuration, which writes to a pipe the test holds. Windows, focus
  and keyboards come from its IPC socket: a subscription to its window
  and input events is a source of events, and the layout tree is asked
  for where a test needs it. Keys are typed by wtype, whose end means
  sway has them; pictures of the output come from grim.

The viewer's frames, sizes and focus come from its probe (harness.Viewer).
"""

import io
import json
import os
import select
import socket
import struct
import subprocess
import time

import pytest
from PIL import Image, ImageChops
from Xlib import X

from harness import DEADLINE, STEP, XServer, colour_count, content_box, crop, env_path, stop_process

NOBODY = 65534


def _runtime_folder(session, name, owner=None):
    path = session.tmp / name
    path.mkdir()
    if owner is not None:
        os.chown(path, owner, owner)
    path.chmod(0o700)
    return path


class Compositor:
    """What weston and sway share: the process, its socket and its end."""

    name = "compositor"

    def env(self):
        """The environment of a client of this compositor, without X."""
        environment = dict(os.environ)
        environment.pop("DISPLAY", None)
        environment.pop("WAYLAND_SOCKET", None)
        environment.update(WAYLAND_DISPLAY=self.display, XDG_RUNTIME_DIR=str(self.runtime))
        return environment

    def stop(self):
        """Ends the compositor, and what the test started for it."""
        stop_process(self.process, self.name)

    def client(self, args, name, **kwargs):
        """Another client of the compositor, started beside the viewer."""
        return self.session.spawn(args, name, env=self.env(), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=open(self.session.tmp / f"{name}.log", "ab"),
                                  **kwargs)


class InAnXWindow:
    """A compositor that draws its output in a window of a private Xvfb,
    which has the X input focus: keys and the pointer go to it by XTest, and
    a round trip to the compositor (wayland_sync) tells when it has handled
    them. Its window is the attribute window, its X server x."""

    # -- input, by XTest into the compositor's window

    def sync(self):
        """Returns once the compositor has handled what reached it so far,
        input from the X server included, and sent on what it made."""
        if self.sync_helper is None:
            self.sync_helper = self.session.spawn([env_path("WAYLAND_SYNC")], "wayland_sync", env=self.env(),
                                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.sync_helper.stdin.write(b"sync\n")
        self.sync_helper.stdin.flush()
        ready, _, _ = select.select([self.sync_helper.stdout], [], [], DEADLINE)
        assert ready and self.sync_helper.stdout.readline() == b"synced\n", f"{self.name} did not answer a round trip"

    def keys(self, *names):
        self.x.keys(*names)
        self.sync()

    def pointer_to(self, x, y):
        """The pointer to (x, y) of the compositor's output; off it where
        negative."""
        origin = self.x.geometry(self.window)
        self.x.pointer_to(origin[0] + x, origin[1] + y)
        self.sync()

    def pointer_aside(self):
        """The compositor's pointer to the output's bottom right corner,
        where no window's client area reaches (each is placed inside the
        output, with its decorations' shadow), and then the X pointer off
        the compositor's window. A cursor stays drawn where the pointer was
        last, and only its first pixel is on the output there."""
        _, _, width, height = self.x.geometry(self.window)
        self.pointer_to(width - 1, height - 1)
        self.pointer_to(width + 20, height + 20)

    def click(self, x, y, button=1):
        """A press and a release at (x, y) of the output, each handled by
        the compositor before the next."""
        self.pointer_to(x, y)
        for down in (True, False):
            self.x.button(button, down)
            self.sync()

    # -- pictures

    def shot(self):
        """The compositor's output, in its pixels."""
        return self.x.shot(self.window)

    def picture_of(self, viewer):
        """The viewer's client area on the compositor's output, of the size its
        probe told last; its box on the output is its attribute box. None
        while the output shows no such area."""
        return client_area(self.shot(), *viewer.latest.client)


class Weston(InAnXWindow, Compositor):
    """weston, on its X11 back end in a private Xvfb (it gives a seat, and
    XTest types into it), or on another back end (backend="headless")."""

    name = "weston"

    def __init__(self, session, scale=1, backend="x11", xkb_options=None):
        self.session = session
        number = len(session.processes)
        self.runtime = _runtime_folder(session, f"weston-{number}")
        self.display = f"wayland-glshapes-{number}"
        self.x = None
        environment = dict(os.environ, XDG_RUNTIME_DIR=str(self.runtime))
        environment.pop("WAYLAND_DISPLAY", None)
        if backend == "x11":
            self.x = XServer(session, wm=False, screen="2200x1700x24")
            if xkb_options:
                # weston's X11 back end takes the X server's keymap.
                subprocess.run(["setxkbmap", "-display", self.x.name, "-option", xkb_options], check=True)
            environment["DISPLAY"] = self.x.name
        else:
            environment.pop("DISPLAY", None)
        notify_path = self.runtime / "notify"
        notify = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM | socket.SOCK_CLOEXEC)
        notify.bind(str(notify_path))
        environment["NOTIFY_SOCKET"] = str(notify_path)
        # No key repeat: on a loaded machine a key's release can come late
        # enough for the client to repeat it. No panel, no animations, a
        # plain background: the viewer's black is the only black, and what
        # is shown is the newest frame.
        ini = self.runtime / "weston.ini"
        ini.write_text("[keyboard]\nrepeat-rate=0\n"
                       "[shell]\npanel-position=none\nbackground-color=0xff5070a0\nanimation=none\n"
                       "close-animation=none\nstartup-animation=none\nfocus-animation=none\n")
        args = ["weston", f"--backend={backend}-backend.so", f"--config={ini}", "--idle-time=0",
                f"--socket={self.display}", "--width=1024", "--height=768", "--modules=systemd-notify.so"]
        if scale != 1:
            args.append(f"--scale={scale}")
        self.log_path = session.tmp / f"weston-{number}.log"
        self.process = session.spawn(args, "weston", env=environment, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=open(self.log_path, "wb"))
        deadline = time.monotonic() + DEADLINE
        said = b""
        while b"READY=1" not in said.split(b"\n"):
            ready, _, _ = select.select([notify], [], [], max(deadline - time.monotonic(), 0))
            if not ready or self.process.poll() is not None:
                notify.close()
                raise AssertionError(f"weston did not say it was ready: {self.log()[-600:]}")
            said = notify.recv(4096)
        notify.close()
        self.sync_helper = None
        if self.x is not None:
            self.window = session.wait(self._output_window, "weston's output window did not show")
            # The X focus stays on weston's window, wherever the pointer is:
            # weston's seat keeps the keyboard, and the viewer its focus.
            self.window.set_input_focus(X.RevertToParent, X.CurrentTime)
            self.x.conn.sync()
            self.pointer_aside()

    def log(self):
        return self.log_path.read_text(errors="replace")

    def _output_window(self):
        for window in self.x.clients():
            wm_class = self.x.prop(window, "WM_CLASS")
            if wm_class and b"weston" in bytes(wm_class).lower() and self.x.viewable(window):
                return window
        return None

def keys_act(viewer, page_down="Next", nearer=None):
    """The keys, each counted in the probe's state, so that a key dropped
    or doubled shows: five Page Up and five Page Down (page_down names
    the key), F2, F1, and back to the unlit cube. nearer(), where given,
    checks the picture after Page Up."""
    start = viewer.settle()
    assert viewer.keys(*["Prior"] * 5).depth == pytest.approx(start.depth + 5 * STEP, abs=1e-3)
    if nearer:
        nearer()
    assert viewer.keys(*[page_down] * 5).depth == pytest.approx(start.depth, abs=1e-3)
    assert viewer.keys("F2").shape == 1
    assert viewer.keys("F2", "F2").shape == 3
    assert viewer.keys("F1").light == 1
    state = viewer.keys("F1", "F2", "F2", "F2")
    assert (state.shape, state.light) == (0, 0)


def turn_and_stop(viewer):
    """Right starts a turn, Left stops it."""
    assert viewer.keys("Right").spin == (0.0, 0.5)
    assert viewer.keys("Left").spin == (0.0, 0.0)


def said(viewer):
    """The viewer's standard error, less Mesa's own warnings: on a machine
    without a GPU, newer Mesa tells of each driver it tried before the
    software one as EGL starts; and less glycin's, the image loader of
    unstable's GTK (which libdecor's GTK plugin loads), which warns that
    it has no sandbox where user namespaces are not given (a testbed)."""
    return [line for line in viewer.err().splitlines()
            if not line.startswith(("MESA", "WARNING: Glycin running without sandbox"))]


def black_client_area(image, width, height):
    """The box (x, y, width, height) of the viewer's client area on a
    picture of the output, or None where there is none of that size. The
    viewer draws on pure black, which nothing else on the output has but a
    cursor: the area is where the columns and rows of many black pixels
    are. The black may reach into the title bar above the client area,
    never below it or past its right edge: the area is taken up and left
    from the black's bottom right corner, and the black must be as wide as
    the area."""
    r, g, b = image.split()
    brightest = ImageChops.lighter(ImageChops.lighter(r, g), b)
    black = brightest.point(lambda v: 255 if v == 0 else 0)
    many = 100  # black pixels in each of the area's columns and rows, at the least
    columns = [x for x, n in enumerate(_counts(black, "columns")) if n >= many]
    rows = [y for y, n in enumerate(_counts(black, "rows")) if n >= many]
    if not columns or not rows or columns[-1] - columns[0] + 1 != width or rows[-1] - rows[0] + 1 < height:
        return None
    return (columns[-1] + 1 - width, rows[-1] + 1 - height, width, height)


def _counts(mask, which):
    """About how many pixels of a 0/255 picture are 255 in each column, or
    each row: the means of a box filter."""
    w, h = mask.size
    if which == "columns":
        return [m * h / 255 for m in mask.resize((w, 1), Image.BOX).tobytes()]
    return [m * w / 255 for m in mask.resize((1, h), Image.BOX).tobytes()]


def framed_client_area(image, width, height):
    """The box (x, y, width, height) of the viewer's client area on a
    picture of an output whose background is as black as the viewer's
    (labwc's, kwin's with no wallpaper), or None: the area a compositor
    frames, a line on the left, right and bottom and the title bar above,
    each of which runs the whole of the area's side where the cube inside
    covers 0.6 of it at most."""
    lit = _lit(image)
    columns = [x for x, n in enumerate(_counts(lit, "columns")) if round(n) >= height]
    sides = [(a, b) for a in columns for b in columns if b - a - 1 == width]
    for left, right in sides:
        inside = lit.crop((left + 1, 0, right, image.height))
        rows = {y for y, n in enumerate(_counts(inside, "rows")) if round(n) >= 0.98 * width}
        # The bottom line's first row, under the area, and the title bar's
        # last, over it (at scale 2 each line is two rows).
        for bottom in sorted(rows):
            if bottom - height - 1 in rows:
                return (left + 1, bottom - height, width, height)
    return None


def _lit(image):
    """A 0/255 picture of what is not black (a channel above 15)."""
    r, g, b = image.split()
    return ImageChops.lighter(ImageChops.lighter(r, g), b).point(lambda v: 255 if v > 15 else 0)


def titled_client_area(image, width, height):
    """The box of the viewer's client area on such a picture where the
    frame is a title bar alone (kwin 6.7's Breeze): the area is under the
    last row of the bar, which is lit across the area's width exactly."""
    lit = _lit(image)

    def span(y):
        """The row's first lit column, and how many are lit: exact, where
        the box filter's means are not."""
        row = lit.crop((0, y, image.width, y + 1))
        box = row.getbbox()
        return (box[0], row.histogram()[255]) if box else (0, 0)

    below = span(0)
    for y in range(image.height - height - 1):
        (left, count), below = below, span(y + 1)
        if count == width and below[1] < width:
            return (left, y + 1, width, height)
    return None


def client_area(image, width, height):
    """The viewer's client area on a picture of the output, as an image
    whose attribute box is its place there; None where it cannot be told."""
    box = (black_client_area(image, width, height) or framed_client_area(image, width, height)
           or titled_client_area(image, width, height))
    if box is None:
        return None
    area = crop(image, box[2], box[3], box[0], box[1])
    area.box = box
    return area


def centred_cube(image):
    """Whether a picture of the client area shows the textured cube as the
    X11 tests see it: a centred square face of 0.6036 of the area's height,
    in more than 200 colours."""
    bw, bh, bx, _ = content_box(image)
    expected = image.height * 6036 // 10000
    return (abs(bw - expected) <= 3 and abs(bh - bw) <= 2 and abs(bx + bw // 2 - image.width // 2) <= 2
            and colour_count(image) > 200)


def sharper_than_doubled(image):
    """Pixels that differ from the picture shrunk to half and doubled again
    by pixel repetition: a picture drawn at the output's pixels loses
    detail so, one the compositor doubled does not."""
    half = image.resize((image.width // 2, image.height // 2), Image.NEAREST)
    doubled = half.resize(image.size, Image.NEAREST)
    diff = ImageChops.difference(image, doubled).convert("L").point(lambda v: 255 if v else 0)
    return diff.histogram()[255]


class Sway(Compositor):
    """sway headless (no screen, the pixman renderer), run as the test's own
    user, or as nobody where that is root, which sway refuses. The one
    window fills the output: no border, no title bar. A virtual keyboard
    from wtype stays on its seat, which has none: without one no client
    gets the keyboard focus, and a viewer started is refused."""

    name = "sway"

    def __init__(self, session, scale=1):
        self.session = session
        self.scale = scale
        owner = NOBODY if os.getuid() == 0 else None
        session.tmp.chmod(0o711)
        number = len(session.processes)
        self.runtime = _runtime_folder(session, f"sway-{number}", owner)
        self.display = str(self.runtime / "wayland-1")
        ready_read, ready_write = os.pipe()
        config = self.runtime / "config"
        # sway runs its exec commands once it is set up and serves clients.
        # The pipe is its descriptor 3: a shell's redirection takes none
        # above 9, and nobody may not open root's pipe by its /proc name.
        config.write_text(f"output HEADLESS-1 resolution 1024x768 scale {scale}\nxwayland disable\n"
                          "default_border none\nexec echo ready >&3\nbindsym F24 nop keyboard\n")
        if owner is not None:
            os.chown(config, owner, owner)
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK")}
        environment.update(HOME=str(self.runtime), XDG_RUNTIME_DIR=str(self.runtime), WLR_BACKENDS="headless",
                           WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
        as_owner = ["setpriv", f"--reuid={owner}", f"--regid={owner}", "--clear-groups"] if owner is not None else []
        self.log_path = session.tmp / f"sway-{number}.log"
        self.process = session.spawn(["bash", "-c", f'exec "$@" 3>&{ready_write} {ready_write}>&-', "bash",
                                      *as_owner, "sway", "-c", str(config)], "sway", env=environment, cwd="/",
                                     pass_fds=(ready_write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=open(self.log_path, "wb"))
        os.close(ready_write)
        ready, _, _ = select.select([ready_read], [], [], DEADLINE)
        said = os.read(ready_read, 64) if ready else b""
        os.close(ready_read)
        if said != b"ready\n":
            raise AssertionError(f"sway did not say it was ready: {self.log()[-600:]}")
        ipc = [p for p in self.runtime.iterdir() if p.name.startswith("sway-ipc.")]
        assert len(ipc) == 1, f"sway's control socket: {ipc}"
        self.ipc_path = str(ipc[0])
        self.requests = self._connect()
        # The subscription: an event source of the session's.
        self.events = []
        self._events = self._connect()
        self._buffer = b""
        reply = self._request(self._events, 2, json.dumps(["window", "input", "workspace", "binding"]))
        assert reply.get("success"), f"sway refused the subscription: {reply}"
        self._events.setblocking(False)
        session.sources.append(self)
        session.at_exit.append(self._close)
        self.add_keyboard()

    def log(self):
        return self.log_path.read_text(errors="replace")

    # -- IPC: requests on one connection, events on another

    def _connect(self):
        connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM | socket.SOCK_CLOEXEC)
        connection.connect(self.ipc_path)
        return connection

    @staticmethod
    def _request(connection, kind, payload=""):
        body = payload.encode()
        connection.sendall(b"i3-ipc" + struct.pack("=II", len(body), kind) + body)
        header = b""
        while len(header) < 14:
            chunk = connection.recv(14 - len(header))
            assert chunk, "sway closed its control socket"
            header += chunk
        length, _ = struct.unpack("=II", header[6:])
        body = b""
        while len(body) < length:
            chunk = connection.recv(length - len(body))
            assert chunk, "sway closed its control socket"
            body += chunk
        return json.loads(body)

    def command(self, text):
        replies = self._request(self.requests, 0, text)
        assert all(r.get("success") for r in replies), f"sway refused {text!r}: {replies}"

    def exit(self):
        """sway's own exit command; it may end before it answers."""
        try:
            self._request(self.requests, 0, "exit")
        except (AssertionError, OSError):
            pass

    def tree(self):
        return self._request(self.requests, 4)

    def window_of(self, pid):
        """The node of pid's window in sway's layout, or None."""
        found = []

        def visit(node):
            if node.get("pid") == pid:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                visit(child)

        visit(self.tree())
        return found[0] if found else None

    # An event source for Session.wait: sway's window, input and workspace
    # events, kept in order as (type, body).
    def fileno(self):
        return self._events.fileno() if self._events is not None else None

    def drain(self):
        if self._events is None:
            return
        while True:
            try:
                chunk = self._events.recv(65536)
            except BlockingIOError:
                break
            if not chunk:
                self._events.close()
                self._events = None
                break
            self._buffer += chunk
        while len(self._buffer) >= 14:
            length, kind = struct.unpack("=II", self._buffer[6:14])
            if len(self._buffer) < 14 + length:
                break
            self.events.append((kind & 0x7FFFFFFF, json.loads(self._buffer[14:14 + length])))
            self._buffer = self._buffer[14 + length:]

    def pending(self):
        return False

    def _close(self):
        if self in self.session.sources:
            self.session.sources.remove(self)
        for connection in (self.requests, self._events):
            if connection is not None:
                connection.close()
        self._events = None

    def wait_event(self, condition, what, since=0):
        """The first event from number since on that passes condition."""
        def found():
            for kind, body in self.events[since:]:
                if condition(kind, body):
                    return body
            return None

        return self.session.wait(found, what)

    # -- keys, by virtual keyboards

    def add_keyboard(self):
        """A virtual keyboard that stays on the seat, with its keymap. The
        seat's keyboard is the one that last typed, and a wtype that ends
        takes its keyboard with it: the seat would then be left with no
        keyboard that has a keymap, and a viewer started then is refused.
        The new keyboard types F24, which sway's configuration binds to a
        command that does nothing: sway's word that it ran the binding
        says the keyboard is the seat's. (sway 1.10 tells no input event
        as a virtual keyboard comes.)"""
        since = len(self.events)
        self.session.spawn(["wtype", "-k", "F24", "-s", "100000000"], "wtype", env=self.env(),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_event(lambda kind, body: kind == 5 and body.get("binding", {}).get("command") == "nop keyboard",
                        "the virtual keyboard did not come onto sway's seat", since)

    def keys(self, *names):
        """Types the keys (wtype's names) into the focused window; returns
        once sway has them: wtype ends after its last round trip."""
        args = [arg for name in names for arg in ("-k", name)]
        done = subprocess.run(["wtype", *args], env=self.env(), stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=DEADLINE)
        assert done.returncode == 0, f"wtype {' '.join(names)}: {done.stderr.decode(errors='replace')}"

    # -- pictures

    def shot(self):
        """The output, in its pixels."""
        done = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env(), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=DEADLINE)
        assert done.returncode == 0, f"grim: {done.stderr.decode(errors='replace')}"
        return Image.open(io.BytesIO(done.stdout)).convert("RGB")

    def picture_of(self, viewer):
        """The viewer's window on a picture of the output, or None."""
        node = self.window_of(viewer.pid)
        if node is None:
            return None
        r = node["rect"]
        s = self.scale
        return self.shot().crop((r["x"] * s, r["y"] * s, (r["x"] + r["width"]) * s, (r["y"] + r["height"]) * s))
