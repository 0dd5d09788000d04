// Radio button widget: selects its own value in a variable shared by its group.
#include "ui/radio.h"

#include "keycodes.h"
#include "ui/checkbox.h"
#include "ui/draw.h"
#include "ui/utf8.h"

namespace {

// The label is counted in code points, not bytes. The 5 extra cells must match the 5 that
// RadioDraw takes off again: a label of 4 gives w = 9 and 9 - 5 - 4 = 0 cells of padding.
void RadioMeasure(UiRadioButton* radio) {
  radio->w = UI_Utf8Length(radio->label.c_str()) + 5;
  radio->h = 1;
}

void RadioDraw(UiRadioButton* radio) {
  // The mark is read from the shared variable at each draw, so the rest of the group needs no
  // message when another button is chosen.
  UI_DrawMarkBox(*radio->variable == radio->value);

  // The padding stops one column short of the checkbox's, leaving the last column unpainted.
  UI_WidgetHighlight(radio);
  UI_WriteText(radio->label);
  UI_WriteSpaces(radio->w - 5 - UI_Utf8Length(radio->label.c_str()));
}

int RadioKey(UiRadioButton* radio, int key) {
  if (key != KC_ENTER && key != KC_SPACE) {
    return 0;
  }
  // The variable is written before the signal, so a handler reads the new value. Choosing the
  // selected button again emits nothing, yet the key still counts as used.
  if (*radio->variable != radio->value) {
    *radio->variable = radio->value;
    UI_Emit(radio, "selected");
  }
  return 1;
}

void RadioMouse(UiRadioButton* radio, int, int, int mouse_key) {
  if (mouse_key == KC_MOUSE_LEFT) {
    RadioKey(radio, KC_ENTER);
  }
}

constexpr UiWidgetClass kRadioClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<RadioMeasure>,
    .draw = UI_Slot<RadioDraw>,
    .key_press = UI_Slot<RadioKey>,
    .mouse_press = UI_Slot<RadioMouse>,
});

}  // namespace

UiRadioButton* UI_NewRadioButton(const char* label, int32_t* variable, int32_t value) {
  UiRadioButton* radio = UI_AllocWidget<UiRadioButton>();
  UI_WidgetInit(radio, &kRadioClass);
  radio->label = label != nullptr ? label : "";
  // Only the pointer is kept: the variable must outlive the button.
  radio->variable = variable;
  radio->value = value;
  return radio;
}

void UI_SetRadioButtonLabel(UiRadioButton* radio, const char* label) {
  radio->label = label != nullptr ? label : "";
}
