// Dropdown lists: one choice out of fixed texts, stored as an index, chosen in a pop-up window.
#pragma once

#include <cstdint>

#include "ui/widget.h"

struct UiDropdownList : UiWidget {
  int32_t* variable = nullptr;          // the chosen index; not owned
  const char* const* values = nullptr;  // not owned: must outlive the widget
  int32_t num_values = 0;
};

// An index outside 0..count-1 shows as "???".
UiDropdownList* UI_NewDropdownList(int32_t* variable, const char* const* values, int count);
