// Input boxes: the text and integer forms, their editing buffer, drawing and commit.
#include "ui/input_box.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "keycodes.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/utf8.h"

namespace {

// Glyph 174 of the screen's character set (U+00AB): marks a text cut on its left.
constexpr char kOverflowMark[] = "\xAE";

// Code points up to here are typed characters; above it a key code cannot encode one.
constexpr int kLastSpecialKey = 511;

bool IsTextForm(const UiInputBox* box) {
  return box->widget_class == &ui_inputbox_class;
}

// The longest prefix of text that fits in the buffer and ends on a whole character.
std::string FittingPrefix(const std::string& text, std::size_t capacity) {
  const char* start = text.c_str();
  const char* cursor = start;
  while (*cursor != '\0') {
    const char* next = cursor;
    if (UI_Utf8Decode(&next) == 0 || static_cast<std::size_t>(next - start) > capacity) {
      break;
    }
    cursor = next;
  }
  return std::string(start, cursor);
}

void RefreshBuffer(UiInputBox* box) {
  if (IsTextForm(box)) {
    const std::optional<std::string>& text = *box->text_variable;
    box->buffer = FittingPrefix(text.value_or(std::string()), box->buffer_size - 1);
  } else {
    char number[16];
    UI_FormatBounded(number, sizeof(number), "%i", static_cast<int>(*box->int_variable));
    box->buffer = number;
  }
}

// The leading decimal number of text, 0 when there is none; out-of-range numbers saturate.
int32_t LeadingNumber(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void StartEditing(UiInputBox* box) {
  if (IsTextForm(box)) {
    RefreshBuffer(box);
  } else {
    // A number is typed from scratch.
    box->buffer.clear();
  }
  UI_SetInputMode(UI_INPUT_TEXT);
  box->editing = 1;
}

void StopEditing(UiInputBox* box) {
  box->editing = 0;
  UI_SetInputMode(UI_INPUT_NORMAL);
}

void Commit(UiInputBox* box) {
  if (IsTextForm(box)) {
    *box->text_variable = box->buffer;
  } else {
    *box->int_variable = LeadingNumber(box->buffer);
  }
  UI_Emit(box, "changed");
  StopEditing(box);
}

void RemoveLastCharacter(std::string* buffer) {
  // Drop continuation bytes, then the lead byte of the last sequence.
  while (!buffer->empty() && (static_cast<unsigned char>(buffer->back()) & 0xC0) == 0x80) {
    buffer->pop_back();
  }
  if (!buffer->empty()) {
    buffer->pop_back();
  }
}

bool Printable(uint32_t code_point) {
  if (code_point < 128) {
    return code_point >= 32 && code_point < 127;
  }
  return UI_UnicodeToCodePage(code_point) >= 0;
}

void AppendCharacter(UiInputBox* box, uint32_t code_point) {
  if (!Printable(code_point) || UI_Utf8Length(box->buffer.c_str()) >= box->size) {
    return;
  }
  char encoded[4];
  const char* end = UI_Utf8Encode(encoded, code_point);
  const std::size_t length = static_cast<std::size_t>(end - encoded);
  if (length == 0 || box->buffer.size() + length > box->buffer_size - 1) {
    return;
  }
  box->buffer.append(encoded, length);
}

void InputBoxMeasure(UiInputBox* box) {
  box->w = box->size + 1;
  box->h = 1;
}

void InputBoxDraw(UiInputBox* box) {
  const int w = box->w;
  const bool cursor_shown = box->editing && box->focused;
  if (cursor_shown) {
    UI_SetBackground(UI_COLOUR_BLACK);
  } else {
    UI_WidgetHighlight(box);
  }
  if (!box->editing) {
    RefreshBuffer(box);
  }
  const int chars = UI_Utf8Length(box->buffer.c_str());
  int drawn = 0;
  if (w <= 0) {
    return;
  }
  if (chars > w - 1) {
    // Too long for the field: show its end, after a mark saying there is more on the left.
    const int tail = std::max(0, w - 2);
    UI_WriteCodePageText(kOverflowMark);
    UI_WriteText(UI_Utf8Skip(box->buffer.c_str(), chars - tail));
    drawn = 1 + tail;
  } else {
    UI_WriteText(box->buffer);
    drawn = chars;
  }
  if (drawn < w && cursor_shown) {
    UI_SetBackground(UI_COLOUR_BLACK, true);
    UI_WriteText("_");
    ++drawn;
  }
  UI_WriteSpaces(w - drawn);
}

int KeyWhileEditing(UiInputBox* box, int key) {
  if (key == KC_ENTER) {
    Commit(box);
  } else if (key == KC_ESCAPE) {
    StopEditing(box);
  } else if (key == KC_BACKSPACE) {
    RemoveLastCharacter(&box->buffer);
  } else if (key > kLastSpecialKey) {
    AppendCharacter(box, static_cast<uint32_t>(key - KC_CHAR_OFFSET));
  } else if (key >= 0 && key < 128) {
    AppendCharacter(box, static_cast<uint32_t>(key));
  }
  // Every key is used while editing, so that the focus cannot leave a half-typed text.
  return 1;
}

int InputBoxKey(UiInputBox* box, int key) {
  if (box->editing) {
    return KeyWhileEditing(box, key);
  }
  if (key == KC_ENTER) {
    StartEditing(box);
    return 1;
  }
  if ((key == KC_BACKSPACE || key == KC_DELETE) && IsTextForm(box)) {
    *box->text_variable = std::string();
  }
  return 0;
}

void InputBoxMouse(UiInputBox* box, int, int, int button) {
  if (button == KC_MOUSE_LEFT && !box->editing) {
    StartEditing(box);
  }
}

void InputBoxFocus(UiInputBox* box, int focused) {
  if (!focused && box->editing) {
    Commit(box);
  }
}

void InputBoxDestroy(UiInputBox* box) {
  if (box->editing) {
    StopEditing(box);
  }
}

UiInputBox* NewInputBox(const UiWidgetClass* widget_class, int max_chars) {
  UiInputBox* box = UI_AllocWidget<UiInputBox>();
  UI_WidgetInit(box, widget_class);
  box->size = std::max(0, max_chars);
  box->buffer_size = 4 * static_cast<std::size_t>(box->size) + 1;
  return box;
}

constexpr UiWidgetClass kInputBoxOperations = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<InputBoxMeasure>,
    .draw = UI_Slot<InputBoxDraw>,
    .key_press = UI_Slot<InputBoxKey>,
    .destroy = UI_Slot<InputBoxDestroy>,
    .mouse_press = UI_Slot<InputBoxMouse>,
    .focus_changed = UI_Slot<InputBoxFocus>,
});

}  // namespace

// The two forms share every operation; only the class's address tells them apart.
const UiWidgetClass ui_inputbox_class = kInputBoxOperations;
const UiWidgetClass ui_int_inputbox_class = kInputBoxOperations;

UiInputBox* UI_NewInputBox(std::optional<std::string>* variable, int max_chars) {
  UiInputBox* box = NewInputBox(&ui_inputbox_class, max_chars);
  box->text_variable = variable;
  return box;
}

UiInputBox* UI_NewIntInputBox(int32_t* variable, int max_chars) {
  UiInputBox* box = NewInputBox(&ui_int_inputbox_class, max_chars);
  box->int_variable = variable;
  return box;
}
