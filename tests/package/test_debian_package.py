"""The Debian package: its fields and dependencies, that apt can install it, lintian's verdict,
the copyright file and changelog, the hardening of the program, the help base the program was
built with, and the window class of each desktop entry's program."""
import gzip
import os
import re
import subprocess
import time

import pytest

from conftest import REPO, VERSION, program_env, run
from test_package import desktop_entry, windows_help_pages


def field(deb, name):
    return run("dpkg-deb", "-f", deb, name, timeout=60).stdout.strip()


def test_fields(deb):
    architecture = run("dpkg", "--print-architecture").stdout.strip()
    assert {name: field(deb, name) for name in
            ("Package", "Version", "Section", "Recommends", "Architecture")} == {
        "Package": "quince-setup", "Version": VERSION + "-1", "Section": "games",
        "Recommends": "xdg-utils", "Architecture": architecture}


@pytest.mark.parametrize("package", ["libsdl2-2.0-0", "libsdl2-net-2.0-0"])
def test_depends_on_sdl(deb, package):
    depends = field(deb, "Depends")
    assert re.search(r"(^|, )%s( \(|,|$)" % re.escape(package), depends), depends


def test_apt_can_install_it_with_its_dependencies(deb):
    # A dry run: every dependency is a package this system can have.
    result = run("apt-get", "install", "-s", "--no-install-recommends", deb)
    assert result.returncode == 0, result.stdout + result.stderr
    assert re.search(r"^Inst quince-setup ", result.stdout, re.M), result.stdout


def test_lintian_finds_no_error_or_warning(deb):
    # Info tags are fine; overridden tags are listed by the next test.
    result = run("lintian", "--fail-on", "error,warning", deb)
    output = [l for l in (result.stdout + result.stderr).splitlines()
              if "running with root privileges" not in l]
    assert result.returncode == 0, "\n".join(output)


def test_every_lintian_override_gives_its_reason(package_usr):
    # Each override line follows a comment that says why the tag is meant as it is.
    reason = False
    with open(os.path.join(package_usr, "share", "lintian", "overrides", "quince-setup")) as f:
        for line in f:
            if line.startswith("#"):
                reason = True
            elif not line.strip():
                reason = False
            else:
                assert reason, "no reason given for: " + line


def copyright_paragraphs(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    paragraphs = []
    for p in re.split(r"\n\s*\n", text.strip()):
        paragraphs.append({m.group(1): m.group(2) for m in
                           re.finditer(r"^([A-Za-z-]+):[ \t]*(.*(?:\n[ \t].*)*)", p, re.M)})
    return paragraphs


def test_copyright_lists_the_project_and_each_font_with_its_licence(package_usr):
    # The machine-readable copyright format: the project under the MIT (Expat) licence, each
    # font of data/fonts/PROVENANCE under its own, and a text for every licence named.
    fields = copyright_paragraphs(os.path.join(package_usr, "share", "doc", "quince-setup",
                                               "copyright"))
    assert fields[0].get("Format", "").startswith(
        "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0")
    files = {name: e for e in fields if "Files" in e for name in e["Files"].split()}
    assert files["*"].get("License") == "Expat"
    assert files["*"].get("Copyright") == "The Quince Murk Setup developers"
    with open(os.path.join(REPO, "data", "fonts", "PROVENANCE"), encoding="utf-8") as f:
        fonts = set(re.findall(r"^\s*(font_\w+\.inc)", f.read(), re.M))
    assert len(fonts) == 3, fonts
    for font in fonts:
        assert "Copyright" in files.get("data/fonts/" + font, {}), font
    texts = {e["License"].split("\n")[0]: e["License"] for e in fields
             if "Files" not in e and "License" in e}
    for entry in fields:
        if "Files" in entry:
            name = entry["License"].split("\n")[0]
            assert len(texts.get(name, "").split("\n")) >= 2, "no licence text for " + name
    assert "SIL OPEN FONT LICENSE Version 1.1" in texts.get("OFL-1.1", "")
    assert "Permission is hereby granted" in texts.get("Expat", "")


def test_changelog_names_this_version(deb, package_usr):
    path = os.path.join(package_usr, "share", "doc", "quince-setup", "changelog.Debian.gz")
    with gzip.open(path, "rb") as f:
        changelog = f.read()
    got = subprocess.run(["dpkg-parsechangelog", "-l-", "-S", "Version"], input=changelog,
                         capture_output=True, check=True).stdout.decode().strip()
    assert got == field(deb, "Version")


def test_program_is_built_with_debians_hardening(package_usr):
    # Relocation read-only after start-up and bound at once, a position-independent program, and
    # the checked variants of the C library's string functions that _FORTIFY_SOURCE selects.
    program = os.path.join(package_usr, "games", "quince-setup")
    dynamic = run("readelf", "-d", program).stdout
    assert "BIND_NOW" in dynamic and "PIE" in dynamic, dynamic
    assert "GNU_RELRO" in run("readelf", "-lW", program).stdout
    assert re.search(r"__[a-z]*_chk", run("readelf", "--dyn-syms", "-W", program).stdout)


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    pytest.fail("no %s after %s s" % (what, timeout))


def test_help_base_is_the_installed_pages(unpacked, home):
    # The program writes the help base into the music-pack folder's README.txt on its first
    # start: the address of a page installed with it, as each window's page is.
    env = dict(program_env(home), SDL_VIDEODRIVER="offscreen")
    tool = subprocess.Popen([os.path.join(unpacked, "usr", "games", "quince-setup"), "-game",
                             "murk", "-nogui"], cwd=home, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    readme = os.path.join(home, "data", "quince-murk", "music-packs", "README.txt")

    def address():
        if not os.path.exists(readme):
            return None
        with open(readme, encoding="utf-8") as f:
            match = re.search(r"^ *<(.*)>$", f.read(), re.M)
        return match and match.group(1)
    try:
        written = wait_for(address, 10, "README.txt with an address")
    finally:
        tool.kill()
        tool.wait()
    base = "file:///usr/share/doc/quince-setup/help/"
    assert written == base + "music-packs.html"
    for page in windows_help_pages():
        path = os.path.join(unpacked, base[len("file:///"):], page + ".html")
        with open(path, encoding="utf-8") as f:
            assert "<h1>" in f.read(), page


def test_each_desktop_entrys_window_class_is_its_startup_class(package_usr, home):
    # Starts each entry's program on the display of scripts/with-xvfb and compares the class of
    # its window with the entry's StartupWMClass.
    if not os.environ.get("DISPLAY"):
        pytest.fail("no DISPLAY: run the suite through scripts/test-package")
    import glob
    for path in sorted(glob.glob(os.path.join(package_usr, "share", "applications",
                                              "*.desktop"))):
        entry = desktop_entry(path)
        want = entry.get("StartupWMClass")
        assert want, path
        program = os.path.join(package_usr, "games", entry["Exec"].split()[0])
        tool = subprocess.Popen([program, "-nogui"], cwd=home, env=program_env(home),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def window():
                found = run("xdotool", "search", "--onlyvisible", "--pid", str(tool.pid),
                            timeout=30).stdout.split()
                return found[0] if found else None
            wid = wait_for(window, 10, "window of " + program)
            got = run("xprop", "-id", wid, "WM_CLASS", timeout=30).stdout.strip()
        finally:
            tool.kill()
            tool.wait()
        assert got == 'WM_CLASS(STRING) = "%s", "%s"' % (want, want), path
