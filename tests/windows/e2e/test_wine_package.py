"""The Windows package: what the ZIP holds, that its programs are stripped and load no DLL but
Windows' own and the two it brings, and that the programs' icon is the project's. That the
unpacked programs start in a fresh prefix with nothing else installed is what every other
test of this suite runs on."""
import filecmp
import os
import re
import subprocess
import sys
import zipfile

import wine

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
OBJDUMP = "x86_64-w64-mingw32-objdump"
PROGRAMS = ["quince-setup.exe"] + ["quince-%s-setup.exe" % g
                                   for g in ("murk", "veyloth", "ulvar", "torvin")]
SHIPPED_DLLS = ["SDL2.dll", "SDL2_net.dll"]
# Windows' own libraries, present on every installation.
SYSTEM_DLLS = {"advapi32.dll", "gdi32.dll", "imm32.dll", "iphlpapi.dll", "kernel32.dll",
               "msvcrt.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll", "shell32.dll",
               "user32.dll", "version.dll", "winmm.dll", "ws2_32.dll"}


def expected_names():
    names = PROGRAMS + SHIPPED_DLLS + ["README.txt", "fonts/COPYING.Terminus",
                                       "fonts/COPYING.misc-fixed", "fonts/PROVENANCE",
                                       "licences/SDL2.txt", "licences/SDL2_net.txt"]
    names += [n for n in ("LICENSE", "LICENCE", "COPYING") if os.path.exists(os.path.join(REPO, n))]
    # The help pages, as the documentation ships them.
    help_dir = os.path.join(REPO, "data", "help")
    for root, _, files in os.walk(help_dir):
        names += ["help/" + os.path.relpath(os.path.join(root, f), help_dir).replace(os.sep, "/")
                  for f in files]
    return sorted(names)


def test_package_holds_the_programs_their_dlls_readme_licences_and_help():
    with zipfile.ZipFile(wine.package_path()) as archive:
        names = [n for n in archive.namelist() if not n.endswith("/")]
    top = "quince-setup-5.7.2-win64/"
    assert all(n.startswith(top) for n in names), names
    assert sorted(n[len(top):] for n in names) == expected_names()


def objdump(flag, path):
    return subprocess.run([OBJDUMP, flag, path], capture_output=True, text=True, check=True,
                          timeout=60).stdout


def test_programs_and_dlls_are_stripped_and_need_only_windows_and_the_shipped_dlls(wine_prefix):
    folder = wine_prefix.installed
    for name in PROGRAMS + SHIPPED_DLLS:
        path = os.path.join(folder, name)
        sections = re.findall(r"^\s*\d+\s+(\S+)", objdump("-h", path), re.M)
        assert sections and not [s for s in sections if s.startswith(".debug")], (name, sections)
        assert "SYMBOL TABLE:\n\n" in objdump("-t", path) or "no symbols" in objdump("-t", path)
        imports = {d.lower() for d in re.findall(r"DLL Name: (\S+)", objdump("-p", path))}
        assert imports, name
        assert imports - SYSTEM_DLLS <= {d.lower() for d in SHIPPED_DLLS}, (name, imports)
    # The per-game names are the program itself.
    for name in PROGRAMS[1:]:
        assert filecmp.cmp(os.path.join(folder, name), os.path.join(folder, PROGRAMS[0]),
                           shallow=False), name


def test_programs_icon_is_made_from_the_window_icon(tmp_path):
    made = tmp_path / "made.ico"
    subprocess.run([sys.executable, os.path.join(REPO, "data", "windows", "make_ico.py"),
                    str(made)], check=True, timeout=60)
    committed = os.path.join(REPO, "data", "windows", "quince-setup.ico")
    assert made.read_bytes() == open(committed, "rb").read()


def test_readme_is_text_windows_opens_with_the_windows_section_first():
    with zipfile.ZipFile(wine.package_path()) as archive:
        data = archive.read("quince-setup-5.7.2-win64/README.txt")
    text = data.decode("utf-8")
    assert "\r\n" in text and "\n" not in text.replace("\r\n", ""), "not CR LF throughout"
    headings = re.findall(r"^##+ .*$", text.replace("\r\n", "\n"), re.M)
    assert headings[0] == "## On Windows", headings[:3]
    # Nothing it links to is missing from the folder it is unpacked into.
    with zipfile.ZipFile(wine.package_path()) as archive:
        names = {n.split("/", 1)[1] for n in archive.namelist()}
    for target in re.findall(r"\]\(([^)]+)\)", text):
        if not re.match(r"^[a-z]+:|^#", target):
            assert target.split("#")[0] in names, target
