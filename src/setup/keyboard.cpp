// Keyboard-mapping variable and its binding.
#include "setup/keyboard.h"

#include "config.h"

namespace {

KeyboardVariables keyboard;

}  // namespace

KeyboardVariables& SETUP_KeyboardVariables() {
  return keyboard;
}

void SETUP_BindKeyboardVariables() {
  CFG_BindInt("vanilla_keyboard_mapping", &keyboard.vanilla_keyboard_mapping);
}
