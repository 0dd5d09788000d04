"""The README's screenshots (docs/screenshots) show the program as it is now: every scene is
walked in one run of the tool and its screen must equal the committed picture pixel for pixel.
When the program's look changes on purpose, scripts/screenshots takes them again."""
import os
import time

from PIL import Image

import harness
import scenes
import screen_reader

MATCH_TIMEOUT = 2.0  # after the scene's title is on screen: a last redraw may be under way
MAX_CELLS_LISTED = 8


def committed_names():
    return sorted(name[:-4] for name in os.listdir(scenes.SHOT_DIR) if name.endswith(".png"))


def differences(expected, actual):
    """What differs between two screenshots, as rows of text and cells of colour."""
    try:
        before = screen_reader.decode(expected, scenes.FONT)
        after = screen_reader.decode(actual, scenes.FONT)
    except screen_reader.DecodeError as error:
        return "pixels differ and a picture cannot be read as text (%s)" % error
    lines = []
    for row, (old, new) in enumerate(zip(before.lines, after.lines)):
        if old != new:
            lines.append("row %2d committed: %s\n       now:       %s" % (row, old, new))
    if lines:
        return "\n".join(lines)
    cells = [(column, row) for row in range(screen_reader.ROWS)
             for column in range(screen_reader.COLUMNS)
             if repr(before.cell(column, row)) != repr(after.cell(column, row))]
    return "same text, other colours in %d cells, e.g. %s" % (len(cells), ", ".join(
        "(%d, %d) %r -> %r" % (c, r, before.cell(c, r), after.cell(c, r))
        for c, r in cells[:MAX_CELLS_LISTED]))


def test_every_scene_has_a_committed_screenshot():
    assert committed_names() == sorted(scenes.names())


def test_committed_screenshots_show_the_current_program(make_sandbox):
    box = make_sandbox(scenes.FONT)
    tool = scenes.start(box)
    stale = []

    def compare(scene):
        path = scenes.shot_path(scene.name)
        if not os.path.exists(path):
            stale.append("%s: no committed screenshot" % scene.name)
            tool.wait_text(scene.title)
            return
        expected = Image.open(path).convert("RGB")
        tool.wait_text(scene.title)
        deadline = time.monotonic() + MATCH_TIMEOUT
        while True:
            actual = tool.last_shot.convert("RGB")
            if actual.size == expected.size and actual.tobytes() == expected.tobytes():
                return
            if time.monotonic() >= deadline:
                break
            time.sleep(harness.POLL)
            tool.screenshot()
        tool.save_shot("stale-" + scene.name)
        if actual.size != expected.size:
            stale.append("%s: %dx%d pixels now, %dx%d committed" % (
                scene.name, actual.size[0], actual.size[1], expected.size[0], expected.size[1]))
        else:
            stale.append("%s:\n%s" % (scene.name, differences(expected, actual)))

    scenes.visit(tool, compare)
    assert not stale, ("screenshots in docs/screenshots no longer match the program (take them"
                       " again with scripts/screenshots):\n\n" + "\n\n".join(stale))
