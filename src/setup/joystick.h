// Gamepad page: the gamepad variables and their binding, and the "Gamepad/Joystick
// configuration" window with its controller choice.
#pragma once

#include <array>
#include <optional>
#include <string>

// Number of entries of the virtual-to-physical button map.
inline constexpr int kPhysicalButtonCount = 11;

// Program-wide storage of the gamepad variables; the initial values are the defaults.
struct JoystickVariables {
  int use_joystick = 0;
  std::optional<std::string> joystick_guid = std::string();
  int joystick_index = -1;
  int joystick_x_axis = 0;
  int joystick_y_axis = 1;
  int joystick_strafe_axis = -1;
  int joystick_x_invert = 0;
  int joystick_y_invert = 0;
  int joystick_strafe_invert = 0;
  int joystick_look_axis = -1;
  int joystick_look_invert = 0;
  // Entry v is the physical button of virtual button v (joystick_physical_button<v>).
  std::array<int, kPhysicalButtonCount> PhysicalButtonMap = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};

// The storage the gamepad variables are bound to (assign {} to restore the defaults).
JoystickVariables& SETUP_JoystickVariables();

// Binds the gamepad variables.
void SETUP_BindJoystickVariables();

// Opens the "Gamepad/Joystick configuration" window: the controller choice, the four axis
// bindings and the button bindings.
void SETUP_ConfigJoystick();

// Keeps joystick_index when that device has the stored GUID; otherwise moves it to the first
// device that has, or leaves it when none has. The joystick subsystem must be running.
void SETUP_FindJoystickDevice();

// The controller button's text: "None set", the device's name, or
// "Not found (device disconnected?)". The joystick subsystem must be running.
std::string SETUP_JoystickControllerLabel();

// Lets a pad with a game-controller mapping drive the tool, with the mappings of the user's
// gamecontrollerdb.txt (in the per-user preference directory) added to SDL's own.
void SETUP_StartPadNavigation();
