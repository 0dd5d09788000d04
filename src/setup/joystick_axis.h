// Gamepad axis widget: shows which axis, hat or button pair drives one movement, and runs the
// interactive calibration that detects it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/capture_input.h"
#include "ui/label.h"
#include "ui/sdl_gamepad.h"
#include "ui/window.h"

// Axis binding values: an axis number, a button pair (bit 16; bits 0-7 the button of the
// negative direction, bits 8-15 the button of the positive one) or a hat (bit 17; bits 0-7 the
// hat, bits 8-15 the direction).
inline constexpr int32_t UI_JOYSTICK_BUTTON_AXIS = 0x10000;
inline constexpr int32_t UI_JOYSTICK_HAT_AXIS = 0x20000;
inline constexpr int32_t UI_JOYSTICK_HAT_HORIZONTAL = 1;
inline constexpr int32_t UI_JOYSTICK_HAT_VERTICAL = 2;

// Selects only the calibration prompts.
enum JoystickAxisDirection : int32_t {
  JOYSTICK_AXIS_HORIZONTAL = 0,
  JOYSTICK_AXIS_VERTICAL = 1,
};

using UiJoystickAxisCallback = void (*)();

struct UiJoystickAxis : UiCaptureInput {
  int32_t* axis = nullptr;    // not owned
  int32_t* invert = nullptr;  // not owned
  JoystickAxisDirection direction = JOYSTICK_AXIS_HORIZONTAL;
  // While calibrating:
  UiWindow* config_window = nullptr;
  UiLabel* config_label = nullptr;
  UiGamepad joystick;
  std::vector<int32_t> bad_axis;  // one flag per axis: uncentred at rest, never chosen
  int config_stage = 0;           // 0 centre, 1 first direction, 2 second direction
  int32_t config_button = -1;     // the physical button that confirms each step
  UiJoystickAxisCallback callback = nullptr;
};

UiJoystickAxis* UI_NewJoystickAxis(int32_t* axis, int32_t* invert, JoystickAxisDirection direction);

// Opens the "Gamepad/Joystick calibration" window on the controller of joystick_index. With a
// calibration button (0 or more) it starts at the first direction, otherwise at the centre
// stage, whose press chooses the button. The callback (may be null) runs once the binding is
// complete; an aborted calibration never calls it.
void UI_CalibrateJoystickAxis(UiJoystickAxis* widget,
                              int calibration_button,
                              UiJoystickAxisCallback callback);

// What the widget shows for a binding value ("(none)", "AXIS #0", "BUTTONS #5+#7",
// "HAT #0 (vertical)").
std::string UI_JoystickAxisText(int32_t value);
