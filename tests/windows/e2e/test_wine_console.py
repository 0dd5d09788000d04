"""-version and -help of the Windows program print to where it was started from and exit with
status 0, as on Linux: captured as a script captures it, in a command prompt, and in the
console of a prompt that hands the program nothing, as Windows starts a windowed program."""
import os

import pytest

import wine

VERSION = "Quince Murk 5.7.2\n"
USAGE_START = "Usage: quince-setup [OPTION]... [DATA FILE]...\n"


@pytest.mark.parametrize("option, program", [("-version", "quince-setup"),
                                             ("--version", "quince-torvin-setup"),
                                             ("-help", "quince-setup")])
def test_output_is_captured_and_the_program_exits(sandbox, option, program):
    result = sandbox.run(option, program=program)
    assert result.returncode == 0
    if "version" in option:
        assert result.stdout == VERSION
    else:
        assert result.stdout.startswith(USAGE_START)
        assert "-nogui" in result.stdout
    assert result.stderr == ""
    assert sandbox.work_files() == []


def test_version_in_a_command_prompt(sandbox):
    # Typed in the program's folder, as a user would; the prompt goes on once it has exited.
    result = wine.PREFIX.run("cmd", "/c", "quince-setup.exe -version && echo done",
                             cwd=sandbox.bin)
    assert result.returncode == 0
    assert result.stdout == VERSION + "done\n"


def test_version_and_help_reach_the_console_of_the_prompt(wine_prefix):
    # The console test of tests/windows/program_win32_test.cpp: its console needs a desktop,
    # which this suite's X server gives.
    program = os.path.join(wine.build_dir(), "tests", "windows", "program_tests.exe")
    result = wine_prefix.run(program, "--gtest_filter=ProgramConsole.*", timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "[  PASSED  ] 1 test." in result.stdout


def list_columns(usage, heading):
    """The column each entry's text starts in, in the list under `heading` of the usage: an
    entry too long for its column has its line to itself, and its text starts the next."""
    lines = usage.split(heading + "\n", 1)[1].splitlines()
    columns = []
    for line in lines:
        if not line.startswith("  "):
            break
        body = line[2:]
        if line.startswith(" " * 20):
            columns.append(len(line) - len(line.lstrip()))
        elif "  " in body:
            gap = body.index("  ")
            columns.append(2 + len(body) - len(body[gap:].lstrip()))
    return columns


def test_help_names_windows_places_in_aligned_columns(sandbox):
    result = sandbox.run("-help")
    usage = result.stdout
    assert result.returncode == 0
    assert "%TEMP%\\porcelai.rsp" in usage
    assert "%TEMP%\\tmp.cfg, %TEMP%\\extratmp.cfg" in usage
    assert "%APPDATA%\\quince-murk\\music-packs\\" in usage
    assert "$TEMP" not in usage and "TMPDIR" not in usage and "~/" not in usage
    for heading, column in [("Options (names in any letter case):", 23), ("Environment:", 23),
                            ("Files:", 36)]:
        columns = list_columns(usage, heading)
        assert len(columns) >= 5 and set(columns) == {column}, (heading, columns)
    assert max(len(line) for line in usage.splitlines()) <= 79
