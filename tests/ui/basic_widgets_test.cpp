// Tests of the basic widgets: label lines and alignment, button, checkbox, radio button,
// separator, strut and the conditional wrapper.
#include "ui/basic_widgets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "box_widget.h"
#include "keycodes.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/draw.h"
#include "ui/table.h"

namespace {

// Drives the basic widgets through the generic widget calls and checks sizes, screen cells, bound
// variables and signal counts. A typical test creates a widget, hands it to Own, measures and
// places it, draws it and reads the cells back with ScreenText or AttrAt. Measuring comes first
// because it sets the natural size, which Place may then override with a container's width.
// TearDown frees what Own collected; widgets given to a table or a conditional are left to that
// parent.
class BasicWidgetTest : public DrawingTest {
 protected:
  void TearDown() override {
    // Widgets are freed before the base fixture is torn down, while the set-up they were made
    // under is still in place.
    for (UiWidget* widget : owned_) {
      UI_WidgetFree(widget);
    }
    DrawingTest::TearDown();
  }

  // Keeps the widget for freeing at the end of the test.
  template <typename Kind>
  Kind* Own(Kind* widget) {
    owned_.push_back(widget);
    return widget;
  }

  // Measures the widget and places it at (x, y) with the given width (its natural width when
  // width < 0).
  static void Place(UiWidget* widget, int x, int y, int width = -1) {
    // Measuring sets w and h, so a given width has to be written afterwards or it would be lost. A
    // width of 0 counts as given; only a negative one keeps the natural width.
    UI_WidgetMeasure(widget);
    widget->x = x;
    widget->y = y;
    if (width >= 0) {
      widget->w = width;
    }
  }

  static void DrawAt(UiWidget* widget, int x, int y, int width = -1) {
    Place(widget, x, y, width);
    UI_WidgetDraw(widget);
  }

 private:
  // Each entry is freed once, so a widget that already has a parent must not be added here as
  // well.
  std::vector<UiWidget*> owned_;
};

// The counter is the pointer handed over when the callback was connected, so it must point to an
// int that is still alive when the signal fires.
void CountSignal(UiWidget*, void* counter) {
  ++*static_cast<int*>(counter);
}

// Label

TEST_F(BasicWidgetTest, LabelSplitsLinesAndMeasuresTheLongestInCharacters) {
  // "çé" is two characters but four bytes in UTF-8. A width counted in bytes would be 4; the
  // expected 3 comes from "bbb".
  UiLabel* label = Own(UI_NewLabel("a\nbbb\nçé"));
  EXPECT_EQ(label->line_count, 3u);
  EXPECT_EQ(label->width, 3u);
  ASSERT_EQ(label->lines.size(), 3u);
  EXPECT_STREQ(label->lines[0], "a");
  EXPECT_STREQ(label->lines[1], "bbb");
  EXPECT_STREQ(label->lines[2], "çé");
  UI_WidgetMeasure(label);
  EXPECT_EQ(label->w, 3);
  EXPECT_EQ(label->h, 3);
}

TEST_F(BasicWidgetTest, EmptyLabelHasOneLineOfWidthZero) {
  UiLabel* label = Own(UI_NewLabel(""));
  UI_WidgetMeasure(label);
  EXPECT_EQ(label->line_count, 1u);
  EXPECT_EQ(label->w, 0);
  EXPECT_EQ(label->h, 1);
}

TEST_F(BasicWidgetTest, SetLabelRecomputesLinesAndWidth) {
  UiLabel* label = Own(UI_NewLabel("short"));
  UI_SetLabel(label, "one\ntwo\nthree!");
  UI_WidgetMeasure(label);
  // "three!" has six characters, one more than the old text, so a width left over from "short"
  // would be noticed.
  EXPECT_EQ(label->w, 6);
  EXPECT_EQ(label->h, 3);
  EXPECT_STREQ(label->lines[2], "three!");
}

// One alignment case. Each expected row also covers the cell just past the label, and its length
// decides how many cells are read back.
struct LabelCase {
  int align;
  int width;  // the width the container gives; -1 keeps the natural width
  std::vector<std::string> rows;
};

// The lead-in comes from the longest line, not from the widget's width: centred, "a" gets (3 - 1)
// / 2 = 1 blank, and still one when the widget is 6 wide, where centring in the full width would
// give 2.
TEST_F(BasicWidgetTest, LabelAlignsItsLinesAgainstItsLongestLine) {
  // '.' marks cells the label leaves alone.
  const LabelCase cases[] = {
      {UI_ALIGN_START, -1, {"a  .", "bbb."}},
      {UI_ALIGN_CENTRE, -1, {" a .", "bbb."}},
      {UI_ALIGN_END, -1, {"  a.", "bbb."}},
      // Given more room, the lines keep their lead-in and are padded to the widget's width.
      {UI_ALIGN_START, 6, {"a     .", "bbb   ."}},
      {UI_ALIGN_CENTRE, 6, {" a    .", "bbb   ."}},
      {UI_ALIGN_END, 6, {"  a   .", "bbb   ."}},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "align " << c.align << " width " << c.width);
    // The dots are written anew for each case because the previous label has overwritten some. The
    // third row lies below the two-line label and must stay untouched.
    for (int row = 0; row < 3; ++row) {
      UI_MoveCursor(0, row);
      UI_WriteText("........");
    }
    UiLabel* label = UI_NewLabel("a\nbbb");
    UI_WidgetSetAlign(label, c.align);
    DrawAt(label, 0, 0, c.width);
    for (size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(ScreenText(0, static_cast<int>(row), static_cast<int>(c.rows[row].size())),
                c.rows[row]);
    }
    EXPECT_EQ(ScreenText(0, 2, 3), "...");
    // Freed here rather than through Own, since each case makes its own label.
    UI_WidgetFree(label);
  }
}

TEST_F(BasicWidgetTest, LabelColoursOverrideOnlyWhenSet) {
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_SetForeground(UI_COLOUR_GREY);
  UiLabel* label = Own(UI_NewLabel("ab"));
  DrawAt(label, 0, 0);
  // The attribute holds the background in the high four bits and the foreground in the low four:
  // blue 1 and grey 7 give 0x17.
  EXPECT_EQ(AttrAt(0, 0), 0x17);

  UI_SetLabelFgColor(label, UI_COLOUR_YELLOW);
  DrawAt(label, 0, 1);
  EXPECT_EQ(AttrAt(1, 1), 0x1e);

  UI_SetLabelBgColor(label, UI_COLOUR_RED);
  DrawAt(label, 0, 2);
  // The yellow set earlier still applies, so only the high half changes: red 4 and yellow 14 give
  // 0x4e.
  EXPECT_EQ(AttrAt(1, 2), 0x4e);

  // -1 drops the label's own foreground, so the caller's grey shows again over the red background:
  // 0x47.
  UI_SetLabelFgColor(label, -1);
  DrawAt(label, 0, 3);
  EXPECT_EQ(AttrAt(0, 3), 0x47);
  // The drawing wrapper restored the caller's colours.
  EXPECT_EQ(UI_CurrentAttribute(), 0x17);
}

TEST_F(BasicWidgetTest, LabelInATableIsPlacedAsABlock) {
  // A centred label in a wider one-column table: the block moves, its lines stay aligned
  // against each other.
  UiTable* table = Own(UI_TableNew(1));
  UiLabel* label = UI_NewLabel("a\nbbb");
  UI_WidgetSetAlign(label, UI_ALIGN_CENTRE);
  UI_TableAdd(table, label);
  UI_WidgetMeasure(table);
  table->x = 0;
  table->y = 0;
  // Widened after measuring and before layout, as a container would do. The 3-wide label then
  // starts at (9 - 3) / 2 = 3 and keeps its width.
  table->w = 9;
  UI_WidgetLayout(table);
  EXPECT_EQ(label->x, 3);
  EXPECT_EQ(label->w, 3);
  UI_WidgetDraw(table);
  EXPECT_EQ(ScreenText(3, 0, 3), " a ");
  EXPECT_EQ(ScreenText(3, 1, 3), "bbb");
}

// Button

TEST_F(BasicWidgetTest, ButtonPressesOnEnterAndLeftClickOnly) {
  int pressed = 0;
  UiButton* button = Own(UI_NewButtonWithCallback("Go", CountSignal, &pressed));
  EXPECT_EQ(UI_WidgetSelectable(button), 1);
  EXPECT_EQ(UI_WidgetKey(button, KC_ENTER), 1);
  EXPECT_EQ(pressed, 1);
  // A result of 0 means the key was not used. Space toggles a checkbox but does not press a
  // button.
  EXPECT_EQ(UI_WidgetKey(button, KC_SPACE), 0);
  EXPECT_EQ(UI_WidgetKey(button, 'g'), 0);
  EXPECT_EQ(pressed, 1);
  UI_WidgetClick(button, 0, 0, KC_MOUSE_RIGHT);
  UI_WidgetClick(button, 0, 0, KC_MOUSE_MIDDLE);
  EXPECT_EQ(pressed, 1);
  UI_WidgetClick(button, 0, 0, KC_MOUSE_LEFT);
  EXPECT_EQ(pressed, 2);
}

TEST_F(BasicWidgetTest, ButtonDrawsItsLabelPaddedAndGreyWhileFocused) {
  UiButton* button = Own(UI_NewButton("Play"));
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_WidgetMeasure(button);
  EXPECT_EQ(button->w, 4);
  EXPECT_EQ(button->h, 1);
  // Four letters in 7 columns leave three blanks. The button covers columns 2 to 8, so the
  // attribute at column 8 belongs to the last padding cell.
  DrawAt(button, 2, 0, 7);
  EXPECT_EQ(ScreenText(2, 0, 7), "Play   ");
  EXPECT_EQ(AttrAt(8, 0) >> 4, UI_COLOUR_BLUE);

  UI_WidgetFocus(button, 1);
  // The label changes while the button has focus; DrawAt measures again, and the grey background
  // must reach the padding too.
  UI_SetButtonLabel(button, "Stop!");
  DrawAt(button, 2, 1, 7);
  EXPECT_EQ(ScreenText(2, 1, 7), "Stop!  ");
  EXPECT_EQ(AttrAt(2, 1) >> 4, UI_COLOUR_GREY);
  EXPECT_EQ(AttrAt(8, 1) >> 4, UI_COLOUR_GREY);
}

// Checkbox

TEST_F(BasicWidgetTest, CheckBoxMarksNonZeroAndTogglesBetweenZeroAndOne) {
  // Neither 0 nor 1, to show that any non-zero value is drawn as marked and that the first toggle
  // leads to 0.
  int32_t value = 5;
  int changed = 0;
  UiCheckBox* box = Own(UI_NewCheckBox("Sound", &value));
  UI_Connect(box, "changed", CountSignal, &changed);
  UI_WidgetMeasure(box);
  // Four columns for the mark and its blank, five for "Sound" and one more after the label make
  // 10.
  EXPECT_EQ(box->w, 10);
  EXPECT_EQ(box->h, 1);

  DrawAt(box, 0, 0);
  EXPECT_EQ(ScreenText(0, 0, 10), "(•) Sound ");
  EXPECT_EQ(AttrAt(0, 0) & 0x0f, UI_COLOUR_BRIGHT_CYAN);
  EXPECT_EQ(AttrAt(1, 0) & 0x0f, UI_COLOUR_BRIGHT_WHITE);
  EXPECT_EQ(AttrAt(2, 0) & 0x0f, UI_COLOUR_BRIGHT_CYAN);
  EXPECT_EQ(AttrAt(4, 0) & 0x0f, UI_COLOUR_GREY);

  EXPECT_EQ(UI_WidgetKey(box, KC_SPACE), 1);
  EXPECT_EQ(value, 0);
  DrawAt(box, 0, 1);
  EXPECT_EQ(ScreenText(0, 1, 10), "( ) Sound ");
  EXPECT_EQ(UI_WidgetKey(box, KC_ENTER), 1);
  EXPECT_EQ(value, 1);
  UI_WidgetClick(box, 0, 0, KC_MOUSE_LEFT);
  EXPECT_EQ(value, 0);
  UI_WidgetClick(box, 0, 0, KC_MOUSE_RIGHT);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(UI_WidgetKey(box, 'x'), 0);
  // Space, Enter and the left click each signalled once; the right click and the unused key did
  // not.
  EXPECT_EQ(changed, 3);
}

TEST_F(BasicWidgetTest, InvertedCheckBoxMarksZero) {
  int32_t value = 0;
  UiCheckBox* box = Own(UI_NewInvertedCheckBox("Off", &value));
  DrawAt(box, 0, 0);
  EXPECT_EQ(ScreenText(0, 0, 8), "(•) Off ");
  EXPECT_EQ(UI_WidgetKey(box, KC_SPACE), 1);
  EXPECT_EQ(value, 1);
  DrawAt(box, 0, 1);
  EXPECT_EQ(ScreenText(0, 1, 8), "( ) Off ");
  // The inverted box draws 7 as unmarked, and toggling takes it to 0, the marked state, instead of
  // flipping bits.
  value = 7;
  EXPECT_EQ(UI_WidgetKey(box, KC_SPACE), 1);
  EXPECT_EQ(value, 0);
}

TEST_F(BasicWidgetTest, CheckBoxHighlightsOnlyItsLabel) {
  int32_t value = 1;
  UiCheckBox* box = Own(UI_NewCheckBox("Ab", &value));
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_WidgetFocus(box, 1);
  // At width 9 the label area is columns 4 to 8. The mark in columns 0 to 3 keeps the caller's
  // blue background even with focus.
  DrawAt(box, 0, 0, 9);
  EXPECT_EQ(AttrAt(0, 0) >> 4, UI_COLOUR_BLUE);
  EXPECT_EQ(AttrAt(3, 0) >> 4, UI_COLOUR_BLUE);
  EXPECT_EQ(AttrAt(4, 0) >> 4, UI_COLOUR_GREY);
  // Padding while the label is shorter than width - 4: columns 4 to 8.
  EXPECT_EQ(AttrAt(8, 0) >> 4, UI_COLOUR_GREY);
}

// Radio button

TEST_F(BasicWidgetTest, RadioButtonSelectsItsValueAndSignalsOnlyOnChange) {
  // Both buttons share this variable. It starts at the value of the first, so that one is selected
  // before any key is sent.
  int32_t value = 0;
  int selected_a = 0;
  int selected_b = 0;
  UiRadioButton* a = Own(UI_NewRadioButton("A", &value, 0));
  UiRadioButton* b = Own(UI_NewRadioButton("B", &value, 2));
  UI_Connect(a, "selected", CountSignal, &selected_a);
  UI_Connect(b, "selected", CountSignal, &selected_b);

  EXPECT_EQ(UI_WidgetKey(a, KC_ENTER), 1);  // already selected: handled, but silent
  EXPECT_EQ(selected_a, 0);
  EXPECT_EQ(UI_WidgetKey(b, KC_SPACE), 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(selected_b, 1);
  // Choosing the selected button again returns 1 but adds no signal, so the counter stays at 1.
  EXPECT_EQ(UI_WidgetKey(b, KC_ENTER), 1);
  EXPECT_EQ(selected_b, 1);
  UI_WidgetClick(a, 0, 0, KC_MOUSE_RIGHT);
  EXPECT_EQ(value, 2);
  UI_WidgetClick(a, 0, 0, KC_MOUSE_LEFT);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(selected_a, 1);
  EXPECT_EQ(UI_WidgetKey(a, KC_TAB), 0);
}

TEST_F(BasicWidgetTest, RadioButtonMarksItsValueAndLeavesItsLastColumn) {
  int32_t value = 2;
  UiRadioButton* a = Own(UI_NewRadioButton("One", &value, 1));
  UiRadioButton* b = Own(UI_NewRadioButton("Two", &value, 2));
  UI_SetRadioButtonLabel(a, "Uno");
  for (int row = 0; row < 2; ++row) {
    UI_MoveCursor(0, row);
    UI_WriteText("##########");
  }
  UI_WidgetMeasure(a);
  // The natural width is 4 + 3 + 1 = 8, yet drawing fills one column fewer, so the '#' in column 7
  // survives. Given 10 columns, it fills nine and leaves column 9.
  EXPECT_EQ(a->w, 8);
  DrawAt(a, 0, 0);
  DrawAt(b, 0, 1);
  EXPECT_EQ(ScreenText(0, 0, 9), "( ) Uno##");
  EXPECT_EQ(ScreenText(0, 1, 9), "(•) Two##");
  DrawAt(b, 0, 1, 10);
  EXPECT_EQ(ScreenText(0, 1, 10), "(•) Two  #");
}

// Separator

TEST_F(BasicWidgetTest, SeparatorMeasuresItsTitle) {
  UiSeparator* untitled = Own(UI_NewSeparator(nullptr));
  UiSeparator* titled = Own(UI_NewSeparator("Vidéo"));
  UI_WidgetMeasure(untitled);
  UI_WidgetMeasure(titled);
  EXPECT_EQ(untitled->w, 0);
  EXPECT_EQ(untitled->h, 1);
  // Five characters and a blank on each side make 7. "é" counts once, although it takes two bytes.
  EXPECT_EQ(titled->w, 7);
  EXPECT_EQ(titled->h, 1);
  EXPECT_EQ(UI_WidgetSelectable(titled), 0);
  EXPECT_TRUE(UI_IsSeparator(titled));
  EXPECT_FALSE(UI_IsSeparator(Own(UI_NewStrut(0, 1))));
  EXPECT_FALSE(UI_IsSeparator(nullptr));
}

TEST_F(BasicWidgetTest, SeparatorJoinsTheFrameAroundIt) {
  // A frame 12 wide at column 0; the content sits two columns inside it, as in a window.
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_DrawFrame(nullptr, 0, 0, 12, 5);
  // Written before the rule is drawn, to show that the rule runs around text already in its row
  // instead of covering it.
  UI_MoveCursor(3, 2);
  UI_WriteText("x");
  UiSeparator* rule = Own(UI_NewSeparator(nullptr));
  // The separator is given columns 2 to 9 but draws from 0 to 11, reaching two columns further on
  // each side to turn the frame's edges into joints.
  DrawAt(rule, 2, 2, 8);
  EXPECT_EQ(ScreenText(0, 2, 12), "├──x───────┤");
  EXPECT_EQ(AttrAt(4, 2), 0x1b);

  UiSeparator* titled = Own(UI_NewSeparator("Go"));
  DrawAt(titled, 2, 3, 8);
  // The title starts one column inside the separator, at column 3, with a blank before and after
  // it.
  EXPECT_EQ(ScreenText(0, 3, 12), "├─ Go ─────┤");
  EXPECT_EQ(AttrAt(3, 3) & 0x0f, UI_COLOUR_BRIGHT_GREEN);
  EXPECT_EQ(AttrAt(3, 3) >> 4, UI_COLOUR_BLUE);
  UI_SetSeparatorLabel(titled, nullptr);
  UI_WidgetMeasure(titled);
  EXPECT_EQ(titled->w, 0);
}

TEST_F(BasicWidgetTest, LaterSeparatorReplacesTheEarlierAndShowsItsTitleOnTheRule) {
  // Two separators in a row collapse into the later one; its title shows on the rule.
  UiTable* table = Own(UI_TableNew(1));
  UI_TableAdd(table, UI_NewSeparator(nullptr));
  UI_TableAdd(table, UI_NewSeparator("Mode"));
  UI_TableAdd(table, UI_NewLabel("content"));
  UI_WidgetMeasure(table);
  table->x = 2;
  table->y = 1;
  UI_WidgetLayout(table);
  // The frame must be on the screen before the table is drawn, because the separator joins the
  // edges around it. "content" makes the table 7 wide, so the frame is 11 wide and its right edge
  // is column 10.
  UI_DrawFrame(nullptr, 0, 0, table->w + 4, table->h + 2);
  UI_WidgetDraw(table);
  EXPECT_EQ(ScreenText(0, 1, 11), "├─ Mode ──┤");
  EXPECT_EQ(ScreenText(0, 2, 11), "│ content │");
}

// Strut

TEST_F(BasicWidgetTest, StrutHasItsFixedSizeAndNeverUsesAKey) {
  UiStrut* strut = Own(UI_NewStrut(4, 2));
  UI_WidgetMeasure(strut);
  EXPECT_EQ(strut->w, 4);
  EXPECT_EQ(strut->h, 2);
  EXPECT_EQ(UI_WidgetSelectable(strut), 0);
  for (int key : {KC_ENTER, KC_SPACE, KC_TAB, int{'a'}, KC_MOUSE_LEFT}) {
    EXPECT_EQ(UI_WidgetKey(strut, key), 0);
  }
  // The dots must survive the draw: a strut takes up room but paints nothing.
  UI_MoveCursor(0, 0);
  UI_WriteText("....");
  DrawAt(strut, 0, 0);
  EXPECT_EQ(ScreenText(0, 0, 4), "....");
}

// Conditional wrapper

TEST_F(BasicWidgetTest, HiddenConditionalTakesNoSpaceNoSelectionAndNoKeys) {
  int32_t mode = 0;
  TestBox* child = NewTestBox(3, 2);
  // The child would accept Enter, so a result of 0 below shows that the hidden wrapper did not
  // pass the key on.
  child->used_keys = {KC_ENTER};
  UiConditional* conditional = Own(UI_NewConditional(&mode, 1, child));
  // The parent link is set when the wrapper is made, even though the condition does not hold at
  // that moment.
  EXPECT_EQ(child->parent, conditional);

  UI_WidgetMeasure(conditional);
  EXPECT_EQ(conditional->w, 0);
  EXPECT_EQ(conditional->h, 0);
  EXPECT_EQ(UI_WidgetSelectable(conditional), 0);
  EXPECT_EQ(UI_WidgetKey(conditional, KC_ENTER), 0);
  UI_WidgetClick(conditional, 0, 0, KC_MOUSE_LEFT);
  UI_WidgetFocus(conditional, 1);
  // Layout and drawing are called on the hidden wrapper as well; the child's layout count and the
  // blank cells show that neither reached it.
  UI_WidgetLayout(conditional);
  UI_WidgetDraw(conditional);
  EXPECT_TRUE(child->keys.empty());
  EXPECT_TRUE(child->clicks.empty());
  EXPECT_TRUE(child->focus_events.empty());
  EXPECT_EQ(child->layouts, 0);
  EXPECT_EQ(ScreenText(0, 0, 3), "   ");
}

TEST_F(BasicWidgetTest, ShownConditionalForwardsToItsChild) {
  int32_t mode = 1;
  TestBox* child = NewTestBox(3, 2);
  child->used_keys = {KC_ENTER};
  UiConditional* conditional = Own(UI_NewConditional(&mode, 1, child));

  UI_WidgetMeasure(conditional);
  EXPECT_EQ(conditional->w, 3);
  EXPECT_EQ(conditional->h, 2);
  EXPECT_EQ(UI_WidgetSelectable(conditional), 1);
  // The condition still holds, so this shows that being shown is not enough: the child has to be
  // selectable too.
  child->can_select = 0;
  EXPECT_EQ(UI_WidgetSelectable(conditional), 0);
  EXPECT_EQ(UI_WidgetKey(conditional, KC_ENTER), 1);
  EXPECT_EQ(UI_WidgetKey(conditional, 'q'), 0);
  // The child was also offered 'q', which it did not use; the wrapper passes keys on unfiltered
  // and returns the child's answer.
  EXPECT_EQ(child->keys, (std::vector<int>{KC_ENTER, 'q'}));
  // The point lies outside the 3 by 2 child on purpose: coordinates and button arrive unchanged.
  UI_WidgetClick(conditional, 4, 5, KC_MOUSE_RIGHT);
  EXPECT_EQ(child->clicks, (std::vector<TestClick>{{4, 5, KC_MOUSE_RIGHT}}));
  UI_WidgetFocus(conditional, 1);
  EXPECT_EQ(child->focus_events, (std::vector<int>{1}));

  // The wrapper is moved by hand, and its layout call then has to carry the new position over to
  // the child.
  conditional->x = 6;
  conditional->y = 3;
  UI_WidgetLayout(conditional);
  EXPECT_EQ(child->x, 6);
  EXPECT_EQ(child->y, 3);
  EXPECT_EQ(child->layouts, 1);
  UI_WidgetDraw(conditional);
  EXPECT_EQ(ScreenText(6, 3, 3), ">##");
  EXPECT_EQ(ScreenText(6, 4, 3), "###");
}

TEST_F(BasicWidgetTest, ConditionalFollowsItsVariableThroughACheckBox) {
  // A checkbox and the row it controls in one table: toggling shows the row at the next layout.
  int32_t enabled = 0;
  UiTable* table = Own(UI_TableNew(1));
  UiCheckBox* box = UI_NewCheckBox("More", &enabled);
  UI_TableAdd(table, box);
  UI_TableAdd(table, UI_NewConditional(&enabled, 1, UI_NewLabel("Extra")));
  UI_TableAdd(table, UI_NewLabel("End"));
  UI_WidgetMeasure(table);
  // The hidden conditional has height 0, so of three added rows just the checkbox and "End" count.
  EXPECT_EQ(table->h, 2);

  UI_WidgetKey(box, KC_SPACE);
  // The toggle changes the variable alone; the table's height follows when it is measured again.
  UI_WidgetMeasure(table);
  EXPECT_EQ(table->h, 3);
  table->x = 0;
  table->y = 0;
  UI_WidgetLayout(table);
  UI_WidgetDraw(table);
  EXPECT_EQ(ScreenText(0, 1, 5), "Extra");
  EXPECT_EQ(ScreenText(0, 2, 3), "End");
}

TEST_F(BasicWidgetTest, ConditionalDestroysItsChild) {
  int32_t mode = 0;
  int destroyed = 0;
  TestBox* child = NewTestBox(1, 1);
  child->destroyed = &destroyed;
  // The variable is 0 and the wrapper waits for 3, so the child is hidden when freed and must be
  // destroyed all the same. The wrapper is freed here, not through Own, so that the counter can be
  // read within the test.
  UI_WidgetFree(UI_NewConditional(&mode, 3, child));
  EXPECT_EQ(destroyed, 1);
}

TEST_F(BasicWidgetTest, IfWithZeroFlagKeepsTheFollowingCellsInTheirColumns) {
  UiTable* table = Own(UI_TableNew(2));
  UI_TableAdd(table, UI_NewLabel("A"));
  // A zero flag still fills a cell. If nothing were added, "B" would move up beside "A" and "C"
  // would land in column 0 of the second row instead of column 1.
  UI_TableAdd(table, UI_If(0, UI_NewLabel("gone")));
  UI_TableAdd(table, UI_NewLabel("B"));
  UiLabel* kept = UI_NewLabel("C");
  UI_TableAdd(table, UI_If(1, kept));
  ASSERT_EQ(table->widgets.size(), 6u);
  UI_WidgetMeasure(table);
  // One column each for the single letters: "gone" adds nothing to the width of the second column.
  EXPECT_EQ(table->w, 2);
  table->x = 0;
  table->y = 0;
  UI_WidgetLayout(table);
  EXPECT_EQ(kept->x, 1);
  EXPECT_EQ(kept->y, 1);
}

}  // namespace
