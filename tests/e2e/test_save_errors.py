"""Saves and launches that fail say so: with a configuration directory the tool cannot write,
the quit prompt's "Yes", the launch entry and a network start show an "Error" window that names
the file and the system's reason, the tool stays with the edits kept, nothing is started, and
"No" still leaves."""
import os
import shutil

import pytest

import harness

LAUNCH = "Save parameters and launch Ulvar"
STORED = "screenblocks                  7\n"


def read_only_work(sandbox):
    """The tool runs in a mount namespace of its own in which its working directory, where both
    files go, is mounted read-only: even root cannot write there. Needs root."""
    command = sandbox.command

    def in_namespace(program, args):
        # unshare and sh exec in place, so that the tool keeps the pid the test started. The
        # working directory is entered again: the one inherited lies under the mount.
        return [shutil.which("unshare"), "-m", "sh", "-c",
                'mount --bind -o ro "$0" "$0" && cd "$0" && exec "$@"', sandbox.work,
                *command(program, args)]
    sandbox.command = in_namespace


@pytest.fixture
def unwritable(sandbox):
    if os.geteuid() != 0 or shutil.which("unshare") is None:
        pytest.skip("a read-only mount in a namespace of its own needs root and unshare")
    sandbox.write_work_file("ulvar.cfg", STORED)
    read_only_work(sandbox)
    return sandbox


def save_error_shown(tool):
    screen = tool.wait_text("Failed to save the settings:")
    rows = harness.window_rows(screen, "Error")
    text = "\n".join(rows)
    assert "ulvar.cfg" in text and "quince-ulvar.cfg" in text, screen
    assert "Read-only file system" in text, screen
    assert tool.running()
    return screen


def leave_without_saving(tool):
    tool.key("Escape")
    tool.wait_gone("Failed to save the settings:")
    tool.key("Escape")
    tool.wait_text("Save settings?")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0


def test_yes_on_a_read_only_directory_reports_the_files_and_stays(unwritable):
    sandbox = unwritable
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.key("Escape")
    tool.wait_text("Save settings?")
    tool.key("Return")  # "  Yes  "
    save_error_shown(tool)
    # Closing the error leaves the prompt; "No" still leaves without saving.
    tool.key("Escape")
    tool.wait_gone("Failed to save the settings:")
    tool.wait_text("Save settings?")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert sandbox.work_files() == ["ulvar.cfg"]
    assert sandbox.read_work_file("ulvar.cfg") == STORED


@pytest.mark.parametrize("how", ["launch entry", "network start"])
def test_launch_on_a_read_only_directory_starts_nothing(unwritable, how):
    sandbox = unwritable
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    if how == "launch entry":
        tool.click_text(LAUNCH)
    else:
        tool.click_text("Start a Network Game")
        tool.wait_text("Start multiplayer game")
        tool.key("F10")
    save_error_shown(tool)
    assert sandbox.standin_runs() == []
    assert sandbox.temp_files() == []  # the response file went with the launch
    if how == "network start":
        tool.key("Escape")
        tool.wait_gone("Failed to save the settings:")
        tool.key("Escape")
    else:
        tool.key("Escape")
        tool.wait_gone("Failed to save the settings:")
    tool.wait_text("Main Menu")
    tool.key("Escape")
    tool.wait_text("Save settings?")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert sandbox.read_work_file("ulvar.cfg") == STORED
    assert sandbox.standin_runs() == []
