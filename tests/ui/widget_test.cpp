// Tests of the widget model: signals, focus, dispatch defaults, drawing wrapper, UI_If.
#include "ui/widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_widget.h"
#include "state_reset.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/draw.h"
#include "ui/strut.h"
#include "ui/window.h"

namespace {

// A kind that fills only the two required slots, to see every dispatch default.
struct BareWidget : UiWidget {
  int draws = 0;
};

void BareMeasure(BareWidget* widget) {
  widget->w = 2;
  widget->h = 1;
}

void BareDraw(BareWidget* widget) {
  ++widget->draws;
}

// Designated initializers leave every slot not named here empty, so a call through one of them
// exercises the dispatcher's own fallback.
constexpr UiWidgetClass kBareClass = UI_WidgetClass({
    .measure = UI_Slot<BareMeasure>,
    .draw = UI_Slot<BareDraw>,
});

BareWidget* NewBare() {
  BareWidget* widget = UI_AllocWidget<BareWidget>();
  UI_WidgetInit(widget, &kBareClass);
  return widget;
}

// Handlers record their tag into a shared log.
struct Log {
  std::vector<std::string> calls;
};

// Passed by address as user_data, so both this record and the log it points to must outlive every
// emission that can reach the handler.
struct Tagged {
  Log* log;
  std::string tag;
};

// The cast is unchecked: each UI_Connect that names Record has to pass a Tagged*, and nothing
// else.
void Record(UiWidget*, void* user_data) {
  auto* tagged = static_cast<Tagged*>(user_data);
  tagged->log->calls.push_back(tagged->tag);
}

TEST(WidgetTest, InitGivesTheDocumentedStartingState) {
  BareWidget* widget = NewBare();
  EXPECT_EQ(widget->widget_class, &kBareClass);
  ASSERT_NE(widget->signals, nullptr);
  // The widget itself holds this single reference. The handler order test checks that the count is
  // 1 again once an emission has ended.
  EXPECT_EQ(widget->signals->refcount, 1);
  EXPECT_TRUE(widget->signals->entries.empty());
  EXPECT_EQ(widget->visible, 1);
  EXPECT_EQ(widget->align, UI_ALIGN_START);
  EXPECT_EQ(widget->focused, 0);
  EXPECT_EQ(widget->parent, nullptr);
  UI_WidgetFree(widget);
}

TEST(WidgetTest, EmptySlotsGiveTheirDefaults) {
  BareWidget* widget = NewBare();
  EXPECT_EQ(UI_WidgetSelectable(widget), 0);
  EXPECT_EQ(UI_WidgetKey(widget, 13), 0);
  UI_WidgetClick(widget, 0, 0, 256);  // ignored
  UI_WidgetLayout(widget);            // nothing to do
  UI_WidgetFocus(widget, 1);
  EXPECT_EQ(widget->focused, 1);  // stored even without focus_changed
  UI_WidgetMeasure(widget);
  EXPECT_EQ(widget->w, 2);
  EXPECT_EQ(widget->h, 1);
  UI_WidgetFree(widget);  // no destroy slot: the record is still freed
}

// The box writes its destruction through a pointer to a local int, since the box itself can no
// longer be read after UI_WidgetFree. Key 32 is logged although it is not in used_keys, so the log
// shows what was delivered and the return value shows what was used.
TEST(WidgetTest, DispatchReachesEveryFilledSlot) {
  int destroyed = 0;
  TestBox* box = NewTestBox(3, 2);
  box->destroyed = &destroyed;
  box->used_keys = {13};
  EXPECT_EQ(UI_WidgetSelectable(box), 1);
  box->can_select = 0;
  EXPECT_EQ(UI_WidgetSelectable(box), 0);
  EXPECT_EQ(UI_WidgetKey(box, 13), 1);
  EXPECT_EQ(UI_WidgetKey(box, 32), 0);
  EXPECT_EQ(box->keys, (std::vector<int>{13, 32}));
  UI_WidgetClick(box, 4, 5, 257);
  EXPECT_EQ(box->clicks, (std::vector<TestClick>{{4, 5, 257}}));
  UI_WidgetLayout(box);
  EXPECT_EQ(box->layouts, 1);
  UI_WidgetMeasure(box);
  EXPECT_EQ(box->w, 3);
  EXPECT_EQ(box->h, 2);
  UI_WidgetFree(box);
  EXPECT_EQ(destroyed, 1);
}

// These two ignore the widget's state and give a constant answer, so they are called directly here
// rather than through a class slot.
TEST(WidgetTest, SharedSelectableOperations) {
  BareWidget* widget = NewBare();
  EXPECT_EQ(UI_Selectable(widget), 1);
  EXPECT_EQ(UI_NotSelectable(widget), 0);
  UI_WidgetFree(widget);
}

// Four calls on a box that starts at 0 ask for 0, 1, 1, 0. Only the third and the last but two
// differ from nothing in the log: the second call changes 0 to 1 and the fourth changes 1 to 0,
// which gives the events {1, 0}.
TEST(WidgetTest, FocusChangedRunsOnlyWhenTheFlagChanges) {
  TestBox* box = NewTestBox(1, 1);
  UI_WidgetFocus(box, 0);  // already 0
  EXPECT_TRUE(box->focus_events.empty());
  UI_WidgetFocus(box, 1);
  UI_WidgetFocus(box, 1);
  UI_WidgetFocus(box, 0);
  EXPECT_EQ(box->focus_events, (std::vector<int>{1, 0}));
  EXPECT_EQ(box->focused, 0);
  UI_WidgetFocus(nullptr, 1);  // no widget: nothing happens
  UI_WidgetFree(box);
}

// Names are compared with their case, so "Pressed" stays silent when "pressed" is emitted.
// Connecting the same handler with the same data twice makes it run twice, at both of its places
// in the order.
TEST(WidgetTest, HandlersRunInConnectionOrderAndOnlyForTheirExactName) {
  BareWidget* widget = NewBare();
  Log log;
  Tagged first{&log, "first"};
  Tagged second{&log, "second"};
  Tagged other{&log, "other"};
  Tagged upper{&log, "upper"};
  UI_Connect(widget, "pressed", Record, &first);
  UI_Connect(widget, "changed", Record, &other);
  UI_Connect(widget, "Pressed", Record, &upper);
  UI_Connect(widget, "pressed", Record, &second);
  UI_Connect(widget, "pressed", Record, &first);  // duplicates are kept
  UI_Emit(widget, "pressed");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"first", "second", "first"}));
  log.calls.clear();
  UI_Emit(widget, "selected");  // no handler: nothing
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(widget->signals->refcount, 1);
  UI_WidgetFree(widget);
}

TEST(WidgetTest, HandlerReceivesTheEmittingWidget) {
  BareWidget* widget = NewBare();
  UiWidget* seen = nullptr;
  UI_Connect(
      widget, "pressed",
      [](UiWidget* w, void* user_data) { *static_cast<UiWidget**>(user_data) = w; }, &seen);
  UI_Emit(widget, "pressed");
  EXPECT_EQ(seen, widget);
  UI_WidgetFree(widget);
}

// late points at the log inside the same object, so a Chain must not be copied or moved: the
// copy's late would still write to the first object's log.
struct Chain {
  Log log;
  Tagged late{&log, "late"};
  int connects = 0;
};

void ConnectLate(UiWidget* widget, void* user_data) {
  auto* chain = static_cast<Chain*>(user_data);
  chain->log.calls.push_back("early");
  // Connect enough to force the entry array to grow while it is being walked.
  if (chain->connects++ == 0) {
    // Nothing emits "other", so these entries only take up room. If name matching failed, they
    // would show up as surplus "late" records.
    for (int i = 0; i < 20; ++i) {
      UI_Connect(widget, "other", Record, &chain->late);
    }
    // Connected last, this entry lands at index 21, behind ConnectLate and the 20 fillers, so the
    // walk finds it only if it rereads both the array and its length after the handler returns.
    UI_Connect(widget, "pressed", Record, &chain->late);
  }
}

TEST(WidgetTest, HandlerConnectedDuringEmissionRunsInTheSameEmission) {
  BareWidget* widget = NewBare();
  Chain chain;
  UI_Connect(widget, "pressed", ConnectLate, &chain);
  UI_Emit(widget, "pressed");
  EXPECT_EQ(chain.log.calls, (std::vector<std::string>{"early", "late"}));
  chain.log.calls.clear();
  // The connects counter keeps ConnectLate from adding a second late handler, so this emission
  // gives the same two records and not "early", "late", "late".
  UI_Emit(widget, "pressed");
  EXPECT_EQ(chain.log.calls, (std::vector<std::string>{"early", "late"}));
  UI_WidgetFree(widget);
}

// As in Chain, before and after point into this object's own log, so it has to stay where it was
// built.
struct Freeing {
  Log log;
  Tagged before{&log, "before"};
  Tagged after{&log, "after"};
  int destroyed = 0;
};

void FreeEmitter(UiWidget* widget, void* user_data) {
  static_cast<Freeing*>(user_data)->log.calls.push_back("free");
  UI_WidgetFree(widget);
}

TEST(WidgetTest, HandlerMayFreeTheEmittingWidget) {
  Freeing state;
  TestBox* box = NewTestBox(1, 1);
  box->destroyed = &state.destroyed;
  UI_Connect(box, "pressed", Record, &state.before);
  UI_Connect(box, "pressed", FreeEmitter, &state);
  // A handler after the one that frees the widget must not see the freed widget.
  UI_Connect(box, "pressed", Record, &state.after);
  // The box is gone when this returns. The checks below read only state, and there is no
  // UI_WidgetFree at the end because the handler has already done it.
  UI_Emit(box, "pressed");
  EXPECT_EQ(state.log.calls, (std::vector<std::string>{"before", "free"}));
  EXPECT_EQ(state.destroyed, 1);
}

// The parent links are set by hand, without a container, so each widget is still freed on its own.
// A widget counts as inside itself, and the relation runs only upwards from the leaf.
TEST(WidgetTest, InsideFollowsParents) {
  BareWidget* outer = NewBare();
  BareWidget* middle = NewBare();
  BareWidget* leaf = NewBare();
  BareWidget* stranger = NewBare();
  middle->parent = outer;
  leaf->parent = middle;
  EXPECT_EQ(UI_WidgetInside(outer, leaf), 1);
  EXPECT_EQ(UI_WidgetInside(middle, leaf), 1);
  EXPECT_EQ(UI_WidgetInside(leaf, leaf), 1);
  EXPECT_EQ(UI_WidgetInside(leaf, outer), 0);
  EXPECT_EQ(UI_WidgetInside(outer, stranger), 0);
  for (BareWidget* w : {leaf, middle, outer, stranger}) {
    UI_WidgetFree(w);
  }
}

TEST(WidgetTest, SetAlignStoresTheAlignment) {
  BareWidget* widget = NewBare();
  UI_WidgetSetAlign(widget, UI_ALIGN_END);
  EXPECT_EQ(widget->align, UI_ALIGN_END);
  UI_WidgetFree(widget);
}

// A suite of its own, because googletest does not allow TEST and TEST_F to share a suite name, and
// these tests need the screen that the fixture provides.
class WidgetDrawTest : public DrawingTest {};

// Sets colours of its own while drawing, which the wrapper must undo.
struct PaintWidget : UiWidget {};

void PaintMeasure(PaintWidget* widget) {
  widget->w = 3;
  widget->h = 1;
}

void PaintDraw(PaintWidget*) {
  UI_SetForeground(UI_COLOUR_YELLOW);
  UI_SetBackground(UI_COLOUR_RED);
  UI_WriteText("abc");
}

constexpr UiWidgetClass kPaintClass = UI_WidgetClass({
    .measure = UI_Slot<PaintMeasure>,
    .draw = UI_Slot<PaintDraw>,
});

TEST_F(WidgetDrawTest, DrawStartsAtTheWidgetAndRestoresColours) {
  PaintWidget* widget = UI_AllocWidget<PaintWidget>();
  UI_WidgetInit(widget, &kPaintClass);
  widget->x = 10;
  widget->y = 4;
  // The cursor is parked away from the widget, so the text can appear at (10, 4) only if
  // UI_WidgetDraw moves it there first. The blanks expected at columns 9 and 13 show that nothing
  // was written beside it.
  UI_MoveCursor(0, 0);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_SetBackground(UI_COLOUR_BLUE);
  const uint8_t before = UI_CurrentAttribute();
  UI_WidgetDraw(widget);
  EXPECT_EQ(ScreenText(9, 4, 5), " abc ");
  EXPECT_EQ(AttrAt(10, 4), 0x4e);  // yellow on red while it drew
  EXPECT_EQ(UI_CurrentAttribute(), before);
  UI_WidgetFree(widget);
}

// The background colour is the high four bits of the attribute, hence the shift by 4. Blue is set
// first so that an untouched background can be told from the grey one.
TEST_F(WidgetDrawTest, HighlightIsGreyWhileFocusedAndOtherwiseUnchanged) {
  TestBox* box = NewTestBox(1, 1);
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_WidgetHighlight(box);  // no top window: not hovered, not focused
  EXPECT_EQ(UI_CurrentAttribute() >> 4, UI_COLOUR_BLUE);
  UI_WidgetFocus(box, 1);
  UI_WidgetHighlight(box);
  EXPECT_EQ(UI_CurrentAttribute() >> 4, UI_COLOUR_GREY);
  UI_WidgetFree(box);
}

// Measuring fills in w and h. Without it the box would have no checked size, and the 0 could come
// from an empty rectangle instead of the missing window.
TEST(WidgetTest, HoveredNeedsATopWindow) {
  TestBox* box = NewTestBox(80, 25);  // covers every cell the mouse could be on
  box->x = 0;
  box->y = 0;
  UI_WidgetMeasure(box);
  EXPECT_EQ(UI_WidgetHovered(box), 0);
  UI_WidgetFree(box);
}

// Without an open screen the mouse cell is (0, 0).
TEST_F(WidgetDrawTest, OnlyWidgetsOfTheTopWindowAreHovered) {
  UiWindow* lower = UI_NewWindow("lower");
  TestBox* below = NewTestBox(5, 1);
  UI_TableAdd(lower, below);
  UiWindow* upper = UI_NewWindow("upper");
  TestBox* above = NewTestBox(5, 1);
  UI_TableAdd(upper, above);
  for (TestBox* box : {below, above}) {
    UI_WidgetMeasure(box);
    box->x = 0;
    box->y = 0;
  }
  EXPECT_EQ(UI_WidgetHovered(below), 0);
  EXPECT_EQ(UI_WidgetHovered(above), 1);
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_WidgetHighlight(below);
  EXPECT_EQ(UI_CurrentAttribute() >> 4, UI_COLOUR_BLUE);
  UI_WidgetHighlight(above);
  EXPECT_EQ(UI_CurrentAttribute() >> 4, UI_COLOUR_CYAN);
  above->x = 1;  // the mouse cell is now left of it
  EXPECT_EQ(UI_WidgetHovered(above), 0);
  above->x = 0;
  above->h = 0;
  EXPECT_EQ(UI_WidgetHovered(above), 0);
  STATE_ResetAll();
}

// A false condition frees the widget passed in at once, so dropped dangles after the call and only
// the returned widget may be used. A true condition returns the same pointer, which the caller
// still has to free.
TEST(WidgetTest, IfKeepsTheWidgetOrPutsAnEmptyStrutInItsPlace) {
  int destroyed = 0;
  TestBox* kept = NewTestBox(2, 1);
  EXPECT_EQ(UI_If(1, kept), kept);
  TestBox* dropped = NewTestBox(2, 1);
  dropped->destroyed = &destroyed;
  UiWidget* replacement = UI_If(0, dropped);
  EXPECT_EQ(destroyed, 1);
  ASSERT_NE(replacement, nullptr);
  UI_WidgetMeasure(replacement);
  EXPECT_EQ(replacement->w, 0);
  EXPECT_EQ(replacement->h, 0);
  EXPECT_EQ(UI_WidgetSelectable(replacement), 0);
  UI_WidgetFree(replacement);
  UI_WidgetFree(kept);
}

// EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run. The
// size is only echoed in the message; nothing of 48 bytes is allocated.
TEST(WidgetDeathTest, AllocationFailureEndsThroughTheFatalErrorPath) {
  EXPECT_EXIT(ui_detail::OutOfMemory("UI_AllocWidget", 48), testing::ExitedWithCode(255),
              "UI_AllocWidget: failed on allocation of 48 bytes");
}

}  // namespace
