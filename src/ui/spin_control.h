// Spin controls: an integer or float value stepped with arrows or typed, kept inside a range.
#pragma once

#include <cstdint>
#include <string>

#include "ui/widget.h"

enum UiSpinKind : int32_t {
  UI_SPIN_INT = 0,
  UI_SPIN_FLOAT = 1,
};

// A bound or a step: the integer member for UI_SPIN_INT, the float member for UI_SPIN_FLOAT.
union UiSpinValue {
  int32_t i;
  float f;
};

struct UiSpinControl : UiWidget {
  int32_t kind = UI_SPIN_INT;
  UiSpinValue min{};
  UiSpinValue max{};
  // Exactly one is set, according to the kind; not owned.
  int32_t* int_variable = nullptr;
  float* float_variable = nullptr;
  UiSpinValue step{};
  int32_t editing = 0;
  // The typed text while editing; otherwise the value as it was last drawn.
  std::string buffer;
  std::size_t buffer_size = 25;
};

UiSpinControl* UI_NewSpinControl(int32_t* variable, int min, int max);
UiSpinControl* UI_NewFloatSpinControl(float* variable, float min, float max);
