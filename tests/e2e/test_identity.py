"""Typing text with real key presses in the "Multiplayer Configuration" window: the player name
and the chat macros as the keyboard layout types them, what a commit and an Escape leave, and
where the texts are written."""
import pytest

TITLE = "Multiplayer Configuration"
# A stored name, so that the window does not show a random one.
STORED_NAME = ("quince-ulvar.cfg", 'player_name                   "Crafty Quincer"\n')


def open_identity_window(sandbox):
    sandbox.write_work_file(*STORED_NAME)
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text(TITLE)
    screen = tool.wait_text("Chat macros")
    assert "Player name:  Crafty Quincer" in screen
    return tool


def retype(tool, text):
    """Empties the focused text box (Delete), then types text into it and commits it."""
    tool.key("Delete")
    tool.key("Return")
    tool.type(text)
    tool.key("Return")


def save_and_quit(tool):
    tool.key("Escape")
    tool.wait_gone("Chat macros")
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0


@pytest.mark.parametrize("layout, name", [
    ("us", "Gritty Fox 2"),
    # Letters at other places and letters of their own: text follows the layout.
    ("fr", "Azur élan à Mâcon"),
])
def test_player_name_is_typed_as_the_layout_types_it(sandbox, keyboard_layout, layout, name):
    keyboard_layout(layout)
    tool = open_identity_window(sandbox)
    # The name's box holds the focus when the window opens.
    retype(tool, name)
    tool.wait_text("Player name:  " + name)
    save_and_quit(tool)
    assert sandbox.config_values("quince-ulvar.cfg")["player_name"] == '"%s"' % name


def test_escape_while_typing_keeps_the_text(sandbox):
    tool = open_identity_window(sandbox)
    tool.key("Return")
    tool.type("Nobody")
    tool.wait_text("Crafty QuincerNobody")
    tool.key("Escape")
    screen = tool.wait_gone("Nobody")
    assert "Player name:  Crafty Quincer" in screen and TITLE in screen
    save_and_quit(tool)
    assert sandbox.config_values("quince-ulvar.cfg")["player_name"] == '"Crafty Quincer"'


def test_the_tenth_chat_macro_is_chatmacro0(sandbox):
    tool = open_identity_window(sandbox)
    screen = tool.screen()
    # A click on a box starts editing its text: Backspace takes "Not now." away letter by letter.
    column, row = screen.find("#10 ")
    tool.click(column + 4, row)
    tool.key(*["BackSpace"] * len("Not now."))
    tool.type("Back in a moment")
    tool.key("Return")
    tool.wait_text("#10 Back in a moment")
    column, row = screen.find("#1 ")
    tool.click(column + 4, row)
    tool.key("Escape")  # leaves editing; the box keeps the focus
    retype(tool, "First")
    tool.wait_text("#1  First")
    save_and_quit(tool)
    main = sandbox.config_values("ulvar.cfg")
    assert (main["chatmacro0"], main["chatmacro1"]) == ('"Back in a moment"', '"First"')
    assert "chatmacro0" not in sandbox.config_values("quince-ulvar.cfg")
