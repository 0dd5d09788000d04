// The desktop: the window stack, the backdrop with title and help hint, and the main loop.
#include <string>
#include <vector>

#include "keycodes.h"
#include "state_reset.h"
#include "system.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/keynames.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

struct Desktop {
  std::vector<UiWindow*> windows;  // bottom first
  bool running = false;
  UiTicker ticker = nullptr;
  void* ticker_data = nullptr;
  int ticker_period = 0;
  std::string title;

  // Never destroyed: the program ends through exit() with its windows open (quitting,
  // launching, fatal errors), and the windows must stay owned by the desktop until the very end
  // rather than be orphaned by the list's destructor running first.
  static constexpr bool kKeptUntilExit = true;

  // Each window is closed, so that its "closed" handler runs, before the rest is forgotten.
  void Reset();
};

Desktop& State() {
  return STATE_Module<Desktop, ResetOrder::kWindows>();
}

constexpr uint8_t kBackdropGlyph = 177;  // ▒
constexpr uint8_t kBackdropAttr = 0x17;  // grey on blue
constexpr uint8_t kBarAttr = 0x70;       // black on grey
// The help hint occupies row 0 from this column to the right edge.
constexpr int kHelpHintColumn = 71;

bool MouseOnHelpHint() {
  int column = 0;
  int row = 0;
  UI_MouseCell(&column, &row);
  return row == 0 && column >= kHelpHintColumn;
}

void DrawBackdrop() {
  uint8_t* cells = UI_DrawBuffer();
  if (cells == nullptr) {
    return;
  }
  for (int row = 0; row < UI_SCREEN_H; ++row) {
    bool bar = row == 0 || row == UI_SCREEN_H - 1;
    for (int column = 0; column < UI_SCREEN_W; ++column) {
      uint8_t* cell = cells + (row * UI_SCREEN_W + column) * 2;
      cell[0] = bar ? ' ' : kBackdropGlyph;
      cell[1] = bar ? kBarAttr : kBackdropAttr;
    }
  }
  UI_MoveCursor(0, 0);
  UI_SetBackground(UI_COLOUR_GREY, false);
  UI_SetForeground(UI_COLOUR_BLACK);
  UI_WriteChar(' ');
  UI_WriteLine(State().title.c_str());
}

void DrawHelpHint() {
  bool inverted = MouseOnHelpHint();
  char key_text[10];
  UI_DescribeKey(KC_F1, key_text, sizeof key_text);
  UI_MoveCursor(kHelpHintColumn, 0);
  UI_SetBackground(inverted ? UI_COLOUR_BLACK : UI_COLOUR_GREY, false);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_WriteText(" ");
  UI_WriteText(key_text);
  UI_SetForeground(inverted ? UI_COLOUR_GREY : UI_COLOUR_BLACK);
  UI_WriteText("=Help ");
}

}  // namespace

void UI_DesktopPush(UiWindow* window) {
  if (State().windows.size() >= static_cast<size_t>(UI_MAX_WINDOWS)) {
    I_Error("UI_DesktopPush: cannot open more than %i windows", UI_MAX_WINDOWS);
  }
  if (!State().windows.empty()) {
    UI_WidgetFocus(State().windows.back(), 0);
  }
  State().windows.push_back(window);
  UI_WidgetFocus(window, 1);
}

void UI_DesktopRemove(UiWindow* window) {
  UI_WidgetFocus(window, 0);
  std::erase(State().windows, window);
  if (!State().windows.empty()) {
    UI_WidgetFocus(State().windows.back(), 1);
  }
}

UiWindow* UI_TopWindow() {
  return State().windows.empty() ? nullptr : State().windows.back();
}

void UI_DesktopKey(int key) {
  if (key == KC_F1 || (key == KC_MOUSE_LEFT && MouseOnHelpHint())) {
    UI_WindowOpenHelp(UI_TopWindow());
  }
}

void UI_SetDesktopTitle(const char* title) {
  State().title = title != nullptr ? title : "";
  UI_SetScreenTitle(State().title.c_str());
}

void UI_SetTicker(UiTicker ticker, void* user_data, int period_ms) {
  State().ticker = ticker;
  State().ticker_data = user_data;
  State().ticker_period = period_ms;
}

void UI_DrawDesktop() {
  UI_ResetClip();
  DrawBackdrop();
  UiWindow* top = UI_TopWindow();
  if (top != nullptr && top->help_url) {
    DrawHelpHint();
  }
  for (UiWindow* window : State().windows) {
    UI_WindowDraw(window);
  }
  UI_RefreshScreen();
}

void UI_ProcessInput() {
  for (int key = UI_ReadKey(); key > 0; key = UI_ReadKey()) {
    UiWindow* top = UI_TopWindow();
    if (top != nullptr && !UI_WindowKey(top, key)) {
      UI_DesktopKey(key);
    }
  }
}

namespace {

// One pass after the input: false when the loop has to end. `block` chooses whether a pass
// without a ticker waits for the next event.
bool DrawAndWait(bool block) {
  if (State().windows.empty()) {
    State().running = false;
    return false;
  }
  UI_DrawDesktop();
  if (State().ticker != nullptr) {
    UI_WaitForEvents(State().ticker_period);
    State().ticker(State().ticker_data);
  } else if (block) {
    UI_WaitForEvents(0);
  }
  return true;
}

}  // namespace

void UI_RunLoop() {
  State().running = true;
  while (State().running) {
    UI_ProcessInput();
    DrawAndWait(true);
  }
}

int UI_RunLoopOnce() {
  UI_ProcessInput();
  return DrawAndWait(false) ? 1 : 0;
}

void Desktop::Reset() {
  while (UiWindow* top = UI_TopWindow()) {
    UI_WindowClose(top);
  }
  *this = Desktop{};
}
