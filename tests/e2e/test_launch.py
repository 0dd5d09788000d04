"""Save and launch: both files are saved, the stand-in game beside the tool gets "@" and the
response file holding the tool's own arguments, and the response file is gone afterwards,
whether the game ran, could not be started (which an "Error" window then reports), or a stale
entry stood in its place."""
import os

import pytest

import harness

LAUNCH = "Save parameters and launch Ulvar"
ARGS = ["-game", "ulvar", "-skill", "3", "-file", "my map.wad", "e1m1"]
# One line per argument; the one holding a blank comes back quoted.
RESPONSE = '-game\nulvar\n-skill\n3\n-file\n"my map.wad"\ne1m1\n'
CONFIGS = ["quince-ulvar.cfg", "ulvar.cfg"]


def response_path(sandbox):
    return os.path.join(sandbox.temp, harness.RESPONSE_FILE)


def launch(sandbox, by_mouse=True):
    tool = sandbox.start(*ARGS)
    tool.wait_text("Main Menu")
    if by_mouse:
        tool.click_text(LAUNCH)
    else:
        tool.key(*["Down"] * 6, "Return")
    return tool


@pytest.mark.parametrize("by_mouse, game_status", [(True, 0), (False, 3)])
def test_save_and_launch_runs_the_game_with_the_response_file(sandbox, by_mouse, game_status):
    sandbox.env["QUINCE_STANDIN_STATUS"] = str(game_status)
    sandbox.hold_game()
    tool = launch(sandbox, by_mouse)
    (run,) = sandbox.wait_game_started()
    # The tool waits for the game with its screen shut down; it goes once the game runs.
    harness.wait_until(lambda: not tool.window_shown(), harness.WINDOW_TIMEOUT,
                       "the tool's window to close while the game runs")
    assert tool.running()
    sandbox.release_game()
    assert tool.wait_exit() == 0  # whatever the game returned
    assert len(sandbox.standin_runs()) == 1
    assert run["program"] == "quince-ulvar"
    assert run["args"] == ["@" + response_path(sandbox)]
    assert run["response_files"] == {response_path(sandbox): {"exists": True,
                                                               "content": RESPONSE}}
    assert run["temp_files"] == {harness.RESPONSE_FILE: RESPONSE}
    # Both files were saved before the game started, in the tool's working directory.
    assert run["cwd"] == sandbox.work
    assert run["cwd_files"] == CONFIGS
    assert sandbox.work_files() == CONFIGS
    assert sandbox.temp_files() == []


@pytest.mark.parametrize("how, reason", [("missing", "No such file or directory"),
                                         ("not executable", "Permission denied")])
def test_game_that_cannot_start_is_reported_and_the_response_file_removed(sandbox, how, reason):
    game = os.path.join(sandbox.bin, "quince-ulvar")
    if how == "missing":
        sandbox.remove_game("quince-ulvar")
    else:
        os.chmod(game, 0o644)
    tool = launch(sandbox)
    screen = tool.wait_text("Failed to start the game:")
    text = "\n".join(harness.window_rows(screen, "Error"))
    assert game in text.replace("\n", ""), screen
    assert reason in text, screen
    assert sandbox.standin_runs() == []
    assert sandbox.temp_files() == []
    # Saved before the launch, as always; the tool is still there, and left as usual.
    assert sandbox.work_files() == CONFIGS
    tool.key("Escape")
    tool.wait_gone("Failed to start the game:")
    tool.key("Escape")
    tool.wait_text("Save settings?")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0


def test_stale_link_in_the_temporary_directory_does_not_redirect_the_write(sandbox):
    victim = os.path.join(sandbox.root, "victim.txt")
    with open(victim, "w") as f:
        f.write("keep me\n")
    os.symlink(victim, response_path(sandbox))
    tool = launch(sandbox)
    assert tool.wait_exit() == 0
    with open(victim) as f:
        assert f.read() == "keep me\n"
    (run,) = sandbox.standin_runs()
    assert run["response_files"][response_path(sandbox)]["content"] == RESPONSE
    assert sandbox.temp_files() == []


def test_response_file_that_cannot_be_created_is_fatal_after_saving(sandbox):
    sandbox.env["TEMP"] = os.path.join(sandbox.root, "no such directory")
    tool = launch(sandbox)
    assert tool.wait_exit() == 255  # exit status -1
    assert tool.stderr() == "Error opening response file\n"
    assert sandbox.standin_runs() == []
    assert sandbox.work_files() == CONFIGS
