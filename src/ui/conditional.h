// Conditional wrapper: shows its child only while a variable holds a given value.
#pragma once

#include <cstdint>

#include "ui/widget.h"

struct UiConditional : UiWidget {
  int32_t* variable = nullptr;  // not owned
  int32_t value = 0;
  UiWidget* child = nullptr;  // owned; its parent is the wrapper
};

UiConditional* UI_NewConditional(int32_t* variable, int32_t value, UiWidget* child);
