// Tests of the table: cells and spans, widths and placement, selection and navigation, paging.
#include "ui/table.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_widget.h"
#include "keycodes.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/conditional.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/separator.h"
#include "ui/strut.h"

namespace {

// Measures the table and places it at (x, y) with its natural size, as a container would.
void Place(UiTable* table, int x, int y) {
  UI_WidgetMeasure(table);
  table->x = x;
  table->y = y;
  UI_WidgetLayout(table);
}

// Stands in for the keyboard state: a function of this shape, returning SDL modifier bits, is what
// UI_SetModifierSource takes, so a test can hold Shift without a real key event.
int ShiftHeld() {
  return KMOD_LSHIFT;
}

// Holds Shift for as long as it lives.
struct ScopedShift {
  // The source is global to the UI, so the object must be a named local: an unnamed temporary
  // would be destroyed, and Shift released, before the next statement.
  ScopedShift() { UI_SetModifierSource(ShiftHeld); }
  // Removing the source here also covers an early return from a failed ASSERT, so ShiftHeld cannot
  // leak into the tests that run later.
  ~ScopedShift() { UI_SetModifierSource(nullptr); }
};

// A cell position as column and row. Row 0 is the strut row that holds the column widths, so the
// first row added by a caller is y = 1.
struct Selection {
  int x;
  int y;
  bool operator==(const Selection&) const = default;
};

Selection SelectionOf(const UiTable* table) {
  return {table->selected_x, table->selected_y};
}

// A box's laid-out size. With columns and rows one character big, it equals the number of cells
// the box covers.
struct Size {
  int w;
  int h;
  bool operator==(const Size&) const = default;
};

// Found by GoogleTest through argument-dependent lookup, so a failed comparison prints "2x1"
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Size& size) {
  return out << size.w << "x" << size.h;
}

std::ostream& operator<<(std::ostream& out, const Selection& s) {
  return out << "(" << s.x << ", " << s.y << ")";
}

// Cells written as characters: a letter is a 1 x 1 box, '.' an empty cell, '>' span right,
// 'v' span down, '|' a row end.
struct SpanCase {
  // Decides where the cell string wraps into rows: with 3 columns "A>Bv>C" is the row "A>B" above
  // the row "v>C".
  int columns;
  const char* cells;
  std::vector<Size> sizes;  // of the boxes, in the order they were added
};

// The expected sizes follow from the grid each string forms. In {4, "A>>Cv..B"} the rows are
// "A>>C" and "v..B": A runs over three columns in the first row but only one in the second, so the
// narrower run wins and A is 1 wide and 2 high.
const SpanCase kSpanCases[] = {
    {3, "A|BC", {{3, 1}, {1, 1}, {2, 1}}},  // the last widget of an incomplete row runs on
    {3, "A.B", {{1, 1}, {1, 1}}},
    {3, "A>B", {{2, 1}, {1, 1}}},
    {3, "AB|C", {{1, 1}, {2, 1}, {3, 1}}},
    {3, "A>Bv>C", {{2, 2}, {1, 1}, {1, 1}}},
    {4, "A>>Bv>C.", {{2, 2}, {1, 1}, {1, 1}}},  // the narrowest run over the rows
    {3, "A>BvvC", {{2, 2}, {1, 1}, {1, 1}}},    // span-down covers in the rows below
    {3, "AvB", {{1, 1}, {1, 1}}},               // but not in the widget's own row
    {4, "A>>Cv..B", {{1, 2}, {1, 1}, {1, 1}}},
    {2, "AB", {{1, 1}, {1, 1}}},
};

TEST(TableTest, SpansFollowTheMarkers) {
  for (const SpanCase& c : kSpanCases) {
    SCOPED_TRACE(c.cells);
    UiTable* table = UI_TableNew(c.columns);
    // Gives each column a width of 1 through its strut, the first entries of widgets. In "AB|C" no
    // box starts in the third column; at width 0 it would add nothing to C, whose expected width
    // is 3.
    for (int i = 0; i < c.columns; ++i) {
      static_cast<UiStrut*>(table->widgets[i])->width = 1;
    }
    // These pointers do not own the boxes. The table does, so the sizes must be read before it is
    // freed below.
    std::vector<TestBox*> boxes;
    for (const char* p = c.cells; *p != '\0'; ++p) {
      switch (*p) {
        case '.':
          UI_TableAdd(table, UI_CELL_EMPTY);
          break;
        case '>':
          UI_TableAdd(table, UI_CELL_SPAN_RIGHT);
          break;
        case 'v':
          UI_TableAdd(table, UI_CELL_SPAN_DOWN);
          break;
        case '|':
          UI_TableAdd(table, UI_CELL_ROW_END);
          break;
        default:
          boxes.push_back(NewTestBox(1, 1));
          UI_TableAdd(table, boxes.back());
      }
    }
    // Layout stretches a box over its whole span, which is what turns the span into a measurable
    // size.
    Place(table, 0, 0);
    std::vector<Size> sizes;
    for (TestBox* box : boxes) {
      sizes.push_back({box->w, box->h});
    }
    EXPECT_EQ(sizes, c.sizes);
    UI_WidgetFree(table);
  }
}

// Walks through the cell list as it grows: three struts, then a box, an empty cell and a row end.
// The parent pointers show that the table takes over both its own struts and the widgets added to
// it.
TEST(TableTest, NewTableHasTheColumnWidthRowAndOwnsWhatIsAdded) {
  UiTable* table = UI_TableNew(3);
  EXPECT_TRUE(UI_IsTable(table));
  EXPECT_EQ(table->columns, 3);
  // Must stop the test on failure, since the loop and the later indices depend on the strut row
  // being complete.
  ASSERT_EQ(table->widgets.size(), 3u);
  for (UiWidget* strut : table->widgets) {
    EXPECT_EQ(strut->parent, table);
    UI_WidgetMeasure(strut);
    EXPECT_EQ(strut->w, 0);
    EXPECT_EQ(strut->h, 0);
  }
  // A new table's selection points into the strut row, so no widget of the caller's is selected
  // until one is chosen.
  EXPECT_EQ(SelectionOf(table), (Selection{0, 0}));
  TestBox* box = NewTestBox(1, 1);
  UI_TableAdd(table, box);
  EXPECT_EQ(box->parent, table);
  UI_TableAdd(table, nullptr);  // no widget adds an empty cell
  EXPECT_EQ(table->widgets.size(), 5u);
  EXPECT_EQ(table->widgets[4], nullptr);
  // Two of the three cells in this row are taken, so the row end stores one more entry and the
  // count goes from 5 to 6.
  UI_TableAdd(table, UI_CELL_ROW_END);
  EXPECT_EQ(table->widgets.size(), 6u);
  UI_TableAdd(table, UI_CELL_ROW_END);  // row already complete: nothing stored
  EXPECT_EQ(table->widgets.size(), 6u);
  // The strut row is counted too: 6 entries over 3 columns make 2 rows, though only one was added.
  EXPECT_EQ(UI_TableRows(table), 2);
  UI_WidgetFree(table);
}

// A count of zero is raised to one, so the table still has a column to put its cells in.
TEST(TableTest, ZeroColumnsBecomeOne) {
  UiTable* table = UI_TableNew(0);
  EXPECT_EQ(table->columns, 1);
  UI_WidgetFree(table);
}

// The label is 5 wide but spans columns of 3 and 4, so it is stretched to 7 and forces neither to
// grow. The right button starts at 10 + 3 = 13, and the second row at 5 + 1 = 6.
TEST(TableTest, LabelRowEndThenTwoButtons) {
  UiTable* table = UI_TableNew(2);
  TestBox* label = NewTestBox(5, 1, 0);
  TestBox* left = NewTestBox(3, 1);
  TestBox* right = NewTestBox(4, 1);
  UI_TableAddAll(table, label, UI_CELL_ROW_END, left, right, nullptr);
  Place(table, 10, 5);
  EXPECT_EQ(label->x, 10);
  EXPECT_EQ(label->y, 5);
  EXPECT_EQ(label->w, 7);  // both columns
  EXPECT_EQ(left->x, 10);
  EXPECT_EQ(left->y, 6);
  EXPECT_EQ(right->x, 13);
  EXPECT_EQ(right->y, 6);
  EXPECT_EQ(table->w, 7);
  EXPECT_EQ(table->h, 2);
  UI_WidgetFree(table);
}

// The columns need 3 and 4 by themselves, 7 together. The spanning box needs 10, and the missing 3
// all go to the first column, giving 6 and 4 rather than an even split.
TEST(TableTest, WideSpanningWidgetGrowsOnlyTheFirstColumnByTheShortfall) {
  UiTable* table = UI_TableNew(2);
  TestBox* a = NewTestBox(3, 1);
  TestBox* b = NewTestBox(4, 1);
  TestBox* wide = NewTestBox(10, 1);
  // The row end lets the wide box run on over the second column; the list itself ends at nullptr.
  UI_TableAddAll(table, a, b, wide, UI_CELL_ROW_END, nullptr);
  std::vector<unsigned> widths;
  std::vector<unsigned> heights;
  UI_TableSizes(table, &widths, &heights);
  EXPECT_EQ(widths, (std::vector<unsigned>{6, 4}));
  // The leading 0 is the strut row, which takes no height but keeps its index.
  EXPECT_EQ(heights, (std::vector<unsigned>{0, 1, 1}));
  Place(table, 0, 0);
  EXPECT_EQ(b->x, 6);
  EXPECT_EQ(a->w, 6);
  EXPECT_EQ(wide->w, 10);
  EXPECT_EQ(table->w, 10);
  UI_WidgetFree(table);
}

// The rows alone are 1 and 2 high, 3 together. The tall box needs 5, so the first row takes the
// missing 2 and becomes 3, which puts the bottom box at y = 3.
TEST(TableTest, TallSpanningWidgetGrowsOnlyTheFirstRowOfItsSpan) {
  UiTable* table = UI_TableNew(2);
  TestBox* tall = NewTestBox(1, 5);
  TestBox* top = NewTestBox(1, 1);
  TestBox* bottom = NewTestBox(1, 2);
  UI_TableAddAll(table, tall, top, UI_CELL_SPAN_DOWN, bottom, nullptr);
  std::vector<unsigned> heights;
  // The widths are not wanted here, and a null pointer is accepted in their place.
  UI_TableSizes(table, nullptr, &heights);
  EXPECT_EQ(heights, (std::vector<unsigned>{0, 3, 2}));
  Place(table, 0, 0);
  EXPECT_EQ(tall->h, 5);
  EXPECT_EQ(bottom->y, 3);
  UI_WidgetFree(table);
}

// The set width is a floor, not a fixed size: 12 holds against a box of 3, while 6 gives way to a
// box of 9, so the table is 12 + 9 = 21 wide.
TEST(TableTest, ColumnWidthsSetTheMinimumWidthOfEachColumn) {
  UiTable* table = UI_TableNew(2);
  UI_TableColumnWidths(table, 12, 6);
  TestBox* a = NewTestBox(3, 1);
  TestBox* b = NewTestBox(9, 1);
  UI_TableAddAll(table, a, b, nullptr);
  Place(table, 0, 0);
  EXPECT_EQ(a->w, 12);
  EXPECT_EQ(b->x, 12);
  EXPECT_EQ(b->w, 9);
  EXPECT_EQ(table->w, 21);
  UI_WidgetFree(table);
}

struct AlignCase {
  int align;
  int x;
  int w;
};

// The box is 4 wide in a cell of 10. Start alignment stretches it to 10; the others keep its
// natural width and shift it by (10 - 4) / 2 = 3 or by 10 - 4 = 6.
TEST(TableTest, AlignmentPlacesTheWidgetInItsCell) {
  const AlignCase cases[] = {
      {UI_ALIGN_START, 0, 10},
      {UI_ALIGN_CENTRE, 3, 4},
      {UI_ALIGN_END, 6, 4},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.align);
    UiTable* table = UI_TableNew(2);
    UI_TableColumnWidths(table, 10, 1);
    TestBox* box = NewTestBox(4, 1);
    UI_WidgetSetAlign(box, c.align);
    UI_TableAddAll(table, box, NewTestBox(1, 1), nullptr);
    Place(table, 0, 0);
    EXPECT_EQ(box->x, c.x);
    EXPECT_EQ(box->w, c.w);
    // One layout of the table must lay out each child once, even when alignment changes its
    // position or width.
    EXPECT_EQ(box->layouts, 1);
    UI_WidgetFree(table);
  }
}

// The box of 20 makes the column far wider than the separator. Centring would move any other
// widget to the right, but the separator stays at the table's own x.
TEST(TableTest, SeparatorIsMeasuredButNeverMovedByAlignment) {
  UiTable* table = UI_TableNew(1);
  UiSeparator* separator = UI_NewSeparator("ab");
  UI_WidgetSetAlign(separator, UI_ALIGN_CENTRE);
  UI_TableAdd(table, separator);
  UI_TableAdd(table, NewTestBox(20, 1));
  Place(table, 5, 0);
  EXPECT_EQ(separator->x, 5);
  EXPECT_EQ(separator->w, 4);  // back to its natural width
  UI_WidgetFree(table);
}

// Extra width is passed on only when there is a single column. The rows start at y = 1, 2 and 4
// because the second box is two lines high, and the centred box is shifted by (30 - 2) / 2 = 14.
TEST(TableTest, OneColumnTableStretchesLeftAlignedCellsToItsWidth) {
  UiTable* table = UI_TableNew(1);
  TestBox* a = NewTestBox(4, 1);
  TestBox* b = NewTestBox(7, 2);
  TestBox* centred = NewTestBox(2, 1);
  UI_WidgetSetAlign(centred, UI_ALIGN_CENTRE);
  UI_TableAddAll(table, a, b, centred, nullptr);
  // Place is not used here, because the width must be changed between measuring and layout, as a
  // container wider than the table would do.
  UI_WidgetMeasure(table);
  EXPECT_EQ(table->w, 7);
  table->x = 2;
  table->y = 1;
  table->w = 30;
  UI_WidgetLayout(table);
  EXPECT_EQ(a->w, 30);
  EXPECT_EQ(b->w, 30);
  EXPECT_EQ(b->h, 2);
  EXPECT_EQ(b->y, 2);
  EXPECT_EQ(centred->x, 2 + 14);
  EXPECT_EQ(centred->y, 4);
  UI_WidgetFree(table);
}

// The natural width is 4 + 3 = 7. Widening the table to 40 leaves both columns as they were,
// unlike the one-column case above.
TEST(TableTest, SeveralColumnsDoNotShareOutExtraWidth) {
  UiTable* table = UI_TableNew(2);
  TestBox* a = NewTestBox(4, 1);
  TestBox* b = NewTestBox(3, 1);
  UI_TableAddAll(table, a, b, nullptr);
  UI_WidgetMeasure(table);
  table->w = 40;
  UI_WidgetLayout(table);
  EXPECT_EQ(a->w, 4);
  EXPECT_EQ(b->w, 3);
  UI_WidgetFree(table);
}

// Adding a separator first completes the open row, then fills a whole row by itself. A second
// separator straight after it takes over the first one's cell, so the list stays at 6 entries.
TEST(TableTest, SeparatorsGetARowOfTheirOwnAndCollapse) {
  UiTable* table = UI_TableNew(2);
  TestBox* box = NewTestBox(1, 1);
  UI_TableAdd(table, box);
  UiSeparator* first = UI_NewSeparator("one");
  UI_TableAdd(table, first);
  // The box's row is completed, then the separator fills a row.
  ASSERT_EQ(table->widgets.size(), 6u);
  EXPECT_EQ(table->widgets[3], UI_CELL_SPAN_RIGHT);
  EXPECT_EQ(table->widgets[4], first);
  EXPECT_EQ(table->widgets[5], UI_CELL_SPAN_RIGHT);
  EXPECT_EQ(first->parent, table);
  // From here on the first separator is no longer in the table, so its pointer must not be used
  // again.
  UiSeparator* second = UI_NewSeparator(nullptr);
  UI_TableAdd(table, second);
  ASSERT_EQ(table->widgets.size(), 6u);
  EXPECT_EQ(table->widgets[4], second);
  EXPECT_EQ(second->parent, table);
  TestBox* after = NewTestBox(1, 1);
  UI_TableAdd(table, after);
  // Index 6 starts a new row, since the separator's span marker has already filled the row above.
  EXPECT_EQ(table->widgets[6], after);
  UI_WidgetFree(table);
}

// A 3-column grid of boxes for navigation:
//   row 1: A B C
//   row 2: D x E   (x cannot be selected)
//   row 3: F (spans the row)
struct Grid {
  // Members are initialised in this order, before the constructor body adds them to the table.
  // Each box is 2 wide and 1 high, and the third argument says whether it can be selected.
  UiTable* table = UI_TableNew(3);
  TestBox* a = NewTestBox(2, 1, 1, 'a');
  TestBox* b = NewTestBox(2, 1, 1, 'b');
  TestBox* c = NewTestBox(2, 1, 1, 'c');
  TestBox* d = NewTestBox(2, 1, 1, 'd');
  TestBox* x = NewTestBox(2, 1, 0, 'x');
  TestBox* e = NewTestBox(2, 1, 1, 'e');
  TestBox* f = NewTestBox(2, 1, 1, 'f');

  // Adding the boxes hands them to the table, so the destructor frees the table alone. Box a is
  // selected explicitly because a new table's selection lies in the strut row.
  Grid() {
    UI_TableAddAll(table, a, b, c, d, x, e, f, UI_CELL_ROW_END, nullptr);
    UI_TableSelect(table, a);
  }
  ~Grid() { UI_WidgetFree(table); }
  UiWidget* Selected() const { return UI_TableSelected(table); }
};

struct MoveCase {
  const char* name;
  int key;
  bool shift;
  std::vector<char> visits;  // glyphs of the boxes selected by each press, then '-' unused
  char start = 'a';          // the box selected first
};

TEST(TableTest, KeysWalkTheGridWithoutWrapping) {
  const MoveCase cases[] = {
      {"tab", KC_TAB, false, {'b', 'c', 'd', 'e', 'f', '-'}},
      {"right", KC_RIGHTARROW, false, {'b', 'c', '-'}},
      {"left", KC_LEFTARROW, false, {'-'}},
      {"left to the first column", KC_LEFTARROW, false, {'b', 'a', '-'}, 'c'},
      {"up", KC_UPARROW, false, {'-'}},
      {"down", KC_DOWNARROW, false, {'d', 'f', '-'}},
      {"shift-tab", KC_TAB, true, {'-'}},
  };
  for (const MoveCase& m : cases) {
    SCOPED_TRACE(m.name);
    Grid grid;
    for (TestBox* box : {grid.a, grid.b, grid.c}) {
      if (box->glyph == m.start) {
        UI_TableSelect(grid.table, box);
      }
    }
    std::optional<ScopedShift> shift;
    if (m.shift) {
      shift.emplace();
    }
    for (char expected : m.visits) {
      int used = UI_WidgetKey(grid.table, m.key);
      if (expected == '-') {
        EXPECT_EQ(used, 0);
      } else {
        EXPECT_EQ(used, 1);
        EXPECT_EQ(static_cast<TestBox*>(grid.Selected())->glyph, expected);
      }
    }
  }
}

// The loop ends when the key goes unused at a, the first cell. The missing x in the result shows
// that cells which cannot be selected are passed over.
TEST(TableTest, ShiftTabGoesBackInReadingOrder) {
  Grid grid;
  UI_TableSelect(grid.table, grid.f);
  ScopedShift shift;
  std::string visited;
  while (UI_WidgetKey(grid.table, KC_TAB)) {
    visited += static_cast<TestBox*>(grid.Selected())->glyph;
  }
  EXPECT_EQ(visited, "edcba");
}

// From b in column 1, d and e are both one column away, and e wins as the one on the right. Going
// up from f leads to d instead, because f's own cell is in column 0.
TEST(TableTest, UpAndDownChooseTheNearestSelectableColumn) {
  Grid grid;
  UI_TableSelect(grid.table, grid.b);
  EXPECT_EQ(UI_WidgetKey(grid.table, KC_DOWNARROW), 1);
  EXPECT_EQ(grid.Selected(), grid.e);  // x is skipped; at equal distance the right side wins
  EXPECT_EQ(UI_WidgetKey(grid.table, KC_DOWNARROW), 1);
  EXPECT_EQ(grid.Selected(), grid.f);
  EXPECT_EQ(UI_WidgetKey(grid.table, KC_DOWNARROW), 0);
  EXPECT_EQ(UI_WidgetKey(grid.table, KC_UPARROW), 1);
  EXPECT_EQ(grid.Selected(), grid.d);
  EXPECT_EQ(UI_WidgetKey(grid.table, KC_RIGHTARROW), 1);
  EXPECT_EQ(grid.Selected(), grid.e);  // jumps over x
}

// The start box is in column 2 of the second row, with boxes in columns 0 and 4 above it, each two
// columns away. The tie goes to the right, and hiding that box leaves the left one as the only
// choice.
TEST(TableTest, UpPrefersTheRightHandCellAtEqualDistance) {
  UiTable* table = UI_TableNew(5);
  TestBox* left = NewTestBox(1, 1);
  TestBox* right = NewTestBox(1, 1);
  TestBox* start = NewTestBox(1, 1);
  UI_TableAddAll(table, left, UI_CELL_EMPTY, UI_CELL_EMPTY, UI_CELL_EMPTY, right, UI_CELL_EMPTY,
                 UI_CELL_EMPTY, start, UI_CELL_EMPTY, UI_CELL_EMPTY, nullptr);
  UI_TableSelect(table, start);
  EXPECT_EQ(UI_WidgetKey(table, KC_UPARROW), 1);
  EXPECT_EQ(UI_TableSelected(table), right);
  UI_TableSelect(table, start);
  right->visible = 0;  // hidden cells never take the selection
  EXPECT_EQ(UI_WidgetKey(table, KC_UPARROW), 1);
  EXPECT_EQ(UI_TableSelected(table), left);
  UI_WidgetFree(table);
}

// The table navigates only with keys that its selected widget has refused. Since a uses Down, the
// selection stays, and the key log shows that the unused 'q' was offered as well.
TEST(TableTest, SelectedWidgetSeesTheKeyFirst) {
  Grid grid;
  grid.a->used_keys = {KC_DOWNARROW};
  EXPECT_EQ(UI_WidgetKey(grid.table, KC_DOWNARROW), 1);
  EXPECT_EQ(grid.Selected(), grid.a);
  EXPECT_EQ(UI_WidgetKey(grid.table, 'q'), 0);  // offered, unused, no navigation
  EXPECT_EQ(grid.a->keys, (std::vector<int>{KC_DOWNARROW, 'q'}));
  EXPECT_EQ(grid.Selected(), grid.a);
}

// Moving the selection in a focused table takes the focus from the old box and gives it to the new
// one. Without the table's focus only the selection moves, so b records exactly one gain and one
// loss.
TEST(TableTest, FocusFollowsTheSelection) {
  Grid grid;
  UI_WidgetFocus(grid.table, 1);
  EXPECT_EQ(grid.a->focused, 1);
  UI_WidgetKey(grid.table, KC_RIGHTARROW);
  EXPECT_EQ(grid.a->focused, 0);
  EXPECT_EQ(grid.b->focused, 1);
  UI_WidgetFocus(grid.table, 0);
  EXPECT_EQ(grid.b->focused, 0);
  UI_WidgetKey(grid.table, KC_RIGHTARROW);  // unfocused table: selection moves, focus does not
  EXPECT_EQ(grid.c->focused, 0);
  EXPECT_EQ(grid.b->focus_events, (std::vector<int>{1, 0}));
}

// The search goes down into nested tables but not into other containers. A search that fails
// returns 0 and leaves both selection and focus alone.
TEST(TableTest, SelectFindsWidgetsInNestedTablesOnly) {
  UiTable* outer = UI_TableNew(1);
  UiTable* inner = UI_TableNew(2);
  TestBox* x = NewTestBox(1, 1);
  TestBox* y = NewTestBox(1, 1);
  TestBox* z = NewTestBox(1, 1);
  TestBox* hidden = NewTestBox(1, 1);
  // Equal to the value passed to the conditional below, and declared before the tables because the
  // conditional is given its address.
  int32_t shown = 1;
  UI_TableAddAll(inner, x, y, nullptr);
  UI_TableAddAll(outer, z, inner, UI_NewConditional(&shown, 1, hidden), nullptr);
  UI_WidgetFocus(outer, 1);
  EXPECT_EQ(UI_TableSelect(outer, y), 1);
  EXPECT_EQ(UI_TableSelected(outer), y);
  // The outer table points at the cell holding the inner one: row 2, after the struts and z. The
  // inner table keeps its own position, and UI_TableSelected follows both down to y.
  EXPECT_EQ(SelectionOf(outer), (Selection{0, 2}));
  EXPECT_EQ(y->focused, 1);
  EXPECT_EQ(x->focused, 0);
  EXPECT_EQ(UI_TableSelect(outer, z), 1);
  EXPECT_EQ(y->focused, 0);
  EXPECT_EQ(z->focused, 1);
  EXPECT_EQ(UI_TableSelect(outer, hidden), 0);  // inside another kind of container
  // Never added to a table, so nothing else owns it and the test frees it itself.
  TestBox* stranger = NewTestBox(1, 1);
  EXPECT_EQ(UI_TableSelect(outer, stranger), 0);
  EXPECT_EQ(UI_TableSelected(outer), z);
  UI_WidgetFree(stranger);
  UI_WidgetFree(outer);
}

// The position (1, 1) is a real but empty cell, and row 7 lies beyond the two rows. Both give
// null, so a caller must check the result before using it.
TEST(TableTest, SelectedIsNoneOutsideTheCellsOrOnAnEmptyCell) {
  UiTable* table = UI_TableNew(2);
  TestBox* box = NewTestBox(1, 1);
  UI_TableAddAll(table, box, UI_CELL_EMPTY, nullptr);
  table->selected_x = 1;
  table->selected_y = 1;
  EXPECT_EQ(UI_TableSelected(table), nullptr);
  table->selected_y = 7;
  EXPECT_EQ(UI_TableSelected(table), nullptr);
  UI_WidgetFree(table);
}

// The query has a side effect: if the current cell cannot be selected, the selection jumps to the
// first one in reading order that can. From x that is a, not the nearer d.
TEST(TableTest, SelectableMovesTheSelectionToTheFirstSelectableCell) {
  Grid grid;
  grid.table->selected_x = 1;
  grid.table->selected_y = 2;  // x
  EXPECT_EQ(UI_WidgetSelectable(grid.table), 1);
  EXPECT_EQ(grid.Selected(), grid.a);
  UI_TableSelect(grid.table, grid.e);
  EXPECT_EQ(UI_WidgetSelectable(grid.table), 1);
  EXPECT_EQ(grid.Selected(), grid.e);  // a selectable selection stays

  // With no selectable box the table reports 0, so a table around it would pass over it too.
  UiTable* plain = UI_TableNew(1);
  UI_TableAdd(plain, NewTestBox(3, 1, 0));
  EXPECT_EQ(UI_WidgetSelectable(plain), 0);
  UI_WidgetFree(plain);
}

TEST(TableTest, ClickSelectsTheWidgetHitAndPassesTheClickOn) {
  Grid grid;
  Place(grid.table, 10, 3);  // columns at 10, 12, 14; rows 3, 4, 5
  // Box e covers columns 14 and 15, so this hits its second character. The strut row has no
  // height, which is why the second row of boxes is at y = 3 + 1.
  UI_WidgetClick(grid.table, 15, 4, KC_MOUSE_LEFT);
  EXPECT_EQ(grid.Selected(), grid.e);
  EXPECT_EQ(grid.e->clicks, (std::vector<TestClick>{{15, 4, KC_MOUSE_LEFT}}));
  UI_WidgetClick(grid.table, 12, 4, KC_MOUSE_RIGHT);  // x: told of the click, not selected
  EXPECT_EQ(grid.x->clicks, (std::vector<TestClick>{{12, 4, KC_MOUSE_RIGHT}}));
  EXPECT_EQ(grid.Selected(), grid.e);
  UI_WidgetClick(grid.table, 15, 5, KC_MOUSE_LEFT);  // F spans the row
  EXPECT_EQ(grid.Selected(), grid.f);
  UI_WidgetClick(grid.table, 40, 20, KC_MOUSE_LEFT);  // on nothing
  EXPECT_EQ(grid.Selected(), grid.f);
}

// Separate from the tests above because drawing needs the screen that the fixture provides, while
// measuring and navigation work without one.
class TableDrawTest : public DrawingTest {};

TEST_F(TableDrawTest, DrawShowsEveryCellWhereLayoutPutIt) {
  Grid grid;
  UI_WidgetFocus(grid.table, 1);
  Place(grid.table, 10, 3);
  UI_WidgetDraw(grid.table);
  // Reading starts one column left of the table and ends one past its 6 columns, so the blanks
  // show that nothing was drawn outside. The '>' marks the focused box.
  EXPECT_EQ(ScreenText(9, 3, 8), " >abbcc ");
  EXPECT_EQ(ScreenText(9, 4, 8), " ddxxee ");
  EXPECT_EQ(ScreenText(9, 5, 8), " ffffff ");
}

// A selection can become invalid between frames when a widget is hidden, so drawing repairs it
// first and moves the focus along. The same row is tried before the rows below.
TEST_F(TableDrawTest, DrawRepairsTheSelectionDownwardsNearItsColumn) {
  Grid grid;
  UI_WidgetFocus(grid.table, 1);
  UI_TableSelect(grid.table, grid.c);
  grid.c->visible = 0;
  Place(grid.table, 0, 1);
  UI_WidgetDraw(grid.table);
  EXPECT_EQ(grid.Selected(), grid.b);  // nearest in the same row
  EXPECT_EQ(grid.b->focused, 1);
  EXPECT_EQ(grid.c->focused, 0);
  // The marker is already on b, so the repair happened before the cells were drawn in this same
  // call.
  EXPECT_EQ(ScreenText(0, 1, 6), "aa>bcc");

  grid.table->selected_x = 1;
  grid.table->selected_y = 2;  // x
  grid.d->visible = 0;
  grid.e->visible = 0;
  UI_WidgetDraw(grid.table);
  EXPECT_EQ(grid.Selected(), grid.f);  // the row below, since none is left in row 2
}

// Scrolling adds up the heights of the rows left behind until the amount is covered, then selects
// the row reached. The result is 1 whenever the selection moved, even by less than was asked, and
// 0 when it stayed.
TEST(TableTest, ScrollMovesBySummedRowHeights) {
  UiTable* table = UI_TableNew(1);
  std::vector<TestBox*> rows;
  for (int i = 0; i < 10; ++i) {
    // Row 3 (the third box) is three lines tall; row 6 cannot be selected.
    rows.push_back(NewTestBox(1, i == 2 ? 3 : 1, i == 5 ? 0 : 1));
    UI_TableAdd(table, rows.back());
  }
  UI_TableSelect(table, rows[0]);
  EXPECT_EQ(UI_TableScroll(table, 0), 0);
  EXPECT_EQ(UI_TableScroll(table, 2), 1);  // 1 + 1 lines
  EXPECT_EQ(UI_TableSelected(table), rows[2]);
  EXPECT_EQ(UI_TableScroll(table, 4), 1);  // the tall row counts 3 lines: 3 + 1
  EXPECT_EQ(UI_TableSelected(table), rows[4]);
  EXPECT_EQ(UI_TableScroll(table, 1), 1);  // the row that cannot be selected is stepped over
  EXPECT_EQ(UI_TableSelected(table), rows[6]);
  EXPECT_EQ(UI_TableScroll(table, 100), 1);  // stops at the bottom
  EXPECT_EQ(UI_TableSelected(table), rows[9]);
  // Already at the last row, so nothing moves and the key that asked for it can be treated as
  // unused.
  EXPECT_EQ(UI_TableScroll(table, 3), 0);
  EXPECT_EQ(UI_TableScroll(table, -2), 1);
  EXPECT_EQ(UI_TableSelected(table), rows[7]);
  EXPECT_EQ(UI_TableScroll(table, -100), 1);
  EXPECT_EQ(UI_TableSelected(table), rows[0]);
  EXPECT_EQ(UI_TableScroll(table, -1), 0);  // the strut row above cannot be selected
  UI_WidgetFree(table);
}

// The list starts as 2 struts, a, b and c. A third column adds a strut and a span marker after b,
// making 7 entries; shrinking to one column drops the extra struts, the marker and b, leaving one
// strut, a and c.
TEST(TableTest, SetColumnsGrowsWithStrutsAndSpansAndShrinksByFreeing) {
  int destroyed = 0;
  UiTable* table = UI_TableNew(2);
  TestBox* a = NewTestBox(1, 1);
  TestBox* b = NewTestBox(1, 1);
  TestBox* c = NewTestBox(1, 1);
  b->destroyed = &destroyed;
  UI_TableAddAll(table, a, b, c, nullptr);
  UI_TableSelect(table, c);
  UI_TableSetColumns(table, 3);
  ASSERT_EQ(table->widgets.size(), 7u);
  EXPECT_EQ(table->columns, 3);
  EXPECT_EQ(table->widgets[2]->parent, table);
  EXPECT_EQ(UI_WidgetSelectable(table->widgets[2]), 0);
  EXPECT_EQ(table->widgets[3], a);
  EXPECT_EQ(table->widgets[4], b);
  EXPECT_EQ(table->widgets[5], UI_CELL_SPAN_RIGHT);
  EXPECT_EQ(table->widgets[6], c);  // the incomplete row gets nothing
  // The selection still names c, since neither its row nor its column index changes when columns
  // are added at the right.
  EXPECT_EQ(SelectionOf(table), (Selection{0, 2}));
  // One width for each column, so the call has to match the new count of 3. Box b then covers the
  // last two: 2 + 3 = 5.
  UI_TableColumnWidths(table, 1, 2, 3);
  Place(table, 0, 0);
  EXPECT_EQ(b->w, 5);  // extends over the new column

  UI_TableSetColumns(table, 1);
  // Only b has a counter, so 1 means it was freed once, with the column it stood in.
  EXPECT_EQ(destroyed, 1);
  ASSERT_EQ(table->widgets.size(), 3u);
  EXPECT_EQ(table->widgets[1], a);
  EXPECT_EQ(table->widgets[2], c);
  UI_WidgetFree(table);
}

// Clearing frees the three boxes but keeps the struts and their widths, so the empty table still
// measures 7 + 8 = 15 and can be filled again.
TEST(TableTest, ClearKeepsTheColumnWidthRow) {
  int destroyed = 0;
  UiTable* table = UI_TableNew(2);
  UI_TableColumnWidths(table, 7, 8);
  for (int i = 0; i < 3; ++i) {
    TestBox* box = NewTestBox(1, 1);
    box->destroyed = &destroyed;
    UI_TableAdd(table, box);
  }
  // Index 4 is the third box, at column 0 of row 2, after two struts and two boxes.
  UI_TableSelect(table, table->widgets[4]);
  UI_TableClear(table);
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(table->widgets.size(), 2u);
  // The selection is not reset and now points past the cells that remain.
  EXPECT_EQ(SelectionOf(table), (Selection{0, 2}));
  UI_WidgetMeasure(table);
  EXPECT_EQ(table->w, 15);
  // Setting the widths again shows that the struts are still in use after the clear: 14 + 14 = 28.
  UI_TableColumnWidths(table, 14, 14);
  UI_WidgetMeasure(table);
  EXPECT_EQ(table->w, 28);
  UI_WidgetFree(table);
}

// Both boxes share one counter, so 2 means that the inner table's box was freed through the outer
// table, and neither box twice.
TEST(TableTest, FreeingATableFreesNestedContent) {
  int destroyed = 0;
  UiTable* outer = UI_TableNew(1);
  UiTable* inner = UI_TableNew(1);
  for (UiTable* t : {outer, inner}) {
    TestBox* box = NewTestBox(1, 1);
    box->destroyed = &destroyed;
    UI_TableAdd(t, box);
  }
  UI_TableAdd(outer, inner);
  UI_WidgetFree(outer);
  EXPECT_EQ(destroyed, 2);
}

// In these lists nullptr is the terminator, so an empty cell has to be written as UI_CELL_EMPTY,
// although it is stored as a null entry. UI_TableAdd differs: there a null adds an empty cell.
TEST(TableTest, ListBuildersStopAtTheTerminator) {
  TestBox* a = NewTestBox(1, 1);
  TestBox* b = NewTestBox(1, 1);
  UiTable* row = UI_RowNew(a, UI_CELL_EMPTY, b, nullptr);
  // The row has one column for each item, the empty cell included, and its 3 struts bring the list
  // to 6 entries.
  EXPECT_EQ(row->columns, 3);
  ASSERT_EQ(row->widgets.size(), 6u);
  EXPECT_EQ(row->widgets[3], a);
  EXPECT_EQ(row->widgets[4], nullptr);
  EXPECT_EQ(row->widgets[5], b);
  UI_WidgetFree(row);

  // An empty list still makes a table of one column, the same minimum as for UI_TableNew.
  UiTable* empty_row = UI_RowNew(nullptr);
  EXPECT_EQ(empty_row->columns, 1);
  UI_WidgetFree(empty_row);

  TestBox* c = NewTestBox(1, 1);
  // Stands after the terminator, so the table never takes it over and the test has to free it.
  TestBox* never = NewTestBox(1, 1);
  UiTable* with = UI_TableNewWith(2, c, UI_CELL_ROW_END, nullptr, never);
  // Two struts, c, and the entry with which the row end fills the second column.
  EXPECT_EQ(with->widgets.size(), 4u);
  EXPECT_EQ(with->widgets[2], c);
  UI_WidgetFree(with);
  UI_WidgetFree(never);
}

}  // namespace
