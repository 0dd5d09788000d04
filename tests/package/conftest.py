"""Fixtures of the package suite: the build it checks, an installation of it into a fresh prefix
below a staging root, and its Debian package unpacked; `usr` is either of the two, so that each
check holds for what `cmake --install` gives and for what the package gives.

scripts/test-package runs this suite with the build, prefix and unpacked package it has made
(QUINCE_PACKAGE_BUILD, QUINCE_PACKAGE_PREFIX, QUINCE_PACKAGE_UNPACKED); without them the build
directory QUINCE_PACKAGE_BUILD is installed and packaged here."""
import glob
import os
import subprocess

import pytest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAMES = ["murk", "veyloth", "ulvar", "torvin"]
PREFIX_PATH = "/opt/quince-murk"


def pytest_generate_tests(metafunc):
    if "game" in metafunc.fixturenames:
        metafunc.parametrize("game", GAMES)


@pytest.fixture(scope="session")
def build():
    path = os.environ.get("QUINCE_PACKAGE_BUILD")
    if not path or not os.path.isfile(os.path.join(path, "CMakeCache.txt")):
        pytest.fail("QUINCE_PACKAGE_BUILD names no build: run the suite through scripts/test-package")
    return path


@pytest.fixture(scope="session")
def prefix(build, tmp_path_factory):
    given = os.environ.get("QUINCE_PACKAGE_PREFIX")
    if given:
        return given
    root = tmp_path_factory.mktemp("root")
    subprocess.run(["cmake", "--install", build, "--prefix", PREFIX_PATH], check=True,
                   env=dict(os.environ, DESTDIR=str(root)), capture_output=True, timeout=300)
    return str(root) + PREFIX_PATH


@pytest.fixture(scope="session")
def unpacked(build, tmp_path_factory):
    """The root the Debian package was unpacked into (its files are below usr/)."""
    given = os.environ.get("QUINCE_PACKAGE_UNPACKED")
    if given:
        return given
    out = tmp_path_factory.mktemp("deb")
    subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB",
                    "-B", str(out)], check=True, capture_output=True, timeout=600)
    root = tmp_path_factory.mktemp("unpacked")
    subprocess.run(["dpkg", "-x", glob.glob(str(out / "*.deb"))[0], str(root)], check=True,
                   timeout=120)
    return str(root)


@pytest.fixture(params=["install", "package"])
def usr(request):
    """The installed tree below its prefix: of `cmake --install`, or of the Debian package."""
    if request.param == "install":
        return request.getfixturevalue("prefix")
    return os.path.join(request.getfixturevalue("unpacked"), "usr")
