// Key input widget: shows one key variable and captures a new key through a prompt in raw mode.
#pragma once

#include <cstdint>

#include "ui/capture_input.h"

struct UiKeyInput : UiCaptureInput {
  int32_t* variable = nullptr;  // a key code; 0 means unbound; not owned
};

// Enter or a left click opens the "Press the new key..." prompt; the next key other than Escape
// is stored and, unless Shift was held when the capture started, "set" is emitted. Backspace
// and Delete unbind the key (and are left for others to see). The prompt restores the normal
// input mode however it closes.
UiKeyInput* UI_NewKeyInput(int32_t* variable);
