// Mouse button input widget: the bound button's text and the capture prompt.
#include "ui/mouse_input.h"

#include <string>

#include "keycodes.h"
#include "ui/pad_navigation.h"
#include "ui/utf8.h"
#include "ui/window.h"

namespace {

constexpr size_t kTextSize = 20;

std::string ButtonText(UiMouseButtonInput* input) {
  const int32_t button = *input->variable;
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

// The prompt's click hook: every press counts, wherever it lands, the prompt's own Close action
// included; only Escape cancels.
int CaptureButton(UiWindow* prompt, int, int, int key, void* user_data) {
  auto* input = static_cast<UiMouseButtonInput*>(user_data);
  *input->variable = key - KC_MOUSE_FIRST;
  UI_CaptureStored(input, prompt);
  return 1;
}

void StartCapture(UiMouseButtonInput* input) {
  UiWindow* prompt = UI_MessageBox(nullptr, "Press the new mouse button...");
  UI_WindowClickHook(prompt, CaptureButton, input);
  UI_PadQuietWhileOpen(prompt);
}

constexpr UiCaptureKind kMouseInputKind = {
    .width = 10,
    .text = UI_Slot<ButtonText>,
    .capture = UI_Slot<StartCapture>,
    .unbind = UI_Slot<UI_UnbindTo<&UiMouseButtonInput::variable, -1>>,
};

}  // namespace

UiMouseButtonInput* UI_NewMouseButtonInput(int32_t* variable) {
  UiMouseButtonInput* input = UI_AllocWidget<UiMouseButtonInput>();
  UI_CaptureInputInit(input, &kMouseInputKind);
  input->variable = variable;
  return input;
}
