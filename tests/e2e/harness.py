# SPDX-License-Identifier: MIT
"""The end-to-end tests' ground on X11: private X servers, a window manager,
the viewer with its probe, and what a user does and sees, in process.

Every wait is on an event, with a deadline: a line from the viewer's probe
or its standard error, an X event, or a process that ends. The probe
(tests/probe/probe.cpp) writes a line of the scene's state after every swap,
paint and wait, so a test knows what the viewer did rather than guessing it
from the screen; pictures are read from the viewer's own window with
GetImage, for what the picture looks like.
"""

import os
import pwd
import random
import select
import shlex
import shutil
import subprocess
import tempfile
import threading
import time
from collections import deque
from pathlib import Path

from PIL import Image, ImageChops
from Xlib import X, XK, display, error
from Xlib.ext import damage, xtest
from Xlib.protocol import event as xevent

DEADLINE = 20.0  # seconds any one wait may take, unless told otherwise
STEP = 0.1  # what Page Up and Page Down move the cube by
# The viewer's backend: SDL 3's where the build found SDL 3, else SDL 2's.
SDL3 = os.environ.get("GLSHAPES_BACKEND") == "sdl3"


class WaitTimeout(AssertionError):
    pass


def env_path(name):
    value = os.environ.get(name)
    assert value, f"{name} is not set"
    return value


# -- waiting ---------------------------------------------------------------


class Session:
    """One test's processes, temporary folder and sources of events."""

    def __init__(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="glshapes-e2e-"))
        self.processes = []  # (Popen, name), helpers in the order started
        self.viewers = []
        self.servers = []
        self.at_exit = []
        self._wake_r, self._wake_w = os.pipe()
        os.set_blocking(self._wake_r, False)
        self.sources = []  # objects with fileno() and drain()

    def wake(self):
        try:
            os.write(self._wake_w, b"x")
        except BlockingIOError:
            pass

    def folder(self, name, texture=True):
        path = self.tmp / name
        path.mkdir()
        if texture:
            (path / "texture4.bmp").write_bytes(Path(env_path("ASSETS"), "texture4.bmp").read_bytes())
        return path

    def spawn(self, args, name, **kwargs):
        process = subprocess.Popen(args, **kwargs)
        self.processes.append((process, name))
        return process

    def wait(self, condition, what, timeout=DEADLINE, interval=1.0):
        """Returns condition()'s first true value; re-evaluated whenever an
        event comes from any source, and at least once an interval (for a
        condition that no event tells of)."""
        deadline = time.monotonic() + timeout
        while True:
            for source in list(self.sources):
                source.drain()
            value = condition()
            if value:
                return value
            if any(source.pending() for source in self.sources):
                continue
            left = deadline - time.monotonic()
            if left <= 0:
                raise WaitTimeout(f"{what} (waited {timeout:g} s)")
            fds = [self._wake_r] + [fd for fd in (s.fileno() for s in self.sources) if fd is not None]
            readable, _, _ = select.select(fds, [], [], min(left, interval))
            if self._wake_r in readable:
                try:
                    while os.read(self._wake_r, 4096):
                        pass
                except BlockingIOError:
                    pass

    def close(self):
        for viewer in self.viewers:
            viewer.stop()
        for hook in self.at_exit:
            hook()
        for server in reversed(self.servers):
            server.close_connection()
        for process, name in reversed(self.processes):
            stop_process(process, name)
        # The readers wake the session until their pipes close; its own
        # pipe is closed only once none is left to write into it.
        readers = [r for v in self.viewers for r in (getattr(v, "probe", None), v.stderr) if r]
        for reader in readers:
            reader.thread.join(5)
        if not any(reader.thread.is_alive() for reader in readers):
            os.close(self._wake_r)
            os.close(self._wake_w)


def stop_process(process, name):
    """SIGTERM, then SIGKILL if it is still there 5 s later, which is said:
    a process that ignores SIGTERM is a fault."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        print(f"clean-up: {name} (pid {process.pid}) did not end within 5 s of SIGTERM; killing it")
        process.kill()
        process.wait()


class ProcessEnd:
    """An event source that becomes readable when a child process ends."""

    def __init__(self, process):
        self.process = process
        self.told = False  # a wait has seen the end since it came
        try:
            self.fd = os.pidfd_open(process.pid)
        except (AttributeError, OSError):
            self.fd = None

    def fileno(self):
        # Once the end has been told, the descriptor, which stays readable,
        # is waited on no more: it would spin every later wait. Until then
        # it is, even if the process was reaped since the wait's condition
        # was last asked; left out then, the wait would sleep its interval.
        return None if self.told else self.fd

    def drain(self):
        if self.process.poll() is not None:
            self.told = True

    def pending(self):
        return False

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


class _LineReader:
    """Reads a pipe's lines on a thread of its own, so that the writer never
    blocks on a full pipe; wakes the session at each."""

    def __init__(self, session, fd, keep=None, on_line=None):
        self.session = session
        self.lines = deque(maxlen=keep) if keep else []
        self.on_line = on_line
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._run, args=(os.fdopen(fd, "rb"),), daemon=True)
        self.thread.start()

    def _run(self, stream):
        with stream:
            for raw in stream:
                line = raw.decode("utf-8", "replace").rstrip("\n")
                with self.lock:
                    self.lines.append(line)
                    if self.on_line:
                        self.on_line(line)
                self.session.wake()
        self.session.wake()

    def text(self):
        with self.lock:
            return "\n".join(self.lines)


# -- the X server ----------------------------------------------------------


WM_READY = "_GLSHAPES_WM_READY"
WM_READY_COMMAND = f"xprop -root -f {WM_READY} 8s -set {WM_READY} yes"


class XServer:
    """A private Xvfb, which picks a free display itself (-displayfd), with
    openbox unless told otherwise, and a connection of the test's own."""

    def __init__(self, session, args=(), wm=True, screen="1280x1024x24"):
        self.session = session
        read_end, write_end = os.pipe()
        self.log = open(session.tmp / f"xvfb-{len(session.servers)}.log", "wb")
        # -noreset: the server would reset when its last client leaves, and
        # refuse connections meanwhile.
        self.process = session.spawn(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset", *args],
            "Xvfb", pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + DEADLINE
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                os.close(read_end)
                raise AssertionError(f"Xvfb gave no display: {(session.tmp / self.log.name).read_text()[-400:]}")
            number += chunk
        os.close(read_end)
        self.name = f":{int(number)}"
        self.conn = display.Display(self.name)
        self.conn.set_error_handler(lambda *args: None)  # windows may go while the test looks at them
        self.root = self.conn.screen().root
        self.root.change_attributes(event_mask=X.PropertyChangeMask | X.SubstructureNotifyMask)
        self.conn.sync()
        self.connected = True
        session.servers.append(self)
        session.sources.append(self)
        self.other = None
        if wm:
            self.start_wm()
        # Key auto-repeat is set here rather than assumed: 250 ms, then 30 a second.
        subprocess.run(["xset", "-display", self.name, "r", "on", "r", "rate", "250", "30"], check=True)

    # An event source for Session.wait.
    def fileno(self):
        return self.conn.fileno() if self.connected else None

    def drain(self):
        if not self.connected:
            return
        while self.conn.pending_events():
            ev = self.conn.next_event()
            if ev.type == X.CreateNotify:
                # New top-level windows tell their own changes too: a
                # notice's title, a client's properties.
                ev.window.change_attributes(event_mask=X.PropertyChangeMask | X.StructureNotifyMask)
            elif isinstance(ev, damage.DamageNotify):
                # Told once until the damage is taken away: then once more
                # at the next change.
                self.conn.damage_subtract(ev.damage)
                self.conn.flush()

    def pending(self):
        return self.connected and self.conn.pending_events() > 0

    def close_connection(self):
        if self.connected:
            self.connected = False
            self.session.sources.remove(self)
            try:
                self.conn.close()
            except Exception:
                pass

    def env(self):
        environment = dict(os.environ)
        environment["DISPLAY"] = self.name
        environment.pop("WAYLAND_DISPLAY", None)
        return environment

    def start_wm(self):
        # openbox runs its start-up command once it is set up and about to
        # serve the screen, which is later than it names itself the window
        # manager: a window mapped in between was never mapped on a fresh
        # machine (its first openbox spends seconds on the fonts).
        self.session.spawn(["openbox", "--startup", WM_READY_COMMAND], "openbox", env=self.env(),
                           stdout=subprocess.DEVNULL, stderr=open(self.session.tmp / "openbox.log", "ab"))
        self.session.wait(lambda: self.prop(self.root, WM_READY) is not None, "openbox did not start")

    def kill(self):
        """Kills the server, as a crash would: its clients lose it."""
        self.close_connection()
        self.process.kill()
        self.process.wait()

    # -- properties and windows

    def atom(self, name):
        return self.conn.intern_atom(name)

    def prop(self, window, name, kind=X.AnyPropertyType):
        try:
            reply = window.get_full_property(self.atom(name), kind)
        except error.XError:
            return None
        return None if reply is None else reply.value

    def cardinal(self, window, name):
        value = self.prop(window, name)
        return value[0] if value is not None and len(value) else None

    def text(self, window, name):
        value = self.prop(window, name)
        if value is None:
            return None
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def title(self, window):
        name = self.text(window, "_NET_WM_NAME")
        return name if name is not None else self.text(window, "WM_NAME")

    def clients(self):
        """Top-level client windows, framed or not. A frame may be a client
        window itself (mutter's, drawn by a client of its own): the windows
        it holds are looked at too."""
        found = []

        def visit(window, depth):
            try:
                children = window.query_tree().children
            except error.XError:
                return
            for child in children:
                if self.prop(child, "WM_STATE") is not None or self.prop(child, "WM_CLASS") is not None:
                    found.append(child)
                if depth < 2:
                    visit(child, depth + 1)

        visit(self.root, 0)
        return found

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def exists(self, window):
        try:
            window.get_attributes()
            return True
        except error.XError:
            return False

    def windows_of(self, pid):
        return [w for w in self.clients() if self.cardinal(w, "_NET_WM_PID") == pid]

    def titled(self, title):
        """The viewable top-level window titled exactly so, or None."""
        for window in self.clients():
            if self.title(window) == title and self.viewable(window):
                return window
        return None

    def geometry(self, window):
        """The client area in screen coordinates: (x, y, width, height)."""
        g = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return (-origin.x, -origin.y, g.width, g.height)

    def frame_extents(self, window):
        value = self.prop(window, "_NET_FRAME_EXTENTS")
        return tuple(value) if value is not None and len(value) == 4 else None

    def focused(self):
        return self.conn.get_input_focus().focus

    def active_window(self):
        return self.cardinal(self.root, "_NET_ACTIVE_WINDOW")

    def _client_message(self, window, name, data):
        message = xevent.ClientMessage(window=window, client_type=self.atom(name), data=(32, (data + [0] * 5)[:5]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.conn.sync()

    def activate(self, window, what="the window did not take the focus"):
        """Asks the window manager to activate the window, as a pager does,
        and waits until it is active and has the focus. The request is made
        again each second until then: a window of wine 10's, just shown,
        was left without the focus after the first (3 times in 3), and was
        given it after a second."""
        asked = [0.0]

        def active():
            if self.active_window() == window.id and self.focused() == window:
                return True
            if time.monotonic() - asked[0] >= 1.0:
                self._client_message(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])
                asked[0] = time.monotonic()
            return False

        self.session.wait(active, what)

    def minimise(self, window):
        """Asks for the window to be minimised, and waits until it is: not
        viewable, or in the iconic state where the window manager keeps it
        mapped (mutter, which draws its picture elsewhere)."""
        self._client_message(window, "WM_CHANGE_STATE", [3])  # IconicState
        self.session.wait(lambda: not self.viewable(window) or self.cardinal(window, "WM_STATE") == 3,
                          "the window was not minimised")

    def close_box(self, window):
        """The close box: the window manager is asked to close the window."""
        self._client_message(window, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2])

    def track_damage(self, window):
        """Each change to what the window shows comes as an event, which
        wakes a wait: a picture of a program without a probe is looked at
        again as it changes."""
        self.conn.damage_query_version()
        window.damage_create(damage.DamageReportNonEmpty)
        self.conn.sync()

    def resize(self, window, width, height):
        window.configure(width=width, height=height)
        self.conn.sync()

    def other_window(self):
        """Another top-level window, which takes the focus when activated."""
        if self.other is None:
            screen = self.conn.screen()
            window = self.root.create_window(900, 700, 200, 80, 0, screen.root_depth, X.InputOutput,
                                             X.CopyFromParent, background_pixel=screen.white_pixel)
            window.set_wm_name("another window")
            window.set_wm_class("glshapes-other", "Glshapes-other")
            window.set_wm_hints(flags=1, input=1)  # InputHint: it takes the focus
            window.map()
            self.conn.sync()
            self.session.wait(lambda: self.viewable(window), "the other window did not show")
            self.other = window
        return self.other

    # -- keys

    def keycode(self, name):
        keysym = XK.string_to_keysym(name)
        assert keysym, f"no key named {name}"
        code = self.conn.keysym_to_keycode(keysym)
        assert code, f"no key types {name}"
        return code

    def key_down(self, name):
        xtest.fake_input(self.conn, X.KeyPress, self.keycode(name))
        self.conn.sync()

    def key_up(self, name):
        xtest.fake_input(self.conn, X.KeyRelease, self.keycode(name))
        self.conn.sync()

    def keys(self, *names):
        """Presses and releases each key in turn ("shift+F2" holds Shift);
        returns once the server has sent them on."""
        for name in names:
            *mods, key = name.split("+")
            mods = [{"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L", "super": "Super_L"}[m] for m in mods]
            for m in mods:
                xtest.fake_input(self.conn, X.KeyPress, self.keycode(m))
            xtest.fake_input(self.conn, X.KeyPress, self.keycode(key))
            xtest.fake_input(self.conn, X.KeyRelease, self.keycode(key))
            for m in reversed(mods):
                xtest.fake_input(self.conn, X.KeyRelease, self.keycode(m))
        self.conn.sync()

    def tap(self, *codes):
        """Presses and releases each key by its code, in turn: a key's
        place, whatever the layout makes it type."""
        for code in codes:
            xtest.fake_input(self.conn, X.KeyPress, code)
            xtest.fake_input(self.conn, X.KeyRelease, code)
        self.conn.sync()

    # -- the pointer

    def pointer_to(self, x, y):
        """The pointer to (x, y) of the screen."""
        xtest.fake_input(self.conn, X.MotionNotify, x=x, y=y)
        self.conn.sync()

    def button(self, number, down):
        xtest.fake_input(self.conn, X.ButtonPress if down else X.ButtonRelease, number)
        self.conn.sync()

    # -- pictures

    def shot(self, window):
        """What the window shows, read from the server."""
        g = window.get_geometry()
        reply = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (g.width, g.height), reply.data, "raw", "BGRX")

    def picture_of(self, viewer):
        return self.shot(viewer.window)

    def screen_shot(self):
        return self.shot(self.root)


# -- the viewer ------------------------------------------------------------


class State:
    """One line of the probe: the event and the scene's state after it."""

    def __init__(self, line):
        event, *pairs = line.split()
        self.event = event
        values = dict(pair.split("=", 1) for pair in pairs)
        self.frame = int(values["frame"])
        self.shape = int(values["shape"])
        self.light = int(values["light"])
        self.angle = tuple(float(v) for v in values["angle"].split(","))
        self.spin = tuple(float(v) for v in values["spin"].split(","))
        self.depth = float(values["depth"])
        self.pulse = float(values["pulse"])
        self.sweep = tuple(int(v) for v in values["sweep"].split(","))
        self.client = tuple(int(v) for v in values["client"].split("x"))
        self.active = values["active"] == "1"
        self.line = line

    def scene(self):
        """What a key can change: everything but the frame and the motion."""
        return (self.shape, self.light, self.spin, self.depth)

    def __repr__(self):
        return self.line


def viewer_command(program=None, shell=None, command=None):
    """The command that runs the viewer with its probe, or program, under
    the wrapper the tests are given (the sanitizers'), unless command is
    given; with shell, a shell line that ends with exec "$@" runs it."""
    if command is None:
        command = shlex.split(os.environ.get("GLSHAPES_WRAPPER", "")) + [program or env_path("GLSHAPES_PROBE")]
    return command if shell is None else ["sh", "-c", shell, "sh", *command]


def uid_of_its_own():
    """A uid that no process on the machine runs as and no account has,
    drawn at random when a test starts: a limit on processes counts every
    process of its uid, whoever started it (another copy of the suite
    beside this one), so a fixed uid would be shared."""
    taken = set()
    for status in Path("/proc").glob("[0-9]*/status"):
        try:
            for line in status.read_text().splitlines():
                if line.startswith("Uid:"):
                    taken.update(int(uid) for uid in line.split()[1:])
                    break
        except OSError:
            pass  # a process that ended meanwhile
    draw = random.SystemRandom()
    while True:
        # Above the ranges that accounts and containers' subordinate ids
        # are given from, below the 32-bit ids with special meanings.
        uid = draw.randrange(1 << 28, 1 << 31)
        try:
            pwd.getpwuid(uid)
        except KeyError:
            if uid not in taken:
                return uid


def command_for_another_user(session):
    """viewer_command(), with copies of the viewer and of the wrapper's
    folder in one that any user can enter: the build may be in a folder
    that only its owner can (a home of mode 700, a mktemp -d)."""
    session.tmp.chmod(0o711)
    shared = session.tmp / "shared"
    shared.mkdir()
    shared.chmod(0o755)
    command = []
    wrapper = shlex.split(os.environ.get("GLSHAPES_WRAPPER", ""))
    if wrapper:
        for path in Path(wrapper[0]).parent.iterdir():
            shutil.copy2(path, shared / path.name)
        command = [str(shared / Path(wrapper[0]).name), *wrapper[1:]]
    program = shared / "glshapes"
    shutil.copy2(env_path("GLSHAPES_PROBE"), program)
    return command + [str(program)]


class Viewer:
    """The viewer with its probe, started in a folder."""

    def __init__(self, session, server, folder, env=None, shell=None, probe=True, program=None, wine=False, args=(),
                 pass_fds=(), stderr=None, command=None):
        self.session = session
        self.server = server
        environment = server.env() if server is not None else dict(os.environ)
        # A variable given as None is left out.
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        self.states = []
        command = (["wine", program] if wine else viewer_command(program, shell, command)) + list(args)
        self.fds = tuple(pass_fds)
        self.probe_write = None
        if probe and wine:
            # Wine hands a program no descriptor of its parent's: the probe
            # opens a named pipe by its Windows name.
            fifo = session.tmp / f"probe-{len(session.viewers)}"
            os.mkfifo(fifo)
            probe_read = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
            self.probe_write = os.open(fifo, os.O_WRONLY)
            os.set_blocking(probe_read, True)
            environment["GLSHAPES_PROBE_FILE"] = "Z:" + str(fifo).replace("/", "\\")
        elif probe:
            probe_read, self.probe_write = os.pipe()
            environment["GLSHAPES_PROBE_FD"] = str(self.probe_write)
            pass_fds = (*pass_fds, self.probe_write)
        # Standard error given is the test's own; what is read is then empty.
        err_read, err_write = os.pipe()
        self.stdout_path = session.tmp / f"viewer-{len(session.viewers)}.out"
        self.process = subprocess.Popen(command, cwd=folder, env=environment, pass_fds=pass_fds,
                                        stdin=subprocess.DEVNULL, stdout=open(self.stdout_path, "wb"),
                                        stderr=err_write if stderr is None else stderr)
        os.close(err_write)
        # The test keeps its own copy of the probe's pipe, to write marks
        # into it: a mark read means every line before it has been read.
        self.marks = {}
        if probe:
            self.probe = _LineReader(session, probe_read, keep=20, on_line=self._line)
        self.stderr = _LineReader(session, err_read)
        self.end = ProcessEnd(self.process)
        session.sources.append(self.end)
        session.viewers.append(self)
        self.window = None

    @property
    def pid(self):
        return self.process.pid

    def _line(self, line):
        if line.startswith("mark "):
            self.marks[int(line[5:])] = len(self.states)
            return
        self.states.append(State(line))

    # -- what the probe said

    @property
    def latest(self):
        with self.probe.lock:
            return self.states[-1] if self.states else None

    def frames(self):
        state = self.latest
        return state.frame if state else 0

    def wait_state(self, condition, what, timeout=DEADLINE, since=None):
        """Waits for a line written after the call (or after state number
        since) whose state passes condition; returns that state."""
        checked = [self.sync_index() if since is None else since]

        def found():
            with self.probe.lock:
                new = self.states[checked[0]:]
                checked[0] = len(self.states)
            for state in new:
                if condition(state):
                    return state
            self._check_running(what)
            return None

        return self.session.wait(found, what, timeout)

    def sync_index(self):
        mark = len(self.marks)
        os.write(self.probe_write, f"mark {mark}\n".encode())
        self.session.wait(lambda: mark in self.marks, "the probe's pipe was not read")
        return self.marks[mark]

    def settle(self, what="the viewer drew no more frames"):
        """Waits until every key and event that reached the viewer before the
        call has been handled and drawn: two frames after the newest it had
        told of. Returns the state of that frame."""
        index = self.sync_index()
        with self.probe.lock:
            newest = self.states[index - 1].frame if index else 0
        return self.wait_state(lambda s: s.event == "swap" and s.frame >= newest + 2, what, since=index)

    def drawing(self, frames=10, what="the viewer did not draw while active"):
        """Waits for more frames to be drawn, by the active window."""
        target = self.frames() + frames
        return self.wait_state(lambda s: s.event == "swap" and s.frame >= target and s.active, what)

    def waiting(self, what="the viewer did not go to wait"):
        """Waits until the loop, with nothing to draw, waits for a message:
        its newest line says so, and a viewer that waits writes no other."""
        self.sync_index()

        def newest_waits():
            self._check_running(what)
            state = self.latest
            return state if state is not None and state.event == "wait" else None

        return self.session.wait(newest_waits, what)

    def idle_ticks(self, seconds=0.5):
        """The processor ticks the viewer uses, and the frames it draws, over
        seconds in which its loop waits and handles nothing (both should be
        none). The count begins once the loop waits and the work it did on
        its way there (the heap handed back, a driver's threads finishing)
        is done. A message that wakes it meanwhile (a late focus or paint
        event, which the loop answers with another line) starts the count
        again, until DEADLINE."""
        deadline = time.monotonic() + DEADLINE
        while True:
            self.waiting()
            # No event tells that a process's threads have all gone to sleep:
            # /proc is read again every 10 ms.
            self.session.wait(lambda: asleep(self.pid), "the viewer's threads never all slept", interval=0.01)
            lines, frames, ticks = self.sync_index(), self.frames(), cpu_ticks(self.pid)
            try:
                self.session.wait(lambda: self.frames() > frames, "", seconds)
            except WaitTimeout:
                pass
            used, drawn = cpu_ticks(self.pid) - ticks, self.frames() - frames
            woke = self.sync_index() > lines
            if drawn or not woke or time.monotonic() > deadline:
                return used, drawn

    def _check_running(self, what):
        if self.process.poll() is not None:
            raise AssertionError(f"{what}: the viewer ended with status {self.process.returncode}; "
                                 f"it said: {self.stderr.text()!r}")

    # -- its window

    def find_window(self, what="no viewer window appeared", timeout=60):
        """Waits for the viewer's window to show; returns it."""
        def shown():
            self._check_running(what)
            for window in self.server.windows_of(self.pid):
                if self.server.viewable(window):
                    return window
            return None

        self.window = self.session.wait(shown, what, timeout)
        self.window.change_attributes(event_mask=X.StructureNotifyMask | X.PropertyChangeMask | X.FocusChangeMask)
        return self.window

    def wait_placed(self):
        """Waits for the window manager's frame and for the window to settle
        at its stored place, the outer frame at (110, 46)."""
        server = self.server
        server.session.wait(lambda: server.frame_extents(self.window), "the window manager gave no frame")

        def placed():
            left, _, top, _ = server.frame_extents(self.window)
            return server.geometry(self.window)[:2] == (110 + left, 46 + top)

        server.session.wait(placed, f"the window did not settle at its stored place: "
                                    f"{server.geometry(self.window)}")

    def start(self):
        """Waits for the window, placed, then gives it the focus and waits
        for frames drawn with it."""
        self.find_window()
        self.wait_placed()
        self.activate()
        return self

    def activate(self):
        self.server.activate(self.window)
        self.wait_state(lambda s: s.event == "swap" and s.active, "the viewer did not draw once active")

    def keys(self, *names, settle=True):
        """Keys typed into the viewer's window, which is given the focus
        first where the test found it on X; returns once they have been
        handled and drawn, unless told not to wait (for a key that ends the
        viewer). On a compositor they go where its focus is."""
        if self.window is not None and self.server.focused() != self.window:
            self.activate()
        self.server.keys(*names)
        if settle:
            return self.settle(f"the viewer did not draw after {' '.join(names)}")
        return None

    def shot(self):
        """What the viewer's window shows, as its server or compositor
        sees it; None while it cannot be told apart."""
        return self.server.picture_of(self)

    def picture(self, what, test=None):
        """A picture of a frame drawn after the call; with test, waits over
        the frames that follow for one that passes it."""
        def taken():
            self.settle(what)
            image = self.shot()
            return image if image is not None and (test is None or test(image)) else None

        return self.session.wait(taken, what)

    # -- its end

    def wait_exit(self, timeout=DEADLINE, what="the viewer did not end"):
        self.session.wait(lambda: self.process.poll() is not None, what, timeout)
        self.stderr.thread.join(5)
        return self.process.returncode

    def runs_for(self, seconds, what):
        """Waits out seconds on the viewer's end, which must not come."""
        try:
            self.session.wait(lambda: self.process.poll() is not None, "", seconds)
        except WaitTimeout:
            return
        self._check_running(what)

    def signal(self, number):
        self.process.send_signal(number)

    def err(self):
        self.stderr.thread.join(0 if self.process.poll() is None else 5)
        return self.stderr.text()

    def stop(self):
        if self.process.poll() is None:
            stop_process(self.process, "viewer")
        if self.end in self.session.sources:
            self.session.sources.remove(self.end)
        self.end.close()
        if self.probe_write is not None:
            os.close(self.probe_write)
            self.probe_write = None

    def report(self):
        """What a failure report says of the viewer."""
        running = self.process.poll() is None
        lines = [f"viewer pid {self.pid}: " + ("still running" if running else f"ended, status {self.process.returncode}"),
                 "its standard error:", self.stderr.text() or "(nothing)"]
        if hasattr(self, "probe"):
            lines += ["its last probe lines:", *(line for line in self.probe.lines if not line.startswith("mark "))]
        return "\n".join(lines)


def end_wine_session(prefix):
    """Ends the prefix's wine session and waits for it: a program started
    while the session is still going down goes down with it."""
    for how in ("-k", "-w"):
        subprocess.run([os.environ["WINESERVER"], how], env={**os.environ, "WINEPREFIX": str(prefix)},
                       stderr=subprocess.DEVNULL, timeout=60)


def asleep(pid):
    """Whether no thread of the process is running."""
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            stat = (task / "stat").read_text()
        except OSError:
            continue
        if stat[stat.rindex(")") + 2] == "R":
            return False
    return True


def cpu_ticks(pid):
    """Processor time of a process so far, in clock ticks."""
    stat = Path(f"/proc/{pid}/stat").read_text()
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


# -- pictures ----------------------------------------------------------------


def content_box(image):
    """(width, height, x, y) of what is not black (no channel above 15)."""
    r, g, b = image.split()
    brightest = ImageChops.lighter(ImageChops.lighter(r, g), b)
    box = brightest.point(lambda v: 255 if v > 15 else 0).getbbox()
    if box is None:
        return (0, 0, 0, 0)
    return (box[2] - box[0], box[3] - box[1], box[0], box[1])


def white_percent(image):
    """Share of the pixels that are white (every channel 235 or more), in
    whole percent."""
    r, g, b = image.split()
    darkest = ImageChops.darker(ImageChops.darker(r, g), b)
    white = darkest.point(lambda v: 255 if v >= 235 else 0).histogram()[255]
    return white * 100 // (image.width * image.height) if image.width * image.height else 0


def colour_count(image):
    return len(image.getcolors(1 << 24))


def crop(image, width, height, x, y):
    return image.crop((x, y, x + width, y + height))


def same(a, b):
    return a.size == b.size and a.tobytes() == b.tobytes()


def face_width(image):
    return content_box(image)[0]


def textured_face(image):
    """Whether the picture shows a textured face, more than 250 px each way
    and of more than 200 colours."""
    w, h, _, _ = content_box(image)
    return w > 250 and h > 250 and colour_count(image) > 200


def white_face(image):
    """Whether the picture shows a plain white face, more than 250 px wide."""
    box = content_box(image)
    return box[0] > 250 and white_percent(crop(image, *box)) >= 99
