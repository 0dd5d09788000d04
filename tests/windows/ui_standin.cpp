// Stand-in for the desktop: message boxes, the desktop redraw and actions with their handlers,
// recorded in a log instead of drawn.
#include "ui_standin.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "ui/desktop.h"
#include "ui/widget.h"
#include "ui/window.h"

namespace {

struct Handler {
  UiWidget* widget;
  std::string signal;
  UiSignalHandler function;
  void* user_data;
};

std::vector<Handler>& Handlers() {
  static std::vector<Handler> handlers;
  return handlers;
}

}  // namespace

std::vector<std::string>& UI_StandinLog() {
  static std::vector<std::string> log;
  return log;
}

UiWindow* UI_MessageBox(const char* title, const char* format, ...) {
  char text[1024];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  auto* window = new UiWindow();
  window->title = title;
  UI_StandinLog().push_back(std::string("open ") + title + ": " + text);
  return window;
}

void UI_DrawDesktop() {
  UI_StandinLog().push_back("draw");
}

void UI_WindowClose(UiWindow* window) {
  UI_StandinLog().push_back("close " + window->title.value_or(""));
  delete window;
}

UiWindowAction* UI_NewAction(int key, const char* label) {
  auto* action = new UiWindowAction();
  action->key = key;
  action->label = label;
  return action;
}

void UI_Connect(UiWidget* widget,
                const char* signal_name,
                UiSignalHandler handler,
                void* user_data) {
  Handlers().push_back({widget, signal_name, handler, user_data});
}

void UI_Emit(UiWidget* widget, const char* signal_name) {
  for (const Handler& handler : Handlers()) {
    if (handler.widget == widget && handler.signal == signal_name) {
      handler.function(widget, handler.user_data);
    }
  }
}
