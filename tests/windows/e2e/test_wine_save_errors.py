"""Saves and launches that fail say so in the Windows program: started as Explorer starts it,
in an install folder it cannot write (as C:\\Program Files is), the quit prompt's "Yes" and the
launch entry show an "Error" window naming the file and the system's reason, the tool stays,
nothing is started and "No" still leaves."""
import contextlib
import os
import shutil
import subprocess

import pytest

import harness

LAUNCH = "Save parameters and launch Ulvar"


@contextlib.contextmanager
def immutable(folder):
    """The folder takes no new entries, whoever asks (root included)."""
    chattr = shutil.which("chattr")
    if chattr is None or subprocess.run([chattr, "+i", folder]).returncode != 0:
        pytest.skip("this file system or this user cannot make a folder immutable (chattr +i)")
    try:
        yield
    finally:
        subprocess.run([chattr, "-i", folder], check=True)


def error_text(tool, heading):
    screen = tool.wait_text(heading, timeout=harness.WINDOW_TIMEOUT)
    return "\n".join(harness.window_rows(screen, "Error")), screen


@pytest.mark.parametrize("how", ["quit prompt", "launch entry"])
def test_read_only_install_folder_reports_the_files_and_starts_nothing(sandbox, how):
    # Explorer starts a program in its own folder, where both files then go.
    sandbox.work = sandbox.bin
    with immutable(sandbox.bin):
        tool = sandbox.start("-game", "ulvar")
        tool.wait_text("Main Menu", timeout=harness.WINDOW_TIMEOUT)
        if how == "quit prompt":
            tool.key("Escape")
            tool.wait_text("Save settings?")
            tool.key("Return")  # "  Yes  "
        else:
            tool.click_text(LAUNCH)
        text, screen = error_text(tool, "Failed to save the settings:")
        assert "ulvar.cfg" in text and "quince-ulvar.cfg" in text, screen
        assert "Access denied." in text, screen
        assert tool.running()
        assert sandbox.standin_runs() == []
        tool.key("Escape")
        tool.wait_gone("Failed to save the settings:")
        if how == "launch entry":
            tool.key("Escape")
        tool.wait_text("Save settings?")
        tool.click_text("  No   ")
        assert tool.wait_exit() == 0
    assert not [name for name in os.listdir(sandbox.bin) if name.endswith(".cfg")]
    assert sandbox.temp_files() == []
