// Gamepad button input widget, the virtual button numbering and its normalisation.
#pragma once

#include <array>
#include <cstdint>

#include "setup/joystick.h"
#include "setup/joystick_axis.h"
#include "ui/capture_input.h"
#include "ui/window.h"

struct UiJoystickButtonInput : UiCaptureInput {
  int32_t* variable = nullptr;        // one of the eleven joyb_ variables; not owned
  UiWindow* prompt_window = nullptr;  // while capturing
  UiGamepad joystick;                 // while capturing
};

// The button actions in virtual-number order: entry v is the variable of virtual button v.
const std::array<int32_t*, kPhysicalButtonCount>& UI_VirtualButtonList();

// The physical button a joyb_ value stands for: a virtual button (0 to 10) through the map,
// a larger value directly; -1 for an unbound value.
int32_t UI_PhysicalJoystickButton(int32_t value);

// Gives every bound action its own virtual button (its position in the list), rebuilding the
// map so that each still reaches the same physical button. An always-run joyb_speed is left.
void UI_NormalizeVirtualButtons();

// Enter or a left click opens "Press the new button on the controller..."; the next button press
// of any controller is stored, unbinding it from the other actions unless Shift was held.
// Backspace and Delete unbind (and are left for others).
UiJoystickButtonInput* UI_NewJoystickButtonInput(int32_t* variable);
