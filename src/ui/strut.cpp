// Strut widget: a fixed-size spacer that draws nothing and takes no keys.
#include "ui/strut.h"

namespace {

void StrutMeasure(UiStrut* strut) {
  strut->w = strut->width;
  strut->h = strut->height;
}

void StrutDraw(UiStrut*) {}

int StrutKey(UiStrut*, int) {
  return 0;
}

constexpr UiWidgetClass kStrutClass = UI_WidgetClass({
    .selectable = UI_NotSelectable,
    .measure = UI_Slot<StrutMeasure>,
    .draw = UI_Slot<StrutDraw>,
    .key_press = UI_Slot<StrutKey>,
});

}  // namespace

UiStrut* UI_NewStrut(int32_t width, int32_t height) {
  UiStrut* strut = UI_AllocWidget<UiStrut>();
  UI_WidgetInit(strut, &kStrutClass);
  strut->width = width;
  strut->height = height;
  return strut;
}
