// The capture skeleton: measuring and drawing the binding, starting a capture, unbinding, and
// the gamepad capture's lifecycle.
#include "ui/capture_input.h"

#include "keycodes.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/utf8.h"
#include "ui/window.h"

namespace {

void CaptureMeasure(UiCaptureInput* input) {
  input->w = input->kind->width;
  input->h = 1;
}

void CaptureDraw(UiCaptureInput* input) {
  const std::string text = input->kind->text(input);
  UI_WidgetHighlight(input);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_WriteText(text);
  const int width = input->kind->pads_to_cell ? input->w : input->kind->width;
  UI_WriteSpaces(width - UI_Utf8Length(text.c_str()));
}

int CaptureKey(UiCaptureInput* input, int key) {
  if (key == KC_ENTER) {
    input->check_conflicts = UI_ModifierDown(UI_MODIFIER_SHIFT) ? 0 : 1;
    input->kind->capture(input);
    return 1;
  }
  if (key == KC_BACKSPACE || key == KC_DELETE) {
    input->kind->unbind(input);
  }
  return 0;
}

void CaptureMouse(UiCaptureInput* input, int, int, int mouse_key) {
  if (mouse_key == KC_MOUSE_LEFT) {
    CaptureKey(input, KC_ENTER);
  }
}

constexpr UiWidgetClass kCaptureInputClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<CaptureMeasure>,
    .draw = UI_Slot<CaptureDraw>,
    .key_press = UI_Slot<CaptureKey>,
    .mouse_press = UI_Slot<CaptureMouse>,
});

}  // namespace

void UI_CaptureInputInit(UiCaptureInput* input, const UiCaptureKind* kind) {
  UI_WidgetInit(input, &kCaptureInputClass);
  input->kind = kind;
}

void UI_CaptureStored(UiCaptureInput* input, UiWindow* prompt) {
  if (input->check_conflicts != 0) {
    UI_Emit(input, "set");
  }
  UI_WindowClose(prompt);
}

bool UI_CaptureGamepadOpen(UiGamepad* gamepad, int index) {
  if (!UI_GamepadStart()) {
    return false;
  }
  *gamepad = UiGamepad(index);
  if (!*gamepad) {
    UI_GamepadStop();
    UI_MessageBox(nullptr, "Please configure a controller first!");
    return false;
  }
  UI_GamepadEvents(true);
  return true;
}

void UI_CaptureGamepadRelease(UiGamepad* gamepad) {
  gamepad->reset();
  UI_GamepadEvents(false);
  UI_GamepadStop();
  UI_SetEventFilter(nullptr, nullptr);
}
