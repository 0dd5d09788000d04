// A fixed-size test widget that records what the widget model and its containers do to it.
#pragma once

#include <string>
#include <vector>

#include "ui/draw.h"
#include "ui/widget.h"

struct TestClick {
  int x = 0;
  int y = 0;
  int button = 0;
  bool operator==(const TestClick&) const = default;
};

struct TestBox : UiWidget {
  int width = 1;
  int height = 1;
  int can_select = 1;
  char glyph = '#';
  std::vector<int> used_keys;  // keys that key_press reports used
  std::vector<int> keys;       // every key offered
  std::vector<TestClick> clicks;
  std::vector<int> focus_events;
  int layouts = 0;
  int* destroyed = nullptr;  // incremented by destroy
};

// Internal to each test file: a class table is checked when compiled, and the addresses of
// functions shared between files are not constants to a sanitizer build.
namespace {

namespace test_box {

inline int Selectable(TestBox* box) {
  return box->can_select;
}

inline void Measure(TestBox* box) {
  box->w = box->width;
  box->h = box->height;
}

// Fills the rectangle it was given with its glyph; a focused box shows '>' in its first cell.
inline void Draw(TestBox* box) {
  for (int row = 0; row < box->h; ++row) {
    std::string line(box->w > 0 ? box->w : 0, box->glyph);
    if (row == 0 && box->focused && !line.empty()) {
      line[0] = '>';
    }
    UI_MoveCursor(box->x, box->y + row);
    UI_WriteText(line);
  }
}

inline int KeyPress(TestBox* box, int key) {
  box->keys.push_back(key);
  for (int used : box->used_keys) {
    if (used == key) {
      return 1;
    }
  }
  return 0;
}

inline void Destroy(TestBox* box) {
  if (box->destroyed != nullptr) {
    ++*box->destroyed;
  }
}

inline void MousePress(TestBox* box, int x, int y, int button) {
  box->clicks.push_back({x, y, button});
}

inline void Layout(TestBox* box) {
  ++box->layouts;
}

inline void FocusChanged(TestBox* box, int focused) {
  box->focus_events.push_back(focused);
}

inline constexpr UiWidgetClass kClass = UI_WidgetClass({
    .selectable = UI_Slot<Selectable>,
    .measure = UI_Slot<Measure>,
    .draw = UI_Slot<Draw>,
    .key_press = UI_Slot<KeyPress>,
    .destroy = UI_Slot<Destroy>,
    .mouse_press = UI_Slot<MousePress>,
    .layout = UI_Slot<Layout>,
    .focus_changed = UI_Slot<FocusChanged>,
});

}  // namespace test_box

inline TestBox* NewTestBox(int width, int height, int can_select = 1, char glyph = '#') {
  TestBox* box = UI_AllocWidget<TestBox>();
  UI_WidgetInit(box, &test_box::kClass);
  box->width = width;
  box->height = height;
  box->can_select = can_select;
  box->glyph = glyph;
  return box;
}

}  // namespace
