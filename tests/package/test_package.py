"""What a user and a software centre get from the installed tree: the AppStream metainfo, the
icons, the desktop entries, the manual page, the help pages and the README, each checked in the
installation and in the Debian package."""
import glob
import html.parser
import os
import re
import subprocess
import urllib.parse
import xml.etree.ElementTree as ET

import pytest

from conftest import GAMES, REPO

ICON_SIZES = [16, 32, 48, 64, 128, 256]
DOC = os.path.join("share", "doc", "quince-setup")


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep and not line.startswith("#"):
                entry[key] = value
    return entry


def metainfo_file(usr):
    files = glob.glob(os.path.join(usr, "share", "metainfo", "*.metainfo.xml"))
    assert len(files) == 1, files
    return files[0]


def test_metainfo_is_valid_for_appstream(usr):
    result = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo_file(usr)],
                            capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr
    # Hints of information are fine; no warning and no error.
    assert not re.search(r"^[WE]: ", result.stdout, re.M), result.stdout


def test_metainfo_names_the_tool_and_its_launchable_entry(usr):
    path = metainfo_file(usr)
    component = ET.parse(path).getroot()
    assert component.get("type") == "desktop-application"
    ident = component.findtext("id")
    assert os.path.basename(path) == ident + ".metainfo.xml"
    assert component.findtext("name") == "Quince Murk Setup"
    assert component.findtext("summary")
    assert len(component.find("description")) >= 2
    assert component.findtext("metadata_license") == "CC0-1.0"
    assert component.findtext("project_license") == "MIT"
    assert component.find("content_rating").get("type").startswith("oars-")
    launchables = component.findall("launchable")
    assert [l.get("type") for l in launchables] == ["desktop-id"]
    assert os.path.isfile(os.path.join(usr, "share", "applications", launchables[0].text))
    version = re.search(r"project\([A-Za-z]* VERSION ([0-9.]+)",
                        open(os.path.join(REPO, "CMakeLists.txt")).read()).group(1)
    assert [r.get("version") for r in component.iter("release")] == [version]
    # No screenshot: the project publishes none at an address of its own.
    assert component.find("screenshots") is None


@pytest.mark.parametrize("size", ICON_SIZES)
def test_icon_theme_has_each_size(usr, size):
    path = os.path.join(usr, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps",
                        "quince-setup.png")
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n"
    assert (int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")) == \
        (size, size)


def check_entry_is_a_settings_tool(entry):
    categories = entry["Categories"].rstrip(";").split(";")
    assert "Settings" in categories and "Game" in categories, categories
    # It sets a game up; it is not itself a game of any kind.
    assert not [c for c in categories if c.endswith("Game") and c != "Game"], categories
    assert len(entry.get("Keywords", "").rstrip(";").split(";")) >= 3, entry


def test_chooser_entry_is_a_settings_tool(usr):
    entry = desktop_entry(os.path.join(usr, "share", "applications", "quince-setup.desktop"))
    check_entry_is_a_settings_tool(entry)
    # The chooser lists the games it finds; it is shown wherever it is installed.
    assert "TryExec" not in entry


def test_game_entry_is_shown_only_where_its_engine_is(usr, game):
    entry = desktop_entry(os.path.join(usr, "share", "applications",
                                       "quince-%s-setup.desktop" % game))
    check_entry_is_a_settings_tool(entry)
    assert entry["TryExec"] == "quince-" + game
    assert game.capitalize() in entry["Keywords"].split(";") or \
        game.upper() in entry["Keywords"].upper().split(";")


def manual_page(usr):
    pages = glob.glob(os.path.join(usr, "share", "man", "man6", "quince-setup.6*"))
    assert len(pages) == 1, pages
    return pages[0]


def test_manual_page_is_clean_under_mandoc_lint(usr):
    result = subprocess.run(["mandoc", "-Tlint", manual_page(usr)], capture_output=True,
                            text=True, timeout=60)
    assert result.returncode == 0 and result.stdout + result.stderr == "", \
        result.stdout + result.stderr


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src") and value:
                self.targets.append(value)


def local_target(page, target):
    """The file a link of `page` leads to, or None for a link off the installed pages."""
    parsed = urllib.parse.urlparse(target)
    if parsed.scheme or target.startswith("#"):
        return None
    return os.path.normpath(os.path.join(os.path.dirname(page),
                                         urllib.parse.unquote(parsed.path)))


def help_dir(usr):
    return os.path.join(usr, DOC, "help")


def test_every_installed_help_page_ends_in_html(usr):
    names = [os.path.relpath(os.path.join(root, f), help_dir(usr))
             for root, _, files in os.walk(help_dir(usr)) for f in files]
    assert names
    assert [n for n in names if not n.endswith((".html", ".css"))] == []


def test_every_link_between_help_pages_resolves(usr):
    pages = glob.glob(os.path.join(help_dir(usr), "**", "*.html"), recursive=True)
    assert len(pages) >= 12
    for page in pages:
        parser = Links()
        with open(page, encoding="utf-8") as f:
            parser.feed(f.read())
        assert parser.targets, page
        for target in parser.targets:
            path = local_target(page, target)
            assert path is None or os.path.isfile(path), (page, target)
            # Nothing leads off the installed pages into the rest of the system.
            assert path is None or path.startswith(help_dir(usr) + os.sep), (page, target)


def windows_help_pages():
    pages = set()
    for source in glob.glob(os.path.join(REPO, "src", "setup", "*.cpp")):
        with open(source, encoding="utf-8") as f:
            pages.update(re.findall(r'"(setup(?:-[a-z-]+)?)"', f.read()))
    with open(os.path.join(REPO, "src", "config.cpp"), encoding="utf-8") as f:
        pages.update(re.findall(r'kMusicPackHelpPage = "([^"]+)"', f.read()))
    return sorted(pages)


def test_each_page_the_program_opens_is_installed(usr):
    pages = windows_help_pages()
    assert "setup-mouse" in pages and "music-packs" in pages and len(pages) >= 12, pages
    for page in pages:
        assert os.path.isfile(os.path.join(help_dir(usr), page + ".html")), page


def test_readme_links_only_to_installed_files(usr):
    readme = os.path.join(usr, DOC, "README.md")
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    targets = re.findall(r"\]\(([^)\s]+)\)", text)
    for target in targets:
        path = local_target(readme, target)
        assert path is None or os.path.exists(path), target
