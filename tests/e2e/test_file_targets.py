"""The built program on configuration and response files that are not plain files: a FIFO named
as the configuration or response file never holds the tool up, "Yes" never turns a FIFO or a
device into a regular file (a FIFO is left alone, and the tool says it could not save there),
and a file with a second name stays one file."""
import os
import stat

import pytest

import harness
import test_quit


def quit_with_yes(tool):
    tool.wait_text("Main Menu")
    test_quit.open_prompt(tool)
    tool.key("Return")  # "Yes"
    assert tool.wait_exit() == 0


def test_fifo_as_the_configuration_file_opens_the_window_and_stays_a_fifo(sandbox):
    fifo = sandbox.work_path("main.cfg")
    os.mkfifo(fifo)
    tool = sandbox.start("-game", "murk", "-config", "main.cfg")
    tool.wait_text("Main Menu")
    test_quit.open_prompt(tool)
    tool.key("Return")  # "Yes"
    # The settings did not reach the FIFO, and the tool says so; "No" then leaves.
    screen = tool.wait_text("Failed to save the settings:")
    rows = harness.window_rows(screen, "Error")
    assert "main.cfg" in rows and "Operation not supported" in rows, screen
    tool.key("Escape")
    tool.wait_gone("Failed to save the settings:")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0
    assert stat.S_ISFIFO(os.lstat(fifo).st_mode)
    assert sandbox.work_files() == ["main.cfg", "quince-murk.cfg"]
    assert sandbox.config_values("quince-murk.cfg")  # the other file is saved as usual


@pytest.mark.skipif(os.geteuid() != 0, reason="needs root to make a device node")
def test_null_device_as_the_configuration_file_stays_the_device(sandbox):
    node = sandbox.work_path("null.cfg")
    os.mknod(node, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
    tool = sandbox.start("-game", "murk", "-config", "null.cfg")
    quit_with_yes(tool)
    info = os.lstat(node)
    assert stat.S_ISCHR(info.st_mode) and info.st_rdev == os.makedev(1, 3)
    assert sandbox.work_files() == ["null.cfg", "quince-murk.cfg"]


def test_fifo_as_the_response_file_is_a_missing_file(sandbox):
    os.mkfifo(sandbox.work_path("args.rsp"))
    run = sandbox.run("@args.rsp", timeout=20)
    assert run.returncode == 1
    assert run.stdout == "\nNo such response file!"


def test_file_with_a_second_name_is_saved_under_both(sandbox):
    sandbox.write_work_file("default.cfg", "mouse_sensitivity 3\n")
    os.link(sandbox.work_path("default.cfg"), sandbox.work_path("shared.cfg"))
    tool = sandbox.start("-game", "murk")
    quit_with_yes(tool)
    first, second = os.lstat(sandbox.work_path("default.cfg")), os.lstat(
        sandbox.work_path("shared.cfg"))
    assert first.st_ino == second.st_ino and first.st_nlink == 2
    assert sandbox.config_values("default.cfg")["mouse_sensitivity"] == "3"
    assert sandbox.read_work_file("shared.cfg") == sandbox.read_work_file("default.cfg")
    assert "key_up" in sandbox.config_values("shared.cfg")  # rewritten in the tool's format
