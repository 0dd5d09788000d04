// Label widget: static text of one or more lines, aligned against its own longest line.
#pragma once

#include <string>
#include <vector>

#include "ui/widget.h"

struct UiLabel : UiWidget {
  // The text with every line break replaced by a terminator; lines point into it.
  std::string text;
  std::vector<const char*> lines;
  unsigned line_count = 1;
  unsigned width = 0;  // code points of the longest line
  int fgcolor = -1;    // -1 keeps the colour in force
  int bgcolor = -1;
};

UiLabel* UI_NewLabel(const char* text);
void UI_SetLabel(UiLabel* label, const char* text);
void UI_SetLabelFgColor(UiLabel* label, int color);
void UI_SetLabelBgColor(UiLabel* label, int color);
