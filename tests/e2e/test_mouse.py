"""Binding mouse buttons in the mouse window with real X button presses and wheel turns, and
what reaches the configuration files: a button number per action, and the actions that used
the same button unbound."""
import pytest

TITLE = "Mouse configuration"
PROMPT = "Press the new mouse button..."

# X buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel turned up and down.
X_RIGHT, X_WHEEL_UP, X_WHEEL_DOWN = 3, 4, 5


@pytest.mark.parametrize("label, x_button, shown, variable, stored, unbound", [
    # Right is "Strafe on" by default; binding it to "Use" takes it from there.
    ("Use", X_RIGHT, "RIGHT", ("quince-ulvar.cfg", "mouseb_use"), "1",
     ("ulvar.cfg", "mouseb_strafe")),
    # A wheel turn counts as buttons 4 and 5, the previous and next weapon's by default.
    ("Fire/Attack", X_WHEEL_DOWN, "BUTTON #5", ("ulvar.cfg", "mouseb_fire"), "4",
     ("quince-ulvar.cfg", "mouseb_prevweapon")),
    ("Fire/Attack", X_WHEEL_UP, "BUTTON #4", ("ulvar.cfg", "mouseb_fire"), "3",
     ("quince-ulvar.cfg", "mouseb_nextweapon")),
], ids=["right", "wheel-down", "wheel-up"])
def test_mouse_button_is_bound_and_unbound_elsewhere(sandbox, label, x_button, shown, variable,
                                                     stored, unbound):
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text("Configure Mouse")
    screen = tool.wait_text(TITLE)
    value_column = screen.find("LEFT")[0]  # Fire/Attack's button, the column of every button
    row = screen.find(label)[1]
    tool.click(value_column, row)  # a left click on the input starts the capture
    tool.wait_text(PROMPT)
    # The prompt takes the press wherever the pointer is.
    tool.click(value_column, row, button=x_button)
    screen = tool.wait_gone(PROMPT)
    assert screen.span(value_column, row, 10) == shown.ljust(10)
    tool.key("Escape")
    tool.wait_gone(TITLE)
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0

    name, key = variable
    assert sandbox.config_values(name)[key] == stored
    name, key = unbound
    assert sandbox.config_values(name)[key] == "-1"


def test_escape_at_the_prompt_keeps_the_button(sandbox):
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text("Configure Mouse")
    screen = tool.wait_text(TITLE)
    column, row = screen.find("LEFT")
    tool.click(column, row)
    tool.wait_text(PROMPT)
    tool.key("Escape")
    screen = tool.wait_gone(PROMPT)
    assert screen.span(column, row, 10) == "LEFT      "
    tool.key("Escape")
    tool.wait_gone(TITLE)
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0
    assert sandbox.config_values("ulvar.cfg")["mouseb_fire"] == "0"
