// Stand-in for the desktop: message boxes, the error window, the desktop redraw, the screen's
// shut-down and actions with their handlers, recorded in a log instead of drawn.
#include "ui_standin.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "ui/desktop.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/table.h"
#include "ui/widget.h"
#include "ui/window.h"

namespace {

// Holds two lists for the life of the process: a log of desktop requests and the handlers
// connected to widgets. Message boxes, redraws and closes add a line to the log, while UI_Emit
// calls what UI_Connect stored. Nothing here empties either list, so log entries stay until a test
// clears them through the reference it gets.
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

// Text beyond 1023 characters is cut off. The window lives until UI_WindowClose deletes it.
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
  // Logged before the delete because the title belongs to the window.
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
    // Signal names are compared by content, and matching handlers run in the order they were
    // connected.
    if (handler.widget == widget && handler.signal == signal_name) {
      handler.function(widget, handler.user_data);
    }
  }
}

UiWindow* UI_NewWindow(const char* title) {
  auto* window = new UiWindow();
  if (title != nullptr) {
    window->title = title;
  }
  UI_StandinLog().push_back(std::string("window ") + window->title.value_or(""));
  return window;
}

UiLabel* UI_NewLabel(const char* text) {
  auto* label = new UiLabel();
  label->text = text;
  UI_StandinLog().push_back(std::string("label ") + text);
  return label;
}

// The stand-in's windows own nothing: their widgets are left to the end of the test program.
void UI_TableAdd(UiTable* /*table*/, UiWidget* /*cell*/) {}

void UI_WindowSetAction(UiWindow* /*window*/, int /*slot*/, UiWindowAction* /*action*/) {}

UiWindowAction* UI_CloseAction(UiWindow* /*window*/) {
  return UI_NewAction(27, "Close");
}

void UI_ShutdownScreen() {
  UI_StandinLog().push_back("shut down screen");
}
