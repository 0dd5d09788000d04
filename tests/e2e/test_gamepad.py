"""The gamepad window on a machine without a controller: choosing one says that none can be
found, and the files record that no controller is used."""
TITLE = "Gamepad/Joystick configuration"
MESSAGE = ["No gamepads or joysticks could be found.", "",
           "Try configuring your controller from within", "your OS first. Maybe you need to install",
           "some drivers or otherwise configure it."]


def test_choosing_a_controller_without_one_says_so(sandbox):
    # A controller chosen earlier that is not there now.
    sandbox.write_work_file("ulvar.cfg", "use_joystick                  1\n")
    sandbox.write_work_file("quince-ulvar.cfg",
                            'joystick_guid                 "030000005e0400008e02000014010000"\n'
                            "joystick_index                0\n")
    tool = sandbox.start("-game", "ulvar")
    tool.wait_text("Main Menu")
    tool.click_text("Configure Gamepad/Joystick")
    tool.wait_text(TITLE)
    tool.click_text("Not found (device disconnected?)")
    screen = tool.wait_text(MESSAGE[0])
    column, row = screen.find(MESSAGE[0])
    left = screen.lines[row].rfind("│", 0, column)
    right = screen.lines[row].find("│", column)
    assert [line[left + 1:right].strip()
            for line in screen.lines[row:row + len(MESSAGE)]] == MESSAGE
    tool.key("Escape")
    screen = tool.wait_gone(MESSAGE[0])
    column, row = screen.find("Controller")
    assert screen.lines[row][column:].split("│")[0].split() == ["Controller", "None", "set"]
    tool.key("Escape")
    tool.wait_gone(TITLE)
    tool.key("Escape")
    tool.click_text("  Yes  ")
    assert tool.wait_exit() == 0
    assert sandbox.config_values("ulvar.cfg")["use_joystick"] == "0"
    assert sandbox.config_values("quince-ulvar.cfg")["joystick_index"] == "-1"
