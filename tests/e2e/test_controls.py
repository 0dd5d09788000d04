"""The controls test ("Test" in the keyboard and mouse windows): the game runs with temporary
copies of the unsaved settings, the real configuration files stay as they were, and the window
is back and usable once the game has ended."""
import os

import pytest

import harness

STORED = "screenblocks                  7\n"


@pytest.mark.parametrize("entry, title", [
    ("Configure Keyboard", "Keyboard configuration"),
    ("Configure Mouse", "Mouse configuration"),
])
def test_controls_test_leaves_the_configuration_files_untouched(sandbox, entry, title):
    sandbox.write_work_file("ulvar.cfg", STORED)
    sandbox.hold_game()
    tool = sandbox.start("-game", "ulvar", "-skill", "3")
    tool.wait_text("Main Menu")
    tool.click_text(entry)
    tool.wait_text(title)
    tool.key("t")

    (run,) = sandbox.wait_game_started()
    # While the game runs, the tool shows why it waits.
    screen = tool.wait_text("Starting Murk")
    assert "Starting Murk to test the" in screen and "settings.  Please wait." in screen
    sandbox.release_game()
    screen = tool.wait_gone("Starting Murk")
    assert title in screen

    main = os.path.join(sandbox.temp, "tmp.cfg")
    extra = os.path.join(sandbox.temp, "extratmp.cfg")
    response = os.path.join(sandbox.temp, harness.RESPONSE_FILE)
    assert run["program"] == "quince-ulvar"
    assert run["args"] == ["@" + response]
    # The tool's own arguments are not passed on a test.
    assert run["response_files"][response]["content"] == (
        '-testcontrols\n-config "%s"\n-extraconfig "%s"\n' % (main, extra))
    assert sorted(run["temp_files"]) == ["extratmp.cfg", harness.RESPONSE_FILE, "tmp.cfg"]
    assert "screenblocks                  7" in run["temp_files"]["tmp.cfg"].splitlines()
    assert run["temp_files"]["extratmp.cfg"]
    assert sandbox.temp_files() == []
    assert sandbox.work_files() == ["ulvar.cfg"]
    assert sandbox.read_work_file("ulvar.cfg") == STORED

    # The window is still there and answers keys: Escape closes it and the menu is back.
    tool.key("Escape")
    tool.wait_gone(title)
    tool.key("Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert sandbox.work_files() == ["ulvar.cfg"]
    assert sandbox.read_work_file("ulvar.cfg") == STORED
