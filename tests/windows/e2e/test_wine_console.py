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
