// Separator widget: a horizontal rule across its row that joins the window frame, with a title.
#pragma once

#include <optional>
#include <string>

#include "ui/widget.h"

struct UiSeparator : UiWidget {
  std::optional<std::string> title;
};

// Class of every separator; tables compare against it to give separators a row of their own.
extern const UiWidgetClass ui_separator_class;

UiSeparator* UI_NewSeparator(const char* title);  // title may be null
void UI_SetSeparatorLabel(UiSeparator* separator, const char* title);
// 1 when the widget is a separator (null gives 0).
int UI_IsSeparator(const UiWidget* widget);
