# SPDX-License-Identifier: MIT
"""The desktops people use, as sources for the end-to-end tests beside
openbox, weston and sway: X11 window managers on a private Xvfb (xfwm4,
i3, IceWM, kwin_x11, mutter), and Wayland compositors (labwc headless,
mutter and kwin nested in an Xvfb). Each runs in a runtime folder and home
of its own, and is waited for by what it does once it serves clients.

- An X11 manager is ready when it names itself on the root window
  (_NET_SUPPORTING_WM_CHECK); the viewer's window is then found, driven
  and looked at through the X server as under openbox (harness.XServer).
- labwc says it is ready by its start-up command, which writes to a pipe
  the test holds; a key binding of its configuration does the same for a
  virtual keyboard's first key, which tells the keyboard is the seat's.
  Windows are focused, minimised and closed through the foreign toplevel
  protocol (wlrctl), keys typed by wtype, pictures taken by grim.
- mutter and kwin nested draw their output in an X window; they are ready
  once that window shows and a round trip to them is answered. Keys and
  the pointer go to that window by XTest (compositor.InAnXWindow).
"""

import io
import os
import select
import subprocess

from PIL import Image
from Xlib import X

from compositor import Compositor, InAnXWindow, _runtime_folder, client_area
from harness import DEADLINE, XServer

# The X11 managers, by the name the tests give them: the command, and
# whether it needs a session bus of its own.
X11_MANAGERS = {
    "xfwm4": (["xfwm4"], True),
    "xfwm4-no-compositor": (["xfwm4", "--compositor=off"], True),
    "i3": (["i3", "-c", "{config}"], False),
    "icewm": (["icewm"], False),
    "kwin_x11": (["kwin_x11"], True),
    "mutter-x11": (["mutter", "--x11", "--replace", "--sm-disable"], True),
}
I3_CONFIG = "font pango:monospace 8\nfocus_follows_mouse no\n"


def mutter_runs(how):
    """Whether this mutter runs so ("--x11", "--nested"): mutter 49 and
    later (unstable's) have neither, and their headless mode has a seat
    with no keyboard."""
    done = subprocess.run(["mutter", "--help"], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=DEADLINE)
    return how in done.stdout.split()


class X11Desktop(XServer):
    """A private Xvfb with one of X11_MANAGERS in place of openbox."""

    def __init__(self, session, manager):
        self.manager = manager
        super().__init__(session)

    def start_wm(self):
        command, bus = X11_MANAGERS[self.manager]
        home = _runtime_folder(self.session, f"{self.manager}-{len(self.session.processes)}")
        config = home / "i3.config"
        config.write_text(I3_CONFIG)
        command = [arg.format(config=config) for arg in command]
        environment = dict(self.env(), HOME=str(home), XDG_RUNTIME_DIR=str(home), XDG_CONFIG_HOME=str(home / "config"))
        if bus:
            environment["DBUS_SESSION_BUS_ADDRESS"] = session_bus(self.session)
        self.session.spawn(command, self.manager, env=environment, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=open(self.session.tmp / f"{self.manager}.log", "ab"))
        self.session.wait(lambda: self.prop(self.root, "_NET_SUPPORTING_WM_CHECK") is not None,
                          f"{self.manager} did not start: {self.wm_log()[-600:]}")

    def wm_log(self):
        return (self.session.tmp / f"{self.manager}.log").read_text(errors="replace")


def session_bus(session):
    """A D-Bus session bus of the test's own, ended with the session (as
    dbus-run-session would not: ended itself, it leaves its bus running).
    Returns its address."""
    daemon = session.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                           "dbus-daemon", stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    ready, _, _ = select.select([daemon.stdout], [], [], DEADLINE)
    address = daemon.stdout.readline().decode().strip() if ready else ""
    assert address, "the session bus did not start"
    return address


def _wayland_environment(runtime):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS")}
    environment.update(HOME=str(runtime), XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(runtime / "config"))
    return environment


class Pipe:
    """A named pipe that a command writes a line into, held open both ways
    by the test from the start: a write never blocks, whether or not the
    test waits for it then. While waited on, an event source of the
    session's."""

    def __init__(self, path):
        os.mkfifo(path)
        self.path = path
        self.fd = os.open(path, os.O_RDWR | os.O_NONBLOCK)
        self.said = b""

    def fileno(self):
        return self.fd

    def drain(self):
        try:
            while chunk := os.read(self.fd, 256):
                self.said += chunk
        except BlockingIOError:
            pass

    def pending(self):
        return False

    def told(self, session, what, process, log):
        """The next line written, waited for; process's end is a failure."""
        def line():
            if process.poll() is not None:
                raise AssertionError(f"{what}: it ended with status {process.returncode}: {log()[-600:]}")
            return b"\n" in self.said

        session.sources.append(self)
        try:
            session.wait(line, f"{what}: {log()[-600:]}")
        finally:
            session.sources.remove(self)
        first, self.said = self.said.split(b"\n", 1)
        return first.decode().strip()

    def close(self):
        os.close(self.fd)


LABWC_RC = """<?xml version="1.0"?>
<labwc_config>
  <core><decoration>server</decoration></core>
  <placement><policy>center</policy></placement>
  <keyboard>
    <keybind key="F24"><action name="Execute" command="sh -c 'echo keyboard > {fifo}'"/></keybind>
  </keyboard>
</labwc_config>
"""


class Labwc(Compositor):
    """labwc headless (the pixman renderer), with server-side decorations,
    windows placed at the output's centre. keyboard=False leaves its seat
    without a keyboard until add_keyboard."""

    name = "labwc"

    def __init__(self, session, scale=1, keyboard=True):
        self.session = session
        self.scale = scale
        number = len(session.processes)
        self.runtime = _runtime_folder(session, f"labwc-{number}")
        config = self.runtime / "labwc"
        config.mkdir()
        ready, self.keyboard = Pipe(self.runtime / "ready"), Pipe(self.runtime / "keyboard")
        session.at_exit += [ready.close, self.keyboard.close]
        (config / "rc.xml").write_text(LABWC_RC.format(fifo=self.keyboard.path))
        environment = dict(_wayland_environment(self.runtime), WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                           WLR_LIBINPUT_NO_DEVICES="1", WLR_HEADLESS_OUTPUTS="1")
        self.log_path = session.tmp / f"labwc-{number}.log"
        self.process = session.spawn(["labwc", "-C", str(config), "-s", f"sh -c 'echo $WAYLAND_DISPLAY > {ready.path}'"],
                                     "labwc", env=environment, cwd="/", stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=open(self.log_path, "wb"))
        self.display = ready.told(session, "labwc did not say it was ready", self.process, self.log)
        # 1024x768 points at either scale.
        self.run(["wlr-randr", "--output", "HEADLESS-1", "--custom-mode", f"{1024 * scale}x{768 * scale}",
                  "--scale", str(scale)])
        if keyboard:
            self.add_keyboard()

    def log(self):
        return self.log_path.read_text(errors="replace")

    def run(self, args):
        done = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL, capture_output=True, timeout=DEADLINE)
        assert done.returncode == 0, f"{' '.join(args)}: {done.stderr.decode(errors='replace')}"
        return done.stdout

    def add_keyboard(self, holding=None):
        """A virtual keyboard that stays on the seat; or, where a key is
        named, one that holds it down for 2 s and goes. Its first key, F24,
        is bound to a command that writes into a pipe: the word that the key
        reached labwc, so the keyboard is the seat's. Returns its process."""
        then = ["-P", holding, "-s", "2000", "-p", holding] if holding else ["-s", "100000000"]
        keyboard = self.session.spawn(["wtype", "-k", "F24", *then], "wtype", env=self.env(),
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.keyboard.told(self.session, "the virtual keyboard did not come onto labwc's seat", self.process, self.log)
        return keyboard

    def keys(self, *names):
        """Types the keys (wtype's names) into the focused window; returns
        once labwc has them: wtype ends after its last round trip."""
        self.run(["wtype", *[arg for name in names for arg in ("-k", name)]])

    def toplevel(self, action, app_id="org.glshapes.glshapes"):
        """A window, by its app id, focused, minimised or closed as a task
        bar does."""
        self.run(["wlrctl", "toplevel", action, f"app_id:{app_id}"])

    def shot(self):
        return Image.open(io.BytesIO(self.run(["grim", "-t", "ppm", "-"]))).convert("RGB")

    def picture_of(self, viewer):
        return client_area(self.shot(), *viewer.latest.client)


class Nested(InAnXWindow, Compositor):
    """mutter or kwin, nested: its output is a window of a private Xvfb.
    scale 2 where the compositor is given it at start, a session bus of its
    own."""

    def __init__(self, session, name, scale=1):
        self.session = session
        self.name = name
        self.scale = scale
        number = len(session.processes)
        self.runtime = _runtime_folder(session, f"{name}-{number}")
        self.display = f"wayland-glshapes-{number}"
        # At scale 2 the output has twice the pixels each way, so that the
        # window (640x480 points) fits as at scale 1.
        self.x = XServer(session, wm=False, screen="1400x1100x24" if scale == 1 else "2200x1700x24")
        size = (1024, 768) if scale == 1 else (1600, 1200)
        environment = dict(_wayland_environment(self.runtime), DISPLAY=self.x.name)
        if name == "mutter":
            environment["MUTTER_DEBUG_DUMMY_MODE_SPECS"] = f"{size[0]}x{size[1]}"
            if scale != 1:
                environment["MUTTER_DEBUG_DUMMY_MONITOR_SCALES"] = str(scale)
            command = ["mutter", "--nested", "--wayland", "--no-x11", f"--wayland-display={self.display}"]
            self.title = "mutter"
        else:
            environment["QT_QPA_PLATFORM"] = "xcb"
            command = ["kwin_wayland", "--x11-display", self.x.name, "--socket", self.display, "--no-lockscreen",
                       "--width", str(size[0]), "--height", str(size[1])]
            self.title = "KDE Wayland Compositor"
        self.log_path = session.tmp / f"{name}-{number}.log"
        environment["DBUS_SESSION_BUS_ADDRESS"] = session_bus(session)
        self.process = session.spawn(command, name, env=environment, cwd="/", stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=open(self.log_path, "wb"))
        self.sync_helper = None

        def shown():
            if self.process.poll() is not None:
                raise AssertionError(f"{name} ended with status {self.process.returncode}: {self.log()[-600:]}")
            # A top-level window with no manager to mark it as a client's.
            for window in self.x.root.query_tree().children:
                title = self.x.title(window) or ""
                if title.startswith(self.title) and self.x.viewable(window):
                    return window
            return None

        self.window = session.wait(shown, f"{name}'s output window did not show: {self.log()[-600:]}")
        session.wait(lambda: (self.runtime / self.display).exists(), f"{name} made no socket", interval=0.05)
        self.sync()
        self.window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.conn.sync()
        self.pointer_aside()

    def log(self):
        return self.log_path.read_text(errors="replace")
