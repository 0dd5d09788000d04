// Spin controls: number width and format, stepping, typed values, clamping and the arrows.
#include "ui/spin_control.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "keycodes.h"
#include "ui/draw.h"
#include "ui/utf8.h"

namespace {

// Glyphs 27 (U+2190) and 26 (U+2192) of the screen's character set, each with its space.
constexpr char kLeftArrow[] = "\x1B ";
constexpr char kRightArrow[] = " \x1A";

// Typed text never reaches the end of the 25-byte buffer.
constexpr std::size_t kTypedBytes = 23;

bool IsFloat(const UiSpinControl* spin) {
  return spin->kind == UI_SPIN_FLOAT;
}

// Digits after the point that the step calls for: 1 for a step of 0.1.
int DecimalCount(float step) {
  return static_cast<int>(std::ceil(-std::log10(static_cast<double>(step))));
}

int PrintedLength(int value) {
  char text[16];
  return UI_FormatBounded(text, sizeof(text), "%i", value);
}

// The float's integer part, truncated toward zero, kept inside the int range.
int IntegerPart(float value) {
  const double truncated = std::trunc(static_cast<double>(value));
  if (!(truncated > INT_MIN)) {
    return INT_MIN;
  }
  return truncated < INT_MAX ? static_cast<int>(truncated) : INT_MAX;
}

int FloatBoundWidth(float bound, int decimals) {
  const int width = PrintedLength(IntegerPart(bound));
  return decimals != 0 ? width + 1 + decimals : width;
}

// Characters of the field between the arrows.
int NumberWidth(const UiSpinControl* spin) {
  if (!IsFloat(spin)) {
    return std::max(PrintedLength(spin->min.i), PrintedLength(spin->max.i));
  }
  const int decimals = DecimalCount(spin->step.f);
  return std::max(FloatBoundWidth(spin->min.f, decimals), FloatBoundWidth(spin->max.f, decimals));
}

void FormatValue(UiSpinControl* spin) {
  char text[25];
  if (!IsFloat(spin)) {
    UI_FormatBounded(text, sizeof(text), "%i", static_cast<int>(*spin->int_variable));
  } else {
    const int decimals = DecimalCount(spin->step.f);
    char format[16];
    if (decimals <= 0) {
      UI_CopyBounded(format, "%.1f", sizeof(format));
    } else {
      UI_FormatBounded(format, sizeof(format), "%%.%if", decimals);
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    UI_FormatBounded(text, sizeof(text), format, static_cast<double>(*spin->float_variable));
#pragma GCC diagnostic pop
  }
  spin->buffer = text;
}

void Clamp(UiSpinControl* spin) {
  if (!IsFloat(spin)) {
    int32_t& value = *spin->int_variable;
    if (value > spin->max.i) {
      value = spin->max.i;
    } else if (value < spin->min.i) {
      value = spin->min.i;
    }
  } else {
    float& value = *spin->float_variable;
    if (value > spin->max.f) {
      value = spin->max.f;
    } else if (value < spin->min.f) {
      value = spin->min.f;
    }
  }
}

// Adds the step direction times the step; an integer saturates instead of overflowing.
void Step(UiSpinControl* spin, int direction) {
  if (!IsFloat(spin)) {
    const long long sum = static_cast<long long>(*spin->int_variable) +
                          static_cast<long long>(direction) * spin->step.i;
    *spin->int_variable = static_cast<int32_t>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
  } else {
    *spin->float_variable += static_cast<float>(direction) * spin->step.f;
  }
  Clamp(spin);
}

void Commit(UiSpinControl* spin) {
  if (!IsFloat(spin)) {
    const long long value = std::strtoll(spin->buffer.c_str(), nullptr, 10);
    *spin->int_variable = static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
  } else {
    *spin->float_variable = static_cast<float>(std::strtod(spin->buffer.c_str(), nullptr));
  }
  spin->editing = 0;
  Clamp(spin);
}

bool Typeable(int key) {
  return (key >= '0' && key <= '9') || key == '-' || key == '.';
}

void SpinMeasure(UiSpinControl* spin) {
  spin->w = NumberWidth(spin) + 5;
  spin->h = 1;
}

void SpinDraw(UiSpinControl* spin) {
  UiColourPair saved;
  UI_SaveColours(&saved);
  UI_SetForeground(UI_COLOUR_BRIGHT_CYAN);
  UI_WriteCodePageText(kLeftArrow);
  UI_RestoreColours(&saved);

  if (spin->focused && spin->editing) {
    UI_SetBackground(UI_COLOUR_BLACK);
  } else {
    UI_WidgetHighlight(spin);
  }
  if (!spin->editing) {
    FormatValue(spin);
  }
  // Right-aligned in the w - 4 columns between the arrows.
  const int length = UI_Utf8Length(spin->buffer.c_str());
  UI_WriteSpaces(spin->w - 4 - length);
  UI_WriteText(spin->buffer);

  UI_RestoreColours(&saved);
  UI_SetForeground(UI_COLOUR_BRIGHT_CYAN);
  UI_WriteCodePageText(kRightArrow);
}

int KeyWhileEditing(UiSpinControl* spin, int key) {
  if (key == KC_ENTER) {
    Commit(spin);
    return 1;
  }
  if (key == KC_ESCAPE) {
    // Back to the value as shown, so that a focus change before the next drawing does not
    // store the abandoned text.
    spin->editing = 0;
    FormatValue(spin);
    return 1;
  }
  if (Typeable(key)) {
    if (UI_Utf8Length(spin->buffer.c_str()) < NumberWidth(spin) &&
        spin->buffer.size() < kTypedBytes) {
      spin->buffer.push_back(static_cast<char>(key));
    }
    return 1;
  }
  if (key == KC_BACKSPACE) {
    if (!spin->buffer.empty()) {
      spin->buffer.pop_back();
    }
    return 1;
  }
  // Arrows and Tab go back to the table, whose focus move then commits the text.
  return 0;
}

int SpinKey(UiSpinControl* spin, int key) {
  if (spin->editing) {
    return KeyWhileEditing(spin, key);
  }
  switch (key) {
    case KC_ENTER:
      spin->editing = 1;
      spin->buffer.clear();
      return 1;
    case KC_LEFTARROW:
      Step(spin, -1);
      return 1;
    case KC_RIGHTARROW:
      Step(spin, 1);
      return 1;
    default:
      return 0;
  }
}

void SpinMouse(UiSpinControl* spin, int x, int, int) {
  const int dx = x - spin->x;
  if (dx < 2) {
    SpinKey(spin, KC_LEFTARROW);
  } else if (dx >= spin->w - 2) {
    SpinKey(spin, KC_RIGHTARROW);
  }
}

// Outside editing the buffer holds the value as last drawn, so the commit stores it again,
// rounded as it was shown. A control never drawn has nothing to store and leaves its variable.
void SpinFocus(UiSpinControl* spin, int) {
  if (!spin->editing && spin->buffer.empty()) {
    return;
  }
  Commit(spin);
}

constexpr UiWidgetClass kSpinClass = UI_WidgetClass({
    .selectable = UI_Selectable,
    .measure = UI_Slot<SpinMeasure>,
    .draw = UI_Slot<SpinDraw>,
    .key_press = UI_Slot<SpinKey>,
    .mouse_press = UI_Slot<SpinMouse>,
    .focus_changed = UI_Slot<SpinFocus>,
});

UiSpinControl* NewSpin(int32_t kind) {
  UiSpinControl* spin = UI_AllocWidget<UiSpinControl>();
  UI_WidgetInit(spin, &kSpinClass);
  spin->kind = kind;
  return spin;
}

}  // namespace

UiSpinControl* UI_NewSpinControl(int32_t* variable, int min, int max) {
  UiSpinControl* spin = NewSpin(UI_SPIN_INT);
  spin->int_variable = variable;
  spin->min.i = min;
  spin->max.i = max;
  spin->step.i = 1;
  return spin;
}

UiSpinControl* UI_NewFloatSpinControl(float* variable, float min, float max) {
  UiSpinControl* spin = NewSpin(UI_SPIN_FLOAT);
  spin->float_variable = variable;
  spin->min.f = min;
  spin->max.f = max;
  spin->step.f = 0.1f;
  return spin;
}
