// Tests of the mouse windows for each game: the rows and their layout, the spin controls'
// ranges, button conflicts with and without Shift, the additional buttons window, the help page
// and the Test action.
#include "setup/mouse.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "keycodes.h"
#include "setup/compat.h"
#include "state_reset.h"
#include "support/screen_text.h"
#include "support/window_text.h"
#include "test_games.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/desktop_fixture.h"
#include "ui/mouse_input.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/spin_control.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// The program's control variables.
CtlControls& controls = CTL_Controls();

using games::Choose;
using games::GameName;
using games::kGames;
using Game = games::TestGame;

// Tests install this just before a capture, and TearDown removes it again.
int ShiftHeld() {
  return KMOD_LSHIFT;
}

// A label and the button input after it.
struct ButtonRow {
  // Equality compares the label's text and the variable's address, so a row matches only if its
  // input edits the very same variable, whatever values the variables hold.
  std::string label;
  const int32_t* variable;
  bool operator==(const ButtonRow&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. Only the label is
// printed, so two rows that look alike in the message differ in their variable.
void PrintTo(const ButtonRow& row, std::ostream* out) {
  *out << '"' << row.label << '"';
}

// Lists the button inputs of a table in cell order, each paired with the latest label before it.
// Nested tables are walked by recursion and their rows inserted at the place where the table
// stands, which is how the additional buttons window is read from its outer window.
std::vector<ButtonRow> ButtonRows(UiTable* table) {
  std::vector<ButtonRow> rows;
  const UiLabel* last = nullptr;
  // The first `columns` entries are passed over; the rows that the tests expect all come after
  // them.
  for (size_t i = table->columns; i < table->widgets.size(); ++i) {
    UiWidget* cell = table->widgets[i];
    if (auto* label = dynamic_cast<UiLabel*>(cell)) {
      last = label;
    } else if (auto* input = dynamic_cast<UiMouseButtonInput*>(cell)) {
      rows.push_back({last != nullptr ? last->text : "?", input->variable});
      // A label serves one input only. A second input without a label of its own is listed as "?"
      // and so fails the comparison.
      last = nullptr;
    } else if (cell != nullptr && UI_IsTable(cell)) {
      // A null cell gives null from both casts and is stopped by the check above. The inner call
      // keeps its own last label, so a label outside the nested table is never paired with an
      // input inside it.
      const std::vector<ButtonRow> inner = ButtonRows(static_cast<UiTable*>(cell));
      rows.insert(rows.end(), inner.begin(), inner.end());
    }
  }
  return rows;
}

// Depth-first search for the input that edits the given variable, matched by address. It returns
// the first match, or null if neither the table nor its nested tables hold one.
UiMouseButtonInput* FindInput(UiTable* table, const int32_t* variable) {
  for (UiWidget* cell : table->widgets) {
    if (auto* input = dynamic_cast<UiMouseButtonInput*>(cell);
        input != nullptr && input->variable == variable) {
      return input;
    }
    // Leaving out the table itself keeps the recursion finite should a table list itself among its
    // cells.
    if (cell != nullptr && UI_IsTable(cell) && cell != table) {
      if (UiMouseButtonInput* found = FindInput(static_cast<UiTable*>(cell), variable)) {
        return found;
      }
    }
  }
  return nullptr;
}

// The spin control in the cell after the label with that text.
UiSpinControl* SpinAfter(UiTable* table, const std::string& text) {
  // Testing i + 1 keeps the read of the next cell in range and also handles an empty table, where
  // size() - 1 would wrap around. Nested tables are not searched, and a label followed by
  // something other than a spin control gives null.
  for (size_t i = 0; i + 1 < table->widgets.size(); ++i) {
    auto* label = dynamic_cast<UiLabel*>(table->widgets[i]);
    if (label != nullptr && label->text == text) {
      return dynamic_cast<UiSpinControl*>(table->widgets[i + 1]);
    }
  }
  return nullptr;
}

class MouseWindowTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ResetVariables();
  }

  void TearDown() override {
    UI_SetModifierSource(nullptr);
    DesktopTest::TearDown();
    ResetVariables();
    STATE_ResetAll();
  }

  static void ResetVariables() { STATE_ResetAll(); }

  // The draw is needed before a caller reads the window's text or a widget's place on the screen.
  static UiWindow* OpenMouse() {
    SETUP_ConfigMouse();
    UI_DrawDesktop();
    return UI_TopWindow();
  }

  // Opens the second window through the button in the mouse window, as a user would. The loop
  // keeps the last button among the window's direct cells, and the label check then confirms that
  // it is the expected one.
  static UiWindow* OpenAdditional(UiWindow* mouse) {
    UiButton* more = nullptr;
    for (UiWidget* cell : mouse->widgets) {
      if (auto* button = dynamic_cast<UiButton*>(cell)) {
        more = button;
      }
    }
    // EXPECT records the failure and the early return stops the work, because ASSERT cannot be
    // used in a function with a return value.
    EXPECT_NE(more, nullptr);
    if (more == nullptr) {
      return nullptr;
    }
    EXPECT_EQ(more->label, "More controls...");
    // Enter goes to the selected widget, so the button must be selected first.
    UI_TableSelect(mouse, more);
    UI_WindowKey(mouse, KC_ENTER);
    UI_DrawDesktop();
    return UI_TopWindow();
  }

  // Selects the variable's input, starts a capture with Enter and presses the mouse button.
  static void Capture(UiWindow* window, int32_t* variable, int sdl_button) {
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on to its own
    // checks.
    UiMouseButtonInput* input = FindInput(window, variable);
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(UI_TableSelect(window, input));
    UI_DrawDesktop();
    PushKey(SDL_SCANCODE_RETURN);
    // Enter gets a pass of its own, so the prompt is already open when the mouse button is queued.
    // The second pass then has to end the capture and bring the same window back to the top.
    UI_RunLoopOnce();
    ASSERT_NE(UI_TopWindow(), window) << "no prompt";
    PushMouseButton(sdl_button);
    UI_RunLoopOnce();
    ASSERT_EQ(UI_TopWindow(), window) << "the prompt stayed";
  }
};

// Runs each of its tests once for every entry of kGames, with the game as the parameter.
class MousePerGameTest : public MouseWindowTest, public ::testing::WithParamInterface<Game> {};

INSTANTIATE_TEST_SUITE_P(Games, MousePerGameTest, ::testing::ValuesIn(kGames), GameName);

TEST_P(MousePerGameTest, MainWindowShowsItsRowsInPlace) {
  Choose(GetParam());
  UiWindow* window = OpenMouse();
  std::vector<std::string> expected;
  // Murk has separate horizontal and vertical motion settings, the other games one set. Its label
  // column is 26 wide for "Acceleration threshold (h)"; with 10 for the spin control and 4 for
  // borders and padding the frame is 40 columns. In the other games the 34 columns of the action
  // row set the width, giving 38.
  if (GetParam().mission == MISSION_MURK) {
    expected = {
        "┌──────────────────────────────────────┐",   "│         Mouse configuration          │",
        "├──────────────────────────────────────┤",   "│ (•) Enable mouse                     │",
        "│ ( ) Allow vertical mouse movement    │",   "│ (•) Grab mouse in windowed mode      │",
        "│ (•) Double click acts as \"use\"       │", "├─ Mouse motion ───────────────────────┤",
        "│ Speed (h/turn)            ←      5 → │",   "│ Speed (h/strafe)          ←      5 → │",
        "│ Acceleration (h)          ←    2.0 → │",   "│ Acceleration threshold (h)←     10 → │",
        "│ Speed (v)                 ←      5 → │",   "│ Acceleration (v)          ←    1.0 → │",
        "│ Acceleration threshold (v)←      0 → │",   "├─ Buttons ────────────────────────────┤",
        "│ Fire/Attack               LEFT       │",   "│ Use                       (none)     │",
        "│ More controls...                     │",   "├──────────────────────────────────────┤",
        "│ ESC=Close    T=Test     ENTER=Select │",   "└──────────────────────────────────────┘",
    };
  } else {
    expected = {
        "┌────────────────────────────────────┐",   "│        Mouse configuration         │",
        "├────────────────────────────────────┤",   "│ (•) Enable mouse                   │",
        "│ ( ) Allow vertical mouse movement  │",   "│ (•) Grab mouse in windowed mode    │",
        "│ (•) Double click acts as \"use\"     │", "├─ Mouse motion ─────────────────────┤",
        "│ Speed                   ←      5 → │",   "│ Acceleration            ←    2.0 → │",
        "│ Acceleration threshold  ←     10 → │",   "├─ Buttons ──────────────────────────┤",
        "│ Fire/Attack             LEFT       │",   "│ Use                     (none)     │",
        "│ More controls...                   │",   "├────────────────────────────────────┤",
        "│ ESC=Close   T=Test    ENTER=Select │",   "└────────────────────────────────────┘",
    };
  }
  EXPECT_EQ(WindowLines(window), expected) << ScreenDump();
  // The picture cannot show which variable an input edits, so the rows are also compared by
  // address.
  EXPECT_EQ(window->columns, 2);
  EXPECT_EQ(ButtonRows(window), (std::vector<ButtonRow>{{"Fire/Attack", &controls.mouseb_fire},
                                                        {"Use", &controls.mouseb_use}}));
}

TEST_P(MousePerGameTest, MainWindowHasTheHelpPageAndTheTestAction) {
  Choose(GetParam());
  UiWindow* window = OpenMouse();
  EXPECT_EQ(window->help_url, std::string(CFG_HelpBase()) + "setup-mouse");
  UiWindowAction* test = window->actions[UI_ACTION_CENTRE];
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->label, "Test");
  // The key is stored in lower case, although the frame shows it as T.
  EXPECT_EQ(test->key, 't');
}

// One expected range. Both kinds share the float bounds: whole numbers such as 256 are exact in a
// float, so the cast back to int loses nothing.
struct SpinCase {
  const char* label;
  int kind;
  float min;
  float max;
};

TEST_P(MousePerGameTest, SpinControlsHaveTheGamesRanges) {
  Choose(GetParam());
  UiWindow* window = OpenMouse();
  std::vector<SpinCase> cases;
  // Murk's speeds run from 0 to 255, the other games' single speed from 1 to 256. Accelerations
  // and thresholds have the same ranges everywhere.
  if (GetParam().mission == MISSION_MURK) {
    cases = {{"Speed (h/turn)", UI_SPIN_INT, 0, 255},
             {"Speed (h/strafe)", UI_SPIN_INT, 0, 255},
             {"Acceleration (h)", UI_SPIN_FLOAT, 1.0f, 5.0f},
             {"Acceleration threshold (h)", UI_SPIN_INT, 0, 32},
             {"Speed (v)", UI_SPIN_INT, 0, 255},
             {"Acceleration (v)", UI_SPIN_FLOAT, 1.0f, 5.0f},
             {"Acceleration threshold (v)", UI_SPIN_INT, 0, 32}};
  } else {
    cases = {{"Speed", UI_SPIN_INT, 1, 256},
             {"Acceleration", UI_SPIN_FLOAT, 1.0f, 5.0f},
             {"Acceleration threshold", UI_SPIN_INT, 0, 32}};
  }
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.label);
    UiSpinControl* spin = SpinAfter(window, c.label);
    ASSERT_NE(spin, nullptr);
    // The kind decides whether the i or the f members hold the range, so a mismatch must stop the
    // test before they are read.
    ASSERT_EQ(spin->kind, c.kind);
    if (c.kind == UI_SPIN_INT) {
      EXPECT_EQ(spin->min.i, static_cast<int>(c.min));
      EXPECT_EQ(spin->max.i, static_cast<int>(c.max));
      EXPECT_EQ(spin->step.i, 1);
    } else {
      EXPECT_FLOAT_EQ(spin->min.f, c.min);
      EXPECT_FLOAT_EQ(spin->max.f, c.max);
      EXPECT_FLOAT_EQ(spin->step.f, 0.1f);
    }
  }
}

// The speed control steps into its range's ends and no further.
TEST_P(MousePerGameTest, SpeedAcceptsItsRangesEndsOnly) {
  const bool murk = GetParam().mission == MISSION_MURK;
  Choose(GetParam());
  UiWindow* window = OpenMouse();
  UiSpinControl* speed = SpinAfter(window, murk ? "Speed (h/turn)" : "Speed");
  ASSERT_NE(speed, nullptr);
  ASSERT_TRUE(UI_TableSelect(window, speed));
  // A reference to the variable that the control edits, so an assignment here is the value from
  // which the next arrow key steps.
  int32_t& sensitivity = SETUP_MouseVariables().mouse_sensitivity;
  const int low = murk ? 0 : 1;
  const int high = murk ? 255 : 256;

  // One step above the lower end: Murk goes from 1 to 0 and stays at 0, the others from 2 to 1 and
  // stay at 1.
  sensitivity = low + 1;
  UI_WindowKey(window, KC_LEFTARROW);
  EXPECT_EQ(sensitivity, low);
  UI_WindowKey(window, KC_LEFTARROW);
  EXPECT_EQ(sensitivity, low);

  // The same at the upper end: 254, 255, 255 for Murk and 255, 256, 256 for the others.
  sensitivity = high - 1;
  UI_WindowKey(window, KC_RIGHTARROW);
  EXPECT_EQ(sensitivity, high);
  UI_WindowKey(window, KC_RIGHTARROW);
  EXPECT_EQ(sensitivity, high);
}

TEST_F(MouseWindowTest, MurksSeparateSpeedsEditTheirOwnVariables) {
  // The labels with (h) and (v) exist only in Murk's window, so this test depends on Murk being
  // the first game in the list.
  Choose(kGames[0]);
  UiWindow* window = OpenMouse();
  MouseVariables& mouse = SETUP_MouseVariables();
  struct Case {
    const char* label;
    int32_t* variable;
  };
  const Case cases[] = {{"Speed (h/turn)", &mouse.mouse_sensitivity},
                        {"Speed (h/strafe)", &mouse.mouse_sensitivity_x2},
                        {"Acceleration threshold (h)", &mouse.mouse_threshold},
                        {"Speed (v)", &mouse.mouse_sensitivity_y},
                        {"Acceleration threshold (v)", &mouse.mouse_threshold_y}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UiSpinControl* spin = SpinAfter(window, c.label);
    ASSERT_NE(spin, nullptr);
    // Addresses are compared because values would not tell the controls apart: all three speeds
    // start at 5.
    EXPECT_EQ(spin->int_variable, c.variable);
  }
  // Accelerations are float controls and keep their variable in float_variable instead of
  // int_variable.
  EXPECT_EQ(SpinAfter(window, "Acceleration (h)")->float_variable, &mouse.mouse_acceleration);
  EXPECT_EQ(SpinAfter(window, "Acceleration (v)")->float_variable, &mouse.mouse_acceleration_y);
}

// The box shows the opposite of its variable: novert 0 is drawn as marked, 1 as unmarked. Enter
// must flip the variable itself, from 0 to 1 and from 1 to 0.
TEST_F(MouseWindowTest, VerticalMovementIsMarkedExactlyWhenNovertIsZero) {
  Choose(kGames[1]);
  for (int value : {0, 1}) {
    SCOPED_TRACE(value);
    SETUP_MouseVariables().novert = value;
    UiWindow* window = OpenMouse();
    UiCheckBox* box = nullptr;
    for (UiWidget* cell : window->widgets) {
      if (auto* check = dynamic_cast<UiCheckBox*>(cell);
          check != nullptr && check->label == "Allow vertical mouse movement") {
        box = check;
      }
    }
    ASSERT_NE(box, nullptr);
    // Four screen columns hold the mark and the space after it.
    EXPECT_EQ(ScreenText(box->x, box->y, 4), value == 0 ? "(•) " : "( ) ");
    UI_TableSelect(window, box);
    UI_WindowKey(window, KC_ENTER);
    EXPECT_EQ(SETUP_MouseVariables().novert, value == 0 ? 1 : 0);
    // Closing the window keeps the second round from opening its window on top of the first.
    UI_WindowClose(window);
  }
}

TEST_F(MouseWindowTest, CheckBoxesEditTheirVariables) {
  Choose(kGames[2]);
  UiWindow* window = OpenMouse();
  MouseVariables& mouse = SETUP_MouseVariables();
  struct Case {
    const char* label;
    int32_t* variable;
  };
  const Case cases[] = {{"Enable mouse", &mouse.use_mouse},
                        {"Grab mouse in windowed mode", &mouse.grabmouse},
                        {"Double click acts as \"use\"", &controls.dclick_use}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UiCheckBox* box = nullptr;
    for (UiWidget* cell : window->widgets) {
      if (auto* check = dynamic_cast<UiCheckBox*>(cell);
          check != nullptr && check->label == c.label) {
        box = check;
      }
    }
    ASSERT_NE(box, nullptr);
    // The address shows which variable the box edits without toggling it. With inverted at 0 the
    // box is marked for a set variable, unlike the vertical movement box.
    EXPECT_EQ(box->variable, c.variable);
    EXPECT_EQ(box->inverted, 0);
  }
}

// A button serves one action at a time. Binding 1 to use takes it from strafe, which becomes -1,
// while fire keeps 0 because its button is a different one. Strafe has no input in this window, so
// the conflict check reaches beyond the widgets on show.
TEST_F(MouseWindowTest, RightButtonOnUseUnbindsStrafe) {
  Choose(kGames[0]);
  UiWindow* window = OpenMouse();
  controls.mouseb_strafe = 1;
  controls.mouseb_fire = 0;
  Capture(window, &controls.mouseb_use, SDL_BUTTON_RIGHT);
  EXPECT_EQ(controls.mouseb_use, 1);
  EXPECT_EQ(controls.mouseb_strafe, -1);
  EXPECT_EQ(controls.mouseb_fire, 0);
}

TEST_F(MouseWindowTest, ShiftHeldAtTheStartUnbindsNothing) {
  Choose(kGames[0]);
  UiWindow* window = OpenMouse();
  controls.mouseb_strafe = 1;
  // With Shift held when the capture starts, use and strafe may share button 1. The source stays
  // installed through the whole capture and is removed in TearDown.
  UI_SetModifierSource(ShiftHeld);
  Capture(window, &controls.mouseb_use, SDL_BUTTON_RIGHT);
  EXPECT_EQ(controls.mouseb_use, 1);
  EXPECT_EQ(controls.mouseb_strafe, 1);
}

TEST_F(MouseWindowTest, EveryListedButtonVariableIsUnboundByTheSameButton) {
  Choose(kGames[0]);
  UiWindow* window = OpenMouse();
  // The button variables apart from mouseb_use, which is the one being captured. They include the
  // inventory buttons, for which Murk's windows have no input.
  int32_t* const listed[] = {
      &controls.mouseb_fire,       &controls.mouseb_strafe,      &controls.mouseb_forward,
      &controls.mouseb_strafeleft, &controls.mouseb_straferight, &controls.mouseb_backward,
      &controls.mouseb_jump,       &controls.mouseb_prevweapon,  &controls.mouseb_nextweapon,
      &controls.mouseb_mouselook,  &controls.mouseb_reverse,     &controls.mouseb_invleft,
      &controls.mouseb_invright};
  for (int32_t* variable : listed) {
    *variable = 2;
  }
  // This is a setting and not a button number, so it has to keep its 2 although the captured
  // button is also 2.
  controls.dclick_use = 2;
  Capture(window, &controls.mouseb_use, SDL_BUTTON_MIDDLE);
  EXPECT_EQ(controls.mouseb_use, 2);
  for (int32_t* variable : listed) {
    EXPECT_EQ(*variable, -1);
  }
  EXPECT_EQ(controls.dclick_use, 2);
}

// What the additional buttons window must hold for one game: the rows by label and variable, and
// the same rows as drawn.
struct AdditionalCase {
  Game game;
  std::vector<ButtonRow> rows;
  std::vector<std::string> lines;  // the content rows of the window
};

// Builds the expected window for each game from seven shared buttons followed by the game's own.
// Two buttons share a line, read from left to right, so the seventh leaves half a line for the
// game's first extra. Three extras make ten buttons on five lines, two make nine with the last
// line half empty, and one makes eight on four lines.
std::vector<AdditionalCase> AdditionalCases() {
  const std::vector<ButtonRow> common = {
      {"Move forward", &controls.mouseb_forward},
      {"Strafe left", &controls.mouseb_strafeleft},
      {"Move backward", &controls.mouseb_backward},
      {"Strafe right", &controls.mouseb_straferight},
      {"Previous weapon", &controls.mouseb_prevweapon},
      {"Strafe on", &controls.mouseb_strafe},
      {"Next weapon", &controls.mouseb_nextweapon},
  };
  // Works on a copy of the shared rows, so one game's extras do not reach the next game's list.
  auto with = [&common](std::vector<ButtonRow> extra) {
    std::vector<ButtonRow> rows = common;
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
  };
  // Only the first three lines are the same for all games; the fourth already holds a game's own
  // button. The names come from the default bindings: 2 shows as MID, 4 as BUTTON #5 and 1 as
  // RIGHT.
  const std::vector<std::string> top = {
      "│ Move forward    MID        Strafe left   (none)     │",
      "│ Move backward   (none)     Strafe right  (none)     │",
      "│ Previous weapon BUTTON #5  Strafe on     RIGHT      │",
  };
  auto lines = [&top](std::vector<std::string> extra) {
    std::vector<std::string> all = top;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  return {
      {kGames[0],
       with({{"Quick Reverse", &controls.mouseb_reverse},
             {"Mouse Look [*]", &controls.mouseb_mouselook},
             {"Jump [*]", &controls.mouseb_jump}}),
       lines({"│ Next weapon     BUTTON #4  Quick Reverse (none)     │",
              "│ Mouse Look [*]  (none)     Jump [*]      (none)     │"})},
      {kGames[1],
       with({{"Inventory left", &controls.mouseb_invleft},
             {"Inventory right", &controls.mouseb_invright}}),
       lines({"│ Next weapon     BUTTON #4  Inventory left(none)     │",
              "│ Inventory right (none)                              │"})},
      {kGames[2], with({{"Jump", &controls.mouseb_jump}}),
       lines({"│ Next weapon     BUTTON #4  Jump          (none)     │"})},
      {kGames[3], with({{"Jump", &controls.mouseb_jump}}),
       lines({"│ Next weapon     BUTTON #4  Jump          (none)     │"})},
  };
}

// Gives GoogleTest the game's name to print for the parameter in place of its raw bytes.
void PrintTo(const AdditionalCase& c, std::ostream* out) {
  *out << c.game.name;
}

class AdditionalButtonsTest : public MouseWindowTest,
                              public ::testing::WithParamInterface<AdditionalCase> {};

// The name becomes part of the test's name, so it must be unique among the cases and made of
// characters that GoogleTest accepts there.
std::string AdditionalName(const ::testing::TestParamInfo<AdditionalCase>& param_info) {
  return param_info.param.game.name;
}

INSTANTIATE_TEST_SUITE_P(Games,
                         AdditionalButtonsTest,
                         ::testing::ValuesIn(AdditionalCases()),
                         AdditionalName);

TEST_P(AdditionalButtonsTest, HoldsTheGamesButtonsTwoToARow) {
  const AdditionalCase& c = GetParam();
  Choose(c.game);
  UiWindow* mouse = OpenMouse();
  UiWindow* window = OpenAdditional(mouse);
  // A different window on top shows that the button opened one.
  ASSERT_NE(window, mouse);
  ASSERT_TRUE(window->title.has_value());
  EXPECT_EQ(*window->title, "Additional mouse buttons");
  EXPECT_EQ(ButtonRows(window), c.rows);

  std::vector<std::string> content;
  for (size_t row = 0; row < c.lines.size(); ++row) {
    // The content starts at row 3, below the top border, the title and the line under it.
    content.push_back(ScreenText(window->window_x, window->window_y + 3 + static_cast<int>(row),
                                 window->window_w));
  }
  EXPECT_EQ(content, c.lines) << ScreenDump();

  // The inputs sit in a table nested in the window, and the column checks below are about that
  // inner table.
  UiTable* table = nullptr;
  for (UiWidget* cell : window->widgets) {
    if (cell != nullptr && UI_IsTable(cell)) {
      table = static_cast<UiTable*>(cell);
    }
  }
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->columns, 4);
  std::vector<unsigned> widths;
  std::vector<unsigned> heights;
  UI_TableSizes(table, &widths, &heights);
  // The columns are label, input, label, input. The 14 of the third is the full length of
  // "Inventory left", which therefore touches its input, and the last is a bare input of 10. The
  // sum of 51 plus 4 for borders and padding gives the 55 columns of the expected lines. The
  // widths are the same for each game.
  EXPECT_EQ(widths, (std::vector<unsigned>{16, 11, 14, 10}));

  EXPECT_EQ(window->help_url, std::string(CFG_HelpBase()) + "setup-mouse");
  // Unlike the main mouse window, this one has no Test action in the centre.
  EXPECT_EQ(window->actions[UI_ACTION_CENTRE], nullptr);
  ASSERT_NE(window->actions[UI_ACTION_LEFT], nullptr);
  EXPECT_EQ(window->actions[UI_ACTION_LEFT]->label, "Close");
}

// Conflicts are resolved across both windows: fire and use have their inputs in the window
// underneath, yet binding button 1 to forward here sets both to -1.
TEST_P(AdditionalButtonsTest, ACaptureThereUnbindsTheMainWindowsButtons) {
  Choose(GetParam().game);
  UiWindow* window = OpenAdditional(OpenMouse());
  controls.mouseb_fire = 1;
  controls.mouseb_use = 1;
  // The additional window is passed in because it is the one that must be on top again once the
  // prompt has closed.
  Capture(window, &controls.mouseb_forward, SDL_BUTTON_RIGHT);
  EXPECT_EQ(controls.mouseb_forward, 1);
  EXPECT_EQ(controls.mouseb_fire, -1);
  EXPECT_EQ(controls.mouseb_use, -1);
}

}  // namespace
