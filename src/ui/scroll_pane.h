// Scroll panes: a fixed viewport with scroll bars around one larger child.
#pragma once

#include <cstdint>

#include "ui/widget.h"

struct UiScrollPane : UiWidget {
  // The viewport, without the scroll bars.
  int32_t visible_w = 0;
  int32_t visible_h = 0;
  // How far the child is scrolled, in columns and rows; clamped at every layout.
  int32_t x_offset = 0;
  int32_t y_offset = 0;
  // 1 when the dimension was requested as 0 or less: it follows the child's size.
  int32_t expand_w = 0;
  int32_t expand_h = 0;
  UiWidget* child = nullptr;  // owned; its parent is the pane
};

// A width or height of 0 or less makes that dimension follow the child.
UiScrollPane* UI_NewScrollPane(int width, int height, UiWidget* child);
