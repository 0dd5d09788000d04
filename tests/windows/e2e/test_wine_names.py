"""File names beyond ASCII in the Windows program: a configuration file in a folder named
café is read and saved, a response file there is read, the tool installed in a folder
"Jeux é" finds the data files beside it, and a Windows user whose name has such letters gets
the music packs' folder under it. Windows hands the program UTF-8 arguments, so every one of
these paths must reach the system in UTF-16."""
import os

import pytest

import wine

CAFE = "café"


@pytest.fixture(params=["UTF-8 code page", "legacy code page"])
def sandbox(make_sandbox, request):
    """Each case runs twice: as the manifest has it (UTF-8, Windows 10 1903 on) and as on the
    Windows releases before, where the system's ANSI code page is a legacy one."""
    box = make_sandbox("normal")
    if request.param == "legacy code page":
        box.ignore_utf8_code_page()
    return box


def cafe_file(sandbox, name, data):
    """A file in the folder café of the working directory; its path."""
    folder = os.path.join(sandbox.work, CAFE)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def quit_saving(tool):
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0


def test_config_file_in_a_folder_named_beyond_ascii_is_read_and_saved(sandbox):
    main = cafe_file(sandbox, "main.cfg", b"screenblocks 7\r\n")
    tool = sandbox.start("-game", "ulvar", "-config", wine.windows_path(main))
    tool.wait_text("Main Menu")
    quit_saving(tool)
    with open(main, "rb") as f:
        lines = wine.crlf_lines(f.read())
    values = dict(line.split(None, 1) for line in lines if line.strip())
    assert values[b"screenblocks"] == b"7"  # the stored value was read, then saved
    assert b"messageson" in values  # the whole main file was written
    assert sandbox.work_files() == sorted([CAFE, "quince-ulvar.cfg"])


def test_response_file_in_a_folder_named_beyond_ascii_is_read(sandbox):
    response = cafe_file(sandbox, "args.rsp", b"-game\r\nulvar\r\n")
    tool = sandbox.start("@" + wine.windows_path(response))
    tool.wait_text("Main Menu")
    assert tool.title() == "Quince Ulvar Setup ver 5.7.2"
    tool.key("Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0


def test_tool_installed_in_a_folder_named_beyond_ascii_finds_the_data_files_beside_it(sandbox):
    sandbox.move_bin("Jeux é")
    open(os.path.join(sandbox.bin, "ulvar.wad"), "wb").close()
    # Only Ulvar has its data file, beside the tool: it is chosen without asking.
    tool = sandbox.start()
    tool.wait_text("Main Menu")
    assert tool.title() == "Quince Ulvar Setup ver 5.7.2"
    tool.key("Escape")
    tool.click_text("  No   ")
    assert tool.wait_exit() == 0


def test_music_packs_folder_of_a_user_named_beyond_ascii(sandbox, wine_prefix):
    appdata = os.path.join(sandbox.home, "Jérôme", "AppData")
    os.makedirs(appdata)
    with wine_prefix.user_folder("AppData", wine.windows_path(appdata)):
        tool = sandbox.start("-game", "ulvar")
        tool.wait_text("Main Menu")
        quit_saving(tool)
    packs = os.path.join(appdata, "quince-murk", "music-packs")
    assert os.path.isfile(os.path.join(packs, "README.txt"))
    saved = sandbox.config_values("quince-ulvar.cfg")
    assert saved["music_pack_path"] == '"%s"' % wine.windows_path(packs)
