# SPDX-License-Identifier: MIT
"""The soak catches a leak: the same soak, 30 s, with a preloaded frame
that leaks 64 KB (tests/memory/leak_per_frame.c), must fail on the heap's
growth, and on nothing else."""

import os
import subprocess
import sys
from pathlib import Path

from harness import env_path


def test_the_soak_fails_on_a_leaking_frame(session):
    # The failing soak keeps its folder, as a failure does: in this test's
    # own, which goes with it.
    environment = dict(os.environ, SOAK_SECONDS="30", SOAK_LEAK_SHIM=env_path("LEAK_SHIM"), TMPDIR=str(session.tmp))
    done = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "-rP",
                           str(Path(__file__).with_name("test_soak.py"))],
                          env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=170)
    print("\n".join(line for line in done.stdout.splitlines() if line.startswith("soak: ")))
    failures = [line for line in done.stdout.splitlines() if line.startswith("E ")]
    assert done.returncode == 1 and failures and "the heap grew by" in failures[0], \
        f"the soak did not fail on the leak (status {done.returncode}):\n{done.stdout}"
