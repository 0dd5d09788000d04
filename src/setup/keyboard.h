// Keyboard page: its mapping variable and binding, and the three key binding windows.
#pragma once

// Program-wide storage of the keyboard page's own configuration variable.
struct KeyboardVariables {
  int vanilla_keyboard_mapping = 1;
};

// The storage the keyboard variable is bound to (assign {} to restore the default).
KeyboardVariables& SETUP_KeyboardVariables();

// Binds vanilla_keyboard_mapping.
void SETUP_BindKeyboardVariables();

// Opens the "Keyboard configuration" window, from which the "Extra keyboard controls" and
// "Other keys" windows open.
void SETUP_ConfigKeyboard();
