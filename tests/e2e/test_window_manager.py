"""A real window manager sizes the window: openbox makes it full screen or maximises it through
the requests a user's keyboard shortcut or a handheld's shell sends (EWMH, through wmctrl).
The whole text screen then shows scaled to the size the manager gave, its shape kept, centred
between black bars, and a click on a scaled row lands on that row. Each case runs on an X
server of its own, with the manager on it, so no other test ever sees a manager."""
import os
import subprocess

from PIL import Image, ImageChops, ImageStat
import pytest

import harness
import screen_reader

BLACK = (0, 0, 0)
ASKED = (640, 400)  # the normal font's window
# The largest mean difference of a colour component between a smoothed picture and the same
# screen scaled by the test's own filter (measured about 3).
SAME = 8


@pytest.fixture
def window_manager(screen_of, tmp_path):
    """Starts openbox on an X server of its own with a screen of the given size; stopped after
    the test, before the server."""
    managers = []

    def start(size):
        screen_of(size)
        home = tmp_path / "wm-home"
        home.mkdir()
        env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_CACHE_HOME=str(home / ".cache"))
        log = open(tmp_path / "openbox.log", "wb")
        managers.append(subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                         stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        log.close()

        def managing():
            if managers[-1].poll() is not None:
                raise AssertionError("openbox exited with status %s: %s" % (
                    managers[-1].returncode, (tmp_path / "openbox.log").read_text()))
            found = subprocess.run(["wmctrl", "-m"], capture_output=True, text=True,
                                   timeout=harness.WINDOW_TIMEOUT)
            return found.returncode == 0 and "Openbox" in found.stdout

        harness.wait_until(managing, harness.WINDOW_TIMEOUT, "openbox to manage the screen")

    yield start
    for manager in managers:
        manager.terminate()
        manager.wait(timeout=harness.WINDOW_TIMEOUT)


def wmctrl_state(tool, change):
    subprocess.run(["wmctrl", "-i", "-r", str(tool.window()), "-b", change], check=True,
                   timeout=harness.WINDOW_TIMEOUT)


def geometry(tool):
    """(x, y, width, height) of the window on the screen (xdotool's position is the one in the
    manager's frame)."""
    info = subprocess.run(["xwininfo", "-id", str(tool.window())], capture_output=True,
                          text=True, check=True, timeout=harness.WINDOW_TIMEOUT).stdout
    fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return tuple(int(fields[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y",
                                                "Width", "Height"))


def wait_geometry(tool, predicate, what):
    return harness.wait_until(lambda: (lambda g: g if predicate(g) else None)(geometry(tool)),
                              harness.WINDOW_TIMEOUT, what)


def fit(outer):
    """Where the picture must lie in a window of that size: the largest rectangle of the asked
    shape that fits, centred."""
    width, height = outer
    if width * ASKED[1] <= height * ASKED[0]:
        scaled = (width, ASKED[1] * width // ASKED[0])
    else:
        scaled = (ASKED[0] * height // ASKED[1], height)
    return ((width - scaled[0]) // 2, (height - scaled[1]) // 2) + scaled


def shot_of_size(tool, size):
    """A screenshot once the window has that size and has drawn its picture into it, with the
    black bars around the picture; None before."""
    shot = tool.screenshot()
    if shot.size != size:
        return None
    rgb = shot.convert("RGB")
    x, y, width, height = fit(size)
    bars = [(0, 0, size[0], y), (0, y + height, size[0], size[1]),
            (0, 0, x, size[1]), (x + width, 0, size[0], size[1])]
    for box in bars:
        if box[2] > box[0] and box[3] > box[1]:
            if rgb.crop(box).getextrema() != ((0, 0),) * 3:
                return None
    # The picture reaches its rectangle's corners: the desktop's title and status bars are grey
    # along its first and last pixel rows.
    grey = screen_reader.setup_palette()[7]
    edges = [rgb.getpixel((column, row)) for column in (x, x + width // 2, x + width - 1)
             for row in (y, y + height - 1)]
    return rgb if edges == [grey] * 6 else None


def picture(rgb, size):
    x, y, width, height = fit(size)
    return rgb.crop((x, y, x + width, y + height))


def click_scaled(tool, size, column, row, within_row):
    """Clicks the cell (column, row) of the picture scaled into a window of that size, at
    within_row of the row's height from its top."""
    x, y, width, height = fit(size)
    glyph_w, glyph_h = tool.glyph
    point = (int(x + (column + 0.5) * glyph_w * width / ASKED[0]),
             int(y + (row + within_row) * glyph_h * height / ASKED[1]))
    tool.focus()
    harness.xdotool("mousemove", "--window", tool.window(), *point)
    origin = geometry(tool)[:2]

    def arrived():
        location = harness.xdotool("getmouselocation", "--shell")
        pointer = dict(line.split("=", 1) for line in location.split() if "=" in line)
        return (int(pointer["X"]) - origin[0], int(pointer["Y"]) - origin[1]) == point

    harness.wait_until(arrived, harness.WINDOW_TIMEOUT, "the pointer at %r" % (point,))
    harness.xdotool("click", 1)


def test_full_screen_by_the_manager_shows_the_whole_screen_tripled_between_bars(
        window_manager, make_sandbox):
    # 1920 x 1280: the picture is tripled to 1920 x 1200, a whole multiple that keeps every
    # pixel sharp, with bars of 40 pixel rows above and below.
    screen = (1920, 1280)
    window_manager("%dx%d" % screen)
    sandbox = make_sandbox()  # after the manager, so that it takes over its display
    tool = sandbox.start("-game", "murk")
    menu = tool.wait_text("Main Menu")
    wmctrl_state(tool, "add,fullscreen")
    wait_geometry(tool, lambda g: g == (0, 0) + screen, "the window made full screen")

    def tripled(predicate):
        rgb = shot_of_size(tool, screen)
        if rgb is None:
            return None
        shown = picture(rgb, screen)
        try:
            decoded = screen_reader.decode(shown.resize(ASKED, resample=Image.NEAREST))
        except screen_reader.DecodeError:
            return None  # caught mid-redraw
        return decoded if predicate(decoded) else None

    harness.wait_until(lambda: tripled(lambda s: s.text == menu.text), harness.TEXT_TIMEOUT,
                       "the menu's cells, each tripled, between the bars")
    tool.save_shot("window-manager-full-screen")

    # In the upper quarter of the row: a click mapped without the 40-row bar (nearly a row of
    # the picture) or without the scale would land on another row.
    column, row = menu.find("Configure Sound")
    click_scaled(tool, screen, column + 4, row, 0.25)
    sound = harness.wait_until(lambda: tripled(lambda s: "Sound configuration" in s),
                               harness.TEXT_TIMEOUT, "the sound window, opened by the click")
    assert sound.find("Sound configuration")[1] < row


def test_maximised_by_the_manager_shows_the_screen_scaled_and_takes_clicks(
        window_manager, make_sandbox):
    # 1600 x 900 less the manager's title bar: wider than the picture's shape, so it is scaled
    # by a factor of about 2.2 (smoothed) between bars left and right.
    window_manager("1600x900")
    tool = make_sandbox().start("-game", "murk")
    menu = tool.wait_text("Main Menu")
    menu_shot = tool.last_shot.convert("RGB")
    wmctrl_state(tool, "add,maximized_vert,maximized_horz")
    size = wait_geometry(tool, lambda g: g[2] == 1600 and 800 < g[3] < 900,
                         "the window maximised")[2:]
    assert fit(size)[0] > 0, "bars left and right expected, the window is %r" % (size,)

    def scaled_shot():
        rgb = shot_of_size(tool, size)
        return None if rgb is None else picture(rgb, size)

    def difference(shown, unscaled):
        # The screen as it was at its asked size, scaled as smoothing would: where the picture
        # shows it, the two differ only where the filters round differently.
        expected = unscaled.resize(shown.size, resample=Image.BILINEAR)
        return max(ImageStat.Stat(ImageChops.difference(shown, expected)).mean)

    def like_the_menu():
        shown = scaled_shot()
        return shown is not None and difference(shown, menu_shot) < SAME

    harness.wait_until(like_the_menu, harness.TEXT_TIMEOUT,
                       "the menu scaled into the maximised window")
    tool.save_shot("window-manager-maximised")

    column, row = menu.find("Configure Sound")
    click_scaled(tool, size, column + 4, row, 0.5)
    # The click is taken while the window is maximised: the picture changes to what the click
    # opened, and holds still.
    shots = [None]

    def opened():
        shown = scaled_shot()
        before, shots[0] = shots[0], shown
        return (shown is not None and before is not None and difference(shown, menu_shot) > SAME
                and ImageChops.difference(shown, before).getbbox() is None)

    harness.wait_until(opened, harness.TEXT_TIMEOUT, "the picture to change with the click")
    # Given back its asked size, the window is read cell by cell: the sound window, which is
    # what the maximised window showed.
    wmctrl_state(tool, "remove,maximized_vert,maximized_horz")
    wait_geometry(tool, lambda g: g[2:] == ASKED, "the window at its asked size again")
    sound = tool.wait_text("Sound configuration")
    assert sound.find("Sound configuration")[1] < row
    assert difference(shots[0], tool.last_shot.convert("RGB")) < SAME
