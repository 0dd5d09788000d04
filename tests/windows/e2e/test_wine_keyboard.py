"""Binding a key in the keyboard window of the Windows program with a real key press, and
saving: both configuration files are written with Windows line ends, byte for byte as
expected, the new key in the main file as its PC scan code."""
import os

import harness
import wine

TITLE = "Keyboard configuration"
PROMPT = "Press the new key..."
KEYCODE_Q = 24  # X keycode (evdev) of the key that a US keyboard prints Q on
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def expected(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


# What would differ from run to run: the player's name is random and the music packs' folder is
# under the Windows user's own.
STORED = b'player_name "Gloam Tester"\r\nmusic_pack_path "C:\\Music packs"\r\n'


def test_bound_key_is_saved_in_both_files_with_crlf_line_ends(sandbox):
    with open(sandbox.work_path("quince-ulvar.cfg"), "wb") as f:
        f.write(STORED)
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text("Configure Keyboard")
    screen = tool.wait_text(TITLE)
    # "Move Forward" holds the focus when the window opens: Enter starts its capture.
    tool.key("Return")
    tool.wait_text(PROMPT)
    tool.key(str(KEYCODE_Q))
    screen = tool.wait_gone(PROMPT)
    column, row = screen.find("Move Forward")
    assert screen.span(column + 15, row, 8) == "Q".ljust(8)
    tool.key("Escape")
    tool.wait_gone(TITLE)
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0
    assert sandbox.work_files() == ["quince-ulvar.cfg", "ulvar.cfg"]
    for name in ("ulvar.cfg", "quince-ulvar.cfg"):
        written = sandbox.read_work_bytes(name)
        wine.crlf_lines(written)
        assert written == expected(name), name
    assert sandbox.config_values("ulvar.cfg")["key_up"] == "16"
