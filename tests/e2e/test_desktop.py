"""The tool on a Linux desktop: F1 in every window hands the desktop's opener the window's help
page, a page or music-pack folder that cannot be opened is reported, each name the tool is
started as gives its windows that class (and not the game's), and the font follows the
desktop's DPI setting where the X server reports no screen size."""
import os
import re
import subprocess
import time

import pytest

import harness

REPO = os.path.dirname(os.path.dirname(harness.HERE))
OPENED_TIMEOUT = 10.0


def cache_value(name):
    with open(os.path.join(harness.build_dir(), "CMakeCache.txt")) as f:
        for line in f:
            match = re.match(r"%s:[A-Z]+=(.*)$" % re.escape(name), line.rstrip("\n"))
            if match:
                return match.group(1)
    return ""


def help_base():
    """The help base the build was given, or the installed pages' under its prefix."""
    return (cache_value("QUINCE_HELP_BASE") or
            "file://%s/share/doc/quince-setup/help/" % cache_value("CMAKE_INSTALL_PREFIX"))


def page_address(page):
    base = help_base()
    return base + page + (".html" if base.startswith("file:") else "")


def install_opener(sandbox, status=0, chatter=False):
    """A stand-in for xdg-open, first on the PATH: records each target, then exits with
    `status`; with `chatter`, it talks on its standard output and error first, as a browser
    does. Returns the file of the records."""
    bindir = os.path.join(sandbox.root, "opener")
    os.makedirs(bindir, exist_ok=True)
    record = os.path.join(sandbox.root, "opened.txt")
    talk = "echo 'opener chatter'\necho 'opener warning' >&2\n" if chatter else ""
    with open(os.path.join(bindir, "xdg-open"), "w") as f:
        f.write("#!/bin/sh\n%sprintf '%%s\\n' \"$1\" >> %s\nexit %d\n" % (talk, record, status))
    os.chmod(os.path.join(bindir, "xdg-open"), 0o755)
    sandbox.env["PATH"] = bindir + ":" + sandbox.env.get("PATH", "/usr/bin:/bin")
    return record


def no_opener(sandbox):
    """A PATH on which no xdg-open can be found (the tool needs nothing else from it)."""
    empty = os.path.join(sandbox.root, "no-opener")
    os.makedirs(empty, exist_ok=True)
    sandbox.env["PATH"] = empty


def open_sound_window(sandbox, opener_status):
    """The sound window, with an opener ending with `opener_status` (None: no opener at all).
    Returns the window's tool and the opener's record file (None without an opener)."""
    record = None
    if opener_status is None:
        no_opener(sandbox)
    else:
        record = install_opener(sandbox, opener_status)
    return open_window(sandbox, [click("Configure Sound")], "Sound configuration"), record


def opened(record, count=1):
    def read():
        if not os.path.exists(record):
            return None
        with open(record) as f:
            lines = f.read().splitlines()
        return lines if len(lines) >= count else None
    return harness.wait_until(read, OPENED_TIMEOUT, "the opener to be called")


def click(text):
    return lambda tool: tool.click_text(text)


def key(name):
    return lambda tool: tool.key(name)


# Each window with a help page: how to reach it from the main menu, a text it shows, its page.
WINDOWS = [
    ([], "Main Menu", "setup"),
    ([click("Configure Display")], "Display Configuration", "setup-display"),
    ([click("Configure Display"), key("a")], "Advanced display options", "setup-display"),
    ([click("Configure Sound")], "Sound configuration", "setup-sound"),
    ([click("Configure Keyboard")], "Keyboard configuration", "setup-keyboard"),
    ([click("Configure Keyboard"), click("More controls...")], "Extra keyboard controls",
     "setup-keyboard"),
    ([click("Configure Keyboard"), click("Other keys...")], "Other keys", "setup-keyboard"),
    ([click("Configure Mouse")], "Mouse configuration", "setup-mouse"),
    ([click("Configure Mouse"), click("More controls...")], "Additional mouse buttons",
     "setup-mouse"),
    ([click("Configure Gamepad/Joystick")], "Gamepad/Joystick configuration", "setup-gamepad"),
    ([click("Compatibility")], "Vanilla savegame limit", "setup-compat"),
    ([click("Start a Network Game")], "Start multiplayer game", "setup-multi-start"),
    ([key("F2")], "Level Warp", "setup-level-warp"),
    ([click("Join a Network Game")], "Join multiplayer game", "setup-multi-join"),
    ([click("Multiplayer Configuration")], "Chat macros", "setup-multi-config"),
]


def open_window(sandbox, steps, marker):
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    for step in steps:
        step(tool)
    tool.wait_text(marker)
    return tool


@pytest.mark.parametrize("steps, marker, page", WINDOWS, ids=[w[1] for w in WINDOWS])
def test_f1_opens_the_windows_installed_help_page(sandbox, steps, marker, page):
    record = install_opener(sandbox)
    tool = open_window(sandbox, steps, marker)
    tool.key("F1")
    assert opened(record) == [page_address(page)]
    # The page F1 names is one the installation ships.
    assert os.path.isfile(os.path.join(REPO, "data", "help", page + ".html"))
    screen = tool.screen()
    assert marker in screen and "Failed to open" not in screen


def test_the_openers_output_stays_out_of_the_tools_terminal(sandbox):
    record = install_opener(sandbox, chatter=True)
    tool = open_window(sandbox, [], "Main Menu")
    tool.key("F1")
    assert opened(record) == [page_address("setup")]
    tool.key("Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert "opener" not in tool.stdout() and "opener" not in tool.stderr()


def box_lines(screen, first, count):
    """The `count` lines of text of the box whose text begins with `first`."""
    column, row = screen.find(first)
    left = screen.lines[row].rfind("│", 0, column)
    right = screen.lines[row].find("│", column)
    return [line[left + 1:right].strip() for line in screen.lines[row:row + count]]


@pytest.mark.parametrize("opener_status", [None, 3], ids=["no-opener", "opener-fails"])
def test_a_help_page_that_cannot_be_opened_is_named_in_an_error_box(sandbox, opener_status):
    tool, record = open_sound_window(sandbox, opener_status)
    tool.key("F1")
    screen = tool.wait_text("Failed to open help page:")
    assert box_lines(screen, "Failed to open help page:", 2) == [
        "Failed to open help page:", page_address("setup-sound")]
    if record is not None:
        assert opened(record) == [page_address("setup-sound")]
    tool.key("Escape")
    screen = tool.wait_gone("Failed to open help page:")
    assert "Sound configuration" in screen


@pytest.mark.parametrize("opener_status, error", [(0, False), (2, True), (None, True)],
                         ids=["opened", "opener-fails", "no-opener"])
def test_music_packs_reports_a_folder_the_opener_could_not_open(sandbox, opener_status, error):
    tool, record = open_sound_window(sandbox, opener_status)
    tool.key("m")
    if record is not None:
        (target,) = opened(record)
        assert target == os.path.join(sandbox.env["XDG_DATA_HOME"], "quince-murk",
                                      "music-packs")
    if error:
        screen = tool.wait_text("Failed to open music pack directory.")
        column, row = screen.find("Failed to open music pack directory.")
        assert "Error" in screen.lines[row - 2]
    else:
        time.sleep(1.0)  # the box would appear right after the opener's answer
        assert "Failed to open" not in tool.screen()


def window_class(tool):
    out = subprocess.run(["xprop", "-id", str(tool.window()), "WM_CLASS"], capture_output=True,
                         text=True, timeout=harness.WINDOW_TIMEOUT, check=True).stdout
    return out.strip()


@pytest.mark.parametrize("program", ["quince-setup", "quince-ulvar-setup", "quince-torvin-setup"])
def test_windows_carry_the_class_of_the_name_started_and_the_game_does_not(sandbox, program):
    tool = sandbox.start("-game", "ulvar", program=program)
    tool.wait_text("Main Menu")
    assert window_class(tool) == 'WM_CLASS(STRING) = "%s", "%s"' % (program, program)
    tool.click_text("Configure Keyboard")
    tool.wait_text("Keyboard configuration")
    tool.key("t")
    (run,) = sandbox.wait_game_started()
    assert run["window_class_env"] == {}


def test_a_class_the_user_set_is_kept_and_passed_on(sandbox):
    sandbox.env["SDL_VIDEO_X11_WMCLASS"] = "my-class"
    tool = sandbox.start("-game", "ulvar", program="quince-ulvar-setup")
    tool.wait_text("Main Menu")
    assert window_class(tool) == 'WM_CLASS(STRING) = "my-class", "my-class"'
    tool.click_text("Configure Keyboard")
    tool.wait_text("Keyboard configuration")
    tool.key("t")
    (run,) = sandbox.wait_game_started()
    assert run["window_class_env"] == {"SDL_VIDEO_X11_WMCLASS": "my-class"}


@pytest.fixture
def x_resources():
    """Sets resources of the test run's X server (xrdb) for one test, then restores them."""
    before = subprocess.run(["xrdb", "-query"], capture_output=True, text=True, check=True,
                            timeout=harness.WINDOW_TIMEOUT).stdout

    def load(text):
        subprocess.run(["xrdb", "-load", "-nocpp"], input=text, text=True, check=True,
                       timeout=harness.WINDOW_TIMEOUT)
    yield load
    if before:
        load(before)
    else:
        subprocess.run(["xrdb", "-remove"], check=True, timeout=harness.WINDOW_TIMEOUT)


# Xvfb reports no physical screen size, so SDL knows no DPI there: the desktop's setting decides.
# The expected font is the one whose window size the test waits for.
DPI_CASES = [
    ("Xft.dpi:\t192\n", {}, None, "large"),
    ("Xft.dpi:\t96\n", {}, None, "normal"),
    ("", {"GDK_SCALE": "2"}, None, "large"),
    ("", {"QT_SCALE_FACTOR": "1.5"}, None, "large"),
    ("Xft.dpi:\t96\n", {"GDK_SCALE": "2"}, None, "normal"),  # the X resource comes first
    ("", {}, None, "normal"),
    ("Xft.dpi:\t192\n", {}, "normal", "normal"),  # TEXTSCREEN_FONT still wins
]


@pytest.mark.parametrize("resources, variables, font_variable, font", DPI_CASES,
                         ids=["xft-192", "xft-96", "gdk-2", "qt-1.5", "xft-before-gdk",
                              "nothing-set", "textscreen-font-wins"])
def test_font_follows_the_desktops_dpi_setting(make_sandbox, x_resources, resources, variables,
                                               font_variable, font):
    sandbox = make_sandbox(font)
    for name in ("TEXTSCREEN_FONT", "GDK_SCALE", "QT_SCALE_FACTOR"):
        sandbox.env.pop(name, None)
    sandbox.env.update(variables)
    if font_variable:
        sandbox.env["TEXTSCREEN_FONT"] = font_variable
    x_resources(resources)
    tool = sandbox.start("-game", "ulvar")
    # The window is found only at the chosen font's size; the text read back with that font.
    tool.wait_text("Main Menu")
