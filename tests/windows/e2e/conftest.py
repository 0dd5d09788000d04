"""Fixtures of the Wine end-to-end suite: the end-to-end suite's own (tests/e2e/fixtures.py),
with sandboxes of the Windows programs and a fresh Wine prefix for the run, on the X server that
scripts/test-windows starts for it (scripts/with-xvfb)."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))

import pytest  # noqa: E402

import wine  # noqa: E402
from fixtures import *  # noqa: E402,F401,F403


@pytest.fixture(scope="session", autouse=True)
def wine_prefix():
    assert os.environ.get("DISPLAY"), "no DISPLAY: run the suite through scripts/test-windows"
    with wine.WinePrefix() as prefix:
        wine.PREFIX = prefix
        yield prefix
        wine.PREFIX = None


@pytest.fixture
def sandbox_class():
    return wine.WineSandbox
