# SPDX-License-Identifier: MIT
"""The texture as a user sees it: our texture on the cube the right way
round, and without a texture file the notice, then a plain white cube; each
kind of bad texture said in one line, and a signal with the notice up."""

import os
import signal
from pathlib import Path

import pytest

from harness import Viewer, colour_count, content_box, crop, env_path, textured_face, white_face, white_percent


def children(pid):
    """Processes whose parent is pid."""
    found = []
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                text = (entry / "stat").read_text()
            except OSError:
                continue
            if int(text[text.rindex(")") + 2:].split()[1]) == pid:
                found.append(int(entry.name))
    return found


def answer_notice(x, viewer, title="Glshapes"):
    """Answers the viewer's box titled so with Return; waits for it to go."""
    box = x.session.wait(lambda: x.titled(title), f"no notice captioned {title}")
    x.activate(box, f"the notice {title} never took the focus")
    x.keys("Return")
    x.session.wait(lambda: not x.viewable(box) or not x.exists(box), f"the notice {title} stayed")


def test_our_texture_the_right_way_round(session, x):
    # The texture is the image mirrored about its diagonal, so the image's
    # top-right ring shows in the face's top-left quarter, its top-left
    # arrow in the bottom-left one, and the right half holds only coloured
    # tiles.
    viewer = Viewer(session, x, session.folder("with")).start()
    image = viewer.picture("the face is not textured", textured_face)
    bw, bh, bx, by = content_box(image)
    half_w, half_h = bw // 2, bh // 2
    top_left = white_percent(crop(image, half_w, half_h, bx, by))
    bottom_left = white_percent(crop(image, half_w, half_h, bx, by + half_h))
    right = white_percent(crop(image, half_w, bh, bx + half_w, by))
    assert top_left >= 1 and bottom_left >= 1 and right == 0, \
        f"white marks: top-left {top_left}%, bottom-left {bottom_left}%, right {right}%"
    assert colour_count(image) > 200
    x.keys("Escape")
    assert viewer.wait_exit() == 0


def test_no_texture_gives_the_notice_then_a_white_cube(session, x):
    viewer = Viewer(session, x, session.folder("without", texture=False))
    # The notice comes first, before the window shows.
    box = session.wait(lambda: x.titled("Glshapes"), "no notice captioned Glshapes")
    assert not any(x.viewable(w) for w in x.windows_of(viewer.pid)), "the window showed before the notice was answered"
    answer_notice(x, viewer)
    viewer.find_window("no window after the notice")
    viewer.activate()
    viewer.picture("the untextured face is not a plain white face", white_face)
    # A second notice would have come before the first frame.
    assert x.titled("Glshapes") is None, "a second notice came"
    assert not x.viewable(box) or not x.exists(box)
    x.keys("Escape")
    assert viewer.wait_exit() == 0
    lines = viewer.err().splitlines()
    assert len(lines) == 1, lines
    assert lines[0].startswith("glshapes: cannot load the texture: texture4.bmp: No such file or directory; ")
    assert lines[0].endswith("/share/glshapes/texture4.bmp: No such file or directory")


def write_not_a_bmp(folder):
    (folder / "texture4.bmp").write_bytes(b"GIF89a")


def write_truncated(folder):
    (folder / "texture4.bmp").write_bytes(Path(env_path("ASSETS"), "texture4.bmp").read_bytes()[:5000])


def write_directory(folder):
    (folder / "texture4.bmp").mkdir()


def write_dangling_link(folder):
    (folder / "texture4.bmp").symlink_to("/nonexistent/texture4.bmp")


@pytest.mark.parametrize("kind, make, says, sig", [
    ("not a BMP", write_not_a_bmp, "texture4.bmp: not a BMP file", signal.SIGTERM),
    ("truncated", write_truncated, "texture4.bmp: truncated pixel data", signal.SIGINT),
    ("a directory", write_directory, "texture4.bmp: not a regular file", signal.SIGTERM),
    ("unreadable", write_dangling_link, "texture4.bmp: No such file or directory; ", signal.SIGINT),
])
def test_a_bad_texture_is_said_and_a_signal_ends_the_notice(session, x, kind, make, says, sig):
    folder = session.folder("bad", texture=False)
    make(folder)
    viewer = Viewer(session, x, folder)
    box = session.wait(lambda: x.titled("Glshapes"), f"{kind}: no notice")
    lines = viewer.err().splitlines()
    assert len(lines) == 1 and lines[0].startswith(f"glshapes: cannot load the texture: {says}"), lines
    # SDL 2 and SDL 3.2 draw the notice in a helper process of the
    # viewer's, which must not outlive it; SDL 3.4 in the viewer itself.
    helpers = children(viewer.pid)
    # While the notice is up, SIGINT and SIGTERM end the viewer within 2 s
    # with status 0, and the notice with it.
    viewer.signal(sig)
    assert viewer.wait_exit(5) == 0, f"{kind}: {sig.name} with the notice up"
    for helper in helpers:
        session.wait(lambda: not os.path.exists(f"/proc/{helper}") or
                     Path(f"/proc/{helper}/stat").read_text().split(") ")[1][0] == "Z",
                     f"{kind}: the notice's helper {helper} outlived the viewer", 5)
    session.wait(lambda: not x.exists(box) or not x.viewable(box), f"{kind}: the notice stayed up", 5)
