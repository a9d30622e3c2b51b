# SPDX-License-Identifier: MIT
"""Fixtures of the end-to-end tests: a session per test, which ends every
process it started, and on failure reports what the user saw."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))

from harness import Session, XServer, end_wine_session, env_path  # noqa: E402

HERE = Path(__file__).parent


# Programs the tests are given, by the variable that names each.
PROGRAMS = ("GLSHAPES", "GLSHAPES_PROBE", "WINDOWS_VIEWER", "LINUX_VIEWER", "HEAP_COUNTER", "LEAK_SHIM",
            "FAILING_MALLOC", "FRAME_INSETS", "POKE_WINDOW", "START_DETACHED")


def pytest_sessionstart(session):
    """What every case needs, looked for once: without it each case would
    fail on its own, with the same traceback."""
    missing = [f"{name}={os.environ[name]} is not there" for name in PROGRAMS
               if os.environ.get(name) and not Path(os.environ[name]).is_file()]
    if os.environ.get("ASSETS") and not Path(os.environ["ASSETS"], "texture4.bmp").is_file():
        missing.append(f"the texture {Path(os.environ['ASSETS'], 'texture4.bmp')} is missing")
    tools = ["Xvfb", "openbox", "xprop"] + (["wine"] if os.environ.get("WINDOWS_VIEWER") else [])
    missing += [f"{tool} is not installed (scripts/install-deps.sh test)" for tool in tools if not shutil.which(tool)]
    if missing:
        pytest.exit("; ".join(missing), returncode=1)


def pytest_runtest_logreport(report):
    """A skipped case, with its reason, in the file GLSHAPES_SKIPPED names
    (./test.sh sums them up)."""
    log = os.environ.get("GLSHAPES_SKIPPED")
    if not report.skipped or not log:
        return
    reason = report.longrepr[2] if isinstance(report.longrepr, tuple) else str(report.longrepr)
    with open(log, "a") as f:
        f.write(f"{report.nodeid}\t{reason.removeprefix('Skipped: ')}\n")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.failed_call = report.failed


@pytest.fixture
def session(request):
    s = Session()
    yield s
    if getattr(request.node, "failed_call", False):
        lines = []
        for server in s.servers:
            if server.connected:
                try:
                    path = s.tmp / f"failure{server.name.replace(':', '-')}.png"
                    server.screen_shot().save(path)
                    lines.append(f"screen of {server.name} at failure: {path}")
                except Exception as e:  # the server may be gone
                    lines.append(f"no screen of {server.name}: {e}")
        for viewer in s.viewers:
            lines.append(viewer.report())
        lines.append(f"kept: {s.tmp}")
        print("\n".join(lines))
        s.close()
    else:
        s.close()
        shutil.rmtree(s.tmp, ignore_errors=True)


@pytest.fixture
def x(session):
    """A private X server with openbox."""
    return XServer(session)


@pytest.fixture(scope="module")
def wine_env():
    prefix = env_path("WINE_PREFIX")
    # What ready_wine_prefix exports, for every wine the tests start.
    done = subprocess.run(["bash", "-c", 'source "$1/lib.sh"; source "$1/wine_lib.sh"; ready_wine_prefix "$2"; env -0',
                           "_", str(HERE), prefix], check=True, capture_output=True)
    exported = dict(item.split("=", 1) for item in done.stdout.decode().split("\0") if "=" in item)
    saved = dict(os.environ)
    os.environ.update({name: exported[name] for name in
                       ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES", "LC_ALL", "XDG_RUNTIME_DIR", "WINESERVER")})
    yield
    os.environ.clear()
    os.environ.update(saved)


@pytest.fixture
def wx(session, wine_env):
    """An X server with openbox, and wine's session ended with the test:
    wine's desktop stays on the display its first program started on."""
    server = XServer(session)
    session.at_exit.append(lambda: end_wine_session(os.environ["WINEPREFIX"]))
    return server
