"""The display window driven by real input: full screen switched off and on, a window size
chosen from the list the aspect-ratio switch gives, and what of it reaches the extra file."""
import re

import pytest

import harness

TITLE = "Display Configuration"
ADVANCED = "Advanced display options"
SIZES_4_3 = ["640x480", "800x600", "960x720", "1024x800", "1280x960", "1600x1200", "1920x1440",
             "2560x1920", "3200x2400"]
SIZES_16_10 = ["640x400", "960x600", "1280x800", "1600x1000", "1920x1200", "2560x1600",
               "3200x2000"]
DISPLAY_KEYS = ("fullscreen", "aspect_ratio_correct", "window_width", "window_height")


def listed_sizes(screen):
    """The window sizes offered, in screen order, and the ones that are marked."""
    found = [m for row in harness.window_lines(screen, TITLE)
             for m in re.findall(r"\((.)\) (\d+x\d+)", row)]
    return [size for _, size in found], [size for mark, size in found if mark == "•"]


def untick_full_screen(tool):
    # "Full screen" holds the focus when the window opens.
    tool.key("space")
    return tool.wait_text("Window size")


def choose_4_3(tool):
    screen = untick_full_screen(tool)
    assert listed_sizes(screen) == (SIZES_4_3, ["800x600"])
    tool.click_text("1280x960")
    screen = tool.wait_text("(•) 1280x960")
    assert listed_sizes(screen)[1] == ["1280x960"]


def choose_16_10(tool):
    untick_full_screen(tool)
    tool.key("a")
    tool.wait_text(ADVANCED)
    tool.key("space")  # "Force correct aspect ratio", the advanced window's first switch
    tool.wait_text("( ) Force correct aspect ratio")
    tool.key("Escape")
    screen = tool.wait_gone(ADVANCED)
    # The stored size matches no width of the new list, so it is offered last.
    assert listed_sizes(screen) == (SIZES_16_10 + ["800x600"], ["800x600"])
    tool.click_text("1920x1200")
    tool.wait_text("(•) 1920x1200")


def choose_then_full_screen_again(tool):
    untick_full_screen(tool)
    tool.click_text("640x480")
    tool.wait_text("(•) 640x480")
    tool.click_text("Full screen")
    screen = tool.wait_gone("Window size")
    assert "(•) Full screen" in screen and "640x480" not in screen


@pytest.mark.parametrize("steps, expected", [
    (choose_4_3, {"fullscreen": "0", "aspect_ratio_correct": "1",
                  "window_width": "1280", "window_height": "960"}),
    (choose_16_10, {"fullscreen": "0", "aspect_ratio_correct": "0",
                    "window_width": "1920", "window_height": "1200"}),
    (choose_then_full_screen_again, {"fullscreen": "1", "aspect_ratio_correct": "1",
                                     "window_width": "640", "window_height": "480"}),
], ids=["4:3", "16:10", "full-screen-again"])
def test_display_choices_reach_the_extra_file(sandbox, steps, expected):
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text("Configure Display")
    screen = tool.wait_text(TITLE)
    # Full screen is the default: the size list is hidden.
    assert "(•) Full screen" in screen and "Window size" not in screen
    steps(tool)
    tool.key("Escape")
    tool.wait_gone(TITLE)
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0

    extra = sandbox.config_values("quince-ulvar.cfg")
    assert {k: extra.get(k) for k in DISPLAY_KEYS} == expected
    main = sandbox.config_values("ulvar.cfg")
    assert [k for k in DISPLAY_KEYS if k in main] == []
    # Ulvar binds no ENMURK switch and no disk icon, so their keys are not written.
    assert "show_enmurk" not in extra and "show_diskicon" not in extra
    assert extra["graphical_startup"] == "0"
