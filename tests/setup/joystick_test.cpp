// Tests of the gamepad window on SDL virtual controllers: its rows per game, the controller
// label, finding the chosen device again, the controller choice with known and unknown
// controllers, aborting it, and the window reached from the main menu and drawn.
#include "setup/joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls.h"
#include "game/games.h"
#include "keycodes.h"
#include "menu_fixture.h"
#include "pad_sandbox.h"
#include "setup/joystick_axis.h"
#include "setup/joystick_button.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/table.h"
#include "ui/window.h"
#include "virtual_joystick.h"
#include "window_rows.h"

namespace {

// Axis settings that name a hat instead of a numbered axis; the window shows this one as "HAT #0
// (horizontal)" and the next as "HAT #0 (vertical)".
constexpr int32_t kHatHorizontal = 131328;
constexpr int32_t kHatVertical = 131584;

// Relies on the controller button being the first UiButton of the window. Axis and button inputs
// are searched by their own kinds below.
UiButton* ControllerButton(UiWindow* window) {
  const std::vector<UiButton*> buttons = rows::All<UiButton>(window);
  return buttons.empty() ? nullptr : buttons.front();
}

// The widget of that kind whose field points at the variable.
template <typename Kind, int32_t* Kind::*kField>
Kind* BoundTo(UiWindow* window, const int32_t* variable) {
  // Compares addresses and not values, so two actions that are both unbound at -1 still lead to
  // different widgets. The result is null when the game or the always run setting leaves the row
  // out.
  for (Kind* widget : rows::All<Kind>(window)) {
    if (widget->*kField == variable) {
      return widget;
    }
  }
  return nullptr;
}

UiJoystickAxis* AxisFor(UiWindow* window, const int32_t* variable) {
  return BoundTo<UiJoystickAxis, &UiJoystickAxis::axis>(window, variable);
}

UiJoystickButtonInput* InputFor(UiWindow* window, const int32_t* variable) {
  return BoundTo<UiJoystickButtonInput, &UiJoystickButtonInput::variable>(window, variable);
}

class JoystickWindowTest : public pad::PadTest {
 protected:
  void TearDown() override {
    pad::PadTest::TearDown();
    STATE_ResetAll();
  }

  // Opening the window also looks up the stored device again and may correct joystick_index, so a
  // test has to set its variables before this call.
  static UiWindow* OpenWindow() {
    SETUP_ConfigJoystick();
    UI_DrawDesktop();
    return UI_TopWindow();
  }

  // Enter on the controller button, as the user starts a choice.
  static void PressController(UiWindow* window) {
    // A failed ASSERT leaves only this helper and not the test that called it, which is why
    // callers check the top window afterwards.
    UiButton* button = ControllerButton(window);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(UI_TableSelect(window, button));
    rows::Press(KC_ENTER);
  }

  // A press of the pad's button while the choice window waits, with what the choice printed.
  static std::string ChooseWith(pad::VirtualPad& pad, int button) {
    return PrintedBy([&] { pad::Click(pad, button); });
  }

  // The row stands third, below the title and the rule. A window with fewer lines gives an empty
  // text, so the comparison fails instead of reading past the end.
  static std::string ControllerRow(UiWindow* window) {
    const std::vector<std::string> lines = InnerRows(window);
    return lines.size() > 2 ? lines[2] : "";
  }
};

struct RowsCase {
  const char* what;
  int game;  // row of the game table
  // Goes into joyb_speed. Up to 19 it is a button and has a row; from 20 it means always run and
  // the row is left out, so the cases use 19 and 20 as the two sides of the limit.
  int32_t speed;
  std::vector<std::string> button_rows;
};

TEST_F(JoystickWindowTest, ShowsTheAxesAndTheButtonsOfTheGame) {
  const std::vector<std::string> head = {
      "             Gamepad/Joystick configuration",
      "─",
      " Controller        None set",
      "─ Axes",
      " Forward/backward  AXIS #1",
      " Turn left/right   AXIS #0",
      " Strafe left/right (none)",
      " Look up/down      (none)",
      "─ Buttons",
  };
  const RowsCase cases[] = {
      {"Murk",
       0,
       2,
       {" Fire/Attack       BUTTON #1  Strafe Left    (none)",
        " Use               BUTTON #4  Strafe Right   (none)",
        " Previous weapon   (none)     Strafe         BUTTON #2",
        " Next weapon       (none)     Speed          BUTTON #3",
        " Jump              (none)     Activate menu  (none)", " Toggle Automap    (none)"}},
      {"Veyloth has no jump",
       1,
       2,
       {" Fire/Attack       BUTTON #1  Strafe Left    (none)",
        " Use               BUTTON #4  Strafe Right   (none)",
        " Previous weapon   (none)     Strafe         BUTTON #2",
        " Next weapon       (none)     Speed          BUTTON #3",
        " Activate menu     (none)     Toggle Automap (none)"}},
      {"Ulvar",
       2,
       2,
       {" Fire/Attack       BUTTON #1  Strafe Left    (none)",
        " Use               BUTTON #4  Strafe Right   (none)",
        " Previous weapon   (none)     Strafe         BUTTON #2",
        " Next weapon       (none)     Speed          BUTTON #3",
        " Jump              (none)     Activate menu  (none)", " Toggle Automap    (none)"}},
      {"Torvin, speed 19 is still a button",
       3,
       19,
       {" Fire/Attack       BUTTON #1  Strafe Left    (none)",
        " Use               BUTTON #4  Strafe Right   (none)",
        " Previous weapon   (none)     Strafe         BUTTON #2",
        " Next weapon       (none)     Speed          BUTTON #20",
        " Jump              (none)     Activate menu  (none)", " Toggle Automap    (none)"}},
      {"Murk with always run",
       0,
       29,
       {" Fire/Attack       BUTTON #1  Strafe Left    (none)",
        " Use               BUTTON #4  Strafe Right   (none)",
        " Previous weapon   (none)     Strafe         BUTTON #2",
        " Next weapon       (none)     Jump           (none)",
        " Activate menu     (none)     Toggle Automap (none)"}},
      {"Veyloth with always run",
       1,
       20,
       {" Fire/Attack       BUTTON #1  Strafe Left    (none)",
        " Use               BUTTON #4  Strafe Right   (none)",
        " Previous weapon   (none)     Strafe         BUTTON #2",
        " Next weapon       (none)     Activate menu  (none)", " Toggle Automap    (none)"}},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.what);
    SETUP_SetGame(SETUP_GameTable()[c.game]);
    CTL_Controls().joyb_speed = c.speed;
    UiWindow* window = OpenWindow();
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), c.button_rows.begin(), c.button_rows.end());
    expected.push_back("─");
    expected.push_back(" ESC=Close             T=Test              ENTER=Select");
    EXPECT_EQ(InnerRows(window), expected) << ScreenDump();
    EXPECT_EQ(window->help_url, std::string(CFG_HelpBase()) + "setup-gamepad");
    STATE_ResetAll();
  }
}

TEST_F(JoystickWindowTest, BackspaceOnARowUnbindsIt) {
  UiWindow* window = OpenWindow();
  // The row is selected through its variable and the key goes through the window, so the test also
  // covers the path from the window to the selected widget, not just the widget's own key
  // handling.
  ASSERT_TRUE(UI_TableSelect(window, AxisFor(window, &SETUP_JoystickVariables().joystick_y_axis)));
  rows::Press(KC_BACKSPACE);
  ASSERT_TRUE(UI_TableSelect(window, InputFor(window, &CTL_Controls().joyb_use)));
  rows::Press(KC_DELETE);
  const std::vector<std::string> lines = InnerRows(window);
  // Lines count from the title at 0: forward/backward is 4, the Buttons heading 8, fire 9 and use
  // 10.
  EXPECT_EQ(lines[4], " Forward/backward  (none)");
  EXPECT_EQ(lines[10], " Use               (none)     Strafe Right   (none)");
  EXPECT_EQ(SETUP_JoystickVariables().joystick_y_axis, -1);
  EXPECT_EQ(CTL_Controls().joyb_use, -1);
}

TEST_F(JoystickWindowTest, TheControllerLabelNamesTheDeviceOrSaysWhyNot) {
  struct Case {
    const char* what;
    int use_joystick;
    bool guid_of_a_detached_pad;
    bool empty_guid;
    const char* label;
  };
  const Case cases[] = {
      {"not in use", 0, false, false, "None set"},
      {"no GUID stored", 1, false, true, "None set"},
      {"the device is there", 1, false, false, "Gamepad of Case"},
      {"the device is gone", 1, true, false, "Not found (device disconnected?)"},
      {"gone and not in use", 0, true, false, "None set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string gone_guid;
    {
      pad::VirtualPad& gone = Attach("Gamepad that went", 2, 4, 0);
      gone_guid = gone.Guid();
      Detach(gone);
    }
    pad::VirtualPad& pad = Attach("Gamepad of Case", 2, 4, 0);
    Configure(pad);
    JoystickVariables& vars = SETUP_JoystickVariables();
    vars.use_joystick = c.use_joystick;
    if (c.guid_of_a_detached_pad) {
      vars.joystick_guid = gone_guid;
    }
    if (c.empty_guid) {
      vars.joystick_guid = std::string();
    }
    UiWindow* window = OpenWindow();
    EXPECT_EQ(ControllerRow(window), std::string(" Controller        ") + c.label);
    EXPECT_EQ(ControllerButton(window)->label, c.label);
    // Nothing else changes for a device that is gone.
    EXPECT_EQ(vars.use_joystick, c.use_joystick);
    EXPECT_EQ(vars.joystick_index, pad.Index());
    STATE_ResetAll();
    Detach(pad);
  }
}

TEST_F(JoystickWindowTest, TheStoredDeviceIsFoundAgainByItsGuid) {
  struct Case {
    const char* what;
    int stored_index;
    bool detach_first;
    bool chosen_is_second;
    int expected_index;  // -2: the second pad's index
  };
  const Case cases[] = {
      {"the index names the device", 1, false, true, -2},
      {"the index names another device", 0, false, true, -2},
      {"the index is past the devices", 7, false, true, -2},
      {"the index is unset", -1, false, true, -2},
      {"an earlier device went away", 1, true, true, -2},
      {"no device has the GUID: the index stays", 1, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pad::VirtualPad& first = Attach("First pad", 2, 4, 0);
    pad::VirtualPad& second = Attach("Second pad", 2, 4, 0);
    ASSERT_NE(first.Guid(), second.Guid());
    Configure(c.chosen_is_second ? second : first);
    if (c.detach_first) {
      Detach(first);
    }
    SETUP_JoystickVariables().joystick_index = c.stored_index;
    UiWindow* window = OpenWindow();
    const int expected = c.expected_index == -2 ? second.Index() : c.expected_index;
    EXPECT_EQ(SETUP_JoystickVariables().joystick_index, expected);
    EXPECT_EQ(ControllerRow(window),
              std::string(" Controller        ") +
                  (c.chosen_is_second ? "Second pad" : "Not found (device disconnected?)"));
    STATE_ResetAll();
    Detach(second);
    if (!c.detach_first) {
      Detach(first);
    }
  }
}

TEST_F(JoystickWindowTest, WithNoControllerTheChoiceSaysSoAndUsesNone) {
  // Settings left from an earlier controller. The choice has to clear them even though it finds
  // nothing to choose from, or the window would go on naming a device.
  JoystickVariables& vars = SETUP_JoystickVariables();
  vars.use_joystick = 1;
  vars.joystick_guid = "03000000ff0000001234000000000000";
  vars.joystick_index = 0;
  UiWindow* window = OpenWindow();
  PressController(window);
  UiWindow* box = UI_TopWindow();
  ASSERT_NE(box, window);
  EXPECT_FALSE(box->title.has_value());
  const std::vector<std::string> expected = {
      " No gamepads or joysticks could be found.",
      "",
      " Try configuring your controller from within",
      " your OS first. Maybe you need to install",
      " some drivers or otherwise configure it.",
      "─",
      "                  ESC=Close",
  };
  EXPECT_EQ(InnerRows(box), expected);
  EXPECT_EQ(vars.use_joystick, 0);
  EXPECT_EQ(vars.joystick_index, -1);
  // Closing the message box also has to bring the controller label up to date in the window below.
  rows::Press(KC_ESCAPE);
  ASSERT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(ControllerRow(window), " Controller        None set");
}

TEST_F(JoystickWindowTest, AbortingTheChoiceLeavesNoController) {
  pad::VirtualPad& pad = Attach("Old pad", 2, 4, 0);
  Configure(pad);
  UiWindow* window = OpenWindow();
  // Shows that a controller was in use before the choice, so the "None set" at the end is the work
  // of the choice: starting it drops the old controller, and aborting does not bring it back.
  ASSERT_EQ(ControllerRow(window), " Controller        Old pad");
  PressController(window);
  UiWindow* choice = UI_TopWindow();
  ASSERT_NE(choice, window);
  EXPECT_EQ(choice->title, std::optional<std::string>("Gamepad/Joystick calibration"));
  EXPECT_TRUE(pad::ScreenShows("Center the D-pad or joystick,")) << ScreenDump();
  EXPECT_TRUE(pad::ScreenShows("and press a button.")) << ScreenDump();
  EXPECT_TRUE(pad::ScreenShows("ESC=Abort")) << ScreenDump();
  EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_ENABLE);
  // No controller is chosen while the window waits.
  EXPECT_EQ(SETUP_JoystickVariables().use_joystick, 0);
  EXPECT_EQ(SETUP_JoystickVariables().joystick_index, -1);

  rows::Press(KC_ESCAPE);
  ASSERT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(SETUP_JoystickVariables().use_joystick, 0);
  EXPECT_EQ(SETUP_JoystickVariables().joystick_index, -1);
  EXPECT_EQ(ControllerRow(window), " Controller        None set");
  EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_DISABLE);
  // The filter went with the window.
  pad::Click(pad, 1);
  EXPECT_EQ(SETUP_JoystickVariables().use_joystick, 0);
  EXPECT_EQ(UI_TopWindow(), window);
}

struct KnownCase {
  const char* name;
  int axes, buttons, hats;
  int32_t x_axis, y_axis;
  // The expected entry 0 of the map, as joyb_fire itself becomes virtual button 0. For the first
  // case that is 15, which the row shows as BUTTON #16.
  int32_t fire_button;  // the physical button of joyb_fire
  const char* turn_row;
  const char* first_button_row;
};

TEST_F(JoystickWindowTest, AKnownControllerGetsItsReadyMadeSettings) {
  const KnownCase cases[] = {
      {"PLAYSTATION(R)3 Controller", 4, 19, 0, 66823, 67076, 15, " Turn left/right   BUTTONS #7+#5",
       " Fire/Attack       BUTTON #16 Strafe Left    BUTTON #9"},
      {"AIRFLO             ", 4, 13, 1, kHatHorizontal, kHatVertical, 2,
       " Turn left/right   HAT #0 (horizontal)",
       " Fire/Attack       BUTTON #3  Strafe Left    BUTTON #7"},
      {"8Bitdo SFC30 GamePad Joystick", 4, 16, 1, 0, 1, 4, " Turn left/right   AXIS #0",
       " Fire/Attack       BUTTON #5  Strafe Left    BUTTON #7"},
      {"8Bitdo NES30 Pro", 6, 15, 1, kHatHorizontal, kHatVertical, 4,
       " Turn left/right   HAT #0 (horizontal)",
       " Fire/Attack       BUTTON #5  Strafe Left    BUTTON #7"},
  };
  for (const KnownCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTL_Controls() = {};
    SETUP_JoystickVariables() = {};
    pad::VirtualPad& other = Attach("Some other pad", 2, 4, 0);
    pad::VirtualPad& pad = Attach(c.name, c.axes, c.buttons, c.hats);
    ASSERT_EQ(SDL_JoystickNameForIndex(pad.Index()), std::string(c.name));
    UiWindow* window = OpenWindow();
    PressController(window);
    ASSERT_NE(UI_TopWindow(), window);
    const std::string printed = ChooseWith(pad, 1);
    EXPECT_EQ(printed, "");
    ASSERT_EQ(UI_TopWindow(), window) << ScreenDump();

    const JoystickVariables& vars = SETUP_JoystickVariables();
    EXPECT_EQ(vars.use_joystick, 1);
    EXPECT_EQ(vars.joystick_guid, std::optional<std::string>(pad.Guid()));
    EXPECT_EQ(vars.joystick_index, pad.Index());
    EXPECT_EQ(vars.joystick_x_axis, c.x_axis);
    EXPECT_EQ(vars.joystick_y_axis, c.y_axis);
    EXPECT_EQ(CTL_Controls().joyb_fire, 0);
    EXPECT_EQ(vars.PhysicalButtonMap[0], c.fire_button);
    const std::vector<std::string> lines = InnerRows(window);
    EXPECT_EQ(lines[2], " Controller        " + std::string(c.name).erase(
                                                    std::string(c.name).find_last_not_of(' ') + 1));
    EXPECT_EQ(lines[5], c.turn_row);
    EXPECT_EQ(lines[9], c.first_button_row) << ScreenDump();
    EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_DISABLE);
    UI_WindowClose(window);
    Detach(pad);
    Detach(other);
  }
}

TEST_F(JoystickWindowTest, AKnownControllerLeavesAlwaysRunOn) {
  // Set before the choice, which has to leave this value alone while it replaces the other
  // bindings.
  CTL_Controls().joyb_speed = 29;
  pad::VirtualPad& pad = Attach("PLAYSTATION(R)3 Controller", 4, 19, 0);
  UiWindow* window = OpenWindow();
  PressController(window);
  ChooseWith(pad, 0);
  ASSERT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(CTL_Controls().joyb_speed, 29);
  // Speed takes no virtual button: use follows fire directly.
  EXPECT_EQ(CTL_Controls().joyb_fire, 0);
  EXPECT_EQ(CTL_Controls().joyb_use, 1);
  EXPECT_EQ(SETUP_JoystickVariables().PhysicalButtonMap[1], 13);
  // The ready-made settings do not number by list position: the menu action gets 7 here, while
  // UI_VirtualButtonList has it at 9.
  EXPECT_EQ(CTL_Controls().joyb_menu_activate, 7);
  EXPECT_EQ(SETUP_JoystickVariables().PhysicalButtonMap[7], 3);
}

TEST_F(JoystickWindowTest, OnlyAPressOfAnOpenedDeviceChoosesIt) {
  pad::VirtualPad& first = Attach("First pad", 2, 4, 0);
  pad::VirtualPad& second = Attach("Second pad", 2, 4, 0);
  UiWindow* window = OpenWindow();
  PressController(window);
  UiWindow* choice = UI_TopWindow();
  ASSERT_NE(choice, window);

  // Axis motion and releases are no choice either.
  second.SetAxis(0, 20000);
  pad::RunPass();
  EXPECT_EQ(UI_TopWindow(), choice);

  second.SetAxis(0, 0);
  ChooseWith(second, 3);
  // An unknown controller: the choice window gave way to the forward/backward calibration.
  EXPECT_TRUE(pad::ScreenShows("Push the D-pad or joystick up,"));
  EXPECT_EQ(SETUP_JoystickVariables().use_joystick, 1);
  EXPECT_EQ(SETUP_JoystickVariables().joystick_index, second.Index());
  EXPECT_EQ(SETUP_JoystickVariables().joystick_guid, std::optional<std::string>(second.Guid()));
  EXPECT_NE(first.Guid(), second.Guid());
}

TEST_F(JoystickWindowTest, AnUnknownControllerIsReportedAndCalibrated) {
  struct Case {
    const char* name;
    int axes, buttons, hats;
    const char* printed;
  };
  const Case cases[] = {
      {"Mystery pad", 3, 8, 1,
       "Unknown joystick 'Mystery pad' with 3 axes, 8 buttons, 1 hats\n"
       "Please consider sending in details about your gamepad!\n"},
      {"AIRFLO", 4, 13, 1,
       "Unknown joystick 'AIRFLO' with 4 axes, 13 buttons, 1 hats\n"
       "Please consider sending in details about your gamepad!\n"},
      {"8Bitdo NES30 Pro Joystick", 4, 16, 1,
       "Unknown joystick '8Bitdo NES30 Pro Joystick' with 4 axes, 16 buttons, 1 hats\n"
       "Please consider sending in details about your gamepad!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SETUP_JoystickVariables() = {};
    pad::VirtualPad& pad = Attach(c.name, c.axes, c.buttons, c.hats);
    UiWindow* window = OpenWindow();
    PressController(window);
    EXPECT_EQ(ChooseWith(pad, 2), c.printed);
    UiWindow* calibration = UI_TopWindow();
    ASSERT_NE(calibration, window);
    EXPECT_EQ(calibration->title, std::optional<std::string>("Gamepad/Joystick calibration"));
    // Straight to the first direction of the forward/backward axis.
    EXPECT_TRUE(pad::ScreenShows("Push the D-pad or joystick up,")) << ScreenDump();
    EXPECT_EQ(SETUP_JoystickVariables().use_joystick, 1);
    EXPECT_EQ(SETUP_JoystickVariables().joystick_index, pad.Index());
    // The defaults stay until a calibration step completes.
    EXPECT_EQ(SETUP_JoystickVariables().joystick_y_axis, 1);
    STATE_ResetAll();
    Detach(pad);
  }
}

TEST_F(JoystickWindowTest, TheUnknownControllersAxesAreCalibratedOneAfterTheOther) {
  pad::VirtualPad& pad = Attach("Mystery pad", 3, 8, 1);
  UiWindow* window = OpenWindow();
  PressController(window);
  ChooseWith(pad, 2);
  UiWindow* forward = UI_TopWindow();
  ASSERT_NE(forward, window);

  // Only the button that chose the controller confirms a step.
  pad.SetAxis(2, 30000);
  // Axis 2 is held up already, so a wrong button that counted as a confirmation would store it at
  // once. The pad was chosen with button 2.
  pad::Click(pad, 5);
  EXPECT_EQ(UI_TopWindow(), forward);
  EXPECT_EQ(SETUP_JoystickVariables().joystick_y_axis, 1);

  // Confirmed while still held up: the turn calibration starts at once and counts the held
  // axis as uncentred.
  EXPECT_EQ(PrintedBy([&] { pad::Click(pad, 2); }),
            "Ignoring uncentered joystick axis #2: 30000\n");
  // A reference and not a copy, so the checks further down see what the second calibration writes.
  const JoystickVariables& vars = SETUP_JoystickVariables();
  EXPECT_EQ(vars.joystick_y_axis, 2);
  // Up is expected to be the negative direction. The axis stood at 30000 when up was asked for, so
  // it is stored as inverted.
  EXPECT_EQ(vars.joystick_y_invert, 1);
  UiWindow* turn = UI_TopWindow();
  ASSERT_NE(turn, window);

  EXPECT_TRUE(pad::ScreenShows("Push the D-pad or joystick to the")) << ScreenDump();
  EXPECT_TRUE(pad::ScreenShows("left, and press the button.")) << ScreenDump();

  pad.SetAxis(0, -20000);
  // Axis 2 still stands at 30000 and is further out than axis 0. It was noted as uncentred when
  // this step began, so the smaller motion of axis 0 is the one that counts. Left is negative
  // here, hence no inversion.
  pad::Click(pad, 2);
  ASSERT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(vars.joystick_x_axis, 0);
  EXPECT_EQ(vars.joystick_x_invert, 0);
  const std::vector<std::string> lines = InnerRows(window);
  EXPECT_EQ(lines[2], " Controller        Mystery pad");
  EXPECT_EQ(lines[4], " Forward/backward  AXIS #2");
  EXPECT_EQ(lines[5], " Turn left/right   AXIS #0");
  EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_DISABLE);
}

TEST_F(JoystickWindowTest, AbortingTheTurnCalibrationKeepsTheForwardAxis) {
  pad::VirtualPad& pad = Attach("Mystery pad", 2, 8, 1);
  UiWindow* window = OpenWindow();
  PressController(window);
  ChooseWith(pad, 0);
  pad.SetHat(0, SDL_HAT_DOWN);
  // The hat points down while the window asks for up, so the vertical direction of hat 0 is stored
  // with the invert flag set.
  pad::Click(pad, 0);
  pad.SetHat(0, SDL_HAT_CENTERED);
  ASSERT_NE(UI_TopWindow(), window);
  // Only the turn step is dropped. The forward axis was stored when its own step was confirmed,
  // the turn axis keeps its default of 0, and the controller stays in use.
  rows::Press(KC_ESCAPE);
  ASSERT_EQ(UI_TopWindow(), window);
  const JoystickVariables& vars = SETUP_JoystickVariables();
  EXPECT_EQ(vars.joystick_y_axis, kHatVertical);
  EXPECT_EQ(vars.joystick_y_invert, 1);
  EXPECT_EQ(vars.joystick_x_axis, 0);
  EXPECT_EQ(vars.use_joystick, 1);
  EXPECT_EQ(InnerRows(window)[4], " Forward/backward  HAT #0 (vertical)");
}

TEST_F(JoystickWindowTest, EveryWayOutOfTheChoiceShutsTheSubsystemDown) {
  struct Case {
    const char* what;
    const char* pad;  // null: none attached
    int key;          // pressed in the choice window; 0: a button of the pad instead
  };
  const Case cases[] = {
      {"only the window", nullptr, -1},
      {"no controller", nullptr, KC_ESCAPE},
      {"aborted", "Some pad", KC_ESCAPE},
      {"a known controller", "Logitech Dual Action", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pad::VirtualPad* pad = c.pad != nullptr ? &Attach(c.pad, 4, 12, 1) : nullptr;
    UiWindow* window = OpenWindow();
    if (c.key >= 0) {
      PressController(window);
      if (c.key > 0) {
        rows::Press(c.key);
      } else {
        ASSERT_NE(pad, nullptr);
        ChooseWith(*pad, 0);
      }
    }
    ASSERT_EQ(UI_TopWindow(), window);
    STATE_ResetAll();
    if (pad != nullptr) {
      Detach(*pad);
    }
    // Only the fixture's own reference is left: dropping it ends the subsystem.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  }
}

// The whole road from the main menu: a real screen, the chosen game's menu, a controller.
class JoystickFromMenuTest : public menu::PadScreenSandbox {
 protected:
  void DropPads() override { pad_.reset(); }

  // Moves the selection with the down arrow until the widget is selected.
  static void DownTo(UiWindow* window, UiWidget* widget) {
    // The limit of twenty steps turns a widget that cannot be reached into a failed check instead
    // of an endless loop.
    for (int i = 0; i < 20 && UI_TableSelected(window) != widget; ++i) {
      rows::Press(KC_DOWNARROW);
    }
    ASSERT_EQ(UI_TableSelected(window), widget);
  }

  // The drawn screen, also saved as a BMP in the build tree for looking at.
  static ScreenPixels SaveScreenshot(const std::string& name) {
    // The desktop is first drawn as text cells, then the refresh turns the cells into pixels;
    // reading them any earlier would give an older picture.
    UI_DrawDesktop();
    UI_RefreshScreen();
    ScreenPixels pixels = ReadScreenPixels();
    EXPECT_GT(pixels.width, 0) << SDL_GetError();
    // Without the variable the picture goes below the current directory. The folder is made when
    // needed, and one that exists already is no error.
    const char* build = std::getenv("QUINCE_BUILD_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(build != nullptr ? build : ".") / "screenshots";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    // The surface uses the pixel vector's memory and does not copy it, so the vector must stay
    // alive and unchanged until the surface is freed. The row length is given in bytes, four for
    // each pixel.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.argb.data(), pixels.width, pixels.height, 32,
                                           pixels.width * 4, SDL_PIXELFORMAT_ARGB8888);
    // The function returns a value, so it cannot use ASSERT, which returns without one. The null
    // case therefore needs the separate test that follows.
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    if (surface != nullptr) {
      EXPECT_EQ(SDL_SaveBMP(surface, path.c_str()), 0) << SDL_GetError();
      SDL_FreeSurface(surface);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    return pixels;
  }

  // Created by the test itself once the game is chosen, and released in TearDown while the
  // subsystem is still running.
  std::unique_ptr<pad::VirtualPad> pad_;
};

TEST_F(JoystickFromMenuTest, TheWindowShowsAndEditsTheAxesAndButtonsOfTheChosenController) {
  ChooseGame("murk");
  UiWindow* menu_window = UI_TopWindow();
  ASSERT_NE(menu_window, nullptr);
  // With this name and shape the pad is a known one, so a single press fills in all bindings and
  // no calibration follows.
  pad_ = std::make_unique<pad::VirtualPad>("Logitech Dual Action", 4, 12, 1);

  // The gamepad entry is the fifth of the main menu. An entry added or moved above it changes this
  // count.
  for (int i = 0; i < 4; ++i) {
    rows::Press(KC_DOWNARROW);
  }
  rows::Press(KC_ENTER);
  UiWindow* window = UI_TopWindow();
  ASSERT_NE(window, menu_window);
  ASSERT_EQ(window->title, std::optional<std::string>("Gamepad/Joystick configuration"));
  UI_DrawDesktop();
  // The controller button is selected from the start, so the Enter below begins the choice without
  // any moving.
  EXPECT_EQ(UI_TableSelected(window), ControllerButton(window));

  // The choice: any button of the controller.
  rows::Press(KC_ENTER);
  ASSERT_TRUE(pad::ScreenShows("Center the D-pad or joystick,"));
  pad::Click(*pad_, 4);
  ASSERT_EQ(UI_TopWindow(), window);

  // The strafe axis, calibrated from its centre: button 0 confirms, the right stick goes left.
  UiJoystickAxis* strafe = AxisFor(window, &SETUP_JoystickVariables().joystick_strafe_axis);
  // Unlike the steps after an unknown controller, a calibration started from a row first asks for
  // the centre. That takes one press, and its button is the one that has to confirm the direction.
  DownTo(window, strafe);
  rows::Press(KC_ENTER);
  ASSERT_TRUE(pad::ScreenShows("Center the D-pad or joystick,"));
  pad::Click(*pad_, 0);
  ASSERT_TRUE(pad::ScreenShows("left, and press the button."));
  // Full left is the lowest value of the axis. A negative value for left is the normal direction,
  // so joystick_strafe_invert is expected to be 0.
  pad_->SetAxis(2, -32768);
  pad::Click(*pad_, 0);
  pad_->SetAxis(2, 0);
  ASSERT_EQ(UI_TopWindow(), window);

  // Toggle Automap takes the menu's button, which the menu then loses.
  UiJoystickButtonInput* automap = InputFor(window, &CTL_Controls().joyb_toggle_automap);
  DownTo(window, automap);
  rows::Press(KC_ENTER);
  ASSERT_TRUE(pad::ScreenShows("Press the new button on the controller..."));
  // Button 11 is bound to the menu action by the ready-made settings. Capturing it without Shift
  // gives it to the automap action at position 10, so entry 10 holds 11 and the row shows BUTTON
  // #12, while Activate menu falls back to (none).
  pad::Click(*pad_, 11);
  ASSERT_EQ(UI_TopWindow(), window);

  const std::vector<std::string> expected = {
      "             Gamepad/Joystick configuration",
      "─",
      " Controller        Logitech Dual Action",
      "─ Axes",
      " Forward/backward  HAT #0 (vertical)",
      " Turn left/right   HAT #0 (horizontal)",
      " Strafe left/right AXIS #2",
      " Look up/down      (none)",
      "─ Buttons",
      " Fire/Attack       BUTTON #1  Strafe Left    BUTTON #7",
      " Use               BUTTON #3  Strafe Right   BUTTON #8",
      " Previous weapon   BUTTON #5  Strafe         (none)",
      " Next weapon       BUTTON #6  Speed          BUTTON #2",
      " Jump              BUTTON #4  Activate menu  (none)",
      " Toggle Automap    BUTTON #12",
      "─",
      " ESC=Close             T=Test              ENTER=Select",
  };
  EXPECT_EQ(InnerRows(window), expected) << ScreenDump();
  EXPECT_EQ(SETUP_JoystickVariables().joystick_strafe_invert, 0);
  EXPECT_EQ(CTL_Controls().joyb_toggle_automap, 10);
  EXPECT_EQ(SETUP_JoystickVariables().PhysicalButtonMap[10], 11);

  // What was checked as text reached the pixels: the new binding is drawn in bright white.
  const ScreenPixels pixels = SaveScreenshot("joystick.bmp");
  int lit = 0;
  // Ten columns are the whole width of the input, which the text "BUTTON #12" fills exactly.
  for (int column = automap->x; column < automap->x + 10; ++column) {
    for (int py = 0; py < UI_ScreenGlyphHeight(); ++py) {
      for (int px = 0; px < UI_ScreenGlyphWidth(); ++px) {
        lit += pixels.InCell(column, automap->y, px, py) == RgbPixel{254, 254, 254} ? 1 : 0;
      }
    }
  }
  // Any lit pixel is enough, because the exact number depends on the shapes and the size of the
  // font.
  EXPECT_GT(lit, 0);
}

}  // namespace
