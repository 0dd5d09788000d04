"""A fatal error in the Windows program: its message is written to standard error and shown in
a message box titled with the tool's version, which the program waits on until it is
dismissed, then exits with status -1. With -nogui there is no box."""
import harness
import wine

BOX_TITLE = "Quince Murk 5.7.2"
MESSAGE = "Invalid parameter - 'Ulvar'"


def message_box(tool):
    if not tool.running():
        raise AssertionError("the tool exited with status %s before showing its message box;"
                             " stderr:\n%s" % (tool.proc.returncode, tool.stderr()))
    try:
        found = harness.xdotool("search", "--onlyvisible", "--pid", tool.pid, "--name",
                                "^%s$" % BOX_TITLE, timeout=5).split()
    except RuntimeError:
        return None
    return found[0] if found else None


def test_fatal_error_is_shown_in_a_message_box_until_dismissed(sandbox):
    tool = sandbox.start("-game", "Ulvar")
    box = harness.wait_until(lambda: message_box(tool), harness.WINDOW_TIMEOUT,
                             "the message box")
    controls = wine.PREFIX.window_texts(BOX_TITLE)
    assert ("Static", MESSAGE) in controls
    assert ("Button", "OK") in controls
    assert tool.running()
    harness.xdotool("windowfocus", "--sync", box)
    harness.time.sleep(harness.SETTLE)
    harness.xdotool("key", "Return")
    assert tool.wait_exit() == 255  # exit status -1
    with open(tool.err_path, "rb") as f:
        assert f.read() == (MESSAGE + "\r\n\r\n").encode()
    assert sandbox.work_files() == []


def test_fatal_error_with_nogui_shows_no_box(sandbox):
    result = sandbox.run("-game", "Ulvar", "-nogui")
    assert result.returncode == 255
    assert result.stderr == MESSAGE + "\n\n"  # CR LF, read back in text mode
    assert wine.PREFIX.window_texts(BOX_TITLE) == []
