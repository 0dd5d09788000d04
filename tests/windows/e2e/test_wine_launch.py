"""Save and launch in the Windows program: both files are saved, the stand-in game beside the
tool is started with "@" and the response file in TEMP holding the tool's own arguments, and
the response file is gone afterwards. A game missing from beside the tool is reported in an
"Error" window, and the tool stays."""
import harness
import wine

LAUNCH = "Save parameters and launch Ulvar"
ARGS = ["-game", "ulvar", "-skill", "3", "-file", "my map.wad", "e1m1"]
# One line per argument; the one holding a blank comes back quoted.
RESPONSE = ["-game", "ulvar", "-skill", "3", "-file", '"my map.wad"', "e1m1"]
CONFIGS = ["quince-ulvar.cfg", "ulvar.cfg"]


def test_save_and_launch_runs_the_game_beside_the_tool_with_the_response_file(sandbox):
    sandbox.env["QUINCE_STANDIN_STATUS"] = "3"
    tool = sandbox.start(*ARGS)
    tool.wait_text("Main Menu")
    tool.click_text(LAUNCH)
    assert tool.wait_exit() == 0  # whatever the game returned
    (run,) = sandbox.standin_runs()
    response = sandbox.response_path()
    assert run["program"] == "quince-ulvar"
    assert run["args"] == ["@" + response]
    assert run["response_files"] == {response: RESPONSE}
    assert run["status"] == 3
    # Both files were saved before the game started, in the tool's working directory.
    assert run["cwd"] == wine.windows_path(sandbox.work)
    assert sandbox.work_files() == CONFIGS
    assert run["command_line"] == '"%s\\quince-ulvar.exe" "@%s"' % (
        wine.windows_path(sandbox.bin), response)
    assert sandbox.temp_files() == []


def test_game_that_is_missing_is_reported_and_leaves_no_response_file(sandbox):
    sandbox.remove_game("quince-ulvar")
    tool = sandbox.start(*ARGS)
    tool.wait_text("Main Menu")
    tool.click_text(LAUNCH)
    screen = tool.wait_text("Failed to start the game:")
    text = "\n".join(harness.window_rows(screen, "Error"))
    game = wine.windows_path(sandbox.bin) + "\\quince-ulvar.exe"
    assert game in text.replace("\n", ""), screen
    assert "File not found." in text, screen
    assert tool.running()
    assert sandbox.standin_runs() == []
    assert sandbox.work_files() == CONFIGS
    assert sandbox.temp_files() == []
    tool.key("Escape")
    tool.wait_gone("Failed to start the game:")
    tool.key("Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
