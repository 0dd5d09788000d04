// Shared by the configuration-window tests: keys passed as the main loop passes them, and the
// widgets of a window found by kind and selected through their tables.
#pragma once

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "support/screen_text.h"
#include "support/window_text.h"
#include "ui/conditional.h"
#include "ui/desktop.h"
#include "ui/table.h"
#include "ui/window.h"

namespace rows {

// One pass of the main loop: the desktop is drawn (which lays out a new window and gives it its
// first selection), then the key is routed.
inline void Press(int key) {
  UI_DrawDesktop();
  menu::Press(key);
}

inline bool IsCell(const UiWidget* cell) {
  return cell != nullptr && cell != UI_CELL_SPAN_RIGHT && cell != UI_CELL_SPAN_DOWN;
}

// Widgets of that kind in table order, looking through conditionals and inner tables whether
// they are shown or not.
template <typename Kind>
void Collect(UiWidget* widget, std::vector<Kind*>* found) {
  if (auto* kind = dynamic_cast<Kind*>(widget)) {
    found->push_back(kind);
  } else if (auto* conditional = dynamic_cast<UiConditional*>(widget)) {
    Collect(conditional->child, found);
  } else if (auto* table = dynamic_cast<UiTable*>(widget)) {
    for (UiWidget* cell : table->widgets) {
      if (IsCell(cell)) {
        Collect(cell, found);
      }
    }
  }
}

template <typename Kind>
std::vector<Kind*> All(UiWidget* root) {
  std::vector<Kind*> found;
  Collect(root, &found);
  return found;
}

// The window's own cell that holds the widget, or nullptr.
inline UiWidget* CellHolding(UiWindow* window, UiWidget* widget) {
  for (UiWidget* cell : window->widgets) {
    for (UiWidget* up = widget; IsCell(cell) && up != nullptr; up = up->parent) {
      if (up == cell) {
        return cell;
      }
    }
  }
  return nullptr;
}

// Selects the widget through the window and the inner table holding it (a row or table inside
// a conditional), as the arrow keys would, so that the next key reaches it.
inline bool SelectThrough(UiWindow* window, UiWidget* widget) {
  UiWidget* cell = CellHolding(window, widget);
  if (cell == nullptr) {
    return false;
  }
  if (auto* conditional = dynamic_cast<UiConditional*>(cell)) {
    auto* inner = dynamic_cast<UiTable*>(conditional->child);
    if (inner != nullptr && !UI_TableSelect(inner, widget)) {
      return false;
    }
  }
  return UI_TableSelect(window, cell) != 0;
}

}  // namespace rows
