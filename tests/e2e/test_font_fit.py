"""The large font only where its window fits: at 144 dots per inch the large font's 1280 x 800
window is chosen on a screen that has room for it, and the normal font's on a 1366 x 768 laptop
screen, where the large window would be placed partly above the screen with its title and
bottom rows cut off. Each case runs on an X server of its own with that screen size."""
import os
import subprocess

import pytest

START_TIMEOUT = 30.0


@pytest.fixture
def screen_of(monkeypatch):
    """Starts an X server with a screen of the given size and points DISPLAY at it for the
    rest of the test (sandboxes made afterwards take it over)."""
    servers = []

    def start(size):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24", "-noreset",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        servers.append(server)
        os.close(write_end)
        with os.fdopen(read_end) as reported:
            display = reported.readline().strip()
        if not display:
            raise AssertionError("Xvfb did not start with a %s screen" % size)
        monkeypatch.setenv("DISPLAY", ":" + display)

    yield start
    for server in servers:
        server.terminate()
        server.wait(timeout=START_TIMEOUT)


@pytest.mark.parametrize("size, font", [("1366x768", "normal"), ("1440x900", "large"),
                                        ("1280x800", "large"), ("1280x799", "normal")])
def test_large_font_only_where_its_window_fits(screen_of, make_sandbox, size, font):
    screen_of(size)
    sandbox = make_sandbox(font)
    sandbox.env.pop("TEXTSCREEN_FONT")
    sandbox.env["GDK_SCALE"] = "1.5"  # 144 dots per inch
    tool = sandbox.start("-game", "ulvar")
    # The window is found only at the chosen font's size; its cells read back in that font.
    screen = tool.wait_text("Main Menu")
    assert "F1=Help" in screen
    assert tool.last_shot.size == (80 * tool.glyph[0], 25 * tool.glyph[1])
    tool.key("Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0


def test_large_font_asked_for_by_name_is_kept_on_a_small_screen(screen_of, make_sandbox):
    screen_of("1366x768")
    sandbox = make_sandbox("large")  # TEXTSCREEN_FONT=large
    tool = sandbox.start("-game", "ulvar")
    # The tool's window is found only at the large font's size; the screen cuts it off, so it
    # is not read back.
    assert tool.window()
    tool.key("Escape", "Down", "Return")  # the quit prompt's "  No   "
    assert tool.wait_exit() == 0
