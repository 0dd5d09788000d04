"""The sound window driven by real input: devices chosen by their radio buttons show and hide
their own rows, the chip type is picked from its pop-up, and the choices reach the files."""
import pytest

TITLE = "Sound configuration"


def open_sound_window(sandbox):
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text("Configure Sound")
    screen = tool.wait_text(TITLE)
    # Ulvar's defaults: digital effects with pitch shifting, OPL music as an OPL3.
    assert "(•) Digital sound effects" in screen and "(•) Pitch-shifted sounds" in screen
    assert "(•) OPL (Adlib/Soundblaster)" in screen and "Chip type: OPL3" in screen
    return tool


def save_and_quit(tool):
    tool.key("Escape")
    tool.wait_gone(TITLE)
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0


def choose_gus(tool):
    tool.click_text("GUS (emulated)")
    screen = tool.wait_text("Path to patch files:")
    assert "Chip type:" not in screen and "Timidity" not in screen


def choose_midi(tool):
    tool.click_text("MIDI/MP3/OGG/FLAC")
    screen = tool.wait_text("Timidity configuration file:")
    assert "Chip type:" not in screen and "Path to patch files:" not in screen


def choose_opl2(tool):
    tool.click_text("OPL3")
    tool.wait_screen(lambda s: "OPL2" in s, "the chip type's pop-up")
    tool.click_text("OPL2")
    tool.wait_text("Chip type: OPL2")


def disable_effects(tool):
    # The first "Disabled" is the effects' one.
    tool.click_text("Disabled")
    screen = tool.wait_gone("Pitch-shifted sounds")
    music_row = screen.find(" Music ")[1]
    assert [row < music_row for _, row in screen.find_all("(•) Disabled")] == [True]


@pytest.mark.parametrize("steps, main, extra", [
    (choose_gus, {"snd_musicdevice": "5", "snd_sfxdevice": "3"}, {"snd_dmxoption": '"-opl3"'}),
    (choose_midi, {"snd_musicdevice": "8"}, {}),
    (choose_opl2, {"snd_musicdevice": "3"}, {"snd_dmxoption": '""'}),
    (disable_effects, {"snd_sfxdevice": "0", "snd_musicdevice": "3"}, {"snd_pitchshift": "1"}),
], ids=["gus", "midi", "opl2", "no-effects"])
def test_sound_choices_reach_the_files(sandbox, steps, main, extra):
    tool = open_sound_window(sandbox)
    steps(tool)
    save_and_quit(tool)
    stored = sandbox.config_values("ulvar.cfg")
    assert {k: stored.get(k) for k in main} == main
    stored = sandbox.config_values("quince-ulvar.cfg")
    assert {k: stored.get(k) for k in extra} == extra
