// Input boxes: a text form and an integer form that edit a bound variable in a buffer of their
// own and write it back on commit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/widget.h"

struct UiInputBox : UiWidget {
  // The edited text, always whole UTF-8 characters; at most buffer_size - 1 bytes.
  std::string buffer;
  // 4 x size + 1: room for size four-byte characters and a terminator.
  std::size_t buffer_size = 1;
  int32_t size = 0;  // maximum length in characters
  int32_t editing = 0;
  // Exactly one is set, according to the class (text form or integer form); not owned.
  std::optional<std::string>* text_variable = nullptr;
  int32_t* int_variable = nullptr;
};

// The classes of the two forms; they share every operation.
extern const UiWidgetClass ui_inputbox_class;
extern const UiWidgetClass ui_int_inputbox_class;

// Text form: the variable's text is replaced by a fresh copy at every commit.
UiInputBox* UI_NewInputBox(std::optional<std::string>* variable, int max_chars);
// Integer form: a commit stores the buffer's leading decimal number.
UiInputBox* UI_NewIntInputBox(int32_t* variable, int max_chars);
