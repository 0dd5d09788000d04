// Settings for a mapped pad. SDL names a mapping's controls after one pad layout (south, east,
// west and north face buttons, shoulders, back and start, a D-pad, sticks), and the known table's
// entry for that layout ("Microsoft X-Box 360 pad") decides which action goes where: the D-pad
// moves and turns, west fires, south runs, north jumps, east uses, the shoulders strafe, start
// opens the menu and back selects the previous weapon.
#include "setup/mapped_controller.h"

#include <optional>

namespace {

// Axis values: a pair of buttons (the first for the negative direction), or a hat used as an
// axis (direction 1 horizontal, 2 vertical).
constexpr int32_t ButtonAxis(int32_t negative, int32_t positive) {
  return 65536 + negative + 256 * positive;
}
constexpr int32_t HatAxis(int32_t hat, int32_t direction) {
  return 131072 + hat + 256 * direction;
}
constexpr int32_t kHorizontal = 1;
constexpr int32_t kVertical = 2;

// The turn or forward axis from the D-pad (a hat or two buttons), else from the left stick.
std::optional<int32_t> AxisFrom(const UiPadBind& negative,
                                const UiPadBind& positive,
                                uint8_t negative_hat,
                                uint8_t positive_hat,
                                int32_t direction,
                                const UiPadBind& stick) {
  if (negative.kind == UiPadBind::kHat && positive.kind == UiPadBind::kHat &&
      negative.index == positive.index && negative.hat == negative_hat &&
      positive.hat == positive_hat) {
    return HatAxis(negative.index, direction);
  }
  if (negative.kind == UiPadBind::kButton && positive.kind == UiPadBind::kButton) {
    return ButtonAxis(negative.index, positive.index);
  }
  if (stick.kind == UiPadBind::kAxis) {
    return stick.index;
  }
  return std::nullopt;
}

void AddButton(std::vector<ControllerSetting>* list, const char* name, const UiPadBind& bind) {
  if (bind.kind == UiPadBind::kButton) {
    list->push_back({name, bind.index});
  }
}

}  // namespace

std::vector<ControllerSetting> SETUP_MappedControllerSettings(const UiPadLayout& layout) {
  std::vector<ControllerSetting> list;
  if (std::optional<int32_t> x = AxisFrom(layout.dpad_left, layout.dpad_right, UI_HAT_LEFT,
                                          UI_HAT_RIGHT, kHorizontal, layout.left_x)) {
    list.push_back({"joystick_x_axis", *x});
  }
  if (std::optional<int32_t> y = AxisFrom(layout.dpad_up, layout.dpad_down, UI_HAT_UP, UI_HAT_DOWN,
                                          kVertical, layout.left_y)) {
    list.push_back({"joystick_y_axis", *y});
  }
  // The order of the buttons decides their virtual numbers, as in the known table's lists.
  AddButton(&list, "joyb_fire", layout.west);
  AddButton(&list, "joyb_speed", layout.south);
  AddButton(&list, "joyb_jump", layout.north);
  AddButton(&list, "joyb_use", layout.east);
  AddButton(&list, "joyb_strafeleft", layout.left_shoulder);
  AddButton(&list, "joyb_straferight", layout.right_shoulder);
  AddButton(&list, "joyb_menu_activate", layout.start);
  AddButton(&list, "joyb_prevweapon", layout.back);
  list.push_back({nullptr, 0});
  return list;
}
