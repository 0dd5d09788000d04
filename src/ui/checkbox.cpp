// Checkbox widget and its inverted form: toggles an integer flag between 0 and 1.
#include "ui/checkbox.h"

#include "keycodes.h"
#include "ui/draw.h"
#include "ui/utf8.h"

namespace {

// Glyph 7 of the screen's character set: the bullet that marks a set box.
constexpr char kMark[] = "\x07";

void CheckBoxMeasure(UiCheckBox* box) {
  // Four of the 5 extra cells are the box drawn by UI_DrawMarkBox and one is a trailing space:
  // "Music" measures 10.
  box->w = UI_Utf8Length(box->label.c_str()) + 5;
  box->h = 1;
}

void CheckBoxDraw(UiCheckBox* box) {
  // The inequality acts as an exclusive or: a value of 1 is marked in a plain box and blank in an
  // inverted one.
  UI_DrawMarkBox((*box->variable != 0) != (box->inverted != 0));
  // Only the label takes the highlight.
  UI_WidgetHighlight(box);
  UI_WriteText(box->label);
  UI_WriteSpaces(box->w - 4 - UI_Utf8Length(box->label.c_str()));
}

// Any non-zero value counts as set, so 5 becomes 0 and then 1. Inversion plays no part here; it
// only changes what is drawn.
int CheckBoxKey(UiCheckBox* box, int key) {
  if (key != KC_ENTER && key != KC_SPACE) {
    return 0;
  }
  *box->variable = *box->variable == 0 ? 1 : 0;
  // The variable is stored first, so a handler already reads the new value.
  UI_Emit(box, "changed");
  return 1;
}

void CheckBoxMouse(UiCheckBox* box, int, int, int mouse_key) {
  if (mouse_key == KC_MOUSE_LEFT) {
    CheckBoxKey(box, KC_ENTER);
  }
}

constexpr UiWidgetClass kCheckBoxClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<CheckBoxMeasure>,
    .draw = UI_Slot<CheckBoxDraw>,
    .key_press = UI_Slot<CheckBoxKey>,
    .mouse_press = UI_Slot<CheckBoxMouse>,
});

UiCheckBox* NewCheckBox(const char* label, int32_t* variable, int inverted) {
  UiCheckBox* box = UI_AllocWidget<UiCheckBox>();
  UI_WidgetInit(box, &kCheckBoxClass);
  box->label = label != nullptr ? label : "";
  box->variable = variable;
  box->inverted = inverted;
  return box;
}

}  // namespace

void UI_DrawMarkBox(bool marked) {
  UiColourPair saved;
  UI_SaveColours(&saved);
  UI_SetForeground(UI_COLOUR_BRIGHT_CYAN);
  UI_WriteText("(");
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  if (marked) {
    // The mark is a raw glyph number, so it needs the writer that stores bytes unconverted;
    // UI_WriteText would look it up as a Unicode code point.
    UI_WriteCodePageText(kMark);
  } else {
    // The blank keeps the box four cells wide, so the label stays in place when toggled.
    UI_WriteText(" ");
  }
  UI_SetForeground(UI_COLOUR_BRIGHT_CYAN);
  UI_WriteText(") ");
  UI_RestoreColours(&saved);
}

UiCheckBox* UI_NewCheckBox(const char* label, int32_t* variable) {
  return NewCheckBox(label, variable, 0);
}

UiCheckBox* UI_NewInvertedCheckBox(const char* label, int32_t* variable) {
  return NewCheckBox(label, variable, 1);
}
