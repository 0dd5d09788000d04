"""-version and -help of the Windows program print to where it was started from and exit with
status 0, as on Linux: captured as a script captures it, and in a command prompt. (That a
prompt's own console is attached is tested in tests/windows/program_win32_test.cpp.)"""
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
