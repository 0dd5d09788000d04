// Tests of the scroll panes: sizing, scroll bars, clipping, keys and page moves that keep the
// selection in view, the wheel, clicks on the bars, and clamping.
#include "ui/scroll_pane.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "box_widget.h"
#include "desktop_fixture.h"
#include "keycodes.h"
#include "support/screen_text.h"
#include "ui/button.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/label.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

using ScrollPaneTest = DesktopTest;

std::string RowName(int i) {
  char name[16];
  std::snprintf(name, sizeof(name), "Row %02d", i);
  return name;
}

// A one-column table of `buttons` buttons named "Row 00"... followed by `labels` labels.
UiTable* Rows(int buttons, int labels = 0) {
  UiTable* table = UI_TableNew(1);
  for (int i = 0; i < buttons; ++i) {
    UI_TableAdd(table, UI_NewButton(RowName(i).c_str()));
  }
  for (int i = 0; i < labels; ++i) {
    UI_TableAdd(table, UI_NewLabel(("Note " + std::to_string(i)).c_str()));
  }
  return table;
}

// Measures, places at (x, y), lays out and draws the pane on its own, as a container would.
void Place(UiScrollPane* pane, int x, int y) {
  UI_WidgetMeasure(pane);
  pane->x = x;
  pane->y = y;
  UI_WidgetLayout(pane);
  UI_WidgetDraw(pane);
}

std::string SelectedLabel(UiTable* table) {
  UiWidget* selected = UI_TableSelected(table);
  return selected != nullptr ? static_cast<UiButton*>(selected)->label : "(none)";
}

TEST_F(ScrollPaneTest, SizeAddsAColumnOrRowForEachBarNeeded) {
  struct Case {
    int width;
    int height;
    int child_w;
    int child_h;
    int pane_w;
    int pane_h;
  };
  const Case cases[] = {
      {10, 5, 10, 5, 10, 5},   // fits: no bars
      {10, 5, 10, 8, 11, 5},   // taller: vertical bar
      {10, 5, 14, 5, 10, 6},   // wider: horizontal bar
      {10, 5, 14, 8, 11, 6},   // both
      {0, 5, 14, 8, 15, 5},    // width follows the child
      {10, 0, 14, 8, 10, 9},   // height follows the child
      {-3, -1, 4, 2, 4, 2},    // both follow
      {20, 10, 4, 2, 20, 10},  // a small child is grown to the viewport
  };
  for (const Case& c : cases) {
    TestBox* box = NewTestBox(c.child_w, c.child_h);
    UiScrollPane* pane = UI_NewScrollPane(c.width, c.height, box);
    EXPECT_EQ(box->parent, pane);
    UI_WidgetMeasure(pane);
    EXPECT_EQ(pane->w, c.pane_w) << c.width << "x" << c.height << " around " << c.child_w;
    EXPECT_EQ(pane->h, c.pane_h) << c.width << "x" << c.height << " around " << c.child_h;
    EXPECT_GE(box->w, pane->visible_w);
    EXPECT_GE(box->h, pane->visible_h);
    UI_WidgetFree(pane);
  }
}

TEST_F(ScrollPaneTest, DrawsTheBarsAndClipsTheChildToTheViewport) {
  int destroyed = 0;
  TestBox* box = NewTestBox(14, 8);
  box->destroyed = &destroyed;
  UiScrollPane* pane = UI_NewScrollPane(10, 5, box);
  Place(pane, 5, 3);
  for (int row = 3; row < 8; ++row) {
    EXPECT_EQ(ScreenText(5, row, 10), "##########") << row;
    EXPECT_EQ(CharAt(4, row), 0) << row;  // nothing left of the viewport
  }
  // Vertical bar on column 15: arrows at both ends, the thumb on the first track row.
  EXPECT_EQ(CharAt(15, 3), 24);
  EXPECT_EQ(CharAt(15, 4), 219);
  EXPECT_EQ(CharAt(15, 5), 177);
  EXPECT_EQ(CharAt(15, 7), 25);
  EXPECT_EQ(AttrAt(15, 3), 0x70);
  // Horizontal bar on row 8.
  EXPECT_EQ(CharAt(5, 8), 27);
  EXPECT_EQ(CharAt(6, 8), 219);
  EXPECT_EQ(CharAt(14, 8), 26);
  // The child's columns and rows beyond the viewport are clipped away.
  EXPECT_EQ(CharAt(16, 3), 0);
  EXPECT_EQ(CharAt(5, 9), 0);

  // Scrolled to the far end, the thumbs move to the ends of the tracks.
  pane->x_offset = 4;
  pane->y_offset = 3;
  Place(pane, 5, 3);
  EXPECT_EQ(box->x, 1);
  EXPECT_EQ(box->y, 0);
  EXPECT_EQ(CharAt(13, 8), 219);
  EXPECT_EQ(CharAt(15, 6), 219);
  UI_WidgetFree(pane);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ScrollPaneTest, LayoutClampsTheOffsets) {
  struct Case {
    int child_w;
    int child_h;
    int x_offset;
    int y_offset;
    int clamped_x;
    int clamped_y;
  };
  const Case cases[] = {
      {14, 8, 99, 99, 4, 3}, {14, 8, -5, -1, 0, 0},
      {14, 8, 2, 1, 2, 1},   {10, 8, 3, 2, 0, 2},  // no horizontal bar: horizontal offset 0
      {14, 5, 3, 2, 3, 0},                         // no vertical bar
  };
  for (const Case& c : cases) {
    TestBox* box = NewTestBox(c.child_w, c.child_h);
    UiScrollPane* pane = UI_NewScrollPane(10, 5, box);
    pane->x_offset = c.x_offset;
    pane->y_offset = c.y_offset;
    Place(pane, 0, 0);
    EXPECT_EQ(pane->x_offset, c.clamped_x) << c.x_offset;
    EXPECT_EQ(pane->y_offset, c.clamped_y) << c.y_offset;
    EXPECT_EQ(box->x, -c.clamped_x);
    EXPECT_EQ(box->y, -c.clamped_y);
    EXPECT_EQ(box->layouts, 1);
    UI_WidgetFree(pane);
  }
}

TEST_F(ScrollPaneTest, SelectableWithABarElseAsItsChild) {
  TestBox* fits = NewTestBox(4, 2, /*can_select=*/0);
  UiScrollPane* pane = UI_NewScrollPane(10, 5, fits);
  UI_WidgetMeasure(pane);
  EXPECT_EQ(UI_WidgetSelectable(pane), 0);
  fits->can_select = 1;
  EXPECT_EQ(UI_WidgetSelectable(pane), 1);
  UI_WidgetFree(pane);

  // Labels only, but too tall: the pane itself takes the selection to be scrolled.
  UiScrollPane* tall = UI_NewScrollPane(0, 3, Rows(0, 10));
  UI_WidgetMeasure(tall);
  EXPECT_EQ(UI_WidgetSelectable(tall), 1);
  UI_WidgetFree(tall);
}

TEST_F(ScrollPaneTest, PageDownMovesTheSelectionAPageAndKeepsItInView) {
  UiTable* table = Rows(40);
  UiScrollPane* pane = UI_NewScrollPane(0, 13, table);
  UiWindow* window = UI_NewWindow("Rows");
  UI_WidgetSetAlign(pane, UI_ALIGN_CENTRE);
  UI_TableAdd(window, pane);
  UI_DrawDesktop();
  EXPECT_EQ(table->h, 40);
  EXPECT_EQ(pane->w, table->w + 1);  // one column wider for the vertical bar
  EXPECT_EQ(pane->h, 13);
  EXPECT_EQ(SelectedLabel(table), "Row 00");
  EXPECT_EQ(CharAt(pane->x + pane->visible_w, pane->y), 24);  // ↑

  EXPECT_EQ(UI_WindowKey(window, KC_PGDN), 1);
  EXPECT_EQ(SelectedLabel(table), "Row 12");
  EXPECT_EQ(pane->y_offset, 0);  // row 12 is the viewport's last row: already in view
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(pane->x, pane->y + 12, 6), "Row 12");
  EXPECT_EQ(AttrAt(pane->x, pane->y + 12) >> 4, UI_COLOUR_GREY);  // focused

  UI_WindowKey(window, KC_PGDN);
  EXPECT_EQ(SelectedLabel(table), "Row 24");
  UI_DrawDesktop();
  EXPECT_EQ(pane->y_offset, 12);
  EXPECT_EQ(ScreenText(pane->x, pane->y, 6), "Row 12");
  EXPECT_EQ(ScreenText(pane->x, pane->y + 12, 6), "Row 24");
  // Nothing of the table shows below the viewport.
  EXPECT_NE(ScreenText(pane->x, pane->y + 13, 6), "Row 25");

  // Page Up goes back twelve rows and scrolls up to show it at the top.
  UI_WindowKey(window, KC_PGUP);
  EXPECT_EQ(SelectedLabel(table), "Row 12");
  UI_DrawDesktop();
  EXPECT_EQ(pane->y_offset, 12);
  UI_WindowKey(window, KC_UPARROW);
  EXPECT_EQ(SelectedLabel(table), "Row 11");
  UI_DrawDesktop();
  EXPECT_EQ(pane->y_offset, 11);
  EXPECT_EQ(ScreenText(pane->x, pane->y, 6), "Row 11");

  // At the end, Page Down clamps to the last page.
  for (int i = 0; i < 5; ++i) {
    UI_WindowKey(window, KC_PGDN);
    UI_DrawDesktop();
  }
  EXPECT_EQ(SelectedLabel(table), "Row 39");
  EXPECT_EQ(pane->y_offset, 27);
  EXPECT_EQ(ScreenText(pane->x, pane->y + 12, 6), "Row 39");
  EXPECT_EQ(CharAt(pane->x + pane->visible_w, pane->y + 11), 219);  // thumb at the bottom
}

TEST_F(ScrollPaneTest, DownPastTheLastSelectableRowScrollsWhileRowsRemain) {
  UiTable* table = Rows(3, 4);  // 7 rows, the last four unselectable
  UiScrollPane* pane = UI_NewScrollPane(0, 3, table);
  UiWindow* window = UI_NewWindow("Rows");
  UI_WidgetSetAlign(pane, UI_ALIGN_CENTRE);
  UI_TableAdd(window, pane);
  UI_DrawDesktop();
  UI_WindowKey(window, KC_DOWNARROW);
  UI_WindowKey(window, KC_DOWNARROW);
  ASSERT_EQ(SelectedLabel(table), "Row 02");
  UI_DrawDesktop();
  EXPECT_EQ(pane->y_offset, 0);

  for (int expected = 1; expected <= 4; ++expected) {
    EXPECT_EQ(UI_WidgetKey(pane, KC_DOWNARROW), 1);
    EXPECT_EQ(pane->y_offset, expected);
    UI_DrawDesktop();
  }
  EXPECT_EQ(ScreenText(pane->x, pane->y + 2, 6), "Note 3");
  // Nothing left below: Down is no longer used.
  EXPECT_EQ(UI_WidgetKey(pane, KC_DOWNARROW), 0);
  EXPECT_EQ(pane->y_offset, 4);
  EXPECT_EQ(SelectedLabel(table), "Row 02");

  // Up moves the selection back, and the pane scrolls up to show it.
  UI_WidgetKey(pane, KC_UPARROW);
  EXPECT_EQ(SelectedLabel(table), "Row 01");
  UI_DrawDesktop();
  EXPECT_EQ(pane->y_offset, 1);
}

TEST_F(ScrollPaneTest, KeysTheChildLeavesScrollThePane) {
  TestBox* box = NewTestBox(14, 20);
  box->used_keys = {'x'};
  UiScrollPane* pane = UI_NewScrollPane(10, 5, box);  // ranges: 4 across, 15 down
  Place(pane, 0, 0);
  EXPECT_EQ(UI_WidgetKey(pane, 'x'), 1);  // the child's own key
  EXPECT_EQ(box->keys.back(), 'x');
  struct Step {
    int key;
    int used;
    int x_offset;
    int y_offset;
  };
  const Step steps[] = {
      {KC_LEFTARROW, 0, 0, 0},  {KC_UPARROW, 0, 0, 0},   {KC_PGUP, 0, 0, 0},
      {KC_RIGHTARROW, 1, 1, 0}, {KC_DOWNARROW, 1, 1, 1}, {KC_PGDN, 1, 1, 6},
      {KC_PGDN, 1, 1, 11},      {KC_PGDN, 1, 1, 15},     {KC_PGDN, 0, 1, 15},
      {KC_DOWNARROW, 0, 1, 15}, {KC_PGUP, 1, 1, 10},     {KC_LEFTARROW, 1, 0, 10},
      {KC_TAB, 0, 0, 10},       {'q', 0, 0, 10},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(UI_WidgetKey(pane, s.key), s.used) << s.key;
    EXPECT_EQ(pane->x_offset, s.x_offset) << s.key;
    EXPECT_EQ(pane->y_offset, s.y_offset) << s.key;
  }
  for (int i = 0; i < 4; ++i) {
    UI_WidgetKey(pane, KC_RIGHTARROW);
  }
  EXPECT_EQ(pane->x_offset, 4);
  EXPECT_EQ(UI_WidgetKey(pane, KC_RIGHTARROW), 0);
  UI_WidgetFree(pane);

  UiScrollPane* empty = UI_NewScrollPane(5, 5, nullptr);
  EXPECT_EQ(UI_WidgetKey(empty, KC_DOWNARROW), 0);
  UI_WidgetFree(empty);
}

TEST_F(ScrollPaneTest, TheWheelScrollsThreeAndNeverReachesTheChild) {
  struct Case {
    int child_w;
    int child_h;
    int button;
    int x_offset;
    int y_offset;
  };
  const Case cases[] = {
      {14, 20, KC_WHEEL_DOWN, 5, 8},                                // vertical bar first
      {14, 20, KC_WHEEL_UP, 5, 2},   {14, 5, KC_WHEEL_DOWN, 8, 5},  // only a horizontal bar
      {14, 5, KC_WHEEL_UP, 2, 5},    {10, 5, KC_WHEEL_DOWN, 5, 5},  // no bars: nothing
  };
  for (const Case& c : cases) {
    TestBox* box = NewTestBox(c.child_w, c.child_h);
    UiScrollPane* pane = UI_NewScrollPane(10, 5, box);
    Place(pane, 0, 0);
    pane->x_offset = 5;
    pane->y_offset = 5;
    UI_WidgetClick(pane, 3, 2, c.button);
    EXPECT_EQ(pane->x_offset, c.x_offset) << c.child_w << "x" << c.child_h << " " << c.button;
    EXPECT_EQ(pane->y_offset, c.y_offset) << c.child_w << "x" << c.child_h << " " << c.button;
    EXPECT_TRUE(box->clicks.empty());
    UI_WidgetFree(pane);
  }
}

TEST_F(ScrollPaneTest, ClicksOnTheBarsStepOrJump) {
  // Viewport 13 x 13 at (2, 1) around 40 x 40: ranges 27 both ways.
  struct Case {
    int x;
    int y;
    int start;
    int x_offset;
    int y_offset;
  };
  const Case cases[] = {
      {15, 1, 5, 5, 4},    // top arrow
      {15, 13, 5, 5, 6},   // bottom arrow
      {15, 2, 5, 5, 0},    // first track row: (27 * 0 + 9) / 10
      {15, 7, 5, 5, 14},   // (27 * 5 + 9) / 10
      {15, 12, 5, 5, 27},  // last track row: (27 * 10 + 9) / 10
      {2, 14, 5, 4, 5},    // left arrow
      {14, 14, 5, 6, 5},   // right arrow
      {8, 14, 5, 14, 5},   // track column dx 6: (27 * 5 + 9) / 10
  };
  for (const Case& c : cases) {
    TestBox* box = NewTestBox(40, 40);
    UiScrollPane* pane = UI_NewScrollPane(13, 13, box);
    Place(pane, 2, 1);
    pane->x_offset = c.start;
    pane->y_offset = c.start;
    UI_WidgetClick(pane, c.x, c.y, KC_MOUSE_RIGHT);
    EXPECT_EQ(pane->x_offset, c.x_offset) << c.x << "," << c.y;
    EXPECT_EQ(pane->y_offset, c.y_offset) << c.x << "," << c.y;
    EXPECT_TRUE(box->clicks.empty());
    UI_WidgetFree(pane);
  }
}

TEST_F(ScrollPaneTest, TheTopArrowAtOffsetZeroIsClampedBackByTheLayout) {
  TestBox* box = NewTestBox(10, 40);
  UiScrollPane* pane = UI_NewScrollPane(10, 13, box);
  Place(pane, 0, 0);
  UI_WidgetClick(pane, 10, 0, KC_MOUSE_LEFT);
  EXPECT_EQ(pane->y_offset, -1);
  Place(pane, 0, 0);
  EXPECT_EQ(pane->y_offset, 0);
  EXPECT_EQ(box->y, 0);
  UI_WidgetFree(pane);
}

TEST_F(ScrollPaneTest, OtherPressesGoToTheChildWithTheirButton) {
  TestBox* box = NewTestBox(40, 40);
  UiScrollPane* pane = UI_NewScrollPane(13, 13, box);
  Place(pane, 2, 1);
  UI_WidgetClick(pane, 5, 6, KC_MOUSE_MIDDLE);
  ASSERT_EQ(box->clicks.size(), 1u);
  EXPECT_EQ(box->clicks[0], (TestClick{5, 6, KC_MOUSE_MIDDLE}));
  EXPECT_EQ(pane->x_offset, 0);
  EXPECT_EQ(pane->y_offset, 0);
  UI_WidgetFree(pane);
}

TEST_F(ScrollPaneTest, FocusIsForwardedToTheChild) {
  TestBox* box = NewTestBox(4, 4);
  UiScrollPane* pane = UI_NewScrollPane(10, 5, box);
  UI_WidgetFocus(pane, 1);
  UI_WidgetFocus(pane, 0);
  EXPECT_EQ(box->focus_events, (std::vector<int>{1, 0}));
  UI_WidgetFree(pane);
}

}  // namespace
