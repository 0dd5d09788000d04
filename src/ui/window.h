// Windows with their action bars (the desktop that stacks them: ui/desktop.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/table.h"
#include "ui/widget.h"

struct UiWindow;

// Hooks return 1 when they used the key or click, which then goes no further.
using UiKeyHook = int (*)(UiWindow* window, int key, void* user_data);
using UiClickHook = int (*)(UiWindow* window, int x, int y, int key, void* user_data);

enum UiActionSlot : int32_t {
  UI_ACTION_LEFT = 0,
  UI_ACTION_CENTRE = 1,
  UI_ACTION_RIGHT = 2,
};

// The most windows the desktop can stack.
inline constexpr int UI_MAX_WINDOWS = 128;

struct UiWindowAction : UiWidget {
  std::string label;
  int32_t key = 0;
};

struct UiWindow : UiTable {
  std::optional<std::string> title;
  int32_t vert_align = 1;  // UI_ALIGN_START / CENTRE / END
  int32_t horiz_align = 1;
  int32_t x_anchor = 40;
  int32_t y_anchor = 12;
  UiWindowAction* actions[3] = {nullptr, nullptr, nullptr};  // owned
  UiKeyHook key_hook = nullptr;
  void* key_hook_data = nullptr;
  UiClickHook click_hook = nullptr;
  void* click_hook_data = nullptr;
  // Computed by UI_WindowLayout.
  int32_t window_x = 0;
  int32_t window_y = 0;
  int32_t window_w = 0;
  int32_t window_h = 0;
  std::optional<std::string> help_url;
};

// Windows.
UiWindow* UI_NewWindow(const char* title);  // title may be null
void UI_WindowClose(UiWindow* window);
void UI_WindowSetAction(UiWindow* window, int slot, UiWindowAction* action);
void UI_WindowPlace(UiWindow* window, int horiz_align, int vert_align, int x, int y);
void UI_WindowSetHelp(UiWindow* window, std::optional<std::string> help_url);
void UI_WindowKeyHook(UiWindow* window, UiKeyHook hook, void* user_data);
void UI_WindowClickHook(UiWindow* window, UiClickHook hook, void* user_data);
UiWindow* UI_MessageBox(const char* title, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void UI_WindowOpenHelp(UiWindow* window);
// Opens `address` with the desktop's default handler; when that fails, an "Error" message box
// names the address.
void UI_OpenHelpPage(const char* address);
void UI_WindowLayout(UiWindow* window);
void UI_WindowDraw(UiWindow* window);
int UI_WindowKey(UiWindow* window, int key);
int UI_WindowClick(UiWindow* window, int key);

// Window actions.
UiWindowAction* UI_NewAction(int key, const char* label);
UiWindowAction* UI_CloseAction(UiWindow* window);
UiWindowAction* UI_AbortAction(UiWindow* window);
UiWindowAction* UI_SelectAction(UiWindow* window);
