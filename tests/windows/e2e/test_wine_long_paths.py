"""Paths past the old 260-character limit in the Windows program: installed in a folder whose
path is over 300 characters long, the tool finds the data file beside it and "Save parameters
and launch" starts the game beside it (by the folder's short names: Windows starts no program
from a path that long), or, where the system refuses even that, says so. And a response file saved with a UTF-8 byte-order mark,
as Notepad saves it, reads as its words alone."""
import os
import re

import harness
import screen_reader
import wine

LAUNCH = "Save parameters and launch Ulvar"
MARK = b"\xef\xbb\xbf"


def deep_install(sandbox, length):
    """Moves the installation into nested folders until its Windows path is longer than
    length; returns that path."""
    parts = []
    while len(wine.windows_path(os.path.join(sandbox.root, *parts, "bin"))) <= length:
        parts.append("Quince Murk %02d " % len(parts) + "x" * 40)
    os.makedirs(os.path.join(sandbox.root, *parts))
    sandbox.move_bin(os.path.join(*parts, "bin"))
    return wine.windows_path(sandbox.bin)


def test_tool_in_a_folder_past_300_characters_starts_the_game_or_says_why(sandbox):
    folder = deep_install(sandbox, 300)
    assert len(folder) > 300
    open(os.path.join(sandbox.bin, "ulvar.wad"), "wb").close()
    # Only Ulvar's data file is there, beside the tool: it is found through the tool's own path,
    # read whole, and the game is chosen without asking.
    tool = sandbox.start()
    tool.wait_text("Main Menu", timeout=harness.WINDOW_TIMEOUT)
    assert tool.title() == "Quince Ulvar Setup ver 5.7.2"
    tool.click_text(LAUNCH)
    # Windows starts no program from a path this long: the tool starts the game by the path's
    # short (8.3) form. Wine 8 refuses that too, depending on what it started before (invalid
    # name or file not found, also in a plain test program): then the tool must say so, naming
    # the whole path, and stay; never a silent exit.
    def outcome():
        if not tool.running():
            return "exited"
        try:
            return "refused" if "Failed to start the game:" in tool.screen() else None
        except screen_reader.DecodeError:
            return None  # a frame caught mid-redraw
    shown = harness.wait_until(outcome, harness.WINDOW_TIMEOUT,
                               "the game's start or the tool's error")
    if shown == "exited":
        assert tool.wait_exit() == 0
        (run,) = sandbox.standin_runs()
        program, response = re.fullmatch(r'"([^"]+)" "@([^"]+)"', run["command_line"]).groups()
        assert len(program) < 260 and program.lower().endswith(".exe"), program
        assert response == sandbox.response_path()
        assert run["response_files"] == {response: []}
    else:
        screen = tool.screen()
        # The path is broken over several rows, whose ends are stripped: compared without blanks.
        text = "".join(harness.window_rows(screen, "Error")).replace(" ", "")
        assert (folder + "\\quince-ulvar.exe").replace(" ", "") in text, screen
        assert sandbox.standin_runs() == []
        tool.key("Escape")
        tool.wait_gone("Failed to start the game:")
        tool.key("Escape")
        tool.click_text("  No   ")
        assert tool.wait_exit() == 0
    assert sandbox.work_files() == ["quince-ulvar.cfg", "ulvar.cfg"]
    assert sandbox.temp_files() == []


def test_response_file_with_a_byte_order_mark_reads_as_its_words(sandbox):
    path = os.path.join(sandbox.work, "args.rsp")
    with open(path, "wb") as f:
        f.write(MARK + b"-game ulvar\r\n-skill 3\r\n")
    tool = sandbox.start("@" + wine.windows_path(path))
    tool.wait_text("Main Menu", timeout=harness.WINDOW_TIMEOUT)
    assert tool.title() == "Quince Ulvar Setup ver 5.7.2"
    tool.click_text(LAUNCH)
    assert tool.wait_exit() == 0
    (run,) = sandbox.standin_runs()
    # The game gets the words without the mark.
    assert run["response_files"] == {sandbox.response_path(): ["-game", "ulvar", "-skill", "3"]}


def test_configuration_file_with_a_byte_order_mark_keeps_its_first_line(sandbox):
    with open(os.path.join(sandbox.work, "ulvar.cfg"), "wb") as f:
        f.write(MARK + b"screenblocks 7\r\n")
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu", timeout=harness.WINDOW_TIMEOUT)
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0
    data = sandbox.read_work_bytes("ulvar.cfg")
    assert not data.startswith(MARK)
    lines = wine.crlf_lines(data)
    values = dict(line.split(None, 1) for line in lines if line.strip())
    assert values[b"screenblocks"] == b"7"
