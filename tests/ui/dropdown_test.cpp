// Tests of the dropdown lists: the shown value, the pop-up's placement and selection, taking a
// choice, Escape and clicks outside.
#include "ui/dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "keycodes.h"
#include "support/screen_text.h"
#include "ui/button.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// Checks a dropdown list through what it draws and through the variable it is bound to. Each test
// gives a list the address of the fixture's index, and most put it in a window, open the pop-up
// with a key or click sent to that window, then send further input to the pop-up, which is the top
// window. Results are read back from index, from the count of "changed" signals and from the
// screen. Positions and screen text are current only after UI_DrawDesktop, so it runs before
// coordinates are read or the mouse is aimed at a value.
const std::vector<std::string> kColours = {"Red", "Green", "Blue", "Yellowish"};
constexpr int kColourCount = 4;

// Ten values make a pop-up tall enough to be pushed back from the top and bottom of the screen.
const std::vector<std::string> kTen = {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9"};

// The first count values of a list.
std::vector<std::string> First(const std::vector<std::string>& values, int count) {
  // There is no bounds check: count must lie between 0 and values.size(), or the end iterator is
  // invalid.
  return {values.begin(), values.begin() + count};
}

// The untyped pointer must be the address of an int, as &changed is; each emission adds one to it.
void CountSignal(UiWidget*, void* counter) {
  ++*static_cast<int*>(counter);
}

class DropdownTest : public DesktopTest {
 protected:
  // A window holding the dropdown, selected; centred so that it keeps its own width.
  UiWindow* WindowWith(UiDropdownList* list) {
    UiWindow* window = UI_NewWindow("Pick");
    UI_WidgetSetAlign(list, UI_ALIGN_CENTRE);
    UI_TableAdd(window, list);
    UI_TableSelect(window, list);
    // Drawing lays the window out, which gives the list the x, y and w that the tests read
    // straight afterwards.
    UI_DrawDesktop();
    return window;
  }

  // Lists hold this variable's address, so a test can see a choice arrive here without asking the
  // list.
  int32_t index = 0;
  int changed = 0;
};

TEST_F(DropdownTest, ShowsTheChosenValuePaddedToTheLongest) {
  index = 1;
  UiDropdownList* list = UI_NewDropdownList(&index, kColours);
  WindowWith(list);
  // The width comes from the longest value, "Yellowish" with 9 characters, not from the 5 of the
  // shown "Green".
  EXPECT_EQ(list->w, 9);
  EXPECT_EQ(list->h, 1);
  EXPECT_EQ(ScreenText(list->x, list->y, 9), "Green    ");
  EXPECT_EQ(AttrAt(list->x + 7, list->y) >> 4, UI_COLOUR_GREY);  // focused: grey to the end
}

TEST_F(DropdownTest, KeepsItsOwnCopyOfTheValues) {
  index = 3;
  std::vector<std::string> values = kColours;
  UiDropdownList* list = UI_NewDropdownList(&index, values);
  values.assign(2, "gone");
  UiWindow* window = WindowWith(list);
  EXPECT_EQ(ScreenText(list->x, list->y, 9), "Yellowish");
  UI_WindowKey(window, KC_ENTER);
  UI_DrawDesktop();
  // The chosen index 3 sits on the list's own row, so value 0 is three rows higher. Finding "Red"
  // there shows that the pop-up also uses the copied values.
  EXPECT_EQ(ScreenText(list->x, list->y - 3, 5), "Red  ");
}

TEST_F(DropdownTest, AnIndexOutOfRangeShowsQuestionMarks) {
  // One below the range, the first index past the end (4), and one far beyond it.
  for (int32_t bad : {-1, kColourCount, 1000}) {
    index = bad;
    UiDropdownList* list = UI_NewDropdownList(&index, kColours);
    UiWindow* window = WindowWith(list);
    EXPECT_EQ(ScreenText(list->x, list->y, 9), "???      ") << bad;
    UI_WindowClose(window);
  }
}

TEST_F(DropdownTest, EnterOpensAPopupWithTheCurrentChoiceOnTheListsRow) {
  index = 2;
  UiDropdownList* list = UI_NewDropdownList(&index, kColours);
  UiWindow* window = WindowWith(list);
  EXPECT_EQ(UI_WindowKey(window, KC_ENTER), 1);
  UiWindow* popup = UI_TopWindow();
  ASSERT_NE(popup, window);
  EXPECT_FALSE(popup->title.has_value());
  // An empty action slot is null, so the pop-up offers no window actions at all.
  for (UiWindowAction* action : popup->actions) {
    EXPECT_EQ(action, nullptr);
  }
  UI_DrawDesktop();
  EXPECT_EQ(popup->window_x, list->x - 2);
  // Two rows up for index 2, and one more for the top frame row.
  EXPECT_EQ(popup->window_y, list->y - 2 - 1);
  // The values stand one a row from the frame's first inner row, the chosen one over the list.
  EXPECT_EQ(ScreenText(list->x, list->y - 2, 5), "Red  ");
  EXPECT_EQ(ScreenText(list->x, list->y - 1, 5), "Green");
  EXPECT_EQ(ScreenText(list->x, list->y, 9), "Blue     ");
  EXPECT_EQ(ScreenText(list->x, list->y + 1, 9), "Yellowish");
  EXPECT_EQ(CharAt(list->x - 2, popup->window_y), 218);  // ┌
  ASSERT_NE(UI_TableSelected(popup), nullptr);
  EXPECT_EQ(static_cast<UiButton*>(UI_TableSelected(popup))->label, "Blue");
  EXPECT_EQ(AttrAt(list->x, list->y) >> 4, UI_COLOUR_GREY);  // the selected button's highlight
}

TEST_F(DropdownTest, PopupTopFollowsTheRowTheIndexAndTheScreenEdges) {
  // The row, index and number of values go in; top is the expected y anchor. The base is row -
  // index - 1, or row - count / 2 - 1 for an invalid index, then limited so that top + count is at
  // most 22 and top is at least 1.
  struct Case {
    int row;
    int32_t index;
    const std::vector<std::string>& values;
    int count;
    int top;
  };
  const Case cases[] = {
      {10, 2, kColours, 4, 7},    // row - index - 1
      {3, 5, kTen, 10, 1},        // would be -3
      {20, 0, kTen, 10, 12},      // 22 - count, not 19
      {12, -1, kTen, 10, 6},      // invalid: centred, 12 - 10 / 2 - 1
      {12, 10, kTen, 10, 6},      // invalid on the other side
      {12, -1, kColours, 3, 10},  // count 3: 12 - 1 - 1
      {2, 0, kColours, 4, 1},     // exactly at the limit
      {19, 1, kColours, 4, 17},   // 4 + 17 = 21: fits
      {20, 0, kColours, 4, 18},   // 4 + 19 = 23 > 22: 22 - 4
  };
  for (const Case& c : cases) {
    index = c.index;
    UiDropdownList* list = UI_NewDropdownList(&index, First(c.values, c.count));
    // The list is in no window, so its position is set by hand and no layout can move it; x = 30
    // gives the anchor 30 - 2 = 28.
    list->x = 30;
    list->y = c.row;
    EXPECT_EQ(UI_WidgetKey(list, KC_ENTER), 1);
    UiWindow* popup = UI_TopWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->horiz_align, UI_ALIGN_START);
    EXPECT_EQ(popup->vert_align, UI_ALIGN_START);
    EXPECT_EQ(popup->x_anchor, 28);
    EXPECT_EQ(popup->y_anchor, c.top) << "row " << c.row << " index " << c.index;
    UI_WindowClose(popup);
    EXPECT_EQ(UI_TopWindow(), nullptr);
    // No window owns this list, so closing the pop-up leaves it to be freed here.
    UI_WidgetFree(list);
  }
}

TEST_F(DropdownTest, WithAnInvalidIndexTheFirstValueTakesTheSelection) {
  index = -1;
  UiDropdownList* list = UI_NewDropdownList(&index, kColours);
  UiWindow* window = WindowWith(list);
  UI_WindowKey(window, KC_ENTER);
  UiWindow* popup = UI_TopWindow();
  UI_DrawDesktop();
  ASSERT_NE(UI_TableSelected(popup), nullptr);
  EXPECT_EQ(static_cast<UiButton*>(UI_TableSelected(popup))->label, "Red");
}

TEST_F(DropdownTest, TakingAChoiceStoresItSignalsAndCloses) {
  index = 0;
  UiDropdownList* list = UI_NewDropdownList(&index, kColours);
  UI_Connect(list, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(list);
  UI_WindowKey(window, KC_ENTER);
  UiWindow* popup = UI_TopWindow();
  // Two steps down from "Red" at index 0 reach "Blue" at index 2.
  UI_WindowKey(popup, KC_DOWNARROW);
  UI_WindowKey(popup, KC_DOWNARROW);
  EXPECT_EQ(index, 0);  // moving in the pop-up changes nothing yet
  UI_WindowKey(popup, KC_ENTER);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(UI_TopWindow(), window);
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(list->x, list->y, 9), "Blue     ");

  // The value already stored, chosen again, still signals.
  UI_WindowKey(window, KC_ENTER);
  // The pop-up opens with the stored value selected, so Enter at once takes index 2 again.
  UI_WindowKey(UI_TopWindow(), KC_ENTER);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(UI_TopWindow(), window);
}

TEST_F(DropdownTest, EscapeClosesThePopupWithoutTouchingTheVariable) {
  index = 3;
  UiDropdownList* list = UI_NewDropdownList(&index, kColours);
  UI_Connect(list, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(list);
  UI_WindowKey(window, KC_ENTER);
  UiWindow* popup = UI_TopWindow();
  // Moves the selection off the stored value; otherwise an Escape that wrongly stored it would
  // leave index at 3 unnoticed.
  UI_WindowKey(popup, KC_UPARROW);
  EXPECT_EQ(UI_WindowKey(popup, KC_ESCAPE), 1);
  EXPECT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(changed, 0);
}

TEST_F(DropdownTest, ALeftClickOpensAndAClickOnAValueTakesIt) {
  index = 0;
  UiDropdownList* list = UI_NewDropdownList(&index, kColours);
  UI_Connect(list, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(list);
  MoveMouseTo(list->x + 1, list->y);
  EXPECT_EQ(UI_WindowKey(window, KC_MOUSE_RIGHT), 1);
  EXPECT_EQ(UI_TopWindow(), window);  // only the left button opens it
  UI_WindowKey(window, KC_MOUSE_LEFT);
  UiWindow* popup = UI_TopWindow();
  ASSERT_NE(popup, window);
  UI_DrawDesktop();
  // With index 0 the first value lies on the list's row, so value 3 is three rows below.
  MoveMouseTo(list->x + 2, list->y + 3);  // "Yellowish"
  UI_WindowKey(popup, KC_MOUSE_LEFT);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(UI_TopWindow(), window);
}

TEST_F(DropdownTest, AClickOutsideThePopupClosesIt) {
  index = 1;
  UiDropdownList* list = UI_NewDropdownList(&index, kColours);
  UI_Connect(list, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(list);
  UI_WindowKey(window, KC_ENTER);
  UiWindow* popup = UI_TopWindow();
  UI_DrawDesktop();
  // Both are one past the last frame cell: a window at x = 10 with width 13 covers columns 10 to
  // 22, and right is 23.
  const int right = popup->window_x + popup->window_w;
  const int bottom = popup->window_y + popup->window_h;

  // The frame and the column and row just past it count as inside.
  MoveMouseTo(right, bottom);
  EXPECT_EQ(UI_WindowKey(popup, KC_MOUSE_RIGHT), 0);
  EXPECT_EQ(UI_TopWindow(), popup);
  MoveMouseTo(popup->window_x, popup->window_y);
  UI_WindowKey(popup, KC_MOUSE_LEFT);
  EXPECT_EQ(UI_TopWindow(), popup);

  // The row is within the pop-up, so the column alone puts this click outside.
  MoveMouseTo(right + 1, popup->window_y + 1);
  EXPECT_EQ(UI_WindowKey(popup, KC_MOUSE_RIGHT), 1);
  EXPECT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(changed, 0);

  // The earlier pop-up is closed, so a new one is opened and its pointer fetched again.
  UI_WindowKey(window, KC_ENTER);
  popup = UI_TopWindow();
  UI_DrawDesktop();
  // Here the column is within the pop-up and the row alone is outside, this time with the left
  // button.
  MoveMouseTo(popup->window_x + 1, popup->window_y + popup->window_h + 1);
  UI_WindowKey(popup, KC_MOUSE_LEFT);
  EXPECT_EQ(UI_TopWindow(), window);
}

}  // namespace
