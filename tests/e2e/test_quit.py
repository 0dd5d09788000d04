"""Leaving the tool through the quit prompt, and the main menu's key sequence that loads the
alternate defaults: what reaches the configuration files, and what does not."""
import harness

SEQUENCE = ["Up", "Up", "Down", "Down", "Left", "Right", "Left", "Right", "b", "a", "Return"]
SMILE = "\u263a"  # code page 437 character 1, as the message box shows it

# (file, key) -> value after the sequence, for Murk; each differs from the default.
ALTERNATE = {
    ("default.cfg", "key_up"): "17",           # w
    ("default.cfg", "key_down"): "31",         # s
    ("default.cfg", "key_strafeleft"): "30",   # a
    ("default.cfg", "key_straferight"): "32",  # d
    ("default.cfg", "key_lookup"): "73",       # PGUP
    ("quince-murk.cfg", "vanilla_keyboard_mapping"): "0",
    ("quince-murk.cfg", "snd_dmxoption"): '"-opl3 -reverse"',
}


def open_prompt(tool):
    tool.key("Escape")
    screen = tool.wait_text("Save settings?")
    assert harness.window_rows(screen, "Exiting setup.")  # the prompt's frame is on screen
    assert "  Yes  " in screen and "  No   " in screen
    return screen


def saved_values(sandbox):
    return {(name, key): value
            for name in ("default.cfg", "quince-murk.cfg")
            for key, value in sandbox.config_values(name).items()}


def test_yes_writes_both_files_keeping_stored_values(sandbox):
    sandbox.write_work_file("ulvar.cfg", "screenblocks                  7\n")
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    open_prompt(tool)
    tool.key("Return")  # "Yes" is the prompt's first button
    assert tool.wait_exit() == 0
    assert sandbox.work_files() == ["quince-ulvar.cfg", "ulvar.cfg"]
    main = sandbox.config_values("ulvar.cfg")
    assert main["screenblocks"] == "7"
    assert "messageson" in main and "show_messages" not in main
    assert sandbox.config_values("quince-ulvar.cfg")  # the extra file is written, not empty
    assert "saving config in ulvar.cfg" in tool.stdout()


def test_no_writes_nothing(sandbox):
    stored = "screenblocks                  7\nbogus_line\n"
    sandbox.write_work_file("ulvar.cfg", stored)
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    open_prompt(tool)
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert sandbox.work_files() == ["ulvar.cfg"]
    assert sandbox.read_work_file("ulvar.cfg") == stored


def test_escape_in_the_prompt_returns_to_the_menu(sandbox):
    tool = sandbox.start("-game", "ulvar")
    before = harness.window_rows(tool.wait_text("Main Menu"), "Main Menu")
    open_prompt(tool)
    tool.key("Escape")
    screen = tool.wait_gone("Save settings?")
    assert harness.window_rows(screen, "Main Menu") == before
    open_prompt(tool)
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert sandbox.work_files() == []


def test_key_sequence_loads_the_alternate_defaults(sandbox):
    tool = sandbox.start("-game", "murk")
    tool.wait_text("Main Menu")
    for _ in range(2):  # typed again, it shows its box again
        tool.key(*SEQUENCE)
        screen = tool.wait_text(SMILE)
        column, row = screen.find(SMILE)
        line = screen.lines[row]
        # The untitled box holds its text alone: four blanks either side of the face.
        assert line[line.rfind("│", 0, column) + 1:line.find("│", column)] == (
            " " * 5 + SMILE + " " * 5)
        assert screen.find("ESC=Close")[1] == row + 2
        tool.key("Escape")
        tool.wait_gone(SMILE)
    open_prompt(tool)
    tool.key("Return")
    assert tool.wait_exit() == 0
    values = saved_values(sandbox)
    assert {k: values.get(k) for k in ALTERNATE} == ALTERNATE


def test_key_sequence_broken_by_another_key_does_nothing(sandbox):
    tool = sandbox.start("-game", "murk")
    before = harness.window_rows(tool.wait_text("Main Menu"), "Main Menu")
    tool.key(*SEQUENCE[:6], "x", *SEQUENCE[6:])
    # The final Enter does its usual work: it opens the selected entry over the menu.
    # The window it opens may hide the menu's title altogether.
    screen = tool.wait_screen(
        lambda s: s.find("Main Menu") is None or harness.window_rows(s, "Main Menu") != before,
        "a window opened over the main menu")
    assert SMILE not in screen
    tool.key("Escape")
    tool.wait_screen(lambda s: harness.window_rows(s, "Main Menu") == before,
                     "the main menu uncovered")
    open_prompt(tool)
    tool.key("Return")
    assert tool.wait_exit() == 0
    values = saved_values(sandbox)
    assert [k for k in ALTERNATE if values.get(k) == ALTERNATE[k]] == []
