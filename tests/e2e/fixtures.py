"""Fixtures of the end-to-end suites (the Linux one here, the Wine one in tests/windows/e2e):
sandboxes per test, their programs stopped afterwards and their last screenshots kept under the
build directory when a test fails. A suite's conftest imports them all and may give
sandbox_class a sandbox of its own."""
import os
import re
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, "report_" + report.when, report)


@pytest.fixture
def sandbox_class():
    return harness.Sandbox


@pytest.fixture
def make_sandbox(tmp_path, request, sandbox_class):
    boxes = []

    def make(font="normal"):
        box = sandbox_class(tmp_path / ("box%d-%s" % (len(boxes), font)), font)
        boxes.append(box)
        return box

    yield make
    report = getattr(request.node, "report_call", None)
    failed = report is not None and report.failed
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", request.node.name)
    for b, box in enumerate(boxes):
        for t, tool in enumerate(box.tools):
            if failed:
                if tool.running():
                    try:
                        tool.screenshot()
                    except Exception:  # the window may be gone; the test's own report stands
                        pass
                tool.save_shot("failed-%s-%d-%d" % (name, b, t))
        box.stop_all()


@pytest.fixture
def sandbox(make_sandbox):
    return make_sandbox("normal")


@pytest.fixture
def keyboard_layout():
    """Sets the X server's keyboard layout (keyboard_layout("fr")) for one test and gives the
    previous settings back afterwards, so that no later test types under it."""
    before = harness.keyboard_layout_settings()
    yield lambda layout: harness.setxkbmap(layout)
    harness.setxkbmap(*before)


@pytest.fixture
def screen_of(monkeypatch):
    """Starts an X server with a screen of the given size and points DISPLAY at it for the
    rest of the test (sandboxes made afterwards take it over)."""
    servers = []

    def start(size):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24", "-noreset",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        servers.append(server)
        os.close(write_end)
        with os.fdopen(read_end) as reported:
            display = reported.readline().strip()
        if not display:
            raise AssertionError("Xvfb did not start with a %s screen" % size)
        monkeypatch.setenv("DISPLAY", ":" + display)

    yield start
    for server in servers:
        server.terminate()
        server.wait(timeout=harness.WINDOW_TIMEOUT)
