"""The large font only where its window fits: at 144 dots per inch the large font's 1280 x 800
window is chosen on a screen that has room for it, and the normal font's on a 1366 x 768 laptop
screen, where the large window would be placed partly above the screen with its title and
bottom rows cut off. Each case runs on an X server of its own with that screen size."""
import pytest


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
