"""The installed tree, in the installation and in the package alike: its files and links, each
name the program is installed as, the desktop entries, and the manual page."""
import glob
import os
import re
import subprocess

from conftest import GAMES, REPO, VERSION, program_env, run
from test_package import ICON_SIZES, desktop_entry, windows_help_pages


def expected_files(man_suffix):
    """The files every installation holds below its prefix: ("f", name) for a file, ("l", name,
    target) for a symbolic link."""
    files = {("f", "games/quince-setup")}
    for game in GAMES:
        files.add(("l", "games/quince-%s-setup" % game, "quince-setup"))
        files.add(("f", "share/applications/quince-%s-setup.desktop" % game))
        files.add(("l", "share/man/man6/quince-%s-setup.6%s" % (game, man_suffix),
                   "quince-setup.6" + man_suffix))
    doc = "share/doc/quince-setup/"
    files |= {("f", "share/applications/quince-setup.desktop"),
              ("f", "share/metainfo/invalid.quince_murk.setup.metainfo.xml"),
              ("f", doc + "README.md"), ("f", doc + "copyright"),
              ("f", doc + "changelog.Debian.gz"), ("f", doc + "fonts/PROVENANCE"),
              ("f", doc + "help/help.css"), ("f", "share/doc-base/quince-setup-help"),
              ("f", "share/lintian/overrides/quince-setup"),
              ("f", "share/man/man6/quince-setup.6" + man_suffix)}
    files |= {("f", doc + "help/%s.html" % page) for page in windows_help_pages()}
    files |= {("f", "share/icons/hicolor/%dx%d/apps/quince-setup.png" % (s, s))
              for s in ICON_SIZES}
    return files


def installed_files(usr):
    found = set()
    for root, dirs, files in os.walk(usr):
        for name in files + [d for d in dirs if os.path.islink(os.path.join(root, d))]:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, usr)
            if os.path.islink(path):
                found.add(("l", relative, os.readlink(path)))
            elif os.path.isfile(path):
                found.add(("f", relative))
    return found


def test_files_are_the_expected_ones_links_as_links(usr, man_suffix):
    found, expected = installed_files(usr), expected_files(man_suffix)
    assert (sorted(found - expected), sorted(expected - found)) == ([], [])


def test_every_name_answers_the_version_query(usr, game, home):
    program = os.path.join(usr, "games", "quince-setup")
    name = os.path.join(usr, "games", "quince-%s-setup" % game)
    assert os.path.realpath(name) == os.path.realpath(program)
    for path in (program, name):
        result = run(path, "-version", env=program_env(home), timeout=30)
        assert (result.returncode, result.stdout) == (0, "Quince Murk %s\n" % VERSION), path


def test_help_names_each_name_it_is_started_as(usr, home):
    for name in ["quince-setup"] + ["quince-%s-setup" % g for g in GAMES]:
        result = run(os.path.join(usr, "games", name), "--help", env=program_env(home),
                     timeout=30)
        assert result.returncode == 0
        assert result.stdout.splitlines()[0] == "Usage: %s [OPTION]... [DATA FILE]..." % name


def test_no_run_path_into_the_build(usr):
    # A build-tree run path would make the installed program load libraries from the build.
    dynamic = run("readelf", "-d", os.path.join(usr, "games", "quince-setup")).stdout
    assert not re.search(r"RPATH|RUNPATH", dynamic), dynamic


HINT_OF_TWO_MAIN_CATEGORIES = re.compile(
    r'hint: value "Settings;Game;" for key "Categories" .* more than one main category')


def test_desktop_entries_are_valid(usr):
    entries = glob.glob(os.path.join(usr, "share", "applications", "*.desktop"))
    assert len(entries) == 1 + len(GAMES)
    for entry in entries:
        result = run("desktop-file-validate", entry, timeout=60)
        # A game's settings tool is filed under both Settings and Game, which the validator
        # hints may list it twice: meant so.
        lines = [l for l in (result.stdout + result.stderr).splitlines()
                 if not HINT_OF_TWO_MAIN_CATEGORIES.search(l)]
        assert result.returncode == 0 and lines == [], entry + ": " + "\n".join(lines)


def test_desktop_entries_start_installed_names_with_installed_icons(usr):
    # Each entry starts an installed name, handing it the files dropped on the entry, and shows
    # the installed icon.
    execs = []
    for path in glob.glob(os.path.join(usr, "share", "applications", "*.desktop")):
        entry = desktop_entry(path)
        match = re.fullmatch(r"(\S+) %F", entry["Exec"])
        assert match, path
        execs.append(match.group(1))
        assert os.access(os.path.join(usr, "games", match.group(1)), os.X_OK), path
        assert os.path.isfile(os.path.join(usr, "share", "icons", "hicolor", "48x48", "apps",
                                           entry["Icon"] + ".png")), path
    assert execs.count("quince-setup") == 1, execs


def man(page, *argv):
    return run("man", *argv, "-l", page, env=dict(os.environ, MANWIDTH="80"), timeout=60)


def test_manual_page_renders(usr, man_suffix):
    page = os.path.join(usr, "share", "man", "man6", "quince-setup.6" + man_suffix)
    source = subprocess.run(["zcat", "-f", page], capture_output=True, check=True).stdout
    warnings = subprocess.run(["groff", "-ww", "-z", "-man"], input=source,
                              capture_output=True).stderr.decode()
    assert warnings == ""
    text = man(page).stdout
    for section in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES",
                    "EXIT STATUS"]:
        assert re.search("^%s$" % section, text, re.M), section
    assert "Quince Murk " + VERSION in text
    # Counted in characters, not bytes: the page has a few non-ASCII signs.
    assert [l for l in text.splitlines() if len(l) > 80] == []


def test_manual_page_answers_to_each_name(usr, man_suffix, game):
    page = os.path.join(usr, "share", "man", "man6", "quince-setup.6" + man_suffix)
    link = os.path.join(usr, "share", "man", "man6", "quince-%s-setup.6%s" % (game, man_suffix))
    assert "quince-%s-setup" % game in man(link).stdout
    assert "quince-%s-setup - " % game in run("lexgrog", page, timeout=60).stdout


def test_the_tree_holds_nothing_of_the_source_tree_but_what_it_names(usr):
    # The help pages come from data/help/ one for one.
    shipped = sorted(os.listdir(os.path.join(REPO, "data", "help")))
    installed = sorted(os.listdir(os.path.join(usr, "share", "doc", "quince-setup", "help")))
    assert installed == shipped
