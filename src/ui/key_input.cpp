// Key input widget: drawing the bound key, unbinding, and the capture prompt in raw input mode.
#include "ui/key_input.h"

#include <string>

#include "keycodes.h"
#include "ui/draw.h"
#include "ui/keynames.h"
#include "ui/screen.h"
#include "ui/utf8.h"
#include "ui/window.h"

namespace {

constexpr int kWidth = 8;
constexpr size_t kTextSize = 20;

std::string KeyText(int32_t key) {
  if (key == 0) {
    return "(none)";
  }
  return UI_DescribeKey(key, kTextSize);
}

void KeyInputMeasure(UiKeyInput* input) {
  input->w = kWidth;
  input->h = 1;
}

void KeyInputDraw(UiKeyInput* input) {
  const std::string text = KeyText(*input->variable);
  UI_WidgetHighlight(input);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_WriteText(text);
  for (int i = UI_Utf8Length(text.c_str()); i < kWidth; ++i) {
    UI_WriteText(" ");
  }
}

// The prompt's key hook. Escape is left to the prompt's own Close action, which cancels.
int CaptureKey(UiWindow* prompt, int key, void* user_data) {
  if (key == KC_ESCAPE) {
    return 0;
  }
  auto* input = static_cast<UiKeyInput*>(user_data);
  *input->variable = key;
  if (input->check_conflicts != 0) {
    UI_Emit(input, "set");
  }
  UI_WindowClose(prompt);
  return 1;
}

// However the prompt goes away (a key taken, Escape, a click on its Close action), raw mode
// must not outlive it: the next text entry would otherwise get physical keys instead of the
// layout's characters.
void PromptClosed(UiWidget*, void*) {
  UI_SetInputMode(UI_INPUT_NORMAL);
}

void StartCapture(UiKeyInput* input) {
  // Shift held at the start binds the key without unbinding it elsewhere.
  input->check_conflicts = UI_ModifierDown(UI_MODIFIER_SHIFT) ? 0 : 1;
  UiWindow* prompt = UI_MessageBox(nullptr, "Press the new key...");
  UI_WindowKeyHook(prompt, CaptureKey, input);
  UI_Connect(prompt, "closed", PromptClosed, nullptr);
  // Raw mode gives the key's physical position, which is what the game binds.
  UI_SetInputMode(UI_INPUT_RAW);
}

int KeyInputKey(UiKeyInput* input, int key) {
  if (key == KC_ENTER) {
    StartCapture(input);
    return 1;
  }
  if (key == KC_BACKSPACE || key == KC_DELETE) {
    *input->variable = 0;
  }
  return 0;
}

void KeyInputMouse(UiKeyInput* input, int, int, int mouse_key) {
  if (mouse_key == KC_MOUSE_LEFT) {
    KeyInputKey(input, KC_ENTER);
  }
}

constexpr UiWidgetClass kKeyInputClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<KeyInputMeasure>,
    .draw = UI_Slot<KeyInputDraw>,
    .key_press = UI_Slot<KeyInputKey>,
    .mouse_press = UI_Slot<KeyInputMouse>,
});

}  // namespace

UiKeyInput* UI_NewKeyInput(int32_t* variable) {
  UiKeyInput* input = UI_AllocWidget<UiKeyInput>();
  UI_WidgetInit(input, &kKeyInputClass);
  input->variable = variable;
  return input;
}
