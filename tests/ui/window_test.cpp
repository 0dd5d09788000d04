// Tests of windows: construction, actions, key and click routing, hooks, layout arithmetic,
// drawing, message boxes and stacking.
#include "ui/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "args.h"
#include "box_widget.h"
#include "desktop_fixture.h"
#include "keycodes.h"
#include "support/screen_text.h"
#include "ui/button.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/keynames.h"
#include "ui/keynames_seam.h"
#include "ui/label.h"
#include "ui/scroll_pane.h"
#include "ui/separator.h"
#include "ui/table.h"

namespace {

using WindowTest = DesktopTest;

// user_data has to be an int*. The tests keep the counter in a local variable, so it can still be
// read after the signal has closed the window.
void CountSignal(UiWidget*, void* counter) {
  ++*static_cast<int*>(counter);
}

// Takes a string and not a char because the box-drawing characters are several bytes long in
// UTF-8. A count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

// A window holding one test box, selected so that it has the focus.
TestBox* AddSelectedBox(UiWindow* window, int width, int height) {
  // The box is added before it is selected, as the selection refers to a cell of the window's
  // table. The tests never free the returned box; they only look at it while its window is open.
  TestBox* box = NewTestBox(width, height);
  UI_TableAdd(window, box);
  UI_TableSelect(window, box);
  return box;
}

TEST_F(WindowTest, NewWindowIsOnTopWithCloseLeftAndSelectRight) {
  UiWindow* window = UI_NewWindow("Title");
  EXPECT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(window->focused, 1);
  // A window is itself a table, which is why UI_TableAdd and UI_TableSelect take it directly and
  // why its x, y, w and h describe the content, while window_x to window_h describe the frame.
  EXPECT_EQ(window->widget_class, &ui_table_class);
  EXPECT_EQ(window->columns, 1);
  ASSERT_EQ(window->title, "Title");
  // The default anchor is the middle of the 80 by 25 screen.
  EXPECT_EQ(window->x_anchor, 40);
  EXPECT_EQ(window->y_anchor, 12);
  EXPECT_EQ(window->horiz_align, UI_ALIGN_CENTRE);
  EXPECT_EQ(window->vert_align, UI_ALIGN_CENTRE);

  ASSERT_NE(window->actions[UI_ACTION_LEFT], nullptr);
  EXPECT_EQ(window->actions[UI_ACTION_LEFT]->key, KC_ESCAPE);
  EXPECT_EQ(window->actions[UI_ACTION_LEFT]->label, "Close");
  EXPECT_EQ(window->actions[UI_ACTION_LEFT]->parent, window);
  EXPECT_EQ(window->actions[UI_ACTION_CENTRE], nullptr);
  ASSERT_NE(window->actions[UI_ACTION_RIGHT], nullptr);
  EXPECT_EQ(window->actions[UI_ACTION_RIGHT]->key, KC_ENTER);
  EXPECT_EQ(window->actions[UI_ACTION_RIGHT]->label, "Select");

  // After the column-width row comes an untitled separator.
  ASSERT_EQ(window->widgets.size(), 2u);
  // Index 0 holds the column widths and index 1 the separator, so the first widget a caller adds
  // to a new window is widgets[2].
  UiWidget* first = window->widgets[1];
  ASSERT_TRUE(UI_IsSeparator(first));
  EXPECT_FALSE(static_cast<UiSeparator*>(first)->title.has_value());

  // Opening a second window also takes the focus from the first, which the last line of the test
  // checks.
  UiWindow* untitled = UI_NewWindow(nullptr);
  EXPECT_FALSE(untitled->title.has_value());
  EXPECT_EQ(window->focused, 0);
}

TEST_F(WindowTest, EscapeClosesTheWindowAndEmitsClosed) {
  UiWindow* below = UI_NewWindow("Below");
  UiWindow* window = UI_NewWindow("Top");
  int closed = 0;
  UI_Connect(window, "closed", CountSignal, &closed);
  EXPECT_EQ(UI_WindowKey(window, KC_ESCAPE), 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(UI_TopWindow(), below);
  EXPECT_EQ(below->focused, 1);
}

// In the first half the box uses Enter, so the key stops there and is logged once. In the second
// half the box refuses it both times, yet the result is 1, because a matching action counts as
// using the key.
TEST_F(WindowTest, EnterGoesToTheSelectedWidgetThenThroughSelectToTheContentAgain) {
  UiWindow* window = UI_NewWindow("W");
  TestBox* box = AddSelectedBox(window, 4, 1);
  box->used_keys = {KC_ENTER};
  EXPECT_EQ(UI_WindowKey(window, KC_ENTER), 1);
  EXPECT_EQ(box->keys, (std::vector<int>{KC_ENTER}));

  // A widget that ignores Enter sees it twice: first directly, then from the Select action.
  box->used_keys.clear();
  box->keys.clear();
  EXPECT_EQ(UI_WindowKey(window, KC_ENTER), 1);
  EXPECT_EQ(box->keys, (std::vector<int>{KC_ENTER, KC_ENTER}));
  EXPECT_EQ(UI_TopWindow(), window);
}

// No action is bound to 'z', so the box sees it once and not twice as with Enter, and the 0 lets
// the caller know that the key is still free.
TEST_F(WindowTest, UnusedKeysAreReportedUnused) {
  UiWindow* window = UI_NewWindow("W");
  TestBox* box = AddSelectedBox(window, 4, 1);
  EXPECT_EQ(UI_WindowKey(window, 'z'), 0);
  EXPECT_EQ(box->keys, (std::vector<int>{'z'}));
}

struct HookLog {
  std::vector<int> keys;
  UiWindow* window = nullptr;
};

// A nonzero result means the key is used and goes no further. The key is logged before that
// decision, so keys that are let through are recorded too.
int HideEscapeAndX(UiWindow* window, int key, void* user_data) {
  auto* log = static_cast<HookLog*>(user_data);
  log->keys.push_back(key);
  log->window = window;
  return key == KC_ESCAPE || key == 'x';
}

TEST_F(WindowTest, KeyHookThatUsesAKeyHidesItFromContentAndActions) {
  UiWindow* window = UI_NewWindow("W");
  TestBox* box = AddSelectedBox(window, 4, 1);
  HookLog log;
  UI_WindowKeyHook(window, HideEscapeAndX, &log);
  EXPECT_EQ(UI_WindowKey(window, KC_ESCAPE), 1);
  EXPECT_EQ(UI_WindowKey(window, 'x'), 1);
  EXPECT_TRUE(box->keys.empty());
  EXPECT_EQ(UI_TopWindow(), window);

  // The hook lets 'y' pass, the box logs it but does not use it, and no action matches, so the
  // result is 0.
  EXPECT_EQ(UI_WindowKey(window, 'y'), 0);
  EXPECT_EQ(box->keys, (std::vector<int>{'y'}));
  EXPECT_EQ(log.keys, (std::vector<int>{KC_ESCAPE, 'x', 'y'}));
  EXPECT_EQ(log.window, window);

  // A null hook removes the old one. Escape then reaches the Close action again, which ends with
  // an empty desktop.
  UI_WindowKeyHook(window, nullptr, nullptr);
  EXPECT_EQ(UI_WindowKey(window, KC_ESCAPE), 1);
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

// The match is tried in both directions: an action made with 'q' answers 'Q' and 'q', hence a
// count of 2, and one made with 'R' answers 'r', hence a count of 1.
TEST_F(WindowTest, ActionKeysMatchWithoutRegardToLetterCase) {
  UiWindow* window = UI_NewWindow("W");
  int lower = 0;
  int upper = 0;
  UiWindowAction* q = UI_NewAction('q', "Quit");
  UiWindowAction* big_r = UI_NewAction('R', "Run");
  UI_Connect(q, "pressed", CountSignal, &lower);
  UI_Connect(big_r, "pressed", CountSignal, &upper);
  UI_WindowSetAction(window, UI_ACTION_LEFT, q);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, big_r);
  EXPECT_EQ(UI_WindowKey(window, 'Q'), 1);
  EXPECT_EQ(UI_WindowKey(window, 'q'), 1);
  EXPECT_EQ(UI_WindowKey(window, 'r'), 1);
  EXPECT_EQ(UI_WindowKey(window, 's'), 0);
  EXPECT_EQ(lower, 2);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(q->parent, window);
}

TEST_F(WindowTest, AbortActionClosesTheWindow) {
  UiWindow* window = UI_NewWindow("W");
  UiWindowAction* abort = UI_AbortAction(window);
  EXPECT_EQ(abort->key, KC_ESCAPE);
  EXPECT_EQ(abort->label, "Abort");
  // The new window already has a Close action on Escape in this slot. Replacing it makes sure that
  // the closing below comes from the abort action.
  UI_WindowSetAction(window, UI_ACTION_LEFT, abort);
  EXPECT_EQ(UI_WindowKey(window, KC_ESCAPE), 1);
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

// Where a window is anchored and how it is aligned there.
struct Anchor {
  // The alignment says which part of the frame sits on (x, y): START the top left cell, END the
  // bottom right one, CENTRE the middle. With END at (79, 24), a frame of 34 by 7 starts at 79 -
  // 33 = 46 and 24 - 6 = 18.
  int horiz_align, vert_align, x, y;
};

struct Rect {
  int x, y, w, h;
};

// kDefault keeps the Close and Select actions of a new window, kNone empties all slots, and
// kCentreClose leaves a single Close in the middle.
enum class Actions { kDefault, kNone, kCentreClose };

struct LayoutCase {
  const char* name;
  bool titled;
  Actions actions;
  Anchor anchor;
  int box_w, box_h;  // the one widget of the content
  Rect frame;        // the window with its frame
  Rect content;      // the content table
  int action_x[3];   // left, centre, right; -1 where the slot is empty
  int action_y;
};

// A frame is the content plus 4 columns, or the action bar plus 2 if that is wider: 11 + 14 + 2 =
// 27 in the first case. The content always starts with the separator, so a box of height 3 gives 4
// rows. A title adds the top border and its own row. Without one the separator doubles as the top
// border, so content and frame share their y. Actions add 2 rows and the bottom border 1, as in 2
// + 2 + 1 = 5 for the last case.
TEST_F(WindowTest, LayoutFollowsTheFrameTitleAndActionBarArithmetic) {
  const LayoutCase cases[] = {
      // Content 10 wide, actions 11 + 14: the bar sets the width. Height 4 + 1 + 2 + 2.
      {.name = "titled, default actions",
       .titled = true,
       .actions = Actions::kDefault,
       .anchor = {UI_ALIGN_CENTRE, UI_ALIGN_CENTRE, 40, 12},
       .box_w = 10,
       .box_h = 3,
       .frame = {27, 8, 27, 9},
       .content = {29, 10, 23, 4},
       .action_x = {28, -1, 39},
       .action_y = 15},
      {.name = "untitled, no actions, top-left",
       .titled = false,
       .actions = Actions::kNone,
       .anchor = {UI_ALIGN_START, UI_ALIGN_START, 5, 3},
       .box_w = 4,
       .box_h = 2,
       .frame = {5, 3, 8, 4},
       .content = {7, 3, 4, 3},
       .action_x = {-1, -1, -1},
       .action_y = -1},
      {.name = "titled, centre close, bottom-right",
       .titled = true,
       .actions = Actions::kCentreClose,
       .anchor = {UI_ALIGN_END, UI_ALIGN_END, 79, 24},
       .box_w = 30,
       .box_h = 1,
       .frame = {46, 18, 34, 7},
       .content = {48, 20, 30, 2},
       .action_x = {-1, 57, -1},
       .action_y = 23},
      {.name = "untitled, default actions",
       .titled = false,
       .actions = Actions::kDefault,
       .anchor = {UI_ALIGN_CENTRE, UI_ALIGN_CENTRE, 40, 12},
       .box_w = 2,
       .box_h = 1,
       .frame = {27, 10, 27, 5},
       .content = {29, 10, 23, 2},
       .action_x = {28, -1, 39},
       .action_y = 13},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiWindow* window = UI_NewWindow(c.titled ? "T" : nullptr);
    UI_TableAdd(window, NewTestBox(c.box_w, c.box_h));
    if (c.actions != Actions::kDefault) {
      // Both default slots are emptied for kNone and kCentreClose alike; otherwise the bar would
      // still hold Close and Select beside the centred action.
      UI_WindowSetAction(window, UI_ACTION_LEFT, nullptr);
      UI_WindowSetAction(window, UI_ACTION_RIGHT, nullptr);
      if (c.actions == Actions::kCentreClose) {
        UI_WindowSetAction(window, UI_ACTION_CENTRE, UI_CloseAction(window));
      }
    }
    // Placing only sets the anchor and alignment. The coordinates checked below are worked out by
    // the layout call that follows.
    UI_WindowPlace(window, c.anchor.horiz_align, c.anchor.vert_align, c.anchor.x, c.anchor.y);
    UI_WindowLayout(window);
    EXPECT_EQ(window->window_x, c.frame.x);
    EXPECT_EQ(window->window_y, c.frame.y);
    EXPECT_EQ(window->window_w, c.frame.w);
    EXPECT_EQ(window->window_h, c.frame.h);
    EXPECT_EQ(window->x, c.content.x);
    EXPECT_EQ(window->y, c.content.y);
    EXPECT_EQ(window->w, c.content.w);
    EXPECT_EQ(window->h, c.content.h);
    for (int slot = 0; slot < 3; ++slot) {
      UiWindowAction* action = window->actions[slot];
      // The expected -1 and an empty slot have to agree. The assertion ends the whole test on a
      // mismatch, before a wrong slot is compared any further.
      ASSERT_EQ(action != nullptr, c.action_x[slot] >= 0) << "slot " << slot;
      if (action != nullptr) {
        // The left action starts one column inside the frame, the right one ends one column inside
        // it, and the centred one is halved into the frame: 46 + (34 - 11) / 2 = 57.
        EXPECT_EQ(action->x, c.action_x[slot]) << "slot " << slot;
        EXPECT_EQ(action->y, c.action_y) << "slot " << slot;
      }
    }
    // Closing here gives the next case an empty desktop instead of a growing stack of windows.
    UI_WindowClose(window);
  }
}

// --- Layout of nested content ------------------------------------------------------------------

struct Placement {
  // Compared by address, so two placements are equal only if they describe the very same widget,
  // not one that looks like it.
  const UiWidget* widget;
  int x;
  int y;
  int w;
  int h;
  bool operator==(const Placement&) const = default;
};

// googletest picks this up to print a failed comparison in readable form. It has to stay in the
// namespace of Placement to be found.
std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << p.widget << " at " << p.x << "," << p.y << " size " << p.w << "x" << p.h;
}

// The two span values are markers stored in the cell array in place of a widget. They must never
// be dereferenced, so every walk over the cells filters them out along with empty ones.
bool IsWidget(const UiWidget* cell) {
  return cell != nullptr && cell != UI_CELL_SPAN_RIGHT && cell != UI_CELL_SPAN_DOWN;
}

// Every widget below and including widget, depth first, with the rectangle it was given.
void CollectPlacements(const UiWidget* widget, std::vector<Placement>* out) {
  // The parent is recorded before its cells, so two walks over an unchanged tree list the widgets
  // in the same order and the vectors can be compared directly.
  out->push_back({widget, widget->x, widget->y, widget->w, widget->h});
  if (UI_IsTable(widget)) {
    for (const UiWidget* cell : static_cast<const UiTable*>(widget)->widgets) {
      if (IsWidget(cell)) {
        CollectPlacements(cell, out);
      }
    }
  } else if (const auto* pane = dynamic_cast<const UiScrollPane*>(widget)) {
    if (pane->child != nullptr) {
      CollectPlacements(pane->child, out);
    }
  }
}

// A window whose content nests tables three deep, with spans, aligned cells and a scroll pane,
// so that its layout measures the same tables at several levels.
struct NestedWindow {
  UiWindow* window = nullptr;
  TestBox* wide = nullptr;
  TestBox* deep = nullptr;
  TestBox* scrolled = nullptr;
};

NestedWindow MakeNestedWindow() {
  NestedWindow nested;
  nested.window = UI_NewWindow("Nested");
  UI_TableAdd(nested.window, UI_NewLabel("A label of some width"));

  UiTable* row = UI_TableNew(3);
  TestBox* tall = NewTestBox(3, 2);
  UI_WidgetSetAlign(tall, UI_ALIGN_CENTRE);
  // The nullptr ends the argument list and is not a cell, so it has to close every UI_TableAddAll
  // call.
  UI_TableAddAll(row, NewTestBox(4, 1), tall, UI_NewButton("Go"), nullptr);
  UI_TableAdd(nested.window, row);

  UI_TableAdd(nested.window, UI_NewSeparator("Part"));
  UiTable* spans = UI_TableNew(2);
  nested.wide = NewTestBox(9, 1);
  // The wide box covers both columns, while the boxes of 2 and 3 in the next row take one each.
  // When the wide box outgrows those, the layout has to spread the missing width over the spanned
  // columns.
  UI_TableAddAll(spans, nested.wide, UI_CELL_SPAN_RIGHT, NewTestBox(2, 1), NewTestBox(3, 1),
                 nullptr);
  UI_TableAdd(nested.window, spans);

  UiTable* list = UI_TableNew(2);
  nested.scrolled = NewTestBox(6, 1);
  UI_TableAddAll(list, nested.scrolled, NewTestBox(2, 1), nullptr);
  // With the first row this makes six rows in a pane three rows high, so the child is larger than
  // the part that shows.
  for (int i = 0; i < 5; ++i) {
    UI_TableAddAll(list, NewTestBox(4, 1), NewTestBox(3, 1), nullptr);
  }
  UiScrollPane* pane = UI_NewScrollPane(10, 3, list);
  UI_WidgetSetAlign(pane, UI_ALIGN_CENTRE);
  UI_TableAdd(nested.window, pane);

  // The box is aligned to the end of a column that its neighbour keeps at least 8 wide, so its x
  // changes with its width as long as it is narrower than that.
  UiTable* inner = UI_TableNew(1);
  nested.deep = NewTestBox(5, 1);
  UI_WidgetSetAlign(nested.deep, UI_ALIGN_END);
  UI_TableAddAll(inner, nested.deep, NewTestBox(8, 1), nullptr);
  UiTable* outer = UI_TableNew(2);
  UI_WidgetSetAlign(outer, UI_ALIGN_CENTRE);
  UI_TableAddAll(outer, NewTestBox(1, 1), inner, nullptr);
  UI_TableAdd(nested.window, outer);
  return nested;
}

// The window's layout measures each table once; laying its content out again with every level
// measured afresh must give every widget the same place.
std::vector<Placement> LaidOutAfresh(UiWindow* window) {
  // This overwrites the positions stored in the widgets themselves, so a caller that wants to
  // compare has to collect the earlier placements first.
  UI_WidgetLayout(window);
  std::vector<Placement> placements;
  CollectPlacements(window, &placements);
  return placements;
}

TEST_F(WindowTest, LayoutOfNestedContentMatchesALayoutThatMeasuresEveryLevelAgain) {
  NestedWindow nested = MakeNestedWindow();
  // The widths go up and then down, so a size kept from the previous round would show in either
  // direction. The deep box becomes 5, 16 and 1 wide, from width / 2 + 1.
  for (int width : {9, 30, 1}) {
    SCOPED_TRACE("wide box " + std::to_string(width));
    nested.wide->width = width;
    nested.deep->width = width / 2 + 1;
    nested.scrolled->width = width;
    UI_WindowLayout(nested.window);
    std::vector<Placement> in_one_pass;
    CollectPlacements(nested.window, &in_one_pass);
    EXPECT_EQ(in_one_pass, LaidOutAfresh(nested.window));
  }
}

TEST_F(WindowTest, LayingOutAgainFollowsAWidgetThatGrewDeepInside) {
  NestedWindow nested = MakeNestedWindow();
  UI_WindowLayout(nested.window);
  ASSERT_EQ(nested.window->window_w, 27) << "the action bar sets the width";
  // Now the box sets the width of the table nested two deep and, through it, of the window:
  // one column of strut beside it, two columns of margin and two of frame.
  nested.deep->width = 30;
  // The same window is laid out a second time, so the sizes measured for the first layout must not
  // be reused. The new width is 30 + 1 + 4 = 35, more than the 27 the action bar needs.
  UI_WindowLayout(nested.window);
  EXPECT_EQ(nested.window->window_w, 30 + 1 + 4);
  EXPECT_EQ(nested.deep->x, nested.window->x + 1);
  EXPECT_EQ(nested.deep->w, 30);
}

TEST_F(WindowTest, DrawingShowsFrameTitleContentAndActionBar) {
  UiWindow* window = UI_NewWindow("Settings");
  TestBox* box = AddSelectedBox(window, 30, 1);
  UI_DrawDesktop();
  // 34 wide at column 23, 7 high at row 9.
  EXPECT_EQ(ScreenText(23, 9, 34), "┌" + Repeat("─", 32) + "┐") << ScreenDump();
  // The title is centred between the borders: 32 columns are free from column 24 on, and (32 - 8)
  // / 2 = 12 puts its first letter at column 36.
  EXPECT_EQ(ScreenText(36, 10, 8), "Settings");
  EXPECT_EQ(AttrAt(30, 10), 0x71);  // blue on the grey title bar
  EXPECT_EQ(ScreenText(23, 11, 34), "├" + Repeat("─", 32) + "┤");
  // The focused box draws '>' in its first cell and '#' in the other 29. One blank on each side is
  // the margin between frame and content.
  EXPECT_EQ(ScreenText(23, 12, 34), "│ >" + Repeat("#", 29) + " │");
  EXPECT_EQ(box->x, 25);
  EXPECT_EQ(ScreenText(23, 13, 34), "├" + Repeat("─", 32) + "┤");
  // Each action carries a blank on both sides, which makes them 11 and 14 wide. The 7 blanks
  // between them are what is left of the 32 inner columns.
  EXPECT_EQ(ScreenText(23, 14, 34), "│ ESC=Close " + Repeat(" ", 7) + " ENTER=Select │");
  EXPECT_EQ(ScreenText(23, 15, 34), "└" + Repeat("─", 32) + "┘");
  // The shadow: two columns to the right, one row below.
  EXPECT_EQ(AttrAt(57, 10), 0x08);
  // The frame ends at column 56 and row 15, so the shadow covers columns 57 and 58 beside it.
  // Below it, on row 16, the shadow begins two columns in, at column 25.
  EXPECT_EQ(AttrAt(58, 15), 0x08);
  EXPECT_EQ(AttrAt(25, 16), 0x08);

  // Action colours on the top window's blue: key bright green, '=' bright cyan, label white.
  EXPECT_EQ(AttrAt(25, 14), 0x1a);
  EXPECT_EQ(AttrAt(28, 14), 0x1b);
  EXPECT_EQ(AttrAt(29, 14), 0x1f);
  EXPECT_EQ(AttrAt(24, 14) >> 4, UI_COLOUR_BLUE);
  EXPECT_EQ(AttrAt(23, 12), 0x1b);  // the frame in bright cyan
}

TEST_F(WindowTest, ActionLettersAreShownAsTheLayoutTypesThem) {
  // A French layout: the key at the US "a" position types "q", and the other way round.
  UI_SetKeyLayoutSource([](int scancode) -> const char* {
    // Only the two swapped keys are named. The null result for all others leaves the lookup
    // without a layout name for them.
    return scancode == SDL_SCANCODE_A ? "Q" : scancode == SDL_SCANCODE_Q ? "A" : nullptr;
  });
  UiWindow* window = UI_NewWindow("Settings");
  AddSelectedBox(window, 30, 1);
  UiWindowAction* advanced = UI_NewAction('a', "Advanced");
  UI_WindowSetAction(window, UI_ACTION_CENTRE, advanced);
  UI_DrawDesktop();
  const std::string bar = ScreenText(23, 14, 34);
  // The source is global, so it is put back as soon as the bar has been read and before any check,
  // and no later test sees the swapped letters.
  UI_SetKeyLayoutSource(nullptr);
  // The action stands for the typed letter and not for a key position: it is shown as "A",
  // although the key at the US "a" position now types "q". The key code that triggers it stays
  // 'a'.
  EXPECT_NE(bar.find("A=Advanced"), std::string::npos) << bar;
  EXPECT_NE(bar.find("ESC=Close"), std::string::npos) << bar;
  int presses = 0;
  UI_Connect(advanced, "pressed", CountSignal, &presses);
  UI_WindowKey(window, 'a');
  EXPECT_EQ(presses, 1);
}

TEST_F(WindowTest, HoveredActionIsCyanWithAWhiteKey) {
  UiWindow* window = UI_NewWindow("Settings");
  AddSelectedBox(window, 30, 1);
  // The mouse has to be moved before drawing, because the colours are chosen while the action is
  // drawn. Column 24 is the blank in front of the key, and it belongs to the hovered area as well.
  MoveMouseTo(27, 14);  // over " ESC=Close " (columns 24 to 34)
  UI_DrawDesktop();
  EXPECT_EQ(AttrAt(24, 14), 0x3f);
  EXPECT_EQ(AttrAt(25, 14), 0x3f);
  EXPECT_EQ(AttrAt(28, 14), 0x3b);
  EXPECT_EQ(AttrAt(43, 14), 0x1a);  // the other action is not hovered
}

TEST_F(WindowTest, OnlyTheTopWindowIsDrawnOnBlue) {
  UiWindow* lower = UI_NewWindow("Lower");
  AddSelectedBox(lower, 20, 4);
  UI_WindowPlace(lower, UI_ALIGN_START, UI_ALIGN_START, 2, 2);
  UiWindow* upper = UI_NewWindow("Upper");
  AddSelectedBox(upper, 6, 1);
  UI_WindowPlace(upper, UI_ALIGN_START, UI_ALIGN_START, 40, 2);
  UI_DrawDesktop();
  // Row 5 is the first content row of a titled window placed at row 2, and column 2 is its left
  // border. The high four bits of the attribute are the background.
  EXPECT_EQ(AttrAt(2, 5) >> 4, UI_COLOUR_BLACK);
  EXPECT_EQ(AttrAt(40, 5) >> 4, UI_COLOUR_BLUE);
  // The lower window's widget has lost the focus with its window.
  EXPECT_EQ(ScreenText(4, 5, 2), "##");
  UI_WindowClose(upper);
  UI_DrawDesktop();
  EXPECT_EQ(AttrAt(2, 5) >> 4, UI_COLOUR_BLUE);
  EXPECT_EQ(ScreenText(4, 5, 2), ">#");
}

TEST_F(WindowTest, MessageBoxShowsItsTextWithOneCentredCloseAction) {
  // The text is built printf-style from the format and its arguments, here "A longer message 42".
  UiWindow* box = UI_MessageBox("Notice", "%s %i", "A longer message", 42);
  EXPECT_EQ(UI_TopWindow(), box);
  EXPECT_EQ(box->actions[UI_ACTION_LEFT], nullptr);
  EXPECT_EQ(box->actions[UI_ACTION_RIGHT], nullptr);
  ASSERT_NE(box->actions[UI_ACTION_CENTRE], nullptr);
  UI_DrawDesktop();
  // Text 19 wide: window 23 wide at column 29, 7 high at row 9; the 11-cell action sits
  // (23 - 11) / 2 = 6 columns in.
  EXPECT_EQ(ScreenText(29, 11, 23), "├" + Repeat("─", 21) + "┤") << ScreenDump();
  EXPECT_EQ(ScreenText(29, 12, 23), "│ A longer message 42 │");
  EXPECT_EQ(ScreenText(29, 14, 23), "│" + Repeat(" ", 5) + " ESC=Close " + Repeat(" ", 5) + "│");
  EXPECT_EQ(box->actions[UI_ACTION_CENTRE]->x, 35);

  // There is no Select action in a message box, so Enter is reported unused and the box stays
  // open.
  EXPECT_EQ(UI_WindowKey(box, KC_ENTER), 0);
  EXPECT_EQ(UI_WindowKey(box, KC_ESCAPE), 1);
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

TEST_F(WindowTest, MessageBoxCutsItsTextTo255Bytes) {
  const std::string text(300, 'm');
  // The long text goes in as an argument of "%s", so the limit applies to the formatted result.
  // The label is widgets[2], behind the column widths and the separator.
  UiWindow* box = UI_MessageBox("Long", "%s", text.c_str());
  ASSERT_EQ(box->widgets.size(), 3u);
  auto* label = static_cast<UiLabel*>(box->widgets[2]);
  EXPECT_EQ(label->text, std::string(255, 'm'));
}

TEST_F(WindowTest, SettingAnActionReplacesTheOldOneAndClearingRemovesTheBar) {
  UiWindow* window = UI_NewWindow(nullptr);
  UI_TableAdd(window, NewTestBox(3, 1));
  UI_WindowLayout(window);
  // Separator 1, box 1, action bar 2 and bottom border 1. Clearing both slots later takes away the
  // two rows of the bar and leaves 3.
  EXPECT_EQ(window->window_h, 5);
  UI_WindowSetAction(window, UI_ACTION_LEFT, UI_NewAction(KC_F5, "Go"));
  EXPECT_EQ(window->actions[UI_ACTION_LEFT]->label, "Go");
  UI_WindowSetAction(window, UI_ACTION_LEFT, nullptr);
  UI_WindowSetAction(window, UI_ACTION_RIGHT, nullptr);
  UI_WindowLayout(window);
  EXPECT_EQ(window->window_h, 3);
  UI_DrawDesktop();
  // No separator row: the bottom border follows the content directly.
  EXPECT_EQ(ScreenText(window->window_x, 13, 7), "└─────┘") << ScreenDump();
}

TEST_F(WindowTest, ClosingAMiddleWindowKeepsTheOthersInOrder) {
  UiWindow* a = UI_NewWindow("A");
  UiWindow* b = UI_NewWindow("B");
  UiWindow* c = UI_NewWindow("C");
  // The flags are 0 or 1, so a sum of 1 means that exactly one window has the focus.
  EXPECT_EQ(a->focused + b->focused + c->focused, 1);
  // Closing a window that is not on top must leave the focus alone. Closing the top one hands it
  // to the next window below, which is now A.
  UI_WindowClose(b);
  EXPECT_EQ(UI_TopWindow(), c);
  EXPECT_EQ(c->focused, 1);
  EXPECT_EQ(a->focused, 0);
  UI_WindowClose(c);
  EXPECT_EQ(UI_TopWindow(), a);
  EXPECT_EQ(a->focused, 1);
}

TEST_F(WindowTest, FocusFollowsTheTopWindowDownToItsSelectedWidget) {
  UiWindow* lower = UI_NewWindow("Lower");
  TestBox* box = AddSelectedBox(lower, 2, 1);
  EXPECT_EQ(box->focused, 1);
  UiWindow* upper = UI_NewWindow("Upper");
  EXPECT_EQ(box->focused, 0);
  UI_WindowClose(upper);
  EXPECT_EQ(box->focused, 1);
  // One event for the selection, one for the loss to the upper window and one for the return. A
  // repeated call with an unchanged flag would not appear here.
  EXPECT_EQ(box->focus_events, (std::vector<int>{1, 0, 1}));
}

// The loop runs up to and including UI_MAX_WINDOWS, which makes one window too many. The arguments
// are set inside the statement, so they and all the windows exist only in the child process that
// EXPECT_EXIT starts.
TEST(WindowDeathTest, A129thWindowIsFatal) {
  EXPECT_EXIT(
      {
        ARG_SetList({"test", "-nogui"});
        for (int i = 0; i <= UI_MAX_WINDOWS; ++i) {
          UI_NewWindow(nullptr);
        }
      },
      testing::ExitedWithCode(255), "UI_DesktopPush: cannot open more than 128 windows");
}

// The counterpart of the test above: the limit itself is still allowed, and only the window after
// it is fatal.
TEST_F(WindowTest, HundredTwentyEightWindowsFit) {
  for (int i = 0; i < UI_MAX_WINDOWS; ++i) {
    UI_NewWindow(nullptr);
  }
  EXPECT_NE(UI_TopWindow(), nullptr);
}

// Clicks

struct ClickLog {
  std::vector<TestClick> clicks;
  int answer = 0;
};

// The result is whatever the test put into answer, so one hook can play both the part that
// swallows a click and the part that lets it through.
int RecordClick(UiWindow*, int x, int y, int key, void* user_data) {
  auto* log = static_cast<ClickLog*>(user_data);
  log->clicks.push_back({x, y, key});
  return log->answer;
}

// The Settings window of the drawing test: box at columns 25 to 54 of row 12, actions on row 14.
class WindowClickTest : public WindowTest {
 protected:
  // The base fixture has to prepare the desktop before a window can be opened on it.
  void SetUp() override {
    WindowTest::SetUp();
    window_ = UI_NewWindow("Settings");
    box_ = AddSelectedBox(window_, 30, 1);
  }
  UiWindow* window_ = nullptr;
  TestBox* box_ = nullptr;
};

TEST_F(WindowClickTest, ClickInsideTheContentGoesToTheWidgetUnderIt) {
  MoveMouseTo(30, 12);
  EXPECT_EQ(UI_WindowClick(window_, KC_MOUSE_RIGHT), 1);
  EXPECT_EQ(box_->clicks, (std::vector<TestClick>{{30, 12, KC_MOUSE_RIGHT}}));
  // Mouse codes reach the click routing through the key routing, past the key hook.
  HookLog hook;
  UI_WindowKeyHook(window_, HideEscapeAndX, &hook);
  // The hook logs every key it is given, so its empty log shows that mouse codes branch off before
  // it. The box receives a second click and no key.
  EXPECT_EQ(UI_WindowKey(window_, KC_MOUSE_LEFT), 1);
  EXPECT_EQ(box_->clicks.size(), 2u);
  EXPECT_TRUE(hook.keys.empty());
  EXPECT_TRUE(box_->keys.empty());
}

TEST_F(WindowClickTest, ClickOutsideEveryWidgetIsNotUsed) {
  // The cells are, in order: outside the window, on the left border, on the title, and in the gap
  // between the two actions, which runs from column 35 to 41.
  for (auto [column, row] : {std::pair{5, 5}, {23, 12}, {36, 10}, {40, 14}}) {
    SCOPED_TRACE(testing::Message() << column << "," << row);
    MoveMouseTo(column, row);
    EXPECT_EQ(UI_WindowClick(window_, KC_MOUSE_LEFT), 0);
  }
  EXPECT_TRUE(box_->clicks.empty());
  EXPECT_EQ(UI_TopWindow(), window_);
}

TEST_F(WindowClickTest, LeftClickOnAnActionPressesItAfterCyclingTheFocus) {
  int pressed = 0;
  UiWindowAction* go = UI_NewAction(KC_F2, "Go");
  UI_Connect(go, "pressed", CountSignal, &pressed);
  UI_WindowSetAction(window_, UI_ACTION_CENTRE, go);
  // The test itself reads the position of the new action below, so the layout has to run first.
  UI_WindowLayout(window_);
  MoveMouseTo(go->x + 1, go->y);
  // Drops the event from the selection in SetUp, so that the list holds only what the click
  // causes: the focus is taken away and given back.
  box_->focus_events.clear();
  EXPECT_EQ(UI_WindowClick(window_, KC_MOUSE_LEFT), 1);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(box_->focus_events, (std::vector<int>{0, 1}));
  EXPECT_EQ(box_->focused, 1);
  // Another button is used (the cell is on the action) but presses nothing.
  EXPECT_EQ(UI_WindowClick(window_, KC_MOUSE_RIGHT), 1);
  EXPECT_EQ(pressed, 1);
}

TEST_F(WindowClickTest, LeftClickOnCloseClosesTheWindow) {
  MoveMouseTo(30, 14);
  EXPECT_EQ(UI_WindowClick(window_, KC_MOUSE_LEFT), 1);
  // window_ points to a closed window from here on, so only the desktop is asked.
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

TEST_F(WindowClickTest, ClickHookSeesTheCellFirstAndMaySwallowTheClick) {
  ClickLog log;
  log.answer = 1;
  UI_WindowClickHook(window_, RecordClick, &log);
  MoveMouseTo(30, 12);
  // The 1 comes from the hook here, as the box gets no click. With the answer 0 further down, the
  // same result comes from the box.
  EXPECT_EQ(UI_WindowClick(window_, KC_MOUSE_LEFT), 1);
  EXPECT_EQ(log.clicks, (std::vector<TestClick>{{30, 12, KC_MOUSE_LEFT}}));
  EXPECT_TRUE(box_->clicks.empty());

  log.answer = 0;
  EXPECT_EQ(UI_WindowClick(window_, KC_MOUSE_LEFT), 1);
  EXPECT_EQ(box_->clicks.size(), 1u);
  MoveMouseTo(5, 5);
  EXPECT_EQ(UI_WindowClick(window_, KC_MOUSE_LEFT), 0);
  // The third entry is the click at (5, 5), outside the window: the hook is asked before any test
  // of where the cell lies.
  EXPECT_EQ(log.clicks.size(), 3u);
}

}  // namespace
