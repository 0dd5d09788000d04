// Button widget: a label that emits "pressed" on Enter or a left click.
#pragma once

#include <string>

#include "ui/widget.h"

struct UiButton : UiWidget {
  std::string label;
};

UiButton* UI_NewButton(const char* label);
// Creates the button and connects the callback to its "pressed" signal.
UiButton* UI_NewButtonWithCallback(const char* label, UiSignalHandler callback, void* user_data);
void UI_SetButtonLabel(UiButton* button, const char* label);
