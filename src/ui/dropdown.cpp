// Dropdown lists: the shown choice and the pop-up window of all choices, placed over the list.
#include "ui/dropdown.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "keycodes.h"
#include "ui/button.h"
#include "ui/draw.h"
#include "ui/utf8.h"
#include "ui/window.h"

namespace {

// Shown in place of a choice when the bound index matches no value.
constexpr char kInvalidValue[] = "???";

// The last row the pop-up's frame may reach lies above the bottom status row.
constexpr int kLastPopupRow = 22;

// Lives exactly as long as the pop-up window: freed by the window's "closed" signal.
struct Popup {
  UiWindow* window = nullptr;
  // Not owned, yet a choice is written through it, so the list must still exist while its pop-up
  // is open.
  UiDropdownList* dropdown = nullptr;
  std::vector<const UiWidget*> buttons;  // button i takes value i
};

int Count(const UiDropdownList* list) {
  return static_cast<int>(list->values.size());
}

// The bound variable belongs to the caller and may hold any number, so this check comes before it
// is used as an index. With an empty list no index passes.
bool ValidIndex(const UiDropdownList* list) {
  return *list->variable >= 0 && *list->variable < Count(list);
}

const char* ShownValue(const UiDropdownList* list) {
  if (!ValidIndex(list)) {
    return kInvalidValue;
  }
  return list->values[static_cast<std::size_t>(*list->variable)].c_str();
}

// Row of the pop-up's top frame line: the current choice lands on the list's own row, and the
// frame stays between the title row and the status row where it can.
int PopupTop(const UiDropdownList* list) {
  const int count = Count(list);
  // With the list on row 10 and choice 3 current, base is 7 and top 6; choice 3 then lands on row
  // 6 + 1 + 3 = 10. An invalid index centres the values on the list instead: five values give base
  // 8.
  const int base = ValidIndex(list) ? list->y - *list->variable : list->y - count / 2;
  int top = base - 1;
  if (top < 1) {
    top = 1;
  } else if (count + top > kLastPopupRow) {
    // Eight values opened from row 20 with choice 0 would start at 19; 19 + 8 exceeds 22, so top
    // becomes 14.
    top = kLastPopupRow - count;
  }
  return top;
}

// The button's position in the vector is the new index. It is stored before "changed" goes out, so
// handlers read the new choice. Closing comes last because the "closed" signal frees the Popup.
void ChoiceTaken(UiWidget* button, void* user_data) {
  auto* popup = static_cast<Popup*>(user_data);
  const auto found = std::find(popup->buttons.begin(), popup->buttons.end(), button);
  if (found == popup->buttons.end()) {
    return;
  }
  *popup->dropdown->variable = static_cast<int32_t>(found - popup->buttons.begin());
  UI_Emit(popup->dropdown, "changed");
  UI_WindowClose(popup->window);
}

void PopupClosed(UiWidget*, void* user_data) {
  std::unique_ptr<Popup>(static_cast<Popup*>(user_data)).reset();
}

// Escape closes the pop-up with the variable untouched and no "changed" signal; returning 0 leaves
// other keys unused here.
int PopupKey(UiWindow* window, int key, void*) {
  if (key == KC_ESCAPE) {
    UI_WindowClose(window);
    return 1;
  }
  return 0;
}

int PopupClick(UiWindow* window, int x, int y, int, void*) {
  if (x < window->window_x || x > window->window_x + window->window_w || y < window->window_y ||
      y > window->window_y + window->window_h) {
    UI_WindowClose(window);
    return 1;
  }
  return 0;
}

void OpenPopup(UiDropdownList* list) {
  auto popup = std::make_unique<Popup>();
  popup->dropdown = list;
  popup->window = UI_NewWindow(nullptr);
  UiWindow* window = popup->window;
  for (int slot = UI_ACTION_LEFT; slot <= UI_ACTION_RIGHT; ++slot) {
    UI_WindowSetAction(window, slot, nullptr);
  }
  UI_WindowPlace(window, UI_ALIGN_START, UI_ALIGN_START, list->x - 2, PopupTop(list));

  UiButton* current = nullptr;
  for (int i = 0; i < Count(list); ++i) {
    UiButton* button = UI_NewButton(list->values[static_cast<std::size_t>(i)].c_str());
    UI_TableAdd(window, button);
    popup->buttons.push_back(button);
    // Each button borrows the Popup, which the local unique_ptr owns until the window's "closed"
    // signal takes it over below.
    UI_Connect(button, "pressed", ChoiceTaken, popup.get());
    // An invalid index matches no button, so current stays null and no button is selected
    // explicitly.
    if (i == *list->variable) {
      current = button;
    }
  }
  if (current != nullptr) {
    UI_TableSelect(window, current);
  }
  UI_WindowKeyHook(window, PopupKey, nullptr);
  UI_WindowClickHook(window, PopupClick, nullptr);
  UI_Connect(window, "closed", PopupClosed, popup.release());
}

void DropdownMeasure(UiDropdownList* list) {
  int longest = 0;
  for (const std::string& value : list->values) {
    longest = std::max(longest, UI_Utf8Length(value.c_str()));
  }
  // Width counts characters, not bytes, so the widest text fits whichever choice is shown.
  list->w = longest;
  list->h = 1;
}

void DropdownDraw(UiDropdownList* list) {
  UI_WidgetHighlight(list);
  const char* text = ShownValue(list);
  UI_WriteText(text);
  // Blanks fill the rest of the field: a three-character choice in a list six wide gets three.
  UI_WriteSpaces(list->w - UI_Utf8Length(text));
}

int DropdownKey(UiDropdownList* list, int key) {
  if (key != KC_ENTER) {
    return 0;
  }
  OpenPopup(list);
  return 1;
}

void DropdownMouse(UiDropdownList* list, int, int, int button) {
  if (button == KC_MOUSE_LEFT) {
    OpenPopup(list);
  }
}

constexpr UiWidgetClass kDropdownClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<DropdownMeasure>,
    .draw = UI_Slot<DropdownDraw>,
    .key_press = UI_Slot<DropdownKey>,
    .mouse_press = UI_Slot<DropdownMouse>,
});

}  // namespace

// Only the pointer is kept, and it is read at each draw, so the variable must outlive the list.
UiDropdownList* UI_NewDropdownList(int32_t* variable, std::vector<std::string> values) {
  UiDropdownList* list = UI_AllocWidget<UiDropdownList>();
  UI_WidgetInit(list, &kDropdownClass);
  list->variable = variable;
  list->values = std::move(values);
  return list;
}
