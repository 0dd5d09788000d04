// Strut widget: invisible fixed-size spacer (0 x 0 for empty cells, 0 x 1 for a blank line).
#pragma once

#include <cstdint>

#include "ui/widget.h"

struct UiStrut : UiWidget {
  int32_t width = 0;
  int32_t height = 0;
};

UiStrut* UI_NewStrut(int32_t width, int32_t height);
