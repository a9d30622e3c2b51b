# SPDX-License-Identifier: MIT
"""Fixtures of the end-to-end tests: a session per test, which ends every
process it started, and on failure reports what the user saw."""

import shutil
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))

from harness import Session, XServer  # noqa: E402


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
