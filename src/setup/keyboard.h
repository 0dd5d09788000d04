// Keyboard-mapping variable and its binding.
#pragma once

// Program-wide storage of the keyboard page's own configuration variable.
struct KeyboardVariables {
  int vanilla_keyboard_mapping = 1;
};

// The storage the keyboard variable is bound to (assign {} to restore the default).
KeyboardVariables& SETUP_KeyboardVariables();

// Binds vanilla_keyboard_mapping.
void SETUP_BindKeyboardVariables();
