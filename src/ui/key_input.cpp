// Key input widget: the bound key's text and the capture prompt in raw input mode.
#include "ui/key_input.h"

#include <string>

#include "keycodes.h"
#include "ui/keynames.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

constexpr size_t kTextSize = 20;

std::string KeyText(UiKeyInput* input) {
  const int32_t key = *input->variable;
  if (key == 0) {
    return "(none)";
  }
  return UI_DescribeKey(key, kTextSize);
}

// The prompt's key hook. Escape is left to the prompt's own Close action, which cancels.
int CaptureKey(UiWindow* prompt, int key, void* user_data) {
  if (key == KC_ESCAPE) {
    return 0;
  }
  auto* input = static_cast<UiKeyInput*>(user_data);
  *input->variable = key;
  UI_CaptureStored(input, prompt);
  return 1;
}

// However the prompt goes away (a key taken, Escape, a click on its Close action), raw mode
// must not outlive it: the next text entry would otherwise get physical keys instead of the
// layout's characters.
void PromptClosed(UiWidget*, void*) {
  UI_SetInputMode(UI_INPUT_NORMAL);
}

void StartCapture(UiKeyInput* input) {
  UiWindow* prompt = UI_MessageBox(nullptr, "Press the new key...");
  UI_WindowKeyHook(prompt, CaptureKey, input);
  UI_Connect(prompt, "closed", PromptClosed, nullptr);
  // Raw mode gives the key's physical position, which is what the game binds.
  UI_SetInputMode(UI_INPUT_RAW);
}

constexpr UiCaptureKind kKeyInputKind = {
    .width = 8,
    .text = UI_Slot<KeyText>,
    .capture = UI_Slot<StartCapture>,
    .unbind = UI_Slot<UI_UnbindTo<&UiKeyInput::variable, 0>>,
};

}  // namespace

UiKeyInput* UI_NewKeyInput(int32_t* variable) {
  UiKeyInput* input = UI_AllocWidget<UiKeyInput>();
  UI_CaptureInputInit(input, &kKeyInputKind);
  input->variable = variable;
  return input;
}
