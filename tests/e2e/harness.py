"""Runs the built tool in the X server of the test run and drives it like a user.

A Sandbox is one temporary installation: a copy of the tool with its per-game names and the
stand-in game under every game's executable name in bin/, a working directory (where the
configuration files and data files live), a directory for TEMP (the response file) and a home.
Tool is one running process: its window, keys, clicks, screenshots read back as text, and its
exit status.
"""
import io
import json
import os
import shutil
import subprocess
import time

from PIL import Image

import screen_reader

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.join(HERE, "standin-game")

GAMES = ("murk", "veyloth", "ulvar", "torvin")
GAME_EXECUTABLES = tuple("quince-" + g for g in GAMES)
CONFIG_FILES = {
    "murk": ("default.cfg", "quince-murk.cfg"),
    "veyloth": ("veyloth.cfg", "quince-veyloth.cfg"),
    "ulvar": ("ulvar.cfg", "quince-ulvar.cfg"),
    "torvin": ("torvin.cfg", "quince-torvin.cfg"),
}
RESPONSE_FILE = "porcelai.rsp"

# Waits are generous so a loaded CI machine does not fail a test; polling ends them early.
WINDOW_TIMEOUT = 20.0
TEXT_TIMEOUT = 15.0
EXIT_TIMEOUT = 15.0
POLL = 0.1
SHOT_TIMEOUT = 5.0  # a screenshot takes some 30 ms; import hangs when the window is gone
SETTLE = 0.3  # after focusing, before the first key: the server must deliver FocusIn first

# Variables the tool or SDL read that must come from the sandbox, never from the caller.
_SCRUBBED = ("MURKWADDIR", "MURKWADPATH", "TEMP", "TEXTSCREEN_FONT", "XDG_DATA_HOME",
             "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "QUINCE_STANDIN_LOG", "QUINCE_STANDIN_STATUS",
             "QUINCE_STANDIN_HOLD")


def build_dir():
    path = os.environ.get("QUINCE_E2E_BUILD")
    if not path:
        raise RuntimeError("QUINCE_E2E_BUILD is not set; run the suite through tests/e2e/run")
    return path


def artifacts_dir():
    path = os.path.join(build_dir(), "e2e-artifacts")
    os.makedirs(path, exist_ok=True)
    return path


def xdotool(*args, timeout=WINDOW_TIMEOUT):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                            timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError("xdotool %s failed: %s" % (" ".join(map(str, args)),
                                                      result.stderr.strip()))
    return result.stdout


def setxkbmap(*args):
    """Runs setxkbmap on the test run's X server; returns what it prints."""
    result = subprocess.run(["setxkbmap", *map(str, args)], capture_output=True, text=True,
                            timeout=WINDOW_TIMEOUT)
    if result.returncode != 0:
        raise RuntimeError("setxkbmap %s failed: %s" % (" ".join(map(str, args)),
                                                        result.stderr.strip()))
    return result.stdout


def keyboard_layout_settings():
    """The X server's keyboard settings as setxkbmap arguments that set them again."""
    query = {}
    for line in setxkbmap("-query").splitlines():
        if ":" in line:
            name, value = line.split(":", 1)
            query[name.strip()] = value.strip()
    args = ["-rules", query.get("rules", "evdev"), "-model", query.get("model", "pc105"),
            "-layout", query.get("layout", "us"), "-variant", query.get("variant", ""),
            "-option", ""]
    if query.get("options"):
        args += ["-option", query["options"]]
    return args


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(POLL)


class Sandbox:
    def __init__(self, root, font="normal"):
        self.root = str(root)
        self.bin = os.path.join(self.root, "bin")
        self.work = os.path.join(self.root, "work")
        self.temp = os.path.join(self.root, "tmp")
        self.home = os.path.join(self.root, "home")
        self.empty = os.path.join(self.root, "empty")
        self.standin_log = os.path.join(self.root, "standin.jsonl")
        self.font = font
        self.tools = []
        for d in (self.bin, self.work, self.temp, self.home, self.empty):
            os.makedirs(d, exist_ok=True)
        self.install_tool()
        for name in GAME_EXECUTABLES:
            self.install_game(name)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in _SCRUBBED and not k.startswith("SDL_")}
        self.env.update({
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_DIRS": self.empty,
            "TEMP": self.temp,
            "TEXTSCREEN_FONT": font,
            "QUINCE_STANDIN_LOG": self.standin_log,
        })

    # -- the installation ------------------------------------------------------------------

    def install_tool(self):
        shutil.copy2(os.path.join(build_dir(), "quince-setup"),
                     os.path.join(self.bin, "quince-setup"))
        # Installed the same way as the real thing: the per-game names lead to one program.
        for game in GAMES:
            os.symlink("quince-setup", os.path.join(self.bin, "quince-%s-setup" % game))

    def command(self, program, args):
        """The command line that starts one of the installed programs."""
        return [os.path.join(self.bin, program), *args]

    def install_game(self, name):
        path = os.path.join(self.bin, name)
        shutil.copy2(STANDIN, path)
        os.chmod(path, 0o755)

    def hold_game(self):
        """From now on the stand-in game keeps running until release_game."""
        self.env["QUINCE_STANDIN_HOLD"] = os.path.join(self.root, "release-game")

    def release_game(self):
        open(self.env["QUINCE_STANDIN_HOLD"], "w").close()

    def wait_game_started(self, count=1):
        return wait_until(lambda: len(self.standin_runs()) >= count and self.standin_runs(),
                          WINDOW_TIMEOUT, "the game to start")

    def remove_game(self, name):
        os.remove(os.path.join(self.bin, name))

    def add_data_files(self, *names):
        for name in names:
            open(os.path.join(self.work, name), "wb").close()

    def write_work_file(self, name, text):
        with open(os.path.join(self.work, name), "w") as f:
            f.write(text)

    # -- what the tool left behind ---------------------------------------------------------

    def work_path(self, name):
        return os.path.join(self.work, name)

    def read_work_file(self, name):
        with open(self.work_path(name)) as f:
            return f.read()

    def work_files(self):
        return sorted(os.listdir(self.work))

    def temp_files(self):
        return sorted(os.listdir(self.temp))

    def config_values(self, name):
        """The name/value pairs of a configuration file written by the tool."""
        values = {}
        for line in self.read_work_file(name).splitlines():
            parts = line.split(None, 1)
            if parts:
                values[parts[0]] = parts[1].strip() if len(parts) > 1 else ""
        return values

    def standin_runs(self):
        if not os.path.exists(self.standin_log):
            return []
        with open(self.standin_log) as f:
            return [json.loads(line) for line in f if line.strip()]

    # -- running the tool ------------------------------------------------------------------

    def run(self, *args, program="quince-setup", timeout=EXIT_TIMEOUT):
        """Runs the tool to its end without a window (e.g. with -nogui or -version)."""
        return subprocess.run(self.command(program, args), cwd=self.work,
                              env=self.env, capture_output=True, text=True, timeout=timeout)

    def start(self, *args, program="quince-setup"):
        tool = Tool(self, self.command(program, args))
        self.tools.append(tool)
        return tool

    def start_program(self, argv, palette=None):
        """Starts another program that opens a text screen window (the test pattern)."""
        tool = Tool(self, argv, palette)
        self.tools.append(tool)
        return tool

    def stop_all(self):
        for tool in self.tools:
            tool.kill()


class Tool:
    def __init__(self, sandbox, argv, palette=None):
        self.sandbox = sandbox
        self.palette = palette  # None: the setup tool's own colours
        self.argv = argv
        self.out_path = os.path.join(sandbox.root, "stdout-%d.txt" % time.monotonic_ns())
        self.err_path = self.out_path.replace("stdout", "stderr")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen(argv, cwd=sandbox.work, env=sandbox.env,
                                         stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        fnt = screen_reader.font(sandbox.font)
        self.size = (80 * fnt.width, 25 * fnt.height)
        self.glyph = (fnt.width, fnt.height)
        self._wid = None
        self._settled = False
        self.last_shot = None

    # -- process ---------------------------------------------------------------------------

    @property
    def pid(self):
        return self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the tool did not exit within %.0f s; screen:\n%s"
                                 % (timeout, self._screen_or_reason())) from None

    def stdout(self):
        with open(self.out_path) as f:
            return f.read()

    def stderr(self):
        with open(self.err_path) as f:
            return f.read()

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()

    # -- window ----------------------------------------------------------------------------

    def window(self):
        """The tool's window, once it is mapped at the text screen's size."""
        if self._wid is None:
            self._wid = wait_until(self._find_window, WINDOW_TIMEOUT, "the tool's window")
        return self._wid

    def _find_window(self):
        if not self.running():
            raise AssertionError("the tool exited with status %s before showing a window;"
                                 " stderr:\n%s" % (self.proc.returncode, self.stderr()))
        try:
            ids = xdotool("search", "--onlyvisible", "--pid", self.pid, timeout=5).split()
        except RuntimeError:
            return None  # nothing found yet
        for wid in ids:
            geometry = xdotool("getwindowgeometry", "--shell", wid, timeout=5)
            fields = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            if (int(fields.get("WIDTH", 0)), int(fields.get("HEIGHT", 0))) == self.size:
                return wid
        return None

    def window_shown(self):
        """Whether the process has any window mapped now."""
        try:
            return bool(xdotool("search", "--onlyvisible", "--pid", self.pid, timeout=5).split())
        except RuntimeError:
            return False

    def title(self):
        return xdotool("getwindowname", self.window()).rstrip("\n")

    def wait_title(self, expected, timeout=TEXT_TIMEOUT):
        wait_until(lambda: self.title() == expected, timeout, "the title %r (now %r)"
                   % (expected, self.title()))

    def focus(self):
        # The settling wait is only needed when the focus moves: while the window has kept it
        # since the last wait, the program has long seen its FocusIn.
        if self._settled and self._has_focus():
            return
        xdotool("windowfocus", "--sync", self.window())
        time.sleep(SETTLE)
        self._settled = True

    def _has_focus(self):
        try:
            return xdotool("getwindowfocus", timeout=5).strip() == str(self.window())
        except RuntimeError:
            return False

    # -- input -----------------------------------------------------------------------------

    def key(self, *keys):
        """Presses keys by X key name ("Escape", "Return", "Down", "F2"), one after another."""
        self.focus()
        xdotool("key", "--delay", "80", *keys)

    def type(self, text):
        self.focus()
        xdotool("type", "--delay", "80", text)

    def click(self, column, row, button=1):
        """Clicks the centre of the cell at (column, row)."""
        self.focus()
        self.point(column, row)
        xdotool("click", button)

    def point(self, column, row):
        """Moves the pointer to the centre of the cell at (column, row) and waits until it is
        there; a widget under the pointer may be drawn hovered."""
        w, h = self.glyph
        x, y = column * w + w // 2, row * h + h // 2
        # Not "--sync": relative to a window it can wait long after the pointer has arrived.
        xdotool("mousemove", "--window", self.window(), x, y)
        wait_until(lambda: self._pointer_in_window() == (x, y), WINDOW_TIMEOUT,
                   "the pointer at (%d, %d) of the window" % (x, y))

    def _pointer_in_window(self):
        geometry = xdotool("getwindowgeometry", "--shell", self.window())
        window = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        location = xdotool("getmouselocation", "--shell")
        pointer = dict(line.split("=", 1) for line in location.split() if "=" in line)
        return (int(pointer["X"]) - int(window["X"]), int(pointer["Y"]) - int(window["Y"]))

    def click_text(self, text, timeout=TEXT_TIMEOUT):
        """Clicks the middle of text where it shows on screen."""
        screen = self.wait_text(text, timeout)
        column, row = screen.find(text)
        self.click(column + len(text) // 2, row)

    # -- screen ----------------------------------------------------------------------------

    def screenshot(self):
        try:
            png = subprocess.run(["import", "-window", str(self.window()), "png:-"],
                                 capture_output=True, timeout=SHOT_TIMEOUT)
        except subprocess.TimeoutExpired as error:
            # import waits on and on for a window that has gone; say why it went.
            state = ("still running" if self.running()
                     else "exited with status %s" % self.proc.returncode)
            raise AssertionError("no screenshot of window %s within %.0f s (%s); the tool is %s;"
                                 " stderr:\n%s" % (self._wid, SHOT_TIMEOUT,
                                                   (error.stderr or b"").decode(errors="replace")
                                                   .strip(), state, self.stderr())) from None
        if png.returncode != 0:
            raise AssertionError("import failed: %s" % png.stderr.decode(errors="replace"))
        self.last_shot = Image.open(io.BytesIO(png.stdout))
        self.last_shot.load()
        return self.last_shot

    def screen(self):
        return screen_reader.decode(self.screenshot(), self.sandbox.font, self.palette)

    def wait_screen(self, predicate, what, timeout=TEXT_TIMEOUT):
        """Polls screenshots until predicate(screen) holds; returns that screen."""
        last = [None]

        def attempt():
            if not self.running():
                raise AssertionError("the tool exited with status %s while waiting for %s;"
                                     " stderr:\n%s" % (self.proc.returncode, what,
                                                       self.stderr()))
            try:
                last[0] = self.screen()
            except screen_reader.DecodeError:
                return None  # a frame caught mid-redraw, or not drawn yet
            return last[0] if predicate(last[0]) else None

        try:
            return wait_until(attempt, timeout, what)
        except AssertionError as error:
            raise AssertionError("%s; last screen:\n%s" % (error, last[0])) from None

    def wait_text(self, text, timeout=TEXT_TIMEOUT):
        return self.wait_screen(lambda s: text in s, "%r on screen" % text, timeout)

    def wait_gone(self, text, timeout=TEXT_TIMEOUT):
        return self.wait_screen(lambda s: text not in s, "%r to leave the screen" % text,
                                timeout)

    def save_shot(self, name):
        if self.last_shot is not None:
            path = os.path.join(artifacts_dir(), name + ".png")
            self.last_shot.save(path)
            return path
        return None

    def _screen_or_reason(self):
        try:
            return self.screen().text
        except Exception as error:  # the window may be gone; the reason is what matters
            return "(no screen: %s)" % error


def window_rows(screen, title):
    """The content rows of the window titled title, inside its frame, stripped: the rows
    between the separator under the title bar and the frame's next separator or bottom."""
    found = screen.find(title)
    if found is None:
        raise AssertionError("no window titled %r on screen:\n%s" % (title, screen))
    column, row = found
    line = screen.lines[row]
    left, right = line.rfind("│", 0, column), line.find("│", column)
    if left < 0 or right < 0:
        raise AssertionError("%r is not on a window's title bar:\n%s" % (title, screen))
    rows = []
    for y in range(row + 2, len(screen.lines)):
        edge = screen.lines[y][left]
        if edge != "│":
            break
        rows.append(screen.lines[y][left + 1:right].strip())
    return rows


def window_lines(screen, title):
    """Every row of the window titled title below its title bar, down to its bottom edge:
    content, separators and the action bar, each between the frame's columns."""
    found = screen.find(title)
    if found is None:
        raise AssertionError("no window titled %r on screen:\n%s" % (title, screen))
    column, row = found
    line = screen.lines[row]
    left, right = line.rfind("│", 0, column), line.find("│", column)
    lines = []
    for y in range(row + 2, len(screen.lines)):
        if screen.lines[y][left] not in "│├":
            break
        lines.append(screen.lines[y][left + 1:right])
    return lines
