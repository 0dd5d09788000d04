// Separator widget: a rule across its row, joined to the window frame, with an optional title.
#include "ui/separator.h"

#include "ui/draw.h"
#include "ui/utf8.h"

namespace {

void SeparatorMeasure(UiSeparator* separator) {
  separator->w = separator->title ? UI_Utf8Length(separator->title->c_str()) + 2 : 0;
  separator->h = 1;
}

void SeparatorDraw(UiSeparator* separator) {
  // The rule reaches two columns past each side of the widget: the content of a window sits
  // two columns inside the frame, so the ends meet the frame's vertical lines.
  UI_DrawSeparatorLine(separator->x - 2, separator->y, separator->w + 4);
  if (separator->title) {
    UI_MoveCursor(separator->x, separator->y);
    UI_SetForeground(UI_COLOUR_BRIGHT_GREEN);
    UI_WriteText(" ");
    UI_WriteText(*separator->title);
    UI_WriteText(" ");
  }
}

}  // namespace

constexpr UiWidgetClass ui_separator_class = UI_WidgetClass({
    .selectable = UI_NotSelectable,
    .measure = UI_Slot<SeparatorMeasure>,
    .draw = UI_Slot<SeparatorDraw>,
});

UiSeparator* UI_NewSeparator(const char* title) {
  UiSeparator* separator = UI_AllocWidget<UiSeparator>();
  UI_WidgetInit(separator, &ui_separator_class);
  UI_SetSeparatorLabel(separator, title);
  return separator;
}

void UI_SetSeparatorLabel(UiSeparator* separator, const char* title) {
  if (title != nullptr) {
    separator->title = std::string(title);
  } else {
    separator->title.reset();
  }
}

int UI_IsSeparator(const UiWidget* widget) {
  return widget != nullptr && widget->widget_class == &ui_separator_class;
}
