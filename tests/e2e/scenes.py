"""The screens of the README: the main menu and every configuration window of one game, each
reached from the last by real input in a single run of the tool, so that the screenshots
script and the test that keeps them current see exactly the same screens.

Each scene is opened from its parent's screen and closed again (Escape) before the next one,
and the pointer is parked on a backdrop cell before every shot: a widget under the pointer is
drawn hovered.
"""
import os
import time

GAME = "ulvar"
FONT = "normal"
SHOT_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                         "docs", "screenshots"))

# The one setting not left at its default: the player name is otherwise made up anew in
# every run.
EXTRA_FILE = ("quince-ulvar.cfg", 'player_name                   "Crafty Quincer"\n')

PARK = (79, 24)  # the bottom right cell: the backdrop's edge, under no window
STABLE_WAIT = 0.15


class Scene:
    def __init__(self, name, open_with, title, children=(), close_with=("key", "Escape")):
        self.name = name
        self.open_with = open_with    # ("click", text), ("key", X key name) or None (root)
        self.title = title            # text that is on screen once the scene is shown
        self.children = children
        self.close_with = close_with  # None: the scene stays (the root)


def click(text):
    return ("click", text)


def key(name):
    return ("key", name)


MAIN_MENU = Scene("main-menu", None, "Main Menu", close_with=None, children=[
    Scene("display", click("Configure Display"), "Display Configuration", [
        Scene("display-advanced", key("a"), "Advanced display options"),
        # The size list shows once full screen is off; Escape closes the window with it.
        Scene("display-windowed", key("space"), "Window size", close_with=None),
    ]),
    Scene("sound", click("Configure Sound"), "Sound configuration"),
    Scene("keyboard", click("Configure Keyboard"), "Keyboard configuration", [
        Scene("keyboard-more", click("More controls..."), "Extra keyboard controls"),
        Scene("keyboard-other", click("Other keys..."), "Menu navigation"),
    ]),
    Scene("mouse", click("Configure Mouse"), "Mouse configuration", [
        Scene("mouse-more", click("More controls..."), "Additional mouse buttons"),
    ]),
    Scene("gamepad", click("Configure Gamepad/Joystick"), "Gamepad/Joystick configuration", [
        # Without a controller attached, choosing one says so.
        Scene("gamepad-no-controller", click("None set"), "No gamepads or joysticks"),
    ]),
    Scene("compatibility", click("Compatibility"), "Vanilla savegame limit"),
    Scene("start-game", click("Start a Network Game"), "Start multiplayer game"),
    Scene("join-game", click("Join a Network Game"), "Join multiplayer game"),
    Scene("multiplayer", click("Multiplayer Configuration"), "Chat macros"),
    Scene("level-warp", key("F2"), "Level Warp"),
    Scene("quit", key("Escape"), "Save settings?"),
])


def all_scenes(scene=MAIN_MENU):
    yield scene
    for child in scene.children:
        yield from all_scenes(child)


def names():
    return [s.name for s in all_scenes()]


def shot_path(name):
    return os.path.join(SHOT_DIR, name + ".png")


def prepare(sandbox):
    sandbox.write_work_file(*EXTRA_FILE)


def start(sandbox):
    prepare(sandbox)
    tool = sandbox.start("-game", GAME)
    tool.wait_text("Main Menu")
    return tool


def _do(tool, action):
    kind, what = action
    if kind == "click":
        tool.click_text(what)
    else:
        tool.key(what)


def stable_shot(tool, title):
    """A screenshot that shows title and did not change over a short wait (no redraw in
    flight)."""
    tool.wait_text(title)
    previous = tool.last_shot.convert("RGB")
    while True:
        time.sleep(STABLE_WAIT)
        tool.screenshot()
        current = tool.last_shot.convert("RGB")
        if current.tobytes() == previous.tobytes():
            return current
        previous = current


def visit(tool, show, scene=MAIN_MENU):
    """Opens scene and every scene below it in order, with the pointer parked; show(scene)
    runs once each has been opened and must wait until it is on screen."""
    if scene.open_with is not None:
        _do(tool, scene.open_with)
    tool.point(*PARK)
    show(scene)
    for child in scene.children:
        visit(tool, show, child)
        if child.close_with is not None:
            _do(tool, child.close_with)
            tool.wait_gone(child.title)
