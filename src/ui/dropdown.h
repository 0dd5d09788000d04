// Dropdown lists: one choice out of fixed texts, stored as an index, chosen in a pop-up window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/widget.h"

struct UiDropdownList : UiWidget {
  int32_t* variable = nullptr;  // the chosen index; not owned
  std::vector<std::string> values;
};

// An index outside the values shows as "???".
UiDropdownList* UI_NewDropdownList(int32_t* variable, std::vector<std::string> values);
