// Gamepad variables of both configuration files and their binding.
#include "setup/joystick.h"

#include <string>

#include "config.h"

namespace {

JoystickVariables joystick;

}  // namespace

JoystickVariables& SETUP_JoystickVariables() {
  return joystick;
}

void SETUP_BindJoystickVariables() {
  CFG_BindInt("use_joystick", &joystick.use_joystick);
  CFG_BindString("joystick_guid", &joystick.joystick_guid);
  CFG_BindInt("joystick_index", &joystick.joystick_index);
  CFG_BindInt("joystick_x_axis", &joystick.joystick_x_axis);
  CFG_BindInt("joystick_y_axis", &joystick.joystick_y_axis);
  CFG_BindInt("joystick_strafe_axis", &joystick.joystick_strafe_axis);
  CFG_BindInt("joystick_x_invert", &joystick.joystick_x_invert);
  CFG_BindInt("joystick_y_invert", &joystick.joystick_y_invert);
  CFG_BindInt("joystick_strafe_invert", &joystick.joystick_strafe_invert);
  CFG_BindInt("joystick_look_axis", &joystick.joystick_look_axis);
  CFG_BindInt("joystick_look_invert", &joystick.joystick_look_invert);

  for (int i = 0; i < kPhysicalButtonCount; ++i) {
    const std::string name = "joystick_physical_button" + std::to_string(i);
    CFG_BindInt(name.c_str(), &joystick.PhysicalButtonMap[i]);
  }
}
