"""Runs the Windows programs under Wine for the end-to-end tests, with the end-to-end suite's
harness (tests/e2e/harness.py): the same sandboxes, real X input and screen reader.

A WinePrefix is one fresh Wine prefix with nothing installed, on the X server of the test run;
the programs come from the Windows package, unpacked into it as a user would. A WineSandbox is
a harness sandbox whose bin/ holds that package's files and the Windows stand-in game under
every game's executable name.
"""
import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import zipfile

import harness

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
BOOT_TIMEOUT = 180.0
REG_TIMEOUT = 60.0

# Where Wine keeps the screen's resolution: the user's setting, and the one of the current
# hardware profile that the display driver reads.
DPI_KEYS = (r"HKCU\Control Panel\Desktop", r"HKCC\Software\Fonts")


def windows_path(path):
    """A host path as the Windows programs see it: Wine shows the host's root as drive Z."""
    return "Z:" + os.path.abspath(str(path)).replace("/", "\\")


def _given_path(variable):
    path = os.environ.get(variable)
    if not path:
        raise RuntimeError("%s is not set; run the suite through scripts/test-windows" % variable)
    return path


def build_dir():
    """The whole Windows build, whose test programs the suite uses."""
    return _given_path("QUINCE_WINE_BUILD")


def package_path():
    """The Windows package (ZIP) whose programs are tested."""
    return _given_path("QUINCE_WINE_ZIP")


def standin_game():
    """The stand-in game built for Windows (tests/standin), under the Murk game's name."""
    return os.path.join(build_dir(), "tests", "windows", "launch dir", "quince-murk.exe")


def window_text_program():
    return os.path.join(build_dir(), "tests", "windows", "quince-window-text.exe")


class WinePrefix:
    """A fresh prefix with its own server kept up for the whole run; the package unpacked into
    its drive C. Use as a context manager: WINEPREFIX names it inside."""

    def __init__(self):
        self.path = None
        self.installed = None
        self._saved = {}

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="quince-wine-e2e.")
        for name, value in (("WINEPREFIX", self.path), ("WINEDEBUG", "-all"),
                            ("WINEDLLOVERRIDES", "mscoree,mshtml="), ("LC_ALL", "C.UTF-8")):
            self._saved[name] = os.environ.get(name)
            os.environ[name] = value
        subprocess.run([WINESERVER, "-p"], check=True, timeout=REG_TIMEOUT)
        # Without the 32-bit half of Wine, wineboot fails on the 32-bit helpers; the 64-bit
        # prefix it leaves is complete.
        subprocess.run([WINE, "wineboot", "--init"], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=BOOT_TIMEOUT)
        if not os.path.isdir(os.path.join(self.path, "drive_c", "windows", "system32")):
            raise RuntimeError("Wine could not create its prefix in %s" % self.path)
        self.installed = self.unpack(os.path.join(self.path, "drive_c", "Program Files"))
        return self

    def unpack(self, into):
        """Unpacks the Windows package; returns its folder."""
        with zipfile.ZipFile(package_path()) as archive:
            tops = {name.split("/", 1)[0] for name in archive.namelist()}
            if len(tops) != 1:
                raise AssertionError("the package has %d top folders: %s" % (len(tops), tops))
            archive.extractall(into)
        return os.path.join(into, tops.pop())

    def __exit__(self, *exc):
        subprocess.run([WINESERVER, "-k"], timeout=REG_TIMEOUT, check=False)
        shutil.rmtree(self.path, ignore_errors=True)
        for name, value in self._saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        return False

    def run(self, *argv, **kwargs):
        """Runs a Windows program of the prefix to its end (stdout and stderr captured)."""
        kwargs.setdefault("timeout", REG_TIMEOUT)
        return subprocess.run([WINE, *argv], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, **kwargs)

    def reg(self, *args):
        # A run that fails without a word never reached reg: Wine did not start it (seen now and
        # then in a busy prefix). reg itself always says why it failed.
        for _ in range(3):
            result = self.run("reg", *args)
            if result.returncode == 0 or result.stdout.strip() or result.stderr.strip():
                break
        if result.returncode != 0:
            raise RuntimeError("reg %s failed (status %d): %s"
                               % (" ".join(args), result.returncode, result.stderr.strip()))

    def set_user_environment(self, name, value):
        # Wine makes TEMP and TMP from the user's registry environment, never from the host's.
        self.reg("add", r"HKCU\Environment", "/v", name, "/t", "REG_SZ", "/d", value, "/f")

    def set_dpi(self, dpi):
        for key in DPI_KEYS:
            self.reg("add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")

    def query(self, key, name):
        """A registry value's data as reg shows it, or None when it is missing."""
        result = self.run("reg", "query", key, "/v", name)
        match = re.search(r"^\s+%s\s+REG_\w+\s+(.*?)\r?$" % re.escape(name), result.stdout,
                          re.M)
        return match.group(1) if result.returncode == 0 and match else None

    @contextlib.contextmanager
    def user_folder(self, name, path):
        """Moves one of the user's shell folders ("AppData", ...) to path while inside."""
        key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
        previous = self.query(key, name)
        self.reg("add", key, "/v", name, "/t", "REG_EXPAND_SZ", "/d", path, "/f")
        try:
            yield
        finally:
            if previous is None:
                self.reg("delete", key, "/v", name, "/f")
            else:
                self.reg("add", key, "/v", name, "/t", "REG_EXPAND_SZ", "/d", previous, "/f")

    def window_texts(self, title):
        """The controls of the top-level windows titled title, as (class, text) pairs."""
        result = self.run(window_text_program(), title)
        if result.returncode != 0:
            return []
        return [tuple(line.split("\t", 1)) for line in result.stdout.splitlines() if "\t" in line]


# The Wine prefix of the test run; conftest.py sets it for the session.
PREFIX = None


def parse_standin_log(text):
    """The Windows stand-in game's log (tests/standin/standin_game.cpp) as a record like the
    Linux stand-in's: its arguments, working directory, and each response file's lines."""
    record = {"args": [], "cwd": None, "response_files": {}, "configs": {}, "status": None}
    current = None
    for line in text.splitlines():
        tag, _, value = line.partition(" ")
        if tag == "argv":
            record["args"].append(value)
        elif tag == "cwd":
            record["cwd"] = value
        elif tag == "response":
            current = record["response_files"].setdefault(value, [])
        elif tag == "line":
            current.append(value)
        elif tag == "config":
            current = record["configs"].setdefault(value, [])
        elif tag == "data":
            current.append(value)
        elif tag == "missing":
            record["response_files"].setdefault(value, None)
        elif tag == "status":
            record["status"] = int(value)
    return record


class WineSandbox(harness.Sandbox):
    def __init__(self, root, font="normal"):
        super().__init__(root, font)
        self.env["QUINCE_STANDIN_LOG"] = windows_path(self.standin_log)
        self.command_lines = os.path.join(self.root, "command-lines.txt")
        self.env["QUINCE_STANDIN_COMMAND_LINE"] = windows_path(self.command_lines)
        self.set_temp(self.temp)

    def set_temp(self, path):
        PREFIX.set_user_environment("TEMP", windows_path(path))

    def install_tool(self):
        for name in os.listdir(PREFIX.installed):
            source = os.path.join(PREFIX.installed, name)
            if os.path.isfile(source):
                shutil.copy2(source, os.path.join(self.bin, name))

    def ignore_utf8_code_page(self):
        """Makes the installed programs run as on Windows releases before the UTF-8 code page
        of manifests (Windows 10 1903): the system's ANSI code page stays a legacy one. The
        manifest's element becomes an XML comment of the same length, so the image keeps its
        layout and the manifest stays valid."""
        element = re.compile(rb"<activeCodePage\b[^>]*>UTF-8</activeCodePage>")
        for name in os.listdir(self.bin):
            if not (name.startswith("quince-") and name.endswith("-setup.exe")):
                continue
            path = os.path.join(self.bin, name)
            with open(path, "rb") as f:
                image = f.read()
            found = element.search(image)
            if found is None:
                raise AssertionError("%s declares no UTF-8 code page" % name)
            comment = b"<!--" + b" " * (len(found.group()) - 7) + b"-->"
            with open(path, "wb") as f:
                f.write(image[:found.start()] + comment + image[found.end():])

    def move_bin(self, name):
        """Moves the installation to a folder of that name beside the sandbox's others."""
        moved = os.path.join(self.root, name)
        os.rename(self.bin, moved)
        self.bin = moved

    def install_game(self, name):
        shutil.copy2(standin_game(), os.path.join(self.bin, name + ".exe"))

    def remove_game(self, name):
        os.remove(os.path.join(self.bin, name + ".exe"))

    def command(self, program, args):
        return [WINE, windows_path(os.path.join(self.bin, program + ".exe")), *args]

    def standin_runs(self):
        # The Windows stand-in replaces its log on each start.
        if not os.path.exists(self.standin_log):
            return []
        with open(self.standin_log, encoding="utf-8", errors="surrogateescape") as f:
            record = parse_standin_log(f.read())
        # The command line as the game got it; the program is named by its first word.
        with open(self.command_lines, encoding="utf-8") as f:
            record["command_line"] = f.read().splitlines()[-1]
        program = record["command_line"].split('"')[1]
        record["program"] = re.sub(r"\.exe$", "", program.rsplit("\\", 1)[-1])
        return [record]

    def response_path(self):
        return windows_path(self.temp) + "\\" + harness.RESPONSE_FILE

    def read_work_bytes(self, name):
        with open(self.work_path(name), "rb") as f:
            return f.read()


def crlf_lines(data):
    """The lines of a file that must end each in CR LF, without their ends; raises when a line
    ends otherwise."""
    if not data.endswith(b"\r\n"):
        raise AssertionError("the file does not end with CR LF: %r" % data[-20:])
    lines = data[:-2].split(b"\r\n")
    for number, line in enumerate(lines, 1):
        if re.search(b"[\r\n]", line):
            raise AssertionError("line %d has a bare line end: %r" % (number, line))
    return lines
