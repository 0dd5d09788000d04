// Pad navigation: its start and stop, the action bar's keys and the windows it keeps quiet in.
#include "ui/pad_navigation.h"

#include "state_reset.h"
#include "ui/desktop.h"
#include "ui/sdl_gamepad.h"
#include "ui/sdl_input.h"
#include "ui/widget.h"
#include "ui/window.h"

namespace {

struct PadNavigation {
  UiWindow* quiet_window = nullptr;
};

PadNavigation& State() {
  return STATE_Module<PadNavigation, ResetOrder::kWindows>();
}

void QuietWindowClosed(UiWidget*, void*) {
  State().quiet_window = nullptr;
}

}  // namespace

bool UI_StartPadNavigation(const std::optional<std::string>& user_mapping_file) {
  return UI_PadNavStart(user_mapping_file ? user_mapping_file->c_str() : nullptr);
}

void UI_StopPadNavigation() {
  UI_InputStopPadRepeat();
  UI_PadNavStop();
}

int UI_PadActionKey(int slot) {
  const UiWindow* top = UI_TopWindow();
  if (top == nullptr || slot < UI_ACTION_LEFT || slot > UI_ACTION_RIGHT) {
    return 0;
  }
  const UiWindowAction* action = top->actions[slot];
  return action != nullptr ? action->key : 0;
}

void UI_PadQuietWhileOpen(UiWindow* window) {
  State().quiet_window = window;
  UI_Connect(window, "closed", QuietWindowClosed, nullptr);
}

bool UI_PadQuiet() {
  const UiWindow* quiet = State().quiet_window;
  return quiet != nullptr && UI_TopWindow() == quiet;
}
