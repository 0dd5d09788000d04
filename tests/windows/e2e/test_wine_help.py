"""F1 on Windows: the page opened is the one in the help folder beside the program, named by a
file: address made from the program's own folder (blanks and letters beyond ASCII and all), a
page that is not there is reported, and the music-pack folder's README names a page that is
there. Pages are opened through the shell's association for .html, here a stand-in that records
what it was asked to open."""
import contextlib
import os
import re
import shutil
import urllib.parse

import harness
import wine

FOLDER = "Quince Spiele für Jérôme"


def copy_help(sandbox):
    shutil.copytree(os.path.join(wine.PREFIX.installed, "help"), os.path.join(sandbox.bin, "help"))


def default_value(prefix, key):
    result = prefix.run("reg", "query", key, "/ve")
    match = re.search(r"^\s+\(Default\)\s+REG_\w+\s+(.*?)\r?$", result.stdout, re.M)
    return match.group(1) if result.returncode == 0 and match else None


@contextlib.contextmanager
def html_opener(prefix, sandbox):
    """The stand-in game as the program that opens .html files, while inside."""
    opener = os.path.join(sandbox.root, "page-opener.exe")
    shutil.copy2(wine.standin_game(), opener)
    previous = default_value(prefix, r"HKCR\.html")
    prefix.reg("add", r"HKCR\QuinceTestPage\shell\open\command", "/ve", "/d",
               '"%s" "%%1"' % wine.windows_path(opener), "/f")
    prefix.reg("add", r"HKCR\.html", "/ve", "/d", "QuinceTestPage", "/f")
    try:
        yield
    finally:
        if previous is None:
            prefix.run("reg", "delete", r"HKCR\.html", "/ve", "/f")
        else:
            prefix.reg("add", r"HKCR\.html", "/ve", "/d", previous, "/f")
        prefix.run("reg", "delete", r"HKCR\QuinceTestPage", "/f")


def opened_pages(sandbox):
    def read():
        runs = sandbox.standin_runs() if os.path.exists(sandbox.standin_log) else []
        return runs[0]["args"] if runs and runs[0]["args"] else None
    return harness.wait_until(read, 30.0, "the page opener to be started")


def test_f1_opens_the_page_beside_the_program_in_a_folder_beyond_ascii(sandbox, wine_prefix):
    sandbox.move_bin(FOLDER)
    copy_help(sandbox)
    with html_opener(wine_prefix, sandbox):
        tool = sandbox.start("-game", "ulvar")
        tool.wait_text("Main Menu")
        tool.click_text("Configure Mouse")
        tool.wait_text("Mouse configuration")
        tool.key("F1")
        args = opened_pages(sandbox)
        assert "Failed to open help page" not in tool.screen()
        tool.kill()
    page = wine.windows_path(os.path.join(sandbox.bin, "help", "setup-mouse.html"))
    # The stand-in's arguments come in the system's ANSI code page.
    args = [a.encode("utf-8", "surrogateescape").decode("cp1252") for a in args]
    assert [a.lower() for a in args] == [page.lower()], args


def test_f1_reports_a_page_missing_from_the_help_folder(sandbox, wine_prefix):
    sandbox.move_bin(FOLDER)
    copy_help(sandbox)
    os.remove(os.path.join(sandbox.bin, "help", "setup.html"))
    with html_opener(wine_prefix, sandbox):
        tool = sandbox.start("-game", "ulvar")
        tool.wait_text("Main Menu")
        tool.key("F1")
        screen = tool.wait_text("Failed to open help page:")
        # The address of the page that is not there, made from the folder's path.
        shown = "".join(line.strip() for line in harness.window_rows(screen, "Error"))
        assert shown.startswith("Failed to open help page:file:///Z:/"), screen
        assert shown.endswith("/Quince%20Spiele%20f%C3%BCr%20J%C3%A9r%C3%B4me/help/setup.html"), \
            screen
        tool.kill()
    assert not os.path.exists(sandbox.standin_log)


def test_music_pack_readme_names_a_page_beside_the_program(sandbox, wine_prefix):
    sandbox.move_bin(FOLDER)
    copy_help(sandbox)
    appdata = os.path.join(sandbox.home, "AppData")
    os.makedirs(appdata)
    with wine_prefix.user_folder("AppData", wine.windows_path(appdata)):
        tool = sandbox.start("-game", "ulvar")
        tool.wait_text("Main Menu")
        tool.key("Escape")
        tool.click_text("  Yes  ")
        assert tool.wait_exit() == 0
    with open(os.path.join(appdata, "quince-murk", "music-packs", "README.txt"),
              encoding="utf-8") as f:
        readme = f.read()
    address = re.search(r"<(file:[^>]*)>", readme).group(1)
    assert address.endswith("/help/music-packs.html"), address
    assert " " not in address and "é" not in address, address
    path = urllib.parse.unquote(address[len("file:///"):])
    assert path.startswith("Z:/"), address
    assert os.path.isfile(path[2:]), address
