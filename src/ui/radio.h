// Radio button widget: stores its own value into a shared integer variable.
#pragma once

#include <cstdint>
#include <string>

#include "ui/widget.h"

struct UiRadioButton : UiWidget {
  std::string label;
  int32_t* variable = nullptr;  // not owned
  int32_t value = 0;            // the value this button stands for
};

UiRadioButton* UI_NewRadioButton(const char* label, int32_t* variable, int32_t value);
void UI_SetRadioButtonLabel(UiRadioButton* radio, const char* label);
