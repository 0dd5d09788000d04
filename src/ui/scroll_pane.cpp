// Scroll panes: viewport sizing, offset clamping, scroll bars, keys, wheel and bar clicks.
#include "ui/scroll_pane.h"

#include <algorithm>

#include "keycodes.h"
#include "ui/draw.h"
#include "ui/table.h"

namespace {

// Rows or columns one wheel turn scrolls.
constexpr int kWheelStep = 3;

// Compares with the viewport, which excludes the bars themselves, so one bar appearing never calls
// for the other.
bool NeedsHBar(const UiScrollPane* pane) {
  return pane->child != nullptr && pane->visible_w < pane->child->w;
}

bool NeedsVBar(const UiScrollPane* pane) {
  return pane->child != nullptr && pane->visible_h < pane->child->h;
}

// The largest useful x_offset: a child 100 wide in a viewport of 80 gives 20. It is negative when
// the child is narrower, and needs a child to be present.
int FullWidth(const UiScrollPane* pane) {
  return pane->child->w - pane->visible_w;
}

int FullHeight(const UiScrollPane* pane) {
  return pane->child->h - pane->visible_h;
}

// A pane with something to scroll can be selected even if its child cannot, so that the scrolling
// keys have somewhere to go.
int PaneSelectable(UiScrollPane* pane) {
  if (NeedsHBar(pane) || NeedsVBar(pane)) {
    return 1;
  }
  return UI_WidgetSelectable(pane->child);
}

void PaneMeasure(UiScrollPane* pane) {
  UiWidget* child = pane->child;
  // An empty pane still takes up its viewport. A negative size, which the constructor accepts,
  // counts as zero.
  if (child == nullptr) {
    pane->w = std::max(0, pane->visible_w);
    pane->h = std::max(0, pane->visible_h);
    return;
  }
  // The child is measured first because both the expanding axes and the tests for bars read its
  // size.
  UI_WidgetMeasure(child);
  if (pane->expand_w) {
    pane->visible_w = child->w;
  }
  if (pane->expand_h) {
    pane->visible_h = child->h;
  }
  // A bar is added outside the viewport: a 20 x 10 viewport over a 30 x 10 child makes the pane 20
  // x 11.
  pane->w = pane->visible_w + (NeedsVBar(pane) ? 1 : 0);
  pane->h = pane->visible_h + (NeedsHBar(pane) ? 1 : 0);
  // The child always fills the viewport.
  child->w = std::max(child->w, pane->visible_w);
  // Stretching cannot bring up a bar, since a bar needs a child strictly larger than the viewport.
  child->h = std::max(child->h, pane->visible_h);
}

void ClampOffsets(UiScrollPane* pane) {
  if (!NeedsHBar(pane)) {
    pane->x_offset = 0;
  }
  if (!NeedsVBar(pane)) {
    pane->y_offset = 0;
  }
  // The inner max keeps the upper bound from falling below zero, which std::clamp does not allow.
  // Other methods may leave an offset out of range and rely on this step at the next layout.
  pane->x_offset = std::clamp(pane->x_offset, 0, std::max(0, FullWidth(pane)));
  pane->y_offset = std::clamp(pane->y_offset, 0, std::max(0, FullHeight(pane)));
}

void PaneLayout(UiScrollPane* pane) {
  if (pane->child == nullptr) {
    return;
  }
  ClampOffsets(pane);
  // Scrolling is done by moving the child's origin: a pane at x = 10 with offset 4 puts the child
  // at 6. The offsets must be clamped before this.
  pane->child->x = pane->x - pane->x_offset;
  pane->child->y = pane->y - pane->y_offset;
  UI_WidgetLayout(pane->child);
}

void PaneDraw(UiScrollPane* pane) {
  if (pane->child == nullptr) {
    return;
  }
  const int w = pane->visible_w;
  const int h = pane->visible_h;
  if (NeedsHBar(pane)) {
    UI_DrawHScrollbar(pane->x, pane->y + h, w, pane->x_offset, FullWidth(pane));
  }
  if (NeedsVBar(pane)) {
    UI_DrawVScrollbar(pane->x + w, pane->y, h, pane->y_offset, FullHeight(pane));
  }
  // The child may reach beyond the viewport on any side, so it is drawn under a clip that also
  // keeps it off the bars.
  UI_PushClip(pane->x, pane->x + w, pane->y, pane->y + h);
  UI_WidgetDraw(pane->child);
  UI_PopClip();
}

// Scrolls so that the table's selected widget lies inside the viewport; the next layout
// clamps the result.
void ShowSelected(UiScrollPane* pane, UiTable* table) {
  UiWidget* selected = UI_TableSelected(table);
  if (selected == nullptr) {
    return;
  }
  const int w = pane->visible_w;
  const int h = pane->visible_h;
  // Past the bottom edge, scroll by the overhang. With the pane at y = 5, h = 10 and a widget at y
  // = 14 of height 3, the ends are 17 and 15, so the offset grows by 2. Positions are those of the
  // last layout.
  if (pane->y < selected->y && pane->y + h < selected->y + selected->h) {
    pane->y_offset += selected->y + selected->h - (pane->y + h);
  }
  // Above the top edge the difference is negative and scrolls back: a widget at y = 2 in a pane at
  // y = 5 lowers the offset by 3.
  if (pane->y >= selected->y) {
    pane->y_offset += selected->y - pane->y;
  }
  if (pane->x < selected->x && pane->x + w < selected->x + selected->w) {
    pane->x_offset += selected->x + selected->w - (pane->x + w);
  }
  if (pane->x >= selected->x) {
    pane->x_offset += selected->x - pane->x;
  }
}

bool MovesSelection(int key) {
  return key == KC_LEFTARROW || key == KC_RIGHTARROW || key == KC_UPARROW || key == KC_DOWNARROW ||
         key == KC_PGUP || key == KC_PGDN || key == KC_TAB;
}

// The pane's own scrolling for a key its child left; 1 only when an offset moved.
int ScrollByKey(UiScrollPane* pane, int key) {
  const int h = pane->visible_h;
  switch (key) {
    case KC_LEFTARROW:
      if (pane->x_offset > 0) {
        --pane->x_offset;
        return 1;
      }
      return 0;
    case KC_RIGHTARROW:
      // When the child fits, the limit is zero or less, so the key is reported as unused.
      if (pane->x_offset < FullWidth(pane)) {
        ++pane->x_offset;
        return 1;
      }
      return 0;
    case KC_UPARROW:
      if (pane->y_offset > 0) {
        --pane->y_offset;
        return 1;
      }
      return 0;
    case KC_DOWNARROW:
      if (pane->y_offset < FullHeight(pane)) {
        ++pane->y_offset;
        return 1;
      }
      return 0;
    case KC_PGUP:
      if (pane->y_offset > 0) {
        pane->y_offset = std::max(0, pane->y_offset - h);
        return 1;
      }
      return 0;
    case KC_PGDN:
      if (pane->y_offset < FullHeight(pane)) {
        // The last page is cut short: with 30 rows, 10 visible and offset 15, the result is
        // min(20, 25) = 20.
        pane->y_offset = std::min(FullHeight(pane), pane->y_offset + h);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

int PaneKey(UiScrollPane* pane, int key) {
  if (pane->child == nullptr) {
    return 0;
  }
  // The child has first call on every key; the pane scrolls only with what is left.
  int used = UI_WidgetKey(pane->child, key);
  if (MovesSelection(key) && UI_IsTable(pane->child)) {
    auto* table = static_cast<UiTable*>(pane->child);
    // A page is one row less than the viewport, so 10 visible rows ask the table for 9.
    const int page = pane->visible_h - 1;
    if (key == KC_PGUP && UI_TableScroll(table, -page)) {
      used = 1;
    } else if (key == KC_PGDN && UI_TableScroll(table, page)) {
      used = 1;
    }
    // Only a selection that moved is brought into view: pulling back an unmoved one would undo
    // the pane's own scrolling below, and rows under the last selectable one could never be
    // reached from the keyboard.
    if (used) {
      ShowSelected(pane, table);
    }
  }
  if (used) {
    return 1;
  }
  return ScrollByKey(pane, key);
}

// Where a press on a bar's track puts the offset: proportional to the track cell.
int TrackJump(int full, int visible, int cell) {
  if (visible <= 3) {
    // No track cells between the arrows.
    return 0;
  }
  // Track cells run from 1 to visible - 2, and the division rounds up. With full = 20 and visible
  // = 10, cell 1 gives 6 / 7 = 0, cell 4 gives 66 / 7 = 9 and cell 8 gives 146 / 7 = 20, so both
  // ends of the range can be reached.
  return (full * (cell - 1) + visible - 4) / (visible - 3);
}

void PaneMouse(UiScrollPane* pane, int x, int y, int button) {
  if (pane->child == nullptr) {
    return;
  }
  const int w = pane->visible_w;
  const int h = pane->visible_h;
  const int dx = x - pane->x;
  const int dy = y - pane->y;
  // The wheel is handled before any position test, so it works over the bars as well as the child.
  // It moves sideways only when there is no vertical bar.
  if (button == KC_WHEEL_UP || button == KC_WHEEL_DOWN) {
    const int step = button == KC_WHEEL_UP ? -kWheelStep : kWheelStep;
    if (NeedsVBar(pane)) {
      pane->y_offset += step;
    } else if (NeedsHBar(pane)) {
      pane->x_offset += step;
    }
    return;
  }
  // The horizontal bar is the row just below the viewport. Its first and last cells are arrows
  // that step by one, unchecked here because the next layout clamps the offset.
  if (NeedsHBar(pane) && dy == h) {
    if (dx == 0) {
      --pane->x_offset;
    } else if (dx == w - 1) {
      ++pane->x_offset;
    } else if (w > 3) {
      pane->x_offset = TrackJump(FullWidth(pane), w, dx);
    }
    return;
  }
  if (NeedsVBar(pane) && dx == w) {
    if (dy == 0) {
      --pane->y_offset;
    } else if (dy == h - 1) {
      ++pane->y_offset;
    } else if (h > 3) {
      pane->y_offset = TrackJump(FullHeight(pane), h, dy);
    }
    return;
  }
  // The coordinates pass through unchanged, since the layout has already placed the child at its
  // scrolled position.
  UI_WidgetClick(pane->child, x, y, button);
}

void PaneFocus(UiScrollPane* pane, int focused) {
  UI_WidgetFocus(pane->child, focused);
}

// The pane owns its child and frees it along with itself.
void PaneDestroy(UiScrollPane* pane) {
  UI_WidgetFree(pane->child);
  pane->child = nullptr;
}

constexpr UiWidgetClass kScrollPaneClass = UI_WidgetClass({
    .selectable = UI_Slot<PaneSelectable>,
    .measure = UI_Slot<PaneMeasure>,
    .draw = UI_Slot<PaneDraw>,
    .key_press = UI_Slot<PaneKey>,
    .destroy = UI_Slot<PaneDestroy>,
    .mouse_press = UI_Slot<PaneMouse>,
    .layout = UI_Slot<PaneLayout>,
    .focus_changed = UI_Slot<PaneFocus>,
});

}  // namespace

UiScrollPane* UI_NewScrollPane(int width, int height, UiWidget* child) {
  UiScrollPane* pane = UI_AllocWidget<UiScrollPane>();
  UI_WidgetInit(pane, &kScrollPaneClass);
  pane->visible_w = width;
  pane->visible_h = height;
  // A size of zero or less makes that axis follow the child. The choice is kept in a flag because
  // PaneMeasure overwrites the visible size, and such an axis has no bar once measured.
  pane->expand_w = width <= 0 ? 1 : 0;
  pane->expand_h = height <= 0 ? 1 : 0;
  pane->child = child;
  if (child != nullptr) {
    child->parent = pane;
  }
  return pane;
}
