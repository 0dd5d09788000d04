"""The font follows the screen's resolution in the Windows program: at 144 dots per inch (the
display's LogPixels setting) the large font is chosen, at the usual 96 the normal one. The
program's manifest declares it DPI aware, so the setting reaches it unscaled."""
import pytest

import harness


@pytest.fixture
def screen_dpi(wine_prefix):
    yield wine_prefix.set_dpi
    wine_prefix.set_dpi(96)


@pytest.mark.parametrize("dpi, font", [(144, "large"), (96, "normal")])
def test_font_is_chosen_by_the_screens_dpi(make_sandbox, screen_dpi, dpi, font):
    screen_dpi(dpi)
    sandbox = make_sandbox(font)
    del sandbox.env["TEXTSCREEN_FONT"]  # the tool chooses by itself
    tool = sandbox.start("-game", "ulvar")
    # The window has the chosen font's size, and its cells read back in that font.
    screen = tool.wait_text("Main Menu", timeout=harness.WINDOW_TIMEOUT)
    assert tool.last_shot.size == (80 * tool.glyph[0], 25 * tool.glyph[1])
    assert "Save parameters and launch Ulvar" in screen
    tool.key("Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
