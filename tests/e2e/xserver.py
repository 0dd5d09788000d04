"""An X server of one's own for scripts that drive the tool outside the test run (the suite's
own runner, tests/e2e/run, starts its server the same way)."""
import os
import select
import subprocess
import tempfile

START_TIMEOUT = 30.0


class XServer:
    """Xvfb on a free display, with -noreset so that a keyboard layout set on it survives the
    last client leaving. Use as a context manager; DISPLAY names it inside."""

    def __init__(self, width=1600, height=1200):
        self.size = (width, height)
        self.proc = None
        self.display = None
        self._previous = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % self.size, "-noreset", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        try:
            number = self._read_display(read_end)
        except Exception:
            self.proc.kill()
            self.proc.wait()
            log.seek(0)
            raise RuntimeError("Xvfb did not start:\n%s" % log.read().decode(errors="replace"))
        finally:
            os.close(read_end)
        self.display = ":%s" % number
        self._previous = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.display
        return self

    def _read_display(self, fd):
        # -displayfd writes the display number and a newline once the server is ready.
        data = b""
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], START_TIMEOUT)
            if not ready:
                raise RuntimeError("timed out")
            chunk = os.read(fd, 64)
            if not chunk:
                raise RuntimeError("Xvfb closed its display pipe")
            data += chunk
        return data.decode().strip()

    def __exit__(self, *exc):
        if self._previous is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self._previous
        if self.proc is not None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return False
