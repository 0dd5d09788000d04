"""Fixtures of the package suite: the build it checks, an installation of it into a fresh prefix
below a staging root, its Debian package and that package unpacked; `usr` is either tree, so that
a check holds for what `cmake --install` gives and for what the package gives, and `game` runs a
check once for each game of the family.

scripts/test-package builds the program and runs this suite with QUINCE_PACKAGE_BUILD naming the
build directory, on an X server of scripts/with-xvfb (for the windows' class)."""
import glob
import os
import re
import subprocess

import pytest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAMES = ["murk", "veyloth", "ulvar", "torvin"]
# Where the installation check installs to, below its staging root: any prefix but /usr.
PREFIX_PATH = "/opt/quince-murk"


def project_version():
    with open(os.path.join(REPO, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\([A-Za-z]* VERSION ([0-9.]+)", f.read()).group(1)


VERSION = project_version()


def pytest_generate_tests(metafunc):
    if "game" in metafunc.fixturenames:
        metafunc.parametrize("game", GAMES)


def run(*argv, **kwargs):
    kwargs.setdefault("timeout", 600)
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


@pytest.fixture(scope="session")
def build():
    path = os.environ.get("QUINCE_PACKAGE_BUILD")
    if not path or not os.path.isfile(os.path.join(path, "CMakeCache.txt")):
        pytest.fail("QUINCE_PACKAGE_BUILD names no build: run the suite through scripts/test-package")
    return path


@pytest.fixture(scope="session")
def prefix(build, tmp_path_factory):
    """The installation's prefix, below its staging root."""
    root = tmp_path_factory.mktemp("root")
    result = run("cmake", "--install", build, "--prefix", PREFIX_PATH,
                 env=dict(os.environ, DESTDIR=str(root)))
    assert result.returncode == 0, result.stdout + result.stderr
    return str(root) + PREFIX_PATH


@pytest.fixture(scope="session")
def deb(build, tmp_path_factory):
    out = tmp_path_factory.mktemp("deb")
    result = run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB",
                 "-B", str(out))
    assert result.returncode == 0, result.stdout + result.stderr
    debs = glob.glob(str(out / "*.deb"))
    assert len(debs) == 1, debs
    return debs[0]


@pytest.fixture(scope="session")
def unpacked(deb, tmp_path_factory):
    """The root the Debian package was unpacked into (its files are below usr/)."""
    root = tmp_path_factory.mktemp("unpacked")
    result = run("dpkg", "-x", deb, str(root))
    assert result.returncode == 0, result.stderr
    return str(root)


@pytest.fixture(scope="session")
def package_usr(unpacked):
    return os.path.join(unpacked, "usr")


@pytest.fixture(params=["install", "package"])
def usr(request):
    """The installed tree below its prefix: of `cmake --install`, or of the Debian package."""
    if request.param == "install":
        return request.getfixturevalue("prefix")
    return request.getfixturevalue("package_usr")


@pytest.fixture
def man_suffix(usr):
    """What the manual pages end in: the package compresses them."""
    return ".gz" if os.path.exists(os.path.join(usr, "share/man/man6/quince-setup.6.gz")) else ""


@pytest.fixture
def home(tmp_path):
    """An empty home directory for a program run."""
    path = tmp_path / "home"
    path.mkdir()
    return str(path)


def program_env(home):
    """The environment of an installed program run: an empty home, no build-tree libraries."""
    env = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "SDL_VIDEODRIVER")}
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_DATA_DIRS=home)
    return env
