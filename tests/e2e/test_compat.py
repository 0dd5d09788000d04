"""The main menu's compatibility entry: two switches of the game for Ulvar, and for Murk only a
pointer to the game's own menu, while the extra file keeps Murk's extra-feature settings."""
import harness

MURK_ON_BY_DEFAULT = ("quince_extautomap", "quince_extsaveg", "quince_hires",
                      "quince_smoothscaling", "quince_soundfix", "quince_vsync")


def save_and_quit(tool):
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0


def test_compatibility_switches_reach_the_extra_file(sandbox):
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text("Compatibility")
    screen = tool.wait_text("Vanilla savegame limit")
    assert harness.window_rows(screen, "Compatibility") == [
        "( ) Vanilla savegame limit", "( ) Vanilla demo limit"]
    tool.click_text("Vanilla demo limit")
    tool.wait_text("(•) Vanilla demo limit")
    tool.key("Escape")
    tool.wait_gone("Vanilla demo limit")
    save_and_quit(tool)
    extra = sandbox.config_values("quince-ulvar.cfg")
    assert (extra["vanilla_savegame_limit"], extra["vanilla_demo_limit"]) == ("0", "1")
    assert [k for k in extra if k.startswith("quince_")] == []


def test_tartness_points_to_the_game_and_keeps_its_settings(sandbox):
    sandbox.write_work_file("quince-murk.cfg", "quince_crosshair              2\n")
    tool = sandbox.start("-game", "murk")
    tool.wait_text("Main Menu")
    tool.click_text("Tartness")
    tool.wait_text("Please refer to the in-game Tartness menu.")
    tool.key("Escape")
    tool.wait_gone("Please refer to the in-game Tartness menu.")
    save_and_quit(tool)
    extra = sandbox.config_values("quince-murk.cfg")
    assert extra["quince_crosshair"] == "2"
    assert {k: extra[k] for k in MURK_ON_BY_DEFAULT} == {k: "1" for k in MURK_ON_BY_DEFAULT}
    assert "vanilla_savegame_limit" not in extra and "vanilla_demo_limit" not in extra
