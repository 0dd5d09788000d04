// File selectors: a path input box behind a ≡ mark, with the native dialog step when one exists.
#include "ui/file_select.h"

#include <utility>

#include "keycodes.h"
#include "platform/platform.h"
#include "state_reset.h"
#include "ui/draw.h"
#include "ui/screen.h"

namespace {

// Glyph 240 of the screen's character set (U+2261) and a space.
constexpr char kSelectorMark[] = "\xF0 ";

// Longest path an inner box holds, in characters.
constexpr int kMaxPath = 1024;

struct FileDialogState {
  UiFileDialogHook hook = nullptr;
};

FileDialogState& Dialog() {
  return STATE_Module<FileDialogState, ResetOrder::kWindows>();
}

void InnerChanged(UiWidget*, void* user_data) {
  UI_Emit(static_cast<UiFileSelector*>(user_data), "changed");
}

// The native dialog step: 1 when a dialog ran (the key or click is then used).
int RunDialogStep(UiFileSelector* selector) {
  if (!UI_FileDialogAvailable()) {
    return 0;
  }
  std::optional<std::string> path = UI_RunFileDialog(selector->prompt, selector->extensions);
  // A dialog cancelled leaves the stored path as it was.
  if (path.has_value()) {
    *selector->inputbox->text_variable = std::move(*path);
  }
  return 1;
}

bool GoesToInnerBox(const UiFileSelector* selector) {
  return selector->inputbox->editing || UI_ModifierDown(UI_MODIFIER_ALT) != 0;
}

void SelectorMeasure(UiFileSelector* selector) {
  UI_WidgetMeasure(selector->inputbox);
  selector->w = selector->size;
  selector->h = selector->inputbox->h;
}

void SelectorDraw(UiFileSelector* selector) {
  UiInputBox* box = selector->inputbox;
  box->x = selector->x + 2;
  box->y = selector->y;
  box->w = selector->w - 2;
  box->h = selector->h;
  UI_WriteCodePageText(kSelectorMark);
  UI_SetBackground(UI_COLOUR_BLACK);
  UI_WidgetDraw(box);
}

int SelectorKey(UiFileSelector* selector, int key) {
  if (!GoesToInnerBox(selector) && key == KC_ENTER && RunDialogStep(selector)) {
    return 1;
  }
  return UI_WidgetKey(selector->inputbox, key);
}

void SelectorMouse(UiFileSelector* selector, int x, int y, int button) {
  if (!GoesToInnerBox(selector) && button == KC_MOUSE_LEFT && RunDialogStep(selector)) {
    return;
  }
  UI_WidgetClick(selector->inputbox, x, y, button);
}

void SelectorFocus(UiFileSelector* selector, int focused) {
  UI_WidgetFocus(selector->inputbox, focused);
}

void SelectorDestroy(UiFileSelector* selector) {
  UI_WidgetFree(selector->inputbox);
  selector->inputbox = nullptr;
}

constexpr UiWidgetClass kFileSelectorClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<SelectorMeasure>,
    .draw = UI_Slot<SelectorDraw>,
    .key_press = UI_Slot<SelectorKey>,
    .destroy = UI_Slot<SelectorDestroy>,
    .mouse_press = UI_Slot<SelectorMouse>,
    .focus_changed = UI_Slot<SelectorFocus>,
});

}  // namespace

UiFileSelector* UI_NewFileSelector(std::optional<std::string>* variable,
                                   int width,
                                   std::string prompt,
                                   std::vector<std::string> extensions) {
  UiFileSelector* selector = UI_AllocWidget<UiFileSelector>();
  UI_WidgetInit(selector, &kFileSelectorClass);
  selector->inputbox = UI_NewInputBox(variable, kMaxPath);
  selector->inputbox->parent = selector;
  selector->size = width;
  selector->prompt = std::move(prompt);
  selector->extensions = std::move(extensions);
  UI_Connect(selector->inputbox, "changed", InnerChanged, selector);
  return selector;
}

int UI_FileDialogAvailable() {
  return Dialog().hook != nullptr || PLATFORM_HasFileDialog() ? 1 : 0;
}

std::optional<std::string> UI_RunFileDialog(const std::string& prompt,
                                            const std::vector<std::string>& extensions) {
  if (Dialog().hook == nullptr) {
    // The platform layer offers no dialog of its own to run.
    return std::nullopt;
  }
  return Dialog().hook(prompt, extensions);
}

void UI_SetFileDialogHook(UiFileDialogHook hook) {
  Dialog().hook = hook;
}
