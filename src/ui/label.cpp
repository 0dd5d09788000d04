// Label widget: multi-line text, each line aligned against the label's longest line.
#include "ui/label.h"

#include <algorithm>

#include "ui/draw.h"
#include "ui/utf8.h"

namespace {

void SetText(UiLabel* label, const char* text) {
  label->text = text != nullptr ? text : "";
  label->lines.clear();
  label->lines.push_back(label->text.data());
  // Line breaks become terminators so that each line is a string of its own inside the text.
  for (char& c : label->text) {
    if (c == '\n') {
      c = '\0';
      label->lines.push_back(&c + 1);
    }
  }
  label->line_count = static_cast<unsigned>(label->lines.size());
  label->width = 0;
  for (const char* line : label->lines) {
    label->width = std::max(label->width, static_cast<unsigned>(UI_Utf8Length(line)));
  }
}

void LabelMeasure(UiLabel* label) {
  label->w = static_cast<int>(label->width);
  label->h = static_cast<int>(label->line_count);
}

void LabelDraw(UiLabel* label) {
  if (label->bgcolor >= 0) {
    UI_SetBackground(label->bgcolor, false);
  }
  if (label->fgcolor >= 0) {
    UI_SetForeground(label->fgcolor);
  }
  for (unsigned i = 0; i < label->line_count; ++i) {
    const char* line = label->lines[i];
    int length = UI_Utf8Length(line);
    int spare = static_cast<int>(label->width) - length;
    int lead = 0;
    if (label->align == UI_ALIGN_CENTRE) {
      lead = spare / 2;
    } else if (label->align == UI_ALIGN_END) {
      lead = spare;
    }
    UI_MoveCursor(label->x, label->y + static_cast<int>(i));
    UI_WriteSpaces(lead);
    UI_WriteText(line);
    UI_WriteSpaces(label->w - lead - length);
  }
}

constexpr UiWidgetClass kLabelClass = UI_WidgetClass({
    .selectable = UI_NotSelectable,
    .measure = UI_Slot<LabelMeasure>,
    .draw = UI_Slot<LabelDraw>,
});

}  // namespace

UiLabel* UI_NewLabel(const char* text) {
  UiLabel* label = UI_AllocWidget<UiLabel>();
  UI_WidgetInit(label, &kLabelClass);
  label->fgcolor = -1;
  label->bgcolor = -1;
  SetText(label, text);
  return label;
}

void UI_SetLabel(UiLabel* label, const char* text) {
  // The text may be one of the label's own lines; copy it before the old text goes.
  std::string copy = text != nullptr ? text : "";
  SetText(label, copy.c_str());
}

void UI_SetLabelFgColor(UiLabel* label, int color) {
  label->fgcolor = color;
}

void UI_SetLabelBgColor(UiLabel* label, int color) {
  label->bgcolor = color;
}
