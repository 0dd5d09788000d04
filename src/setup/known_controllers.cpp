// The built-in table of known game controllers and their ready-made gamepad settings.
#include "setup/known_controllers.h"

#include <cstring>
#include <string>

#include "config.h"
#include "controls.h"

namespace {

// Axis values of the lists: a pair of buttons (the first for the negative direction) or hat 0.
constexpr int32_t ButtonAxis(int32_t negative, int32_t positive) {
  // The base of 65536 keeps a button pair apart from small plain axis numbers such as 0, 1 and 2.
  // ButtonAxis(7, 5) gives 65536 + 7 + 1280 = 66823. Both buttons must stay below 256, or one
  // number runs over into the next part of the value.
  return 65536 + negative + 256 * positive;
}
// Both hat values lie above 131071, the highest value a pair of buttons below 256 can give, so the
// two kinds never coincide.
constexpr int32_t kHatHorizontal = 131328;
constexpr int32_t kHatVertical = 131584;

// joyb_speed at this value or above means "always run", which a list never takes away.
constexpr int32_t kAlwaysRunSpeed = 20;

// The -1 button entries fail the "value >= 0" test in ApplyList and are written as they stand, so
// this list uses up no virtual buttons. The one-to-one map has to be restored because a
// controller's list rewrites just as many map entries as it assigns buttons; the others would
// otherwise keep the choice of an earlier controller.
const ControllerSetting kResetList[] = {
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
    // The last entry of the map is left as it is.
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
    {nullptr, 0},
};

// The order of the joyb_ entries decides the virtual button numbers.
const ControllerSetting kSettings1[] = {
    {"joystick_x_axis", ButtonAxis(7, 5)},
    {"joystick_y_axis", ButtonAxis(4, 6)},
    {"joyb_fire", 15},
    {"joyb_speed", 14},
    {"joyb_use", 13},
    {"joyb_jump", 12},
    {"joyb_strafeleft", 8},
    {"joyb_straferight", 9},
    {"joyb_prevweapon", 10},
    {"joyb_nextweapon", 11},
    {"joyb_menu_activate", 3},
    {nullptr, 0},
};

const ControllerSetting kSettings2[] = {
    {"joystick_x_axis", kHatHorizontal},
    {"joystick_y_axis", kHatVertical},
    {"joyb_fire", 2},
    {"joyb_speed", 0},
    {"joyb_jump", 3},
    {"joyb_use", 1},
    {"joyb_strafeleft", 6},
    {"joyb_straferight", 7},
    {"joyb_prevweapon", 4},
    {"joyb_nextweapon", 5},
    {"joyb_menu_activate", 9},
    {nullptr, 0},
};

// Movement comes from button pairs on both axes: 65536 + 2 + 768 = 66306 for x and 65536 + 1 + 0 =
// 65537 for y.
const ControllerSetting kSettings3[] = {
    {"joystick_x_axis", ButtonAxis(2, 3)},
    {"joystick_y_axis", ButtonAxis(1, 0)},
    {"joyb_fire", 9},
    {"joyb_speed", 10},
    {"joyb_use", 5},
    {"joyb_prevweapon", 7},
    {"joyb_nextweapon", 6},
    {"joyb_menu_activate", 9},
    {nullptr, 0},
};

// Strafing uses plain axis 2, so no strafe buttons are listed and both keep the -1 of the reset
// list.
const ControllerSetting kSettings4[] = {
    {"joystick_x_axis", kHatHorizontal},
    {"joystick_y_axis", kHatVertical},
    {"joystick_strafe_axis", 2},
    {"joyb_fire", 2},
    {"joyb_speed", 0},
    {"joyb_jump", 3},
    {"joyb_use", 1},
    {"joyb_prevweapon", 4},
    {"joyb_nextweapon", 5},
    {"joyb_menu_activate", 9},
    {nullptr, 0},
};

// The menu entry stands before the previous weapon, so with joyb_speed applied it becomes virtual
// button 6 on physical button 7, and the previous weapon becomes virtual button 7 on physical
// button 6.
const ControllerSetting kSettings5[] = {
    {"joystick_x_axis", kHatHorizontal},
    {"joystick_y_axis", kHatVertical},
    {"joyb_fire", 2},
    {"joyb_speed", 0},
    {"joyb_jump", 3},
    {"joyb_use", 1},
    {"joyb_strafeleft", 4},
    {"joyb_straferight", 5},
    {"joyb_menu_activate", 7},
    {"joyb_prevweapon", 6},
    {nullptr, 0},
};

const ControllerSetting kSettings6[] = {
    {"joystick_x_axis", kHatHorizontal},
    {"joystick_y_axis", kHatVertical},
    {"joyb_fire", 0},
    {"joyb_speed", 1},
    {"joyb_jump", 3},
    {"joyb_use", 2},
    {"joyb_strafeleft", 6},
    {"joyb_straferight", 7},
    {"joyb_prevweapon", 4},
    {"joyb_nextweapon", 5},
    {"joyb_menu_activate", 11},
    {nullptr, 0},
};

const ControllerSetting kSettings7[] = {
    {"joystick_x_axis", 0}, {"joystick_y_axis", 1},    {"joyb_fire", 3},
    {"joyb_speed", 2},      {"joyb_use", 1},           {"joyb_jump", 0},
    {"joyb_strafeleft", 6}, {"joyb_straferight", 7},   {"joyb_prevweapon", 4},
    {"joyb_nextweapon", 5}, {"joyb_menu_activate", 9}, {nullptr, 0},
};

// The buttons are listed in physical order, 0 to 7, so the map stays one-to-one. If joyb_speed is
// skipped, the later ones move down by one: joyb_jump is then virtual button 1 on physical button
// 2.
const ControllerSetting kSettings8[] = {
    {"joystick_x_axis", 0}, {"joystick_y_axis", 1},
    {"joyb_use", 0},        {"joyb_speed", 1},
    {"joyb_jump", 2},       {"joyb_fire", 3},
    {"joyb_strafeleft", 4}, {"joyb_straferight", 5},
    {"joyb_prevweapon", 6}, {"joyb_menu_activate", 7},
    {nullptr, 0},
};

const ControllerSetting kSettings9[] = {
    {"joystick_x_axis", kHatHorizontal},
    {"joystick_y_axis", kHatVertical},
    {"joyb_fire", 0},
    {"joyb_speed", 1},
    {"joyb_use", 2},
    {"joyb_jump", 3},
    {"joyb_strafeleft", 6},
    {"joyb_straferight", 7},
    {"joyb_prevweapon", 4},
    {"joyb_nextweapon", 5},
    {"joyb_menu_activate", 12},
    {nullptr, 0},
};

// A short list shows the numbering: fire, strafe, use and speed become virtual buttons 0, 1, 2 and
// 3, mapped to physical buttons 0, 1, 3 and 2. Map entries 4 to 9 keep their reset values.
const ControllerSetting kSettings10[] = {
    {"joystick_x_axis", 0}, {"joystick_y_axis", 1}, {"joyb_fire", 0}, {"joyb_strafe", 1},
    {"joyb_use", 3},        {"joyb_speed", 2},      {nullptr, 0},
};

// Ten buttons fill map entries 0 to 9, which are just the ones the reset list restores. An
// eleventh would write an entry that no later reset puts back.
const ControllerSetting kSettings11[] = {
    {"joystick_x_axis", kHatHorizontal},
    {"joystick_y_axis", kHatVertical},
    {"joyb_fire", 4},
    {"joyb_speed", 1},
    {"joyb_jump", 3},
    {"joyb_use", 0},
    {"joyb_strafeleft", 6},
    {"joyb_straferight", 7},
    {"joyb_prevweapon", 8},
    {"joyb_nextweapon", 9},
    {"joyb_menu_activate", 11},
    {"joyb_toggle_automap", 10},
    {nullptr, 0},
};

// Shares its button numbers with kSettings11 but moves by axes 0 and 1 and lists no weapon
// buttons, which therefore stay at -1.
const ControllerSetting kSettings12[] = {
    {"joystick_x_axis", 0},
    {"joystick_y_axis", 1},
    {"joyb_fire", 4},
    {"joyb_speed", 1},
    {"joyb_jump", 3},
    {"joyb_use", 0},
    {"joyb_strafeleft", 6},
    {"joyb_straferight", 7},
    {"joyb_menu_activate", 11},
    {"joyb_toggle_automap", 10},
    {nullptr, 0},
};

// Names are the controllers' own, trailing blanks included.
const KnownController kKnownControllers[] = {
    {"PLAYSTATION(R)3 Controller", 4, 19, 0, kSettings1},
    {"AIRFLO             ", 4, 13, 1, kSettings2},
    {"Wiimote (*", 6, 26, 0, kSettings3},
    {"Controller (XBOX 360 For Windows)", 5, 10, 1, kSettings4},
    {"Controller (XBOX One For Windows)", 5, 10, 1, kSettings4},
    {"Microsoft X-Box 360 pad", 6, 11, 1, kSettings5},
    {"Microsoft X-Box One pad", 6, 11, 1, kSettings5},
    {"Logitech Dual Action", 4, 12, 1, kSettings6},
    {"USB Vibration Joystick", 4, 12, 1, kSettings7},
    {"USB,2-axis 8-button gamepad  ", 2, 8, 0, kSettings8},
    {"Wireless Controller", 6, 14, 1, kSettings9},
    {"WiseGroup.,Ltd Gameport to USB Controller", 4, 8, 1, kSettings10},
    {"Gameport to USB Controller", 2, 8, 1, kSettings10},
    {"8Bitdo NES30 Pro", 4, 16, 1, kSettings11},
    {"8Bitdo NES30 Pro*", 6, 15, 1, kSettings11},
    {"8Bitdo NES30 Pro", 6, 16, 1, kSettings11},
    {"8Bitdo NES30 Pro Joystick", 6, 16, 1, kSettings11},
    {"8Bitdo NES30 Pro", 4, 15, 1, kSettings11},
    {"8Bitdo FC30 Pro", 4, 16, 1, kSettings11},
    {"8Bitdo FC30 Pro*", 6, 15, 1, kSettings11},
    {"8Bitdo FC30 Pro", 6, 16, 1, kSettings11},
    {"8Bitdo FC30 Pro", 4, 15, 1, kSettings11},
    {"8Bitdo SFC30 GamePad*", 4, 16, 1, kSettings12},
    {"8Bitdo SFC30 GamePad*", 6, 16, 1, kSettings12},
    {"8Bitdo SNES30 GamePad*", 4, 16, 1, kSettings12},
    {"SFC30 *", 4, 12, 1, kSettings12},
    {"8Bitdo NES30 GamePad*", 4, 16, 1, kSettings12},
    {"8Bitdo FC30 GamePad*", 4, 16, 1, kSettings12},
    {"NES30*", 4, 12, 1, kSettings12},
    {"FC30*", 4, 12, 1, kSettings12},
};

// The prefix separates actions, which need a virtual button, from the "joystick_" keys, which
// differ at the fourth letter and are written unchanged.
bool IsButtonAction(const char* name) {
  return std::strncmp(name, "joyb_", 5) == 0;
}

// The configuration store takes its values as text, so the number is converted first; the
// temporary string lives until the call returns.
void SetVariable(const char* name, int32_t value) {
  CFG_SetValue(name, std::to_string(value).c_str());
}

// The counter restarts for every list, so a list's buttons always start at virtual button 0.
void ApplyList(const ControllerSetting* list) {
  // Counts the virtual buttons given out so far, not the entries read.
  int32_t counter = 0;
  for (const ControllerSetting* entry = list; entry->name != nullptr; ++entry) {
    // The current setting is tested, not the entry's value, so with always run on even the -1 of
    // the reset list is passed over.
    if (std::strcmp(entry->name, "joyb_speed") == 0 &&
        CTL_Controls().joyb_speed >= kAlwaysRunSpeed) {
      // The counter does not advance here, so a skipped entry leaves no gap. In kSettings2,
      // joyb_jump then gets virtual button 1 instead of 2.
      continue;
    }
    // A negative value means that the action has no button; it must not take a virtual number, so
    // it goes to the plain branch.
    if (IsButtonAction(entry->name) && entry->value >= 0) {
      // Two settings make one assignment: the map entry leads from the virtual to the physical
      // button, and the action stores the virtual one. For the first button of kSettings1,
      // joystick_physical_button0 becomes 15 and joyb_fire becomes 0.
      SetVariable(("joystick_physical_button" + std::to_string(counter)).c_str(), entry->value);
      SetVariable(entry->name, counter);
      ++counter;
    } else {
      SetVariable(entry->name, entry->value);
    }
  }
}

}  // namespace

// The span views the static table, so it stays valid for the whole run and needs no end entry,
// unlike the setting lists.
std::span<const KnownController> SETUP_KnownControllers() {
  return kKnownControllers;
}

const ControllerSetting* SETUP_JoystickResetList() {
  return kResetList;
}

int SETUP_ControllerNameMatches(const char* pattern, const char* name) {
  const std::size_t length = std::strlen(pattern);
  // The length test keeps an empty pattern from reading before its start; such a pattern then
  // equals only an empty name.
  if (length > 0 && pattern[length - 1] == '*') {
    // The star itself is left out of the comparison: "Wiimote (*" compares nine characters. A name
    // shorter than that fails at its terminating null, and a lone "*" would match every name.
    return std::strncmp(name, pattern, length - 1) == 0 ? 1 : 0;
  }
  return std::strcmp(name, pattern) == 0 ? 1 : 0;
}

const KnownController* SETUP_FindKnownController(const char* name,
                                                 int32_t axes,
                                                 int32_t buttons,
                                                 int32_t hats) {
  // The string comparisons need a real string, so a missing name counts as an unknown controller.
  if (name == nullptr) {
    return nullptr;
  }
  // Iterating by reference matters, because the address of the element is returned and must point
  // into the static table, not at a loop copy.
  for (const KnownController& controller : kKnownControllers) {
    // Name and shape must agree together. The same name may stand in several rows with different
    // counts, and a "Wireless Controller" with 13 buttons instead of 14 finds nothing.
    if (controller.axes == axes && controller.buttons == buttons && controller.hats == hats &&
        SETUP_ControllerNameMatches(controller.name, name) != 0) {
      return &controller;
    }
  }
  return nullptr;
}

void SETUP_ApplyKnownController(const KnownController& controller) {
  SETUP_ApplyControllerSettings(controller.settings);
}

void SETUP_ApplyControllerSettings(const ControllerSetting* settings) {
  ApplyList(kResetList);
  ApplyList(settings);
}
