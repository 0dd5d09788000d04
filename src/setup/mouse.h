// Mouse page: the settings variables and their binding, and the two mouse windows.
#pragma once

// Program-wide storage of the mouse settings; the initial values are the defaults.
// quince_mouselook is not here: it shares the extra-feature record's storage (compat.h).
struct MouseVariables {
  int use_mouse = 1;
  int novert = 1;
  int grabmouse = 1;
  int mouse_sensitivity = 5;
  int mouse_threshold = 10;
  float mouse_acceleration = 2.0f;
  int mouse_sensitivity_x2 = 5;
  int mouse_sensitivity_y = 5;
  int mouse_threshold_y = 0;
  float mouse_acceleration_y = 1.0f;
};

// The storage the mouse settings are bound to (assign {} to restore the defaults).
MouseVariables& SETUP_MouseVariables();

// Binds the mouse settings the chosen game uses.
void SETUP_BindMouseVariables();

// Opens the "Mouse configuration" window, from which the "Additional mouse buttons" window
// opens.
void SETUP_ConfigMouse();
