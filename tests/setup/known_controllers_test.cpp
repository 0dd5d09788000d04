// Tests of the known-controller table: every row and settings list as written down for the
// controllers, name patterns with their trailing blanks and stars, the first matching row by
// shape, and applying a list with its virtual button numbering and always run.
#include "setup/known_controllers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "config.h"
#include "controls.h"
#include "setup/joystick.h"
#include "state_reset.h"

namespace {

// The program's control variables.
CtlControls& controls = CTL_Controls();

using Setting = std::pair<std::string, int32_t>;
using Settings = std::vector<Setting>;

// Both values are compared as whole numbers throughout; no test here takes them apart.
constexpr int32_t kHatH = 131328;
constexpr int32_t kHatV = 131584;

// The lists as the controllers' owners reported them, in their order.
const Settings kS1 = {
    {"joystick_x_axis", 66823}, {"joystick_y_axis", 67076}, {"joyb_fire", 15},
    {"joyb_speed", 14},         {"joyb_use", 13},           {"joyb_jump", 12},
    {"joyb_strafeleft", 8},     {"joyb_straferight", 9},    {"joyb_prevweapon", 10},
    {"joyb_nextweapon", 11},    {"joyb_menu_activate", 3}};
// The order of the entries is part of the expectation: ListOf comparisons are order-sensitive, and
// the button entries are numbered by position. Here jump comes before use, the reverse of kS1, so
// the two lists give those bindings different virtual numbers.
const Settings kS2 = {
    {"joystick_x_axis", kHatH}, {"joystick_y_axis", kHatV}, {"joyb_fire", 2},
    {"joyb_speed", 0},          {"joyb_jump", 3},           {"joyb_use", 1},
    {"joyb_strafeleft", 6},     {"joyb_straferight", 7},    {"joyb_prevweapon", 4},
    {"joyb_nextweapon", 5},     {"joyb_menu_activate", 9}};
// Physical button 9 appears twice, for fire and for menu activation, and the list has no strafe or
// jump entries. Row 3 of the apply test relies on that repetition.
const Settings kS3 = {{"joystick_x_axis", 66306},
                      {"joystick_y_axis", 65537},
                      {"joyb_fire", 9},
                      {"joyb_speed", 10},
                      {"joyb_use", 5},
                      {"joyb_prevweapon", 7},
                      {"joyb_nextweapon", 6},
                      {"joyb_menu_activate", 9}};
// This is the one list that sets a strafe axis. The others leave it to the reset list, which puts
// it at -1.
const Settings kS4 = {{"joystick_x_axis", kHatH},
                      {"joystick_y_axis", kHatV},
                      {"joystick_strafe_axis", 2},
                      {"joyb_fire", 2},
                      {"joyb_speed", 0},
                      {"joyb_jump", 3},
                      {"joyb_use", 1},
                      {"joyb_prevweapon", 4},
                      {"joyb_nextweapon", 5},
                      {"joyb_menu_activate", 9}};
// Menu activation stands before prevweapon here, and there is no nextweapon entry.
const Settings kS5 = {{"joystick_x_axis", kHatH}, {"joystick_y_axis", kHatV},
                      {"joyb_fire", 2},           {"joyb_speed", 0},
                      {"joyb_jump", 3},           {"joyb_use", 1},
                      {"joyb_strafeleft", 4},     {"joyb_straferight", 5},
                      {"joyb_menu_activate", 7},  {"joyb_prevweapon", 6}};
const Settings kS6 = {
    {"joystick_x_axis", kHatH}, {"joystick_y_axis", kHatV}, {"joyb_fire", 0},
    {"joyb_speed", 1},          {"joyb_jump", 3},           {"joyb_use", 2},
    {"joyb_strafeleft", 6},     {"joyb_straferight", 7},    {"joyb_prevweapon", 4},
    {"joyb_nextweapon", 5},     {"joyb_menu_activate", 11}};
const Settings kS7 = {{"joystick_x_axis", 0}, {"joystick_y_axis", 1},   {"joyb_fire", 3},
                      {"joyb_speed", 2},      {"joyb_use", 1},          {"joyb_jump", 0},
                      {"joyb_strafeleft", 6}, {"joyb_straferight", 7},  {"joyb_prevweapon", 4},
                      {"joyb_nextweapon", 5}, {"joyb_menu_activate", 9}};
// The physical buttons rise from 0 in list order, so the virtual number equals the physical one
// for each binding: use is 0 and fire is 3. Applying this list therefore leaves entries 0 to 9 of
// the map at their own index.
const Settings kS8 = {{"joystick_x_axis", 0},   {"joystick_y_axis", 1},  {"joyb_use", 0},
                      {"joyb_speed", 1},        {"joyb_jump", 2},        {"joyb_fire", 3},
                      {"joyb_strafeleft", 4},   {"joyb_straferight", 5}, {"joyb_prevweapon", 6},
                      {"joyb_menu_activate", 7}};
const Settings kS9 = {{"joystick_x_axis", kHatH},
                      {"joystick_y_axis", kHatV},
                      {"joyb_fire", 0},
                      {"joyb_speed", 1},
                      {"joyb_use", 2},
                      {"joyb_jump", 3},
                      {"joyb_strafeleft", 6},
                      {"joyb_straferight", 7},
                      {"joyb_prevweapon", 4},
                      {"joyb_nextweapon", 5},
                      {"joyb_menu_activate", 12}};
// The only list that binds strafe. Speed is written last although its physical button is 2, so it
// becomes virtual button 3 while use, on physical button 3, becomes virtual button 2.
const Settings kS10 = {{"joystick_x_axis", 0}, {"joystick_y_axis", 1}, {"joyb_fire", 0},
                       {"joyb_strafe", 1},     {"joyb_use", 3},        {"joyb_speed", 2}};
// With ten joyb_ entries this is the longest list, filling map entries 0 to 9 and stopping just
// short of entry 10.
const Settings kS11 = {
    {"joystick_x_axis", kHatH}, {"joystick_y_axis", kHatV}, {"joyb_fire", 4},
    {"joyb_speed", 1},          {"joyb_jump", 3},           {"joyb_use", 0},
    {"joyb_strafeleft", 6},     {"joyb_straferight", 7},    {"joyb_prevweapon", 8},
    {"joyb_nextweapon", 9},     {"joyb_menu_activate", 11}, {"joyb_toggle_automap", 10}};
// The same button numbers as kS11 without the two weapon entries, and with axes 0 and 1 in place
// of the hat values.
const Settings kS12 = {{"joystick_x_axis", 0},     {"joystick_y_axis", 1},
                       {"joyb_fire", 4},           {"joyb_speed", 1},
                       {"joyb_jump", 3},           {"joyb_use", 0},
                       {"joyb_strafeleft", 6},     {"joyb_straferight", 7},
                       {"joyb_menu_activate", 11}, {"joyb_toggle_automap", 10}};

// One expected table row. The three counts are compared for equality, so a controller with the
// right name but another shape does not belong to the row.
struct Row {
  std::string pattern;
  int32_t axes, buttons, hats;
  // Points at one of the constant lists above and owns nothing; several rows share a list.
  const Settings* list;
};

// Written as a count because trailing blanks are significant in a pattern and hard to see in a
// literal. It must stay above kRows, whose initializer reads it: objects at this scope are
// initialized in the order they are defined.
const std::string kThirteenBlanks(13, ' ');

// The order is checked too, since a lookup returns the first match and the tests name rows by
// position, counted from 1. A row inserted in the middle shifts the row numbers expected by the
// lookup and apply tests below.
const Row kRows[] = {
    {"PLAYSTATION(R)3 Controller", 4, 19, 0, &kS1},
    {"AIRFLO" + kThirteenBlanks, 4, 13, 1, &kS2},
    {"Wiimote (*", 6, 26, 0, &kS3},
    {"Controller (XBOX 360 For Windows)", 5, 10, 1, &kS4},
    {"Controller (XBOX One For Windows)", 5, 10, 1, &kS4},
    {"Microsoft X-Box 360 pad", 6, 11, 1, &kS5},
    {"Microsoft X-Box One pad", 6, 11, 1, &kS5},
    {"Logitech Dual Action", 4, 12, 1, &kS6},
    {"USB Vibration Joystick", 4, 12, 1, &kS7},
    {"USB,2-axis 8-button gamepad  ", 2, 8, 0, &kS8},
    {"Wireless Controller", 6, 14, 1, &kS9},
    {"WiseGroup.,Ltd Gameport to USB Controller", 4, 8, 1, &kS10},
    {"Gameport to USB Controller", 2, 8, 1, &kS10},
    {"8Bitdo NES30 Pro", 4, 16, 1, &kS11},
    {"8Bitdo NES30 Pro*", 6, 15, 1, &kS11},
    {"8Bitdo NES30 Pro", 6, 16, 1, &kS11},
    {"8Bitdo NES30 Pro Joystick", 6, 16, 1, &kS11},
    {"8Bitdo NES30 Pro", 4, 15, 1, &kS11},
    {"8Bitdo FC30 Pro", 4, 16, 1, &kS11},
    {"8Bitdo FC30 Pro*", 6, 15, 1, &kS11},
    {"8Bitdo FC30 Pro", 6, 16, 1, &kS11},
    {"8Bitdo FC30 Pro", 4, 15, 1, &kS11},
    {"8Bitdo SFC30 GamePad*", 4, 16, 1, &kS12},
    {"8Bitdo SFC30 GamePad*", 6, 16, 1, &kS12},
    {"8Bitdo SNES30 GamePad*", 4, 16, 1, &kS12},
    {"SFC30 *", 4, 12, 1, &kS12},
    {"8Bitdo NES30 GamePad*", 4, 16, 1, &kS12},
    {"8Bitdo FC30 GamePad*", 4, 16, 1, &kS12},
    {"NES30*", 4, 12, 1, &kS12},
    {"FC30*", 4, 12, 1, &kS12},
};

// Walks the list until the entry whose name is null, so the list pointer itself must not be null
// and the terminator must be there. Copying the names into std::string makes later comparisons
// look at the text instead of at pointer values. A list holding just the terminator gives an empty
// result.
Settings ListOf(const ControllerSetting* list) {
  Settings settings;
  for (const ControllerSetting* entry = list; entry->name != nullptr; ++entry) {
    settings.emplace_back(entry->name, entry->value);
  }
  return settings;
}

// The row number, counted from 1 as the table is written, of a found controller; 0 for none.
int RowNumber(const KnownController* found) {
  // The subtraction is valid only if the found pointer lies in the same array that
  // SETUP_KnownControllers() exposes, so a lookup must return a pointer into the table, not to a
  // copy. An entry at index 13 gives row 14.
  return found == nullptr ? 0 : static_cast<int>(found - SETUP_KnownControllers().data()) + 1;
}

class KnownControllersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come before the binding calls, because CFG_Reset() would discard bindings
    // made earlier.
    Reset();
    CTL_BindCommonControls();
    CTL_BindWeaponKeys();
    SETUP_BindJoystickVariables();
  }

  // The control and joystick variables are program-wide, so they are cleaned up again for whatever
  // test runs next.
  void TearDown() override { Reset(); }

  static void Reset() {
    STATE_ResetAll();
    SETUP_JoystickVariables() = {};
  }

  // Bindings left by an earlier controller, so that applying a list shows what it clears.
  static void DirtyEverything() {
    JoystickVariables& vars = SETUP_JoystickVariables();
    // The axis values differ from -1 and the inversions below from 0, so a variable that the reset
    // list failed to clear would show up in the comparison.
    vars.joystick_x_axis = 7;
    vars.joystick_y_axis = 6;
    vars.joystick_strafe_axis = 5;
    vars.joystick_look_axis = 4;
    vars.joystick_x_invert = 1;
    vars.joystick_y_invert = 1;
    vars.joystick_strafe_invert = 1;
    vars.joystick_look_invert = 1;
    // The numbers 20 to 29 occur in none of the expected maps, so a stale entry cannot pass for a
    // new one. The 42 in entry 10 is the marker that must survive.
    vars.PhysicalButtonMap = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 42};
    int32_t value = 0;
    // The buttons receive 0 to 10 in kButtons order, which gives speed the value 3. That is below
    // 20, so the lists applied afterwards treat speed as an ordinary button.
    for (int32_t* variable : kButtons) {
      *variable = value++;
    }
  }

  // Pointers to the live variables, in the same order as the joyb_ entries of the reset list.
  // DirtyEverything() writes through them and Buttons() reads through them, and the expected
  // arrays in the tests are laid out by this order; moving an entry means rearranging all of those
  // arrays.
  static inline const std::array<int32_t*, kPhysicalButtonCount> kButtons = {
      &controls.joyb_fire,           &controls.joyb_use,
      &controls.joyb_strafe,         &controls.joyb_speed,
      &controls.joyb_strafeleft,     &controls.joyb_straferight,
      &controls.joyb_prevweapon,     &controls.joyb_nextweapon,
      &controls.joyb_jump,           &controls.joyb_menu_activate,
      &controls.joyb_toggle_automap,
  };

  // Takes a snapshot of the current values, so one comparison covers every button and also catches
  // a binding that should have stayed at -1.
  static std::array<int32_t, kPhysicalButtonCount> Buttons() {
    std::array<int32_t, kPhysicalButtonCount> values{};
    for (size_t i = 0; i < kButtons.size(); ++i) {
      values[i] = *kButtons[i];
    }
    return values;
  }
};

TEST_F(KnownControllersTest, EveryRowHasItsPatternShapeAndList) {
  const auto table = SETUP_KnownControllers();
  // An ASSERT rather than an EXPECT: the loop indexes kRows with the table's size, and a longer
  // table would read past the end of kRows.
  ASSERT_EQ(table.size(), std::size(kRows));
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const Row& row = kRows[i];
    // Wrapping the name compares characters, trailing blanks included.
    EXPECT_EQ(std::string(table[i].name), row.pattern);
    EXPECT_EQ(table[i].axes, row.axes);
    EXPECT_EQ(table[i].buttons, row.buttons);
    EXPECT_EQ(table[i].hats, row.hats);
    EXPECT_EQ(ListOf(table[i].settings), *row.list);
  }
}

// A list with more bound buttons than the map has entries would have no room for its last virtual
// buttons. Speed is counted although always run can take it out of the numbering, so the count is
// the worst case.
TEST_F(KnownControllersTest, NoListBindsMoreButtonsThanTheMapHolds) {
  for (const KnownController& controller : SETUP_KnownControllers()) {
    int bound = 0;
    for (const auto& [name, value] : ListOf(controller.settings)) {
      // The condition groups as (joyb_ and not negative) ? 1 : 0, so axis settings and unbound
      // buttons add nothing. For kS11 the sum is 10.
      bound += name.starts_with("joyb_") && value >= 0 ? 1 : 0;
    }
    EXPECT_LE(bound, kPhysicalButtonCount) << controller.name;
  }
}

TEST_F(KnownControllersTest, TheResetListClearsEverythingButTheLastMapEntry) {
  // The names, values and order must all agree. Physical button entries 0 to 9 go back to their
  // own index; there is no entry for button 10, which is why the 42 written by DirtyEverything()
  // is still there after a list is applied.
  const Settings expected = {
      {"joystick_x_axis", -1},
      {"joystick_x_invert", 0},
      {"joystick_y_axis", -1},
      {"joystick_y_invert", 0},
      {"joystick_strafe_axis", -1},
      {"joystick_strafe_invert", 0},
      {"joystick_look_axis", -1},
      {"joystick_look_invert", 0},
      {"joyb_fire", -1},
      {"joyb_use", -1},
      {"joyb_strafe", -1},
      {"joyb_speed", -1},
      {"joyb_strafeleft", -1},
      {"joyb_straferight", -1},
      {"joyb_prevweapon", -1},
      {"joyb_nextweapon", -1},
      {"joyb_jump", -1},
      {"joyb_menu_activate", -1},
      {"joyb_toggle_automap", -1},
      {"joystick_physical_button0", 0},
      {"joystick_physical_button1", 1},
      {"joystick_physical_button2", 2},
      {"joystick_physical_button3", 3},
      {"joystick_physical_button4", 4},
      {"joystick_physical_button5", 5},
      {"joystick_physical_button6", 6},
      {"joystick_physical_button7", 7},
      {"joystick_physical_button8", 8},
      {"joystick_physical_button9", 9},
  };
  EXPECT_EQ(ListOf(SETUP_JoystickResetList()), expected);
}

TEST_F(KnownControllersTest, PatternsMatchExactlyOrByTheirPrefix) {
  struct Case {
    const char* pattern;
    const char* name;
    // An int, compared exactly with the function's result, so a match has to return 1 and not just
    // any nonzero value.
    int matches;
  };
  // Without a star the whole name must agree, including case and length. With a star at the end,
  // the text before it must begin the name, and nothing need follow: "Wiimote (" matches, while
  // "Wiimote" lacks the blank and bracket. A lone star has an empty prefix and so takes even an
  // empty name.
  const Case cases[] = {
      {"Logitech Dual Action", "Logitech Dual Action", 1},
      {"Logitech Dual Action", "Logitech Dual Action 2", 0},
      {"Logitech Dual Action", "Logitech Dual", 0},
      {"Logitech Dual Action", "logitech dual action", 0},
      {"Wiimote (*", "Wiimote (Nintendo RVL-CNT-01)", 1},
      {"Wiimote (*", "Wiimote (", 1},
      {"Wiimote (*", "Wiimote", 0},
      {"Wiimote (*", "wiimote (x)", 0},
      // The star only has its meaning at the end of a pattern, and a name is taken literally.
      {"SFC30 *", "SFC30 *", 1},
      {"SFC30 *", "SFC30", 0},
      {"*", "anything", 1},
      {"*", "", 1},
      {"", "", 1},
      {"", "x", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SETUP_ControllerNameMatches(c.pattern, c.name), c.matches)
        << '"' << c.pattern << "\" against \"" << c.name << '"';
  }
}

TEST_F(KnownControllersTest, TheFirstRowOfTheSameShapeWhoseNameMatchesIsFound) {
  struct Case {
    // A std::string because some names are put together from a base and a counted run of blanks.
    std::string name;
    int axes, buttons, hats;
    int row;  // 0: unknown
  };
  // Both name and shape decide. "8Bitdo NES30 Pro Joystick" with 6/15/1 reaches the starred row
  // 15; with 6/16/1 it fails row 16, which has no star, and lands on row 17; with 4/16/1 row 14
  // wants the shorter name exactly, so the result is 0.
  const Case cases[] = {
      {"PLAYSTATION(R)3 Controller", 4, 19, 0, 1},
      {"PLAYSTATION(R)3 Controller", 4, 19, 1, 0},
      {"PLAYSTATION(R)3 Controller ", 4, 19, 0, 0},
      {"AIRFLO" + kThirteenBlanks, 4, 13, 1, 2},
      {"AIRFLO", 4, 13, 1, 0},
      {"AIRFLO" + std::string(12, ' '), 4, 13, 1, 0},
      {"AIRFLO" + std::string(14, ' '), 4, 13, 1, 0},
      {"Wiimote (Nintendo RVL-CNT-01)", 6, 26, 0, 3},
      {"Controller (XBOX 360 For Windows)", 5, 10, 1, 4},
      {"Controller (XBOX One For Windows)", 5, 10, 1, 5},
      {"Microsoft X-Box One pad", 6, 11, 1, 7},
      {"USB,2-axis 8-button gamepad  ", 2, 8, 0, 10},
      {"USB,2-axis 8-button gamepad", 2, 8, 0, 0},
      {"WiseGroup.,Ltd Gameport to USB Controller", 4, 8, 1, 12},
      {"Gameport to USB Controller", 2, 8, 1, 13},
      {"Gameport to USB Controller", 4, 8, 1, 0},
      // The 8Bitdo rows share names and differ in their counts.
      {"8Bitdo NES30 Pro", 4, 16, 1, 14},
      {"8Bitdo NES30 Pro", 6, 15, 1, 15},
      {"8Bitdo NES30 Pro", 6, 16, 1, 16},
      {"8Bitdo NES30 Pro", 4, 15, 1, 18},
      {"8Bitdo NES30 Pro", 4, 16, 0, 0},
      {"8Bitdo NES30 Pro Joystick", 6, 15, 1, 15},
      {"8Bitdo NES30 Pro Joystick", 6, 16, 1, 17},
      {"8Bitdo NES30 Pro Joystick", 4, 16, 1, 0},
      {"8Bitdo FC30 Pro", 4, 16, 1, 19},
      {"8Bitdo FC30 Pro", 6, 15, 1, 20},
      {"8Bitdo FC30 Pro", 6, 16, 1, 21},
      {"8Bitdo FC30 Pro", 4, 15, 1, 22},
      {"8Bitdo SFC30 GamePad", 4, 16, 1, 23},
      {"8Bitdo SFC30 GamePad Joystick", 4, 16, 1, 23},
      {"8Bitdo SFC30 GamePad Joystick", 6, 16, 1, 24},
      {"8Bitdo SNES30 GamePad", 4, 16, 1, 25},
      {"SFC30 Joystick", 4, 12, 1, 26},
      {"SFC30", 4, 12, 1, 0},
      {"8Bitdo NES30 GamePad", 4, 16, 1, 27},
      {"8Bitdo FC30 GamePad", 4, 16, 1, 28},
      {"NES30", 4, 12, 1, 29},
      {"NES30 Joystick", 4, 12, 1, 29},
      {"FC30 Joystick", 4, 12, 1, 30},
      {"FC30 Pro", 4, 16, 1, 0},
      {"", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowNumber(SETUP_FindKnownController(c.name.c_str(), c.axes, c.buttons, c.hats)),
              c.row)
        << '"' << c.name << "\" " << c.axes << "/" << c.buttons << "/" << c.hats;
  }
  // The shape is that of row 1, so the null name alone has to make the lookup fail, and it must do
  // so without being read.
  EXPECT_EQ(SETUP_FindKnownController(nullptr, 4, 19, 0), nullptr);
}

// Follows one list in full: the reset list is applied first, then the controller's own. A joyb_
// variable ends up holding a virtual button number, and the map entry at that number holds the
// physical button from the list.
TEST_F(KnownControllersTest, ListButtonsBecomeVirtualButtonsInListOrder) {
  DirtyEverything();
  SETUP_ApplyKnownController(SETUP_KnownControllers()[0]);  // S1
  const JoystickVariables& vars = SETUP_JoystickVariables();
  EXPECT_EQ(vars.joystick_x_axis, 66823);
  EXPECT_EQ(vars.joystick_y_axis, 67076);
  // kS1 names neither a strafe nor a look axis, so these must come from the reset list, replacing
  // the 5 and 4 left by DirtyEverything().
  EXPECT_EQ(vars.joystick_strafe_axis, -1);
  EXPECT_EQ(vars.joystick_look_axis, -1);
  EXPECT_EQ(vars.joystick_x_invert, 0);
  EXPECT_EQ(vars.joystick_y_invert, 0);
  EXPECT_EQ(vars.joystick_strafe_invert, 0);
  EXPECT_EQ(vars.joystick_look_invert, 0);
  // fire, use, strafe, speed, strafeleft, straferight, prevweapon, nextweapon, jump, menu,
  // automap: the list's order fire, speed, use, jump, strafeleft... numbers them.
  const std::array<int32_t, kPhysicalButtonCount> buttons = {0, 2, -1, 1, 4, 5, 6, 7, 3, 8, -1};
  // Jump is the fourth button in kS1, with physical button 12: its variable becomes 3 and map
  // entry 3 becomes 12. Strafe and automap are not in the list and stay at the reset value -1.
  EXPECT_EQ(Buttons(), buttons);
  // Entry 9 comes from the reset list; entry 10 is never reset.
  const std::array<int, kPhysicalButtonCount> map = {15, 14, 13, 12, 8, 9, 10, 11, 3, 9, 42};
  EXPECT_EQ(vars.PhysicalButtonMap, map);
}

TEST_F(KnownControllersTest, EachListSetsItsAxesAndNumbersItsButtonsFromZero) {
  // One row to apply, with the complete button and map state expected afterwards. Map entries past
  // the last bound button keep their reset values: row 3 binds six buttons, so entries 6 to 9 read
  // 6, 7, 8, 9.
  struct Case {
    int row;
    int32_t x_axis, y_axis, strafe_axis;
    std::array<int32_t, kPhysicalButtonCount> buttons;  // in virtual-list order
    std::array<int, kPhysicalButtonCount> map;
  };
  const Case cases[] = {
      // Two bindings of the same physical button each get a virtual button.
      {3,
       66306,
       65537,
       -1,
       {0, 2, -1, 1, -1, -1, 3, 4, -1, 5, -1},
       {9, 10, 5, 7, 6, 9, 6, 7, 8, 9, 42}},
      {4,
       kHatH,
       kHatV,
       2,
       {0, 3, -1, 1, -1, -1, 4, 5, 2, 6, -1},
       {2, 0, 3, 1, 4, 5, 9, 7, 8, 9, 42}},
      {10, 0, 1, -1, {3, 0, -1, 1, 4, 5, 6, -1, 2, 7, -1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 42}},
      {13, 0, 1, -1, {0, 2, 1, 3, -1, -1, -1, -1, -1, -1, -1}, {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 42}},
      // Ten buttons: entry 10 still keeps what it had.
      {14,
       kHatH,
       kHatV,
       -1,
       {0, 3, -1, 1, 4, 5, 6, 7, 2, 8, 9},
       {4, 1, 3, 0, 6, 7, 8, 9, 11, 10, 42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    // Dirtied anew for each case, so the result of one row cannot hide something the next one
    // fails to set or clear.
    DirtyEverything();
    // Cases count rows from 1, the table from 0.
    SETUP_ApplyKnownController(SETUP_KnownControllers()[c.row - 1]);
    const JoystickVariables& vars = SETUP_JoystickVariables();
    EXPECT_EQ(vars.joystick_x_axis, c.x_axis);
    EXPECT_EQ(vars.joystick_y_axis, c.y_axis);
    EXPECT_EQ(vars.joystick_strafe_axis, c.strafe_axis);
    EXPECT_EQ(Buttons(), c.buttons);
    EXPECT_EQ(vars.PhysicalButtonMap, c.map);
  }
}

TEST_F(KnownControllersTest, AlwaysRunStaysOnAndTakesNoVirtualButton) {
  DirtyEverything();
  // Must follow DirtyEverything(), which would set speed back to 3. A speed of 29 means always
  // run, which applying a controller has to preserve instead of resetting to -1 or numbering.
  controls.joyb_speed = 29;
  SETUP_ApplyKnownController(SETUP_KnownControllers()[0]);  // S1, speed second in the list
  // Speed uses up no number, so use moves from virtual button 2 to 1, jump from 3 to 2, and so on
  // to menu activation at 7. The map closes the gap in the same way: physical button 14 is
  // missing, and entry 8 now keeps its reset value.
  const std::array<int32_t, kPhysicalButtonCount> buttons = {0, 1, -1, 29, 3, 4, 5, 6, 2, 7, -1};
  EXPECT_EQ(Buttons(), buttons);
  const std::array<int, kPhysicalButtonCount> map = {15, 13, 12, 8, 9, 10, 11, 3, 8, 9, 42};
  EXPECT_EQ(SETUP_JoystickVariables().PhysicalButtonMap, map);

  for (const KnownController& controller : SETUP_KnownControllers()) {
    // Set again before each row, so a row that overwrites the value does not affect the check of
    // the next one.
    controls.joyb_speed = 29;
    SETUP_ApplyKnownController(controller);
    EXPECT_EQ(controls.joyb_speed, 29) << controller.name;
  }
}

TEST_F(KnownControllersTest, BelowTwentySpeedIsAnOrdinaryButton) {
  // 19 lies just under the limit, so the old value is discarded and speed takes its place in the
  // list's numbering as virtual button 1, backed by physical button 14.
  controls.joyb_speed = 19;
  SETUP_ApplyKnownController(SETUP_KnownControllers()[0]);
  EXPECT_EQ(controls.joyb_speed, 1);
  EXPECT_EQ(SETUP_JoystickVariables().PhysicalButtonMap[1], 14);
}

TEST_F(KnownControllersTest, SettingsGoThroughTheConfigurationStore) {
  // A variable the chosen game does not bind is left alone; the others are still set.
  STATE_ResetAll();
  CTL_BindWeaponKeys();
  SETUP_BindJoystickVariables();
  controls.joyb_fire = 5;
  SETUP_ApplyKnownController(SETUP_KnownControllers()[0]);
  EXPECT_EQ(controls.joyb_fire, 5);
  EXPECT_EQ(controls.joyb_prevweapon, 6);
  EXPECT_EQ(SETUP_JoystickVariables().PhysicalButtonMap[0], 15);
  EXPECT_EQ(SETUP_JoystickVariables().joystick_x_axis, 66823);
}

}  // namespace
