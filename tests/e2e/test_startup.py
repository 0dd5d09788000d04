"""Start-up as users meet it: the game chosen by option or by program name, a wrong choice,
and the "Select game" window offering only the games whose data files are there."""
import os

import pytest

import harness
import screen_reader

TITLE = "Quince %s Setup ver 5.7.2"
MENU_ENTRIES = ["Configure Display", "Configure Sound", "Configure Keyboard", "Configure Mouse",
                "Configure Gamepad/Joystick"]


def quit_without_saving(tool):
    tool.key("Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0


@pytest.mark.parametrize("args, program, name, compat, launch", [
    (["-game", "ulvar"], "quince-setup", "Ulvar", "Compatibility",
     "Save parameters and launch Ulvar"),
    ([], "quince-murk-setup", "Murk", "Tartness", "Save parameters and launch MURK"),
    ([], "quince-torvin-setup", "Torvin", "Compatibility", "Save parameters and launch TORVIN!"),
])
def test_chosen_game_opens_its_main_menu(sandbox, args, program, name, compat, launch):
    # Data files of other games must not matter once the game is chosen.
    sandbox.add_data_files("murk.wad", "veyloth.wad", "ulvar.wad", "torvin1.wad")
    tool = sandbox.start(*args, program=program)
    screen = tool.wait_text("Main Menu")
    assert tool.title() == TITLE % name
    assert screen.lines[0].startswith(" " + TITLE % name)
    rows = [r for r in harness.window_rows(screen, "Main Menu") if r]
    assert rows == MENU_ENTRIES + [compat, launch, "Start a Network Game", "Join a Network Game",
                                   "Multiplayer Configuration"]
    assert "Select game" not in screen
    if program == "quince-setup":
        tool.save_shot("main-menu-ulvar")
    quit_without_saving(tool)


def test_window_shows_the_tools_own_colours(sandbox):
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    colours = set(tool.last_shot.convert("RGB").getdata())
    assert colours <= set(screen_reader.setup_palette())
    # The main menu shows all four replaced entries, and none of the colours they replace.
    assert set(screen_reader.SETUP_OVERRIDES.values()) <= colours
    assert not {screen_reader.DEFAULT_PALETTE[i] for i in screen_reader.SETUP_OVERRIDES} & colours
    quit_without_saving(tool)


def test_capitalised_game_name_is_fatal(sandbox):
    result = sandbox.run("-game", "Ulvar", "-nogui")
    assert result.returncode == 255  # exit status -1
    assert result.stderr == "Invalid parameter - 'Ulvar'\n\n"
    assert result.stdout == ""
    assert sandbox.work_files() == []


def select_game_buttons(screen):
    return [r for r in harness.window_rows(screen, "Select game")
            if r and r != "Select a game to configure:"]


@pytest.mark.parametrize("files, where, offered", [
    (["murk.wad", "ulvar.wad"], "work", ["Murk", "Ulvar"]),
    (["torvin1.wad", "veyloth1.wad"], "MURKWADDIR", ["Veyloth", "Torvin"]),
])
def test_select_game_offers_games_with_data_files(sandbox, files, where, offered):
    if where == "MURKWADDIR":
        wads = os.path.join(sandbox.root, "wads")
        os.makedirs(wads)
        for name in files:
            open(os.path.join(wads, name), "wb").close()
        sandbox.env["MURKWADDIR"] = wads
    else:
        sandbox.add_data_files(*files)
    tool = sandbox.start()
    screen = tool.wait_text("Select game")
    assert "Select a game to configure:" in screen
    assert select_game_buttons(screen) == offered
    assert "Main Menu" not in screen
    # The first game of the table names the title until a game is picked.
    assert tool.title() == TITLE % "Murk"

    # Closing the window without choosing ends the program, writing nothing.
    tool.key("Escape")
    assert tool.wait_exit() == 0
    assert sandbox.work_files() == (sorted(files) if where == "work" else [])


def test_picking_a_game_opens_its_main_menu_over_the_window(sandbox):
    sandbox.add_data_files("murk.wad", "ulvar.wad")
    tool = sandbox.start()
    tool.wait_text("Select game")
    tool.click_text("Ulvar")
    screen = tool.wait_text("Save parameters and launch Ulvar")
    tool.wait_title(TITLE % "Ulvar")
    assert "Main Menu" in screen
    quit_without_saving(tool)
    assert sandbox.work_files() == ["murk.wad", "ulvar.wad"]


def test_one_game_with_data_files_is_chosen_without_asking(sandbox):
    sandbox.add_data_files("veyloth.wad")
    tool = sandbox.start()
    screen = tool.wait_text("Main Menu")
    assert "Save parameters and launch Veyloth" in screen
    assert "Select game" not in screen
    assert tool.title() == TITLE % "Veyloth"
    quit_without_saving(tool)


def test_program_name_in_capitals_does_not_choose_the_game(sandbox):
    os.symlink("quince-setup", os.path.join(sandbox.bin, "QUINCE-VEYLOTH-SETUP"))
    sandbox.add_data_files("murk.wad", "ulvar.wad")
    tool = sandbox.start(program="QUINCE-VEYLOTH-SETUP")
    screen = tool.wait_text("Select game")
    assert select_game_buttons(screen) == ["Murk", "Ulvar"]
    tool.key("Escape")
    assert tool.wait_exit() == 0
