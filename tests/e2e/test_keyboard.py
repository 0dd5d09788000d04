"""Binding keys in the keyboard window with real key presses: the key is captured by its
physical position whatever keyboard layout the X server has, and reaches the main file as the
PC scan code of that position once the settings are saved."""
import pytest

import harness

TITLE = "Keyboard configuration"
PROMPT = "Press the new key..."

# X keycodes (evdev) of physical keys, named by what a US keyboard prints on them.
KEYCODE_Q = 24  # "a" on a French keyboard
KEYCODE_1 = 10  # "&" on a French keyboard (unshifted)
KEYCODE_RIGHT_SHIFT = 62

# Scan codes as the configuration file stores them.
SCAN_Q = 16
SCAN_1 = 2
SCAN_A = 30
SCAN_RIGHT_SHIFT = 54


def open_keyboard_window(sandbox):
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text("Configure Keyboard")
    tool.wait_text(TITLE)
    return tool


def key_cell(screen, label):
    """(column, row) of the key shown right of label in the keyboard window."""
    column, row = screen.find(label)
    return column + 15, row


def capture(tool, start, keycode):
    """Starts a capture (start() presses or clicks the key input), presses one physical key
    and waits for the prompt to close."""
    start()
    tool.wait_text(PROMPT)
    tool.key(str(keycode))
    return tool.wait_gone(PROMPT)


def save_and_quit(tool):
    tool.key("Escape")
    tool.wait_gone(TITLE)
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0


# The key input names a key as the layout prints it; the file keeps the position.
@pytest.mark.parametrize("layout, shown_q, shown_1", [
    ("us", "Q", "1"),
    ("fr", "A", "1"),
])
def test_key_is_bound_by_its_physical_position(sandbox, keyboard_layout, layout, shown_q,
                                               shown_1):
    keyboard_layout(layout)
    tool = open_keyboard_window(sandbox)
    # "Move Forward" holds the focus when the window opens: Enter starts its capture.
    screen = capture(tool, lambda: tool.key("Return"), KEYCODE_Q)
    assert screen.span(*key_cell(screen, "Move Forward"), 8) == shown_q.ljust(8)
    # A click on a key input starts a capture as well.
    column, row = key_cell(screen, "Strafe Left")
    screen = capture(tool, lambda: tool.click(column, row), KEYCODE_1)
    assert screen.span(column, row, 8) == shown_1.ljust(8)
    save_and_quit(tool)

    main = sandbox.config_values("ulvar.cfg")
    assert (main["key_up"], main["key_strafeleft"]) == (str(SCAN_Q), str(SCAN_1))
    # The digit 1 was the first weapon's key; binding it elsewhere unbinds the weapon.
    assert sandbox.config_values("quince-ulvar.cfg")["key_weapon1"] == "0"
    # Nothing of the layout's own letter: that of the French keyboard would be "a".
    assert str(SCAN_A) not in (main["key_up"], main["key_strafeleft"])


def test_shift_held_at_the_start_binds_without_unbinding(sandbox):
    tool = open_keyboard_window(sandbox)
    screen = tool.screen()
    column, row = key_cell(screen, "Strafe Left")
    # Shift is held while the capture starts and then released; the next key is bound.
    tool.focus()
    harness.xdotool("keydown", "Shift_L")
    try:
        tool.click(column, row)
    finally:
        harness.xdotool("keyup", "Shift_L")
    tool.wait_text(PROMPT)
    tool.key(str(KEYCODE_1))
    screen = tool.wait_gone(PROMPT)
    assert screen.span(column, row, 8) == "1       "
    save_and_quit(tool)
    assert sandbox.config_values("ulvar.cfg")["key_strafeleft"] == str(SCAN_1)
    assert sandbox.config_values("quince-ulvar.cfg")["key_weapon1"] == str(SCAN_1)


# (row label, X keycode, name shown, key variable, scan code in the main file)
SPECIAL_KEYS = [
    ("Move Forward", 110, "HOME", "key_up", 71),
    ("Move Backward", 87, "END", "key_down", 79),  # keypad 1: the cursor key printed on it
    ("Turn Left", 67, "F1", "key_left", 59),
    ("Turn Right", 36, "ENTER", "key_right", 28),  # at the prompt Enter is a key like any other
    ("Strafe Left", KEYCODE_RIGHT_SHIFT, "SHIFT", "key_strafeleft", SCAN_RIGHT_SHIFT),
]


def test_special_keys_are_stored_as_their_scan_codes(sandbox):
    tool = open_keyboard_window(sandbox)
    screen = tool.screen()
    for label, keycode, shown, _, _ in SPECIAL_KEYS:
        column, row = key_cell(screen, label)
        screen = capture(tool, lambda: tool.click(column, row), keycode)
        assert screen.span(column, row, 8) == shown.ljust(8), label
    # Shift was "Speed On"; Strafe Left took it from there.
    assert screen.span(*key_cell(screen, "Speed On"), 8) == "(none)  "
    save_and_quit(tool)
    main = sandbox.config_values("ulvar.cfg")
    assert {v: main[v] for _, _, _, v, _ in SPECIAL_KEYS} == {
        v: str(scan) for _, _, _, v, scan in SPECIAL_KEYS}
    assert main["key_speed"] == "0"


def test_escape_at_the_prompt_keeps_the_key(sandbox):
    tool = open_keyboard_window(sandbox)
    tool.key("Return")
    tool.wait_text(PROMPT)
    tool.key("Escape")
    screen = tool.wait_gone(PROMPT)
    assert screen.span(*key_cell(screen, "Move Forward"), 8) == "UP      "
    save_and_quit(tool)
    assert sandbox.config_values("ulvar.cfg")["key_up"] == "72"  # the Up arrow's scan code


# (main-menu entry, its window, the action's letter, its label, the window the action opens)
ACTION_LETTERS = [
    ("Configure Display", "Display Configuration", "a", "Advanced", "Advanced display options"),
    # On a French keyboard the key at the US "W" prints "Z".
    ("Start a Network Game", "Start multiplayer game", "w", "Add WADs", "Add WADs"),
]


@pytest.mark.parametrize("entry, title, letter, label, opened", ACTION_LETTERS,
                         ids=[a[2] for a in ACTION_LETTERS])
def test_action_letters_are_shown_as_the_layout_types_them(sandbox, keyboard_layout, entry,
                                                           title, letter, label, opened):
    keyboard_layout("fr")
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text(entry)
    screen = tool.wait_text(title)
    assert "%s=%s" % (letter.upper(), label) in screen
    # The key that types the letter is the one that runs the action: the window it opens
    # adds its title to the screen (which may show the same words already, in the bar).
    shown = len(screen.find_all(opened))
    tool.key(letter)
    tool.wait_screen(lambda s: len(s.find_all(opened)) > shown, "the window %r" % opened)
