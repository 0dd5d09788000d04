// Tests of the gamepad button input widget and the virtual button numbering: what it shows,
// unbinding, capture on real (virtual) SDL controllers with conflicts and Shift, the
// normalisation of the map, and a variable outside the list.
#include "setup/joystick_button.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "args.h"
#include "controls.h"
#include "keycodes.h"
#include "setup/joystick.h"
#include "state_reset.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/screen_seam.h"
#include "ui/table.h"
#include "ui/window.h"
#include "virtual_joystick.h"

namespace {

// The program's control variables.
CtlControls& controls = CTL_Controls();

using Map = std::array<int, kPhysicalButtonCount>;

// Given to UI_SetModifierSource so that the left Shift counts as held without any key event.
int ShiftHeld() {
  return KMOD_LSHIFT;
}

// Indexed by virtual button, with the physical button as the value. It is returned by reference,
// so a test can assign a whole map or read back what a capture wrote.
Map& PhysicalMap() {
  return SETUP_JoystickVariables().PhysicalButtonMap;
}

class JoystickButtonTest : public pad::PadTest {
 protected:
  // The label right after the input marks its width: Shown() reads eleven cells, ten of the input
  // and then the bar. The widget keeps the pointer, so the variable has to outlive it.
  void OpenInput(int32_t* variable) {
    window_ = UI_NewWindow("Buttons");
    UiTable* row = UI_TableNew(2);
    input_ = UI_NewJoystickButtonInput(variable);
    UI_TableAddAll(row, input_, UI_NewLabel("|"), nullptr);
    UI_TableAdd(window_, row);
    UI_TableSelect(window_, input_);
    UI_DrawDesktop();
  }

  // Goes only by the top window, so a message box counts as well; a test that has to tell the two
  // apart looks at prompt_window.
  bool Capturing() const { return UI_TopWindow() != window_; }

  std::string Shown() {
    UI_DrawDesktop();
    return ScreenText(input_->x, input_->y, 11);
  }

  UiWindow* window_ = nullptr;
  UiJoystickButtonInput* input_ = nullptr;
};

TEST_F(JoystickButtonTest, TheListGivesEachActionItsVirtualNumber) {
  const std::vector<int32_t*> expected = {
      &controls.joyb_fire,           &controls.joyb_use,
      &controls.joyb_strafe,         &controls.joyb_speed,
      &controls.joyb_strafeleft,     &controls.joyb_straferight,
      &controls.joyb_prevweapon,     &controls.joyb_nextweapon,
      &controls.joyb_jump,           &controls.joyb_menu_activate,
      &controls.joyb_toggle_automap,
  };
  // A position in this list is the number a capture stores: joyb_jump stands at 8, so its capture
  // writes 8 to the variable and the physical button to entry 8 of the map.
  const auto& list = UI_VirtualButtonList();
  EXPECT_EQ(std::vector<int32_t*>(list.begin(), list.end()), expected);
}

TEST_F(JoystickButtonTest, ShowsThePhysicalButtonCountedFromOne) {
  struct Case {
    int32_t value;
    const char* shown;
  };
  // Values 0 to 10 go through the map, larger ones are physical numbers already, and the display
  // adds one: 0 leads to 15 and shows #16, while 11 lies past the map and shows #12. INT32_MAX
  // becomes 2147483648, of which ten cells keep "BUTTON #21"; a sum that wrapped would show a
  // minus sign.
  PhysicalMap() = {15, 14, 2, 3, 4, 5, 6, 7, 8, 9, INT32_MAX};
  const Case cases[] = {
      {-1, "(none)    |"},
      {0, "BUTTON #16|"},
      {1, "BUTTON #15|"},
      {9, "BUTTON #10|"},
      {11, "BUTTON #12|"},
      {29, "BUTTON #30|"},
      // Numbers from a file may be as large as they come; the table cuts the text at the widget.
      {10, "BUTTON #21|"},
      {INT32_MAX, "BUTTON #21|"},
  };
  int32_t variable = -1;
  OpenInput(&variable);
  for (const Case& c : cases) {
    variable = c.value;
    EXPECT_EQ(Shown(), c.shown) << c.value;
  }
  // The low four bits of an attribute are the text colour, 15 being bright white. The first and
  // the last cell of the input are checked.
  EXPECT_EQ(AttrAt(input_->x, input_->y) & 0x0f, 15);
  EXPECT_EQ(AttrAt(input_->x + 9, input_->y) & 0x0f, 15);
}

TEST_F(JoystickButtonTest, BackspaceAndDeleteUnbind) {
  OpenInput(&controls.joyb_use);
  for (int key : {KC_BACKSPACE, KC_DELETE}) {
    // Bound again for each key, since the second pass would otherwise find the -1 of the first.
    controls.joyb_use = 3;
    EXPECT_EQ(UI_WidgetKey(input_, key), 0);
    EXPECT_EQ(controls.joyb_use, -1);
  }
  EXPECT_EQ(UI_WidgetKey(input_, 'b'), 0);
  EXPECT_FALSE(Capturing());
}

TEST_F(JoystickButtonTest, WithoutAControllerAsksForOneFirst) {
  OpenInput(&controls.joyb_fire);
  // The key counts as handled although no capture starts: the message is a separate window, so
  // prompt_window stays null.
  EXPECT_EQ(UI_WidgetKey(input_, KC_ENTER), 1);
  EXPECT_TRUE(pad::ScreenShows("Please configure a controller first!"));
  EXPECT_EQ(input_->prompt_window, nullptr);
}

TEST_F(JoystickButtonTest, CapturesTheNextPressAsAVirtualButton) {
  pad::VirtualPad& pad = Attach("Pad", 2, 12, 0);
  Configure(pad);
  OpenInput(&controls.joyb_jump);
  EXPECT_EQ(UI_WidgetKey(input_, KC_ENTER), 1);
  ASSERT_TRUE(Capturing());
  EXPECT_TRUE(pad::ScreenShows("Press the new button on the controller..."));
  EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_ENABLE);

  pad::Click(pad, 11);
  EXPECT_FALSE(Capturing());
  EXPECT_EQ(controls.joyb_jump, 8);
  EXPECT_EQ(PhysicalMap()[8], 11);
  EXPECT_EQ(Shown(), "BUTTON #12|");
  EXPECT_EQ(input_->joystick, nullptr);
  EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_DISABLE);
}

TEST_F(JoystickButtonTest, ALeftClickStartsACaptureAndEscapeCancelsIt) {
  pad::VirtualPad& pad = Attach("Pad", 2, 12, 0);
  Configure(pad);
  controls.joyb_fire = 0;
  OpenInput(&controls.joyb_fire);
  UI_WidgetClick(input_, input_->x, input_->y, KC_MOUSE_LEFT);
  ASSERT_TRUE(Capturing());
  UI_DrawDesktop();
  UI_WindowKey(UI_TopWindow(), KC_ESCAPE);
  EXPECT_FALSE(Capturing());
  EXPECT_EQ(input_->joystick, nullptr);
  // A press after the cancel must reach neither the variable nor the map; a capture still
  // listening would put 6 into entry 0.
  pad::Click(pad, 6);
  EXPECT_EQ(controls.joyb_fire, 0);
  EXPECT_EQ(PhysicalMap()[0], 0);
}

TEST_F(JoystickButtonTest, APressOfAnyControllerIsTaken) {
  pad::VirtualPad& chosen = Attach("Pad", 2, 12, 0);
  pad::VirtualPad& other = Attach("Other", 2, 12, 0);
  Configure(chosen);
  OpenInput(&controls.joyb_use);
  UI_WidgetKey(input_, KC_ENTER);
  // The capture opened only the chosen controller; the other needs a handle for its events,
  // which the fixture holds.
  pad::Click(other, 5);
  EXPECT_FALSE(Capturing());
  EXPECT_EQ(controls.joyb_use, 1);
  EXPECT_EQ(PhysicalMap()[1], 5);
}

TEST_F(JoystickButtonTest, ACapturedButtonIsTakenFromTheOtherActionsUnlessShiftIsHeld) {
  struct Case {
    bool shift;
    int32_t fire, use, jump;
    Map map;
  };
  const Case cases[] = {
      {false, -1, -1, 8, {3, 3, 2, 3, 4, 5, 6, 7, 3, 9, 10}},
      {true, 0, 1, 8, {3, 3, 2, 3, 4, 5, 6, 7, 3, 9, 10}},
  };
  pad::VirtualPad& pad = Attach("Pad", 2, 12, 0);
  Configure(pad);
  OpenInput(&controls.joyb_jump);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift ? "with Shift" : "without Shift");
    controls = {};
    controls.joyb_fire = 0;
    controls.joyb_use = 1;
    controls.joyb_strafe = -1;
    controls.joyb_speed = -1;
    // Fire and use both lead to physical button 3, through entries 0 and 1. Capturing 3 for jump
    // therefore clears both variables, or neither with Shift. Conflicts are settled in the
    // variables alone: only entry 8 of the map changes, and the older 3s stay.
    PhysicalMap() = {3, 3, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    UI_SetModifierSource(c.shift ? ShiftHeld : nullptr);
    UI_WidgetKey(input_, KC_ENTER);
    pad::Click(pad, 3);
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(controls.joyb_fire, c.fire);
    EXPECT_EQ(controls.joyb_use, c.use);
    EXPECT_EQ(controls.joyb_jump, c.jump);
    EXPECT_EQ(PhysicalMap(), c.map);
  }
}

TEST_F(JoystickButtonTest, APhysicalNumberInAVariableCountsAsAConflictToo) {
  pad::VirtualPad& pad = Attach("Pad", 2, 16, 0);
  Configure(pad);
  controls = {};
  for (int32_t* variable : UI_VirtualButtonList()) {
    *variable = -1;
  }
  controls.joyb_nextweapon = 13;  // physical button 13, used directly
  OpenInput(&controls.joyb_prevweapon);
  UI_WidgetKey(input_, KC_ENTER);
  pad::Click(pad, 13);
  // 13 is past the eleven virtual numbers, so it is compared as it stands. A search through the
  // map entries alone would miss this conflict.
  EXPECT_EQ(controls.joyb_nextweapon, -1);
  EXPECT_EQ(controls.joyb_prevweapon, 6);
  EXPECT_EQ(PhysicalMap()[6], 13);
}

TEST_F(JoystickButtonTest, AlwaysRunSurvivesACaptureOfItsNumber) {
  pad::VirtualPad& pad = Attach("Big pad", 2, 32, 0);
  Configure(pad);
  // From 20 up, joyb_speed means always run and not a button. The pad has 32 buttons so that one
  // with this very number can be pressed.
  controls.joyb_speed = 29;
  OpenInput(&controls.joyb_fire);
  UI_WidgetKey(input_, KC_ENTER);
  pad::Click(pad, 29);
  EXPECT_EQ(controls.joyb_speed, 29);
  EXPECT_EQ(controls.joyb_fire, 0);
  EXPECT_EQ(PhysicalMap()[0], 29);
}

TEST_F(JoystickButtonTest, NormalisingGivesEveryBoundActionItsOwnVirtualButton) {
  struct Case {
    const char* what;
    std::array<int32_t, kPhysicalButtonCount> before;  // in list order
    Map map_before;
    std::array<int32_t, kPhysicalButtonCount> after;
    Map map_after;
  };
  // Each bound action ends up with its own list position as its value, and that map entry gets the
  // physical button it had before; entries without an action go back to their own number. In the
  // second case position 0 held 2, which led to 9, so entry 0 becomes 9. Position 4 held 0 and
  // must still find the old 7 there, so the old map has to be read in full before it is
  // overwritten.
  const Case cases[] = {
      {"the defaults",
       {0, 3, 1, 2, -1, -1, -1, -1, -1, -1, -1},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1},
       {0, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10}},
      {"through the old map and direct numbers",
       {2, 15, -1, -1, 0, -1, -1, -1, 10, -1, -1},
       {7, 1, 9, 3, 4, 5, 6, 7, 8, 9, 12},
       {0, 1, -1, -1, 4, -1, -1, -1, 8, -1, -1},
       {9, 15, 2, 3, 7, 5, 6, 7, 12, 9, 10}},
      {"always run is left alone",
       {0, 1, 2, 29, -1, -1, -1, -1, -1, -1, -1},
       {5, 6, 7, 8, 4, 5, 6, 7, 8, 9, 10},
       {0, 1, 2, 29, -1, -1, -1, -1, -1, -1, -1},
       {5, 6, 7, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"a speed button below twenty is remapped",
       {-1, -1, -1, 19, -1, -1, -1, -1, -1, -1, -1},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {-1, -1, -1, 3, -1, -1, -1, -1, -1, -1, -1},
       {0, 1, 2, 19, 4, 5, 6, 7, 8, 9, 10}},
  };
  const auto& list = UI_VirtualButtonList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < kPhysicalButtonCount; ++i) {
      *list[i] = c.before[i];
    }
    PhysicalMap() = c.map_before;
    UI_NormalizeVirtualButtons();
    for (int i = 0; i < kPhysicalButtonCount; ++i) {
      EXPECT_EQ(*list[i], c.after[i]) << "virtual " << i;
    }
    EXPECT_EQ(PhysicalMap(), c.map_after);
  }
}

TEST_F(JoystickButtonTest, AVariableOutsideTheListIsFatalAtCapture) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pad::VirtualPad& pad = Attach("Pad", 2, 12, 0);
  Configure(pad);
  int32_t stray = -1;
  OpenInput(&stray);
  UI_WidgetKey(input_, KC_ENTER);
  ARG_SetList({"quince-setup", "-nogui"});
  pad.SetButton(4, true);
  EXPECT_EXIT(pad::RunPass(), testing::ExitedWithCode(255), "^Couldn't find virtual button\n\n$");
  STATE_ResetAll();
}

}  // namespace
