// Widget model: the common widget record, the kind tables of operations, dispatch, signals, focus.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

struct UiWidget;

// Horizontal alignment of a widget in its table cell (and a window's alignment on its anchor).
constexpr int UI_ALIGN_START = 0;
constexpr int UI_ALIGN_CENTRE = 1;
constexpr int UI_ALIGN_END = 2;

// The eight operations of a kind, in this slot order. An empty slot gives the dispatch
// function's default: selectable 0, key not used, click ignored, no layout, no focus reaction.
// measure and draw are required. destroy frees what the widget owns beyond its own members
// (children, above all); the record itself is freed by UI_WidgetFree.
struct UiWidgetClass {
  int (*selectable)(UiWidget* widget) = nullptr;
  void (*measure)(UiWidget* widget) = nullptr;
  void (*draw)(UiWidget* widget) = nullptr;
  int (*key_press)(UiWidget* widget, int key) = nullptr;
  void (*destroy)(UiWidget* widget) = nullptr;
  void (*mouse_press)(UiWidget* widget, int x, int y, int button) = nullptr;
  void (*layout)(UiWidget* widget) = nullptr;
  void (*focus_changed)(UiWidget* widget, int focused) = nullptr;
};

using UiSignalHandler = void (*)(UiWidget* widget, void* user_data);

struct UiSignalEntry {
  std::string name;
  UiSignalHandler handler = nullptr;
  void* user_data = nullptr;  // not owned
};

// Shared between a widget and every emission running on it: an emission holds a reference so
// that a handler may free the widget while the list is being walked.
struct UiSignalList {
  int refcount = 1;
  std::vector<UiSignalEntry> entries;
  // Cleared when the owning widget is freed, so that an emission still walking the list
  // calls no further handler with a widget that no longer exists.
  int widget_alive = 1;
};

// The first part of every widget record. Kinds derive from it.
struct UiWidget {
  const UiWidgetClass* widget_class = nullptr;
  UiSignalList* signals = nullptr;
  int visible = 1;
  int align = UI_ALIGN_START;
  int focused = 0;
  int x = 0, y = 0;
  int w = 0, h = 0;
  UiWidget* parent = nullptr;

  UiWidget() = default;
  UiWidget(const UiWidget&) = delete;
  UiWidget& operator=(const UiWidget&) = delete;
  // Records are deleted through UiWidget* by UI_WidgetFree. Several kinds share one class
  // table while adding fields of their own (a window is a table), so the class table cannot
  // know the record's type; the virtual destructor does.
  virtual ~UiWidget() = default;
};

namespace ui_detail {

// Ends the program through I_Error, naming the function whose allocation failed.
[[noreturn]] void OutOfMemory(const char* function, std::size_t bytes);

// Turns a kind's own function, whose first parameter is the kind's record (Kind*) or UiWidget*,
// into the slot signature that takes UiWidget*.
template <typename Function>
struct Slot;

template <typename Result, typename Kind, typename... Args>
struct Slot<Result (*)(Kind*, Args...)> {
  static_assert(std::is_base_of_v<UiWidget, Kind>, "a widget kind derives from UiWidget");
  template <auto Fn>
  static constexpr Result (*Make())(UiWidget*, Args...) {
    return [](UiWidget* widget, Args... args) -> Result {
      return Fn(static_cast<Kind*>(widget), args...);
    };
  }
};

// Marks a table without a required operation: calling it is never a constant expression.
void RequiredOperationMissing(const char* which);

}  // namespace ui_detail

// A kind's own function as a slot of its class table, so that no kind writes a cast:
//
//   constexpr UiWidgetClass kLabelClass = UI_WidgetClass({
//       .selectable = UI_NotSelectable,
//       .measure = UI_Slot<LabelMeasure>,  // void LabelMeasure(UiLabel*)
//       .draw = UI_Slot<LabelDraw>,
//   });
template <auto Fn>
inline constexpr auto UI_Slot = ui_detail::Slot<decltype(Fn)>::template Make<Fn>();

// A class table checked when it is compiled: measure and draw are required; the slots left out
// of the initialiser are empty. A kind's functions live in its file's anonymous namespace: the
// address of a function shared between files is no constant to a sanitizer build.
consteval UiWidgetClass UI_WidgetClass(UiWidgetClass table) {
  if (table.measure == nullptr) {
    ui_detail::RequiredOperationMissing("measure");
  }
  if (table.draw == nullptr) {
    ui_detail::RequiredOperationMissing("draw");
  }
  return table;
}

// Allocates a zero-initialised record of a kind; the kind's constructor then calls
// UI_WidgetInit (or UI_TableInit) and fills its own fields. An allocation failure ends the
// program through I_Error.
template <typename Kind>
Kind* UI_AllocWidget() {
  static_assert(std::is_base_of_v<UiWidget, Kind>, "a widget kind derives from UiWidget");
  Kind* widget = new (std::nothrow) Kind();
  if (widget == nullptr) {
    ui_detail::OutOfMemory("UI_AllocWidget", sizeof(Kind));
  }
  return widget;
}

// The two shared selectable operations.
int UI_Selectable(UiWidget* widget);
int UI_NotSelectable(UiWidget* widget);

// Fills the UiWidget part: the class, a new empty signal list, no parent, align 0, not
// focused, visible.
void UI_WidgetInit(UiWidget* widget, const UiWidgetClass* widget_class);
// Calls destroy, releases the signal list and frees the record. Does nothing for no widget.
void UI_WidgetFree(UiWidget* widget);

// Appends a handler under the name (copied); duplicates are allowed.
void UI_Connect(UiWidget* widget,
                const char* signal_name,
                UiSignalHandler handler,
                void* user_data);
// Calls every handler connected under exactly that name, in connection order, including
// handlers connected by the handlers themselves during this emission.
void UI_Emit(UiWidget* widget, const char* signal_name);

void UI_WidgetMeasure(UiWidget* widget);
// Saves the colours, moves the cursor to (x, y), draws, restores the colours.
void UI_WidgetDraw(UiWidget* widget);
int UI_WidgetKey(UiWidget* widget, int key);
void UI_WidgetClick(UiWidget* widget, int x, int y, int button);
void UI_WidgetLayout(UiWidget* widget);
int UI_WidgetSelectable(UiWidget* widget);
// Stores the flag and calls focus_changed, unless the flag is unchanged or there is no widget.
void UI_WidgetFocus(UiWidget* widget, int focused);
void UI_WidgetSetAlign(UiWidget* widget, int align);

// 1 if the widget is the container or lies below it (following parents upwards).
int UI_WidgetInside(UiWidget* container, UiWidget* widget);
// 1 if the widget is inside the top window and the mouse cell lies in its rectangle.
int UI_WidgetHovered(UiWidget* widget);
// Drawing background for a widget about to draw itself: grey when focused, cyan when hovered,
// otherwise unchanged.
void UI_WidgetHighlight(UiWidget* widget);

// The widget itself when the flag is non-zero; otherwise the widget is freed and a 0 x 0 strut
// takes its place, so that a table keeps its cell count.
UiWidget* UI_If(int flag, UiWidget* widget);
