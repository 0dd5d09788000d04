// Conditional wrapper: its child takes part in layout, drawing and input only while a variable
// holds the wrapper's value. The condition is read again at every operation.
#include "ui/conditional.h"

namespace {

bool Shown(const UiConditional* conditional) {
  return *conditional->variable == conditional->value;
}

int ConditionalSelectable(UiConditional* conditional) {
  // While hidden, the wrapper reports itself unselectable without asking the child.
  return Shown(conditional) && UI_WidgetSelectable(conditional->child);
}

// The child is measured first because the wrapper copies its size. A hidden child takes up no
// room, and a change of the variable alters the size only at the next measure.
void ConditionalMeasure(UiConditional* conditional) {
  if (Shown(conditional)) {
    UI_WidgetMeasure(conditional->child);
    conditional->w = conditional->child->w;
    conditional->h = conditional->child->h;
  } else {
    conditional->w = 0;
    conditional->h = 0;
  }
}

void ConditionalDraw(UiConditional* conditional) {
  if (Shown(conditional)) {
    UI_WidgetDraw(conditional->child);
  }
}

int ConditionalKey(UiConditional* conditional, int key) {
  // Returning 0 while hidden reports the key as unhandled, as the child would for a key it
  // ignores.
  return Shown(conditional) ? UI_WidgetKey(conditional->child, key) : 0;
}

// Does not test the condition: the child is owned even while hidden and has to be freed either
// way.
void ConditionalDestroy(UiConditional* conditional) {
  UI_WidgetFree(conditional->child);
  conditional->child = nullptr;
}

void ConditionalMouse(UiConditional* conditional, int x, int y, int mouse_key) {
  if (Shown(conditional)) {
    UI_WidgetClick(conditional->child, x, y, mouse_key);
  }
}

void ConditionalLayout(UiConditional* conditional) {
  if (Shown(conditional)) {
    // The child sits exactly on the wrapper's origin, and must have that position before its own
    // layout runs.
    conditional->child->x = conditional->x;
    conditional->child->y = conditional->y;
    UI_WidgetLayout(conditional->child);
  }
}

void ConditionalFocus(UiConditional* conditional, int focused) {
  if (Shown(conditional)) {
    UI_WidgetFocus(conditional->child, focused);
  }
}

constexpr UiWidgetClass kConditionalClass = UI_WidgetClass({
    .selectable = UI_Slot<ConditionalSelectable>,
    .measure = UI_Slot<ConditionalMeasure>,
    .draw = UI_Slot<ConditionalDraw>,
    .key_press = UI_Slot<ConditionalKey>,
    .destroy = UI_Slot<ConditionalDestroy>,
    .mouse_press = UI_Slot<ConditionalMouse>,
    .layout = UI_Slot<ConditionalLayout>,
    .focus_changed = UI_Slot<ConditionalFocus>,
});

}  // namespace

// The child must not be null, since its parent is set without a check. The variable has to outlive
// the wrapper, which keeps the pointer and reads through it at each operation.
UiConditional* UI_NewConditional(int32_t* variable, int32_t value, UiWidget* child) {
  UiConditional* conditional = UI_AllocWidget<UiConditional>();
  UI_WidgetInit(conditional, &kConditionalClass);
  conditional->variable = variable;
  conditional->value = value;
  conditional->child = child;
  child->parent = conditional;
  return conditional;
}
