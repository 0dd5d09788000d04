// Mouse button input widget: shows one mouse button variable and captures a new button.
#pragma once

#include <cstdint>

#include "ui/capture_input.h"

struct UiMouseButtonInput : UiCaptureInput {
  int32_t* variable = nullptr;  // a button number (mouse key code - 256); -1 unbound; not owned
};

// Enter or a left click opens the "Press the new mouse button..." prompt; the next mouse press
// anywhere (the wheel included) is stored and, unless Shift was held when the capture started,
// "set" is emitted. Escape cancels. Backspace and Delete unbind (and are left for others).
UiMouseButtonInput* UI_NewMouseButtonInput(int32_t* variable);
