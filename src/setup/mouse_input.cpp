// Mouse button input widget: drawing the bound button, unbinding, and the capture prompt.
#include "setup/mouse_input.h"

#include <string>

#include "keycodes.h"
#include "ui/draw.h"
#include "ui/pad_navigation.h"
#include "ui/screen.h"
#include "ui/utf8.h"
#include "ui/window.h"

namespace {

constexpr int kWidth = 10;
// The numbered text is 8 characters and a number of at most 10 digits, 19 bytes with the
// terminator.
constexpr size_t kTextSize = 20;

// Buttons from 3 up are numbered from one for display, so 3 reads "BUTTON #4". Any negative number
// counts as unbound.
std::string ButtonText(int32_t button) {
  if (button < 0) {
    return "(none)";
  }
  switch (button) {
    case 0:
      return "LEFT";
    case 1:
      return "RIGHT";
    case 2:
      return "MID";
    default: {
      char text[kTextSize];
      UI_FormatBounded(text, sizeof text, "BUTTON #%i", button + 1);
      return text;
    }
  }
}

void MouseInputMeasure(UiMouseButtonInput* input) {
  input->w = kWidth;
  input->h = 1;
}

void MouseInputDraw(UiMouseButtonInput* input) {
  const std::string text = ButtonText(*input->variable);
  UI_WidgetHighlight(input);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_WriteText(text);
  // Pads to the full width so that a shorter name covers the old one: "LEFT" is followed by six
  // blanks.
  for (int i = UI_Utf8Length(text.c_str()); i < kWidth; ++i) {
    UI_WriteText(" ");
  }
}

// The prompt's click hook: every press counts, wherever it lands, the prompt's own Close action
// included; only Escape cancels.
int CaptureButton(UiWindow* prompt, int, int, int key, void* user_data) {
  auto* input = static_cast<UiMouseButtonInput*>(user_data);
  *input->variable = key - KC_MOUSE_FIRST;
  // The new number must be stored before this, since the "set" handler compares the other bindings
  // with it.
  if (input->check_conflicts != 0) {
    UI_Emit(input, "set");
  }
  UI_WindowClose(prompt);
  return 1;
}

void StartCapture(UiMouseButtonInput* input) {
  // Shift held at the start binds the button without unbinding it elsewhere.
  input->check_conflicts = UI_ModifierDown(UI_MODIFIER_SHIFT) ? 0 : 1;
  UiWindow* prompt = UI_MessageBox(nullptr, "Press the new mouse button...");
  UI_WindowClickHook(prompt, CaptureButton, input);
  UI_PadQuietWhileOpen(prompt);
}

int MouseInputKey(UiMouseButtonInput* input, int key) {
  if (key == KC_ENTER) {
    StartCapture(input);
    return 1;
  }
  // Unbinding emits no "set", as -1 cannot conflict with another binding.
  if (key == KC_BACKSPACE || key == KC_DELETE) {
    *input->variable = -1;
  }
  return 0;
}

// Only the left button starts a capture, by the same path as Enter; other buttons are taken only
// once the prompt is open.
void MouseInputMouse(UiMouseButtonInput* input, int, int, int mouse_key) {
  if (mouse_key == KC_MOUSE_LEFT) {
    MouseInputKey(input, KC_ENTER);
  }
}

constexpr UiWidgetClass kMouseInputClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<MouseInputMeasure>,
    .draw = UI_Slot<MouseInputDraw>,
    .key_press = UI_Slot<MouseInputKey>,
    .mouse_press = UI_Slot<MouseInputMouse>,
});

}  // namespace

// The variable is read at each draw and written by a capture, so it must outlive the widget.
UiMouseButtonInput* UI_NewMouseButtonInput(int32_t* variable) {
  UiMouseButtonInput* input = UI_AllocWidget<UiMouseButtonInput>();
  UI_WidgetInit(input, &kMouseInputClass);
  input->variable = variable;
  return input;
}
