"""Start-up of the Windows program under Wine, unpacked from its package into a fresh prefix:
the game chosen by option or by program name opens its main menu with the tool's title."""
import pytest

import harness

TITLE = "Quince %s Setup ver 5.7.2"
MENU_ENTRIES = ["Configure Display", "Configure Sound", "Configure Keyboard", "Configure Mouse",
                "Configure Gamepad/Joystick"]


@pytest.mark.parametrize("args, program, name, compat, launch", [
    (["-game", "ulvar"], "quince-setup", "Ulvar", "Compatibility",
     "Save parameters and launch Ulvar"),
    ([], "quince-murk-setup", "Murk", "Tartness", "Save parameters and launch MURK"),
])
def test_chosen_game_opens_its_main_menu(sandbox, args, program, name, compat, launch):
    sandbox.add_data_files("murk.wad", "ulvar.wad")
    tool = sandbox.start(*args, program=program)
    screen = tool.wait_text("Main Menu", timeout=harness.WINDOW_TIMEOUT)
    assert tool.title() == TITLE % name
    assert screen.lines[0].startswith(" " + TITLE % name)
    rows = [r for r in harness.window_rows(screen, "Main Menu") if r]
    assert rows == MENU_ENTRIES + [compat, launch, "Start a Network Game", "Join a Network Game",
                                   "Multiplayer Configuration"]
    tool.key("Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert sandbox.work_files() == ["murk.wad", "ulvar.wad"]
