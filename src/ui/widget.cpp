// Widget model: dispatch through the kind tables, signals, focus, hover highlight.
#include "ui/widget.h"

#include <cstring>
#include <new>

#include "system.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/strut.h"
#include "ui/window.h"

namespace {

// Routes each operation on a widget through its class table and carries named signals from a
// widget to the handlers connected to it. UI_WidgetInit must run first, since it sets the table
// that the dispatch functions read without a null check. The signal list is reference counted, so
// freeing a widget inside one of its own handlers leaves the list intact until the running
// emission has finished.
UiSignalList* NewSignalList() {
  UiSignalList* list = new (std::nothrow) UiSignalList();
  if (list == nullptr) {
    ui_detail::OutOfMemory("UI_WidgetInit", sizeof(UiSignalList));
  }
  return list;
}

// Drops one reference; the last one frees the list.
void ReleaseSignalList(UiSignalList* list) {
  if (list != nullptr && --list->refcount <= 0) {
    delete list;
  }
}

}  // namespace

namespace ui_detail {

void OutOfMemory(const char* function, std::size_t bytes) {
  I_Error("%s: failed on allocation of %llu bytes", function,
          static_cast<unsigned long long>(bytes));
}

}  // namespace ui_detail

int UI_Selectable(UiWidget*) {
  return 1;
}

int UI_NotSelectable(UiWidget*) {
  return 0;
}

// Handlers connected before a second call are lost, and the parent is cleared, so connect and
// attach only afterwards. The signals pointer must be null or a live list on entry.
void UI_WidgetInit(UiWidget* widget, const UiWidgetClass* widget_class) {
  // A record initialised twice (a window made into a table after allocation) keeps no
  // stale list.
  ReleaseSignalList(widget->signals);
  widget->widget_class = widget_class;
  widget->signals = NewSignalList();
  widget->parent = nullptr;
  widget->align = UI_ALIGN_START;
  widget->focused = 0;
  widget->visible = 1;
}

void UI_WidgetFree(UiWidget* widget) {
  if (widget == nullptr) {
    return;
  }
  // destroy runs while the record and its signal list still exist, so it can use both.
  if (widget->widget_class != nullptr && widget->widget_class->destroy != nullptr) {
    widget->widget_class->destroy(widget);
  }
  if (widget->signals != nullptr) {
    // The flag must be cleared before the release. When a handler frees its widget, the count goes
    // from 2 to 1 here, the list survives, and UI_Emit reads the flag, stops and drops the last
    // reference.
    widget->signals->widget_alive = 0;
    ReleaseSignalList(widget->signals);
    widget->signals = nullptr;
  }
  delete widget;
}

void UI_Connect(UiWidget* widget,
                const char* signal_name,
                UiSignalHandler handler,
                void* user_data) {
  if (widget->signals == nullptr) {
    widget->signals = NewSignalList();
  }
  try {
    // Building the entry copies the name, so running out of memory there is caught as well as in
    // the list's growth.
    widget->signals->entries.push_back(UiSignalEntry{signal_name, handler, user_data});
  } catch (const std::bad_alloc&) {
    ui_detail::OutOfMemory("UI_Connect", sizeof(UiSignalEntry));
  }
}

void UI_Emit(UiWidget* widget, const char* signal_name) {
  // The local pointer is needed because a handler may free the widget, after which widget->signals
  // can't be read.
  UiSignalList* list = widget->signals;
  if (list == nullptr) {
    return;
  }
  ++list->refcount;
  // The size is read at every step so that handlers connected by a handler run in this same
  // emission; entries may move when the list grows, so each is copied before its call.
  for (std::size_t i = 0; i < list->entries.size() && list->widget_alive; ++i) {
    if (list->entries[i].name == signal_name) {
      UiSignalHandler handler = list->entries[i].handler;
      void* user_data = list->entries[i].user_data;
      if (handler != nullptr) {
        handler(widget, user_data);
      }
    }
  }
  ReleaseSignalList(list);
}

void UI_WidgetMeasure(UiWidget* widget) {
  if (widget != nullptr && widget->widget_class->measure != nullptr) {
    widget->widget_class->measure(widget);
  }
}

void UI_WidgetDraw(UiWidget* widget) {
  if (widget == nullptr || widget->widget_class->draw == nullptr) {
    return;
  }
  UiColourPair colours;
  // Colours set by a draw operation, such as those from UI_WidgetHighlight, thus don't carry over
  // to the next widget.
  UI_SaveColours(&colours);
  UI_MoveCursor(widget->x, widget->y);
  widget->widget_class->draw(widget);
  UI_RestoreColours(&colours);
}

int UI_WidgetKey(UiWidget* widget, int key) {
  if (widget == nullptr || widget->widget_class->key_press == nullptr) {
    return 0;
  }
  // The operation may free the widget, so only its result is used afterwards.
  return widget->widget_class->key_press(widget, key);
}

void UI_WidgetClick(UiWidget* widget, int x, int y, int button) {
  if (widget != nullptr && widget->widget_class->mouse_press != nullptr) {
    widget->widget_class->mouse_press(widget, x, y, button);
  }
}

void UI_WidgetLayout(UiWidget* widget) {
  if (widget != nullptr && widget->widget_class->layout != nullptr) {
    widget->widget_class->layout(widget);
  }
}

int UI_WidgetSelectable(UiWidget* widget) {
  if (widget == nullptr || widget->widget_class->selectable == nullptr) {
    return 0;
  }
  return widget->widget_class->selectable(widget);
}

void UI_WidgetFocus(UiWidget* widget, int focused) {
  if (widget == nullptr || widget->focused == focused) {
    return;
  }
  // Stored before the callback, so focus_changed sees the new state and a nested call with the
  // same value returns at once.
  widget->focused = focused;
  if (widget->widget_class->focus_changed != nullptr) {
    widget->widget_class->focus_changed(widget, focused);
  }
}

void UI_WidgetSetAlign(UiWidget* widget, int align) {
  widget->align = align;
}

// A widget counts as inside itself, and a null container or widget gives 0.
int UI_WidgetInside(UiWidget* container, UiWidget* widget) {
  for (UiWidget* w = widget; w != nullptr; w = w->parent) {
    if (w == container) {
      return 1;
    }
  }
  return 0;
}

int UI_WidgetHovered(UiWidget* widget) {
  UiWindow* top = UI_TopWindow();
  if (top == nullptr || widget == nullptr || !UI_WidgetInside(top, widget)) {
    return 0;
  }
  int column = 0;
  int row = 0;
  UI_MouseCell(&column, &row);
  // The right and bottom edges are exclusive: x 10 with w 5 covers columns 10 to 14, and a zero
  // width or height is never hovered.
  return column >= widget->x && column < widget->x + widget->w && row >= widget->y &&
         row < widget->y + widget->h;
}

void UI_WidgetHighlight(UiWidget* widget) {
  if (widget->focused) {
    UI_SetBackground(UI_COLOUR_GREY);
  } else if (UI_WidgetHovered(widget)) {
    UI_SetBackground(UI_COLOUR_CYAN);
  }
}

// Takes over the widget: after a zero flag the caller's pointer is dead and only the returned one
// may be used.
UiWidget* UI_If(int flag, UiWidget* widget) {
  if (flag) {
    return widget;
  }
  UI_WidgetFree(widget);
  return UI_NewStrut(0, 0);
}
