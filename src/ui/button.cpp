// Button widget: emits "pressed" on Enter or a left click.
#include "ui/button.h"

#include "keycodes.h"
#include "ui/draw.h"
#include "ui/utf8.h"

namespace {

void ButtonMeasure(UiButton* button) {
  // The width is counted in characters rather than bytes, because w is in screen cells: an "é"
  // takes two bytes but one cell.
  button->w = UI_Utf8Length(button->label.c_str());
  button->h = 1;
}

void ButtonDraw(UiButton* button) {
  UI_WidgetHighlight(button);
  UI_WriteText(button->label);
  // Carries the highlight over the rest of the width: label "OK" with w at 10 gets 8 spaces. A
  // zero or negative count writes nothing.
  UI_WriteSpaces(button->w - UI_Utf8Length(button->label.c_str()));
}

int ButtonKey(UiButton* button, int key) {
  if (key != KC_ENTER) {
    return 0;
  }
  // A handler may free the button; nothing touches it after the emission.
  UI_Emit(button, "pressed");
  return 1;
}

void ButtonMouse(UiButton* button, int, int, int mouse_key) {
  if (mouse_key == KC_MOUSE_LEFT) {
    // A left click anywhere on the button takes the Enter path, so both inputs emit the same
    // signal.
    ButtonKey(button, KC_ENTER);
  }
}

constexpr UiWidgetClass kButtonClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<ButtonMeasure>,
    .draw = UI_Slot<ButtonDraw>,
    .key_press = UI_Slot<ButtonKey>,
    .mouse_press = UI_Slot<ButtonMouse>,
});

}  // namespace

UiButton* UI_NewButton(const char* label) {
  UiButton* button = UI_AllocWidget<UiButton>();
  UI_WidgetInit(button, &kButtonClass);
  button->label = label != nullptr ? label : "";
  return button;
}

UiButton* UI_NewButtonWithCallback(const char* label, UiSignalHandler callback, void* user_data) {
  UiButton* button = UI_NewButton(label);
  UI_Connect(button, "pressed", callback, user_data);
  return button;
}

// Leaves w as it was; the new label's width counts only once ButtonMeasure runs again.
void UI_SetButtonLabel(UiButton* button, const char* label) {
  button->label = label != nullptr ? label : "";
}
