// Windows: construction and closing, layout of the frame, content and action bar, drawing, key
// and click routing, and the window actions.
#include "ui/window.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "keycodes.h"
#include "platform/platform.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/keynames.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/separator.h"
#include "ui/utf8.h"

namespace {

// The action bar and the help hint show key names in buffers of this size.
constexpr size_t kKeyTextSize = 10;
constexpr size_t kMessageSize = 256;

// An action answers the letter the layout types, not a key position: a letter is shown as itself,
// since naming it by the key at its US position would show another letter under other layouts.
// Measuring and drawing ask for the text on every redraw, so it is kept in a fixed buffer.
struct KeyText {
  explicit KeyText(int key) {
    if (key >= 'a' && key <= 'z') {
      text[0] = static_cast<char>(key - 'a' + 'A');
      text[1] = '\0';
    } else {
      UI_DescribeKey(key, text, sizeof text);
    }
  }
  char text[kKeyTextSize];
};

bool Contains(const UiWidget* widget, int column, int row) {
  return column >= widget->x && column < widget->x + widget->w && row >= widget->y &&
         row < widget->y + widget->h;
}

// Window actions.

void ActionMeasure(UiWindowAction* action) {
  action->w = UI_Utf8Length(action->label.c_str()) + UI_Utf8Length(KeyText(action->key).text) + 3;
  action->h = 1;
}

void ActionDraw(UiWindowAction* action) {
  bool hovered = UI_WidgetHovered(action) != 0;
  UI_WidgetHighlight(action);
  UI_WriteText(" ");
  UI_SetForeground(hovered ? UI_COLOUR_BRIGHT_WHITE : UI_COLOUR_BRIGHT_GREEN);
  UI_WriteText(KeyText(action->key).text);
  UI_SetForeground(UI_COLOUR_BRIGHT_CYAN);
  UI_WriteText("=");
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_WriteText(action->label);
  UI_WriteText(" ");
}

int FoldCase(int key) {
  return key >= 0 && key < 128 ? std::tolower(key) : key;
}

int ActionKey(UiWindowAction* action, int key) {
  if (FoldCase(key) != FoldCase(action->key)) {
    return 0;
  }
  // The handler may close the window and free the action with it.
  UI_Emit(action, "pressed");
  return 1;
}

void ActionMouse(UiWindowAction* action, int, int, int mouse_key) {
  if (mouse_key == KC_MOUSE_LEFT) {
    ActionKey(action, action->key);
  }
}

constexpr UiWidgetClass kActionClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<ActionMeasure>,
    .draw = UI_Slot<ActionDraw>,
    .key_press = UI_Slot<ActionKey>,
    .mouse_press = UI_Slot<ActionMouse>,
});

void CloseWindowPressed(UiWidget*, void* window) {
  UI_WindowClose(static_cast<UiWindow*>(window));
}

void SelectPressed(UiWidget*, void* window) {
  UI_WidgetKey(static_cast<UiWindow*>(window), KC_ENTER);
}

int ActionWidth(const UiWindowAction* action) {
  return action != nullptr ? action->w : 0;
}

// Help pages installed with the program are HTML files named after their page (a help base of
// "file:" form); a help site serves the bare names.
std::string HelpPageFile(const char* address) {
  std::string page = address;
  if (page.starts_with("file:")) {
    page += ".html";
  }
  return page;
}

}  // namespace

UiWindow* UI_NewWindow(const char* title) {
  UiWindow* window = UI_AllocWidget<UiWindow>();
  UI_TableInit(window, 1);
  if (title != nullptr) {
    window->title = std::string(title);
  }
  window->x_anchor = 40;
  window->y_anchor = 12;
  window->horiz_align = UI_ALIGN_CENTRE;
  window->vert_align = UI_ALIGN_CENTRE;
  // It lies on the frame line under the title (or on the top border), where it draws nothing;
  // a titled separator added first replaces it and so shows its title on that line.
  UI_TableAdd(window, UI_NewSeparator(nullptr));
  UI_DesktopPush(window);
  UI_WindowSetAction(window, UI_ACTION_LEFT, UI_CloseAction(window));
  UI_WindowSetAction(window, UI_ACTION_RIGHT, UI_SelectAction(window));
  return window;
}

void UI_WindowClose(UiWindow* window) {
  UI_Emit(window, "closed");
  UI_DesktopRemove(window);
  for (UiWindowAction*& action : window->actions) {
    UI_WidgetFree(action);
    action = nullptr;
  }
  UI_WidgetFree(window);
}

void UI_WindowSetAction(UiWindow* window, int slot, UiWindowAction* action) {
  if (slot < UI_ACTION_LEFT || slot > UI_ACTION_RIGHT) {
    UI_WidgetFree(action);
    return;
  }
  UI_WidgetFree(window->actions[slot]);
  window->actions[slot] = action;
  if (action != nullptr) {
    action->parent = window;
  }
}

void UI_WindowPlace(UiWindow* window, int horiz_align, int vert_align, int x, int y) {
  window->horiz_align = horiz_align;
  window->vert_align = vert_align;
  window->x_anchor = x;
  window->y_anchor = y;
}

void UI_WindowSetHelp(UiWindow* window, std::optional<std::string> help_url) {
  window->help_url = std::move(help_url);
}

void UI_WindowKeyHook(UiWindow* window, UiKeyHook hook, void* user_data) {
  window->key_hook = hook;
  window->key_hook_data = user_data;
}

void UI_WindowClickHook(UiWindow* window, UiClickHook hook, void* user_data) {
  window->click_hook = hook;
  window->click_hook_data = user_data;
}

UiWindow* UI_MessageBox(const char* title, const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (written < 0) {
    text[0] = '\0';
  }
  UiWindow* window = UI_NewWindow(title);
  UI_TableAdd(window, UI_NewLabel(text));
  UI_WindowSetAction(window, UI_ACTION_LEFT, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, UI_CloseAction(window));
  UI_WindowSetAction(window, UI_ACTION_RIGHT, nullptr);
  return window;
}

void UI_WindowOpenHelp(UiWindow* window) {
  if (window != nullptr && window->help_url) {
    UI_OpenHelpPage(window->help_url->c_str());
  }
}

void UI_OpenHelpPage(const char* address) {
  const std::string page = HelpPageFile(address);
  // Without a word the user could not tell a missing browser from a key that did nothing; the
  // address lets them open the page some other way.
  if (!PLATFORM_OpenWithDefaultHandler(page)) {
    // A page beside a program unpacked deep down makes an address wider than the screen: it is
    // shown in lines that fit, broken after a slash where one is near.
    constexpr std::size_t kLine = 64;
    std::string shown;
    std::string_view rest = page;
    while (rest.size() > kLine) {
      std::size_t cut = rest.rfind('/', kLine - 1);
      cut = cut == std::string_view::npos || cut < kLine / 2 ? kLine : cut + 1;
      shown.append(rest.substr(0, cut)).push_back('\n');
      rest.remove_prefix(cut);
    }
    shown.append(rest);
    UI_MessageBox("Error", "Failed to open help page:\n%s", shown.c_str());
  }
}

void UI_WindowLayout(UiWindow* window) {
  const ui_detail::LayoutPass pass;
  UI_WidgetMeasure(window);
  int content_w = window->w;
  int content_h = window->h;

  int actions_w = 0;
  int actions_h = 0;
  for (UiWindowAction* action : window->actions) {
    if (action != nullptr) {
      UI_WidgetMeasure(action);
      actions_w += action->w;
      actions_h = std::max(actions_h, action->h);
    }
  }

  int inner_w = std::max(content_w + 2, actions_w);
  int width = inner_w + 2;
  int height = content_h + 1;
  if (window->title) {
    height += 2;
  }
  if (actions_h > 0) {
    height += actions_h + 1;
  }

  int x = window->x_anchor;
  if (window->horiz_align == UI_ALIGN_CENTRE) {
    x -= width / 2;
  } else if (window->horiz_align == UI_ALIGN_END) {
    x -= width - 1;
  }
  int y = window->y_anchor;
  if (window->vert_align == UI_ALIGN_CENTRE) {
    y -= height / 2;
  } else if (window->vert_align == UI_ALIGN_END) {
    y -= height - 1;
  }
  window->window_x = x;
  window->window_y = y;
  window->window_w = width;
  window->window_h = height;

  window->x = x + 2;
  window->y = window->title ? y + 2 : y;
  window->w = inner_w - 2;
  window->h = content_h;

  UiWindowAction* left = window->actions[UI_ACTION_LEFT];
  UiWindowAction* centre = window->actions[UI_ACTION_CENTRE];
  UiWindowAction* right = window->actions[UI_ACTION_RIGHT];
  for (UiWindowAction* action : window->actions) {
    if (action != nullptr) {
      action->y = y + height - 1 - action->h;
    }
  }
  if (left != nullptr) {
    left->x = x + 1;
  }
  if (right != nullptr) {
    right->x = x + width - 1 - right->w;
  }
  if (centre != nullptr) {
    int left_w = ActionWidth(left);
    centre->x = x + left_w + (width - left_w - ActionWidth(right) - centre->w) / 2;
  }

  UI_WidgetLayout(window);
}

void UI_WindowDraw(UiWindow* window) {
  UI_WindowLayout(window);
  UI_SetBackground(window->focused ? UI_COLOUR_BLUE : UI_COLOUR_BLACK, false);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_DrawFrame(window->title, window->window_x, window->window_y, window->window_w,
               window->window_h);
  UI_WidgetDraw(window);

  int below_content = window->y + window->h;
  if (below_content < window->window_y + window->window_h - 1) {
    UI_DrawSeparatorLine(window->window_x, below_content, window->window_w);
    for (UiWindowAction* action : window->actions) {
      if (action != nullptr) {
        UI_WidgetDraw(action);
      }
    }
  }
}

int UI_WindowKey(UiWindow* window, int key) {
  if (KC_IsMouse(key)) {
    return UI_WindowClick(window, key);
  }
  if (window->key_hook != nullptr && window->key_hook(window, key, window->key_hook_data)) {
    return 1;
  }
  // Whatever uses the key may close the window: return at once without touching it.
  if (UI_WidgetKey(window, key)) {
    return 1;
  }
  for (UiWindowAction* action : window->actions) {
    if (action != nullptr && UI_WidgetKey(action, key)) {
      return 1;
    }
  }
  return 0;
}

int UI_WindowClick(UiWindow* window, int key) {
  UI_WindowLayout(window);
  int column = 0;
  int row = 0;
  UI_MouseCell(&column, &row);
  if (window->click_hook != nullptr &&
      window->click_hook(window, column, row, key, window->click_hook_data)) {
    return 1;
  }
  if (Contains(window, column, row)) {
    UI_WidgetClick(window, column, row, key);
    return 1;
  }
  for (UiWindowAction* action : window->actions) {
    if (action != nullptr && Contains(action, column, row)) {
      // Dropping and restoring the focus ends an edit in progress (an input box commits)
      // before the action acts on the window's variables.
      int focused = window->focused;
      UI_WidgetFocus(window, 0);
      UI_WidgetFocus(window, focused);
      UI_WidgetClick(action, column, row, key);
      return 1;
    }
  }
  return 0;
}

UiWindowAction* UI_NewAction(int key, const char* label) {
  UiWindowAction* action = UI_AllocWidget<UiWindowAction>();
  UI_WidgetInit(action, &kActionClass);
  action->key = key;
  action->label = label != nullptr ? label : "";
  return action;
}

UiWindowAction* UI_CloseAction(UiWindow* window) {
  UiWindowAction* action = UI_NewAction(KC_ESCAPE, "Close");
  UI_Connect(action, "pressed", CloseWindowPressed, window);
  return action;
}

UiWindowAction* UI_AbortAction(UiWindow* window) {
  UiWindowAction* action = UI_NewAction(KC_ESCAPE, "Abort");
  UI_Connect(action, "pressed", CloseWindowPressed, window);
  return action;
}

UiWindowAction* UI_SelectAction(UiWindow* window) {
  UiWindowAction* action = UI_NewAction(KC_ENTER, "Select");
  UI_Connect(action, "pressed", SelectPressed, window);
  return action;
}
