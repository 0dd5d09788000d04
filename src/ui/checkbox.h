// Checkbox widget (and its inverted form) bound to an integer flag.
#pragma once

#include <cstdint>
#include <string>

#include "ui/widget.h"

struct UiCheckBox : UiWidget {
  std::string label;
  int32_t* variable = nullptr;  // not owned
  int inverted = 0;             // 1: the mark shows while the variable is zero
};

UiCheckBox* UI_NewCheckBox(const char* label, int32_t* variable);
UiCheckBox* UI_NewInvertedCheckBox(const char* label, int32_t* variable);

// Draws the "(•) " box that checkboxes and radio buttons put before their label, with the mark
// or a blank, leaving the colours as they were.
void UI_DrawMarkBox(bool marked);
