// Tests of the spin controls: widths and formats, stepping and clamping, typed values, focus
// commits and the mouse on the arrows.
#include "ui/spin_control.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "desktop_fixture.h"
#include "keycodes.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// The bound variables outlive the windows, which the fixture closes first.
class SpinControlTest : public DesktopTest {
 protected:
  // A window holding the controls, the first selected; centred so that each keeps its width.
  UiWindow* WindowWith(std::initializer_list<UiWidget*> widgets) {
    UiWindow* window = UI_NewWindow("Spin");
    for (UiWidget* widget : widgets) {
      UI_WidgetSetAlign(widget, UI_ALIGN_CENTRE);
      UI_TableAdd(window, widget);
    }
    UI_TableSelect(window, *widgets.begin());
    UI_DrawDesktop();
    return window;
  }

  int32_t number = 0;
  int32_t other = 0;
  float real = 0.0f;
};

std::string Shown(const UiWidget* spin) {
  return ScreenText(spin->x, spin->y, spin->w);
}

void Type(UiWindow* window, const char* keys) {
  for (const char* c = keys; *c != '\0'; ++c) {
    UI_WindowKey(window, *c);
  }
}

TEST_F(SpinControlTest, WidthIsTheWiderBoundPlusFive) {
  struct Case {
    int min;
    int max;
    int width;
  };
  const Case cases[] = {
      {0, 32, 7}, {0, 255, 8}, {-10, 5, 8}, {1, 9, 6}, {INT_MIN, INT_MAX, 16},
  };
  for (const Case& c : cases) {
    UiSpinControl* spin = UI_NewSpinControl(&number, c.min, c.max);
    UI_WidgetMeasure(spin);
    EXPECT_EQ(spin->w, c.width) << c.min << ".." << c.max;
    EXPECT_EQ(spin->h, 1);
    UI_WidgetFree(spin);
  }

  struct FloatCase {
    float min;
    float max;
    int width;
  };
  // Integer part's digits, then a point and one decimal for the step 0.1.
  const FloatCase float_cases[] = {{1.0f, 5.0f, 8}, {0.0f, 10.0f, 9}, {-5.0f, 5.0f, 9}};
  for (const FloatCase& c : float_cases) {
    UiSpinControl* spin = UI_NewFloatSpinControl(&real, c.min, c.max);
    UI_WidgetMeasure(spin);
    EXPECT_EQ(spin->w, c.width) << c.min << ".." << c.max;
    UI_WidgetFree(spin);
  }
}

TEST_F(SpinControlTest, DrawsArrowsAroundARightAlignedNumber) {
  number = 7;
  UiSpinControl* spin = UI_NewSpinControl(&number, 0, 255);
  WindowWith({spin});
  EXPECT_EQ(Shown(spin), "\u2190    7 \u2192");
  EXPECT_EQ(CharAt(spin->x, spin->y), 27);
  EXPECT_EQ(CharAt(spin->x + 7, spin->y), 26);
  EXPECT_EQ(AttrAt(spin->x, spin->y) & 0x0f, UI_COLOUR_BRIGHT_CYAN);
  EXPECT_EQ(AttrAt(spin->x + 7, spin->y) & 0x0f, UI_COLOUR_BRIGHT_CYAN);
  // Only the number field takes the focus highlight; the arrows keep the window's blue.
  EXPECT_EQ(AttrAt(spin->x + 5, spin->y) >> 4, UI_COLOUR_GREY);
  EXPECT_EQ(AttrAt(spin->x, spin->y) >> 4, UI_COLOUR_BLUE);
  EXPECT_EQ(AttrAt(spin->x + 7, spin->y) >> 4, UI_COLOUR_BLUE);
}

TEST_F(SpinControlTest, ArrowKeysStepAndClamp) {
  number = 255;
  UiSpinControl* spin = UI_NewSpinControl(&number, 0, 255);
  UiWindow* window = WindowWith({spin});
  EXPECT_EQ(UI_WindowKey(window, KC_RIGHTARROW), 1);
  EXPECT_EQ(number, 255);
  EXPECT_EQ(UI_WindowKey(window, KC_LEFTARROW), 1);
  EXPECT_EQ(number, 254);
  number = 0;
  UI_WindowKey(window, KC_LEFTARROW);
  EXPECT_EQ(number, 0);
  // Other keys are left to the window.
  EXPECT_EQ(UI_WidgetKey(spin, 'x'), 0);
  EXPECT_EQ(UI_WidgetKey(spin, KC_UPARROW), 0);
}

TEST_F(SpinControlTest, SteppingAtTheEdgeOfTheIntegerRangeSaturates) {
  number = INT_MAX;
  UiSpinControl* spin = UI_NewSpinControl(&number, INT_MIN, INT_MAX);
  WindowWith({spin});
  UI_WidgetKey(spin, KC_RIGHTARROW);
  EXPECT_EQ(number, INT_MAX);
  number = INT_MIN;
  UI_WidgetKey(spin, KC_LEFTARROW);
  EXPECT_EQ(number, INT_MIN);
}

TEST_F(SpinControlTest, TypedValueIsClampedOnCommit) {
  number = 255;
  UiSpinControl* spin = UI_NewSpinControl(&number, 0, 255);
  UiWindow* window = WindowWith({spin});
  EXPECT_EQ(UI_WindowKey(window, KC_ENTER), 1);
  UI_DrawDesktop();
  EXPECT_EQ(Shown(spin), "\u2190      \u2192");  // the field starts empty
  Type(window, "300");
  UI_DrawDesktop();
  EXPECT_EQ(Shown(spin), "\u2190  300 \u2192");
  EXPECT_EQ(AttrAt(spin->x + 3, spin->y) >> 4, UI_COLOUR_BLACK);  // editing: black field
  EXPECT_EQ(number, 255);  // nothing stored before the commit
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(number, 255);
  EXPECT_EQ(spin->editing, 0);

  UI_WindowKey(window, KC_ENTER);
  Type(window, "-4");
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(number, 0);

  UI_WindowKey(window, KC_ENTER);
  Type(window, "42");
  UI_WindowKey(window, KC_BACKSPACE);
  Type(window, "7");
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(number, 47);
}

TEST_F(SpinControlTest, TypingStopsAtTheNumberWidth) {
  number = 5;
  UiSpinControl* spin = UI_NewSpinControl(&number, 0, 32);
  UiWindow* window = WindowWith({spin});
  EXPECT_EQ(spin->w, 7);
  UI_WindowKey(window, KC_ENTER);
  Type(window, "12");
  EXPECT_EQ(UI_WindowKey(window, '9'), 1);  // refused, but used
  EXPECT_EQ(spin->buffer, "12");
  // Letters are not typeable and go back to the window.
  EXPECT_EQ(UI_WidgetKey(spin, 'a'), 0);
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(number, 12);
}

TEST_F(SpinControlTest, EscapeLeavesTheValueEvenWhenTheFocusMovesAtOnce) {
  number = 9;
  other = 1;
  UiSpinControl* spin = UI_NewSpinControl(&number, 0, 99);
  UiSpinControl* below = UI_NewSpinControl(&other, 0, 99);
  UiWindow* window = WindowWith({spin, below});
  UI_WindowKey(window, KC_ENTER);
  Type(window, "5");
  EXPECT_EQ(UI_WindowKey(window, KC_ESCAPE), 1);
  EXPECT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(number, 9);
  // Down before any redraw: the commit on focus loss stores the value as it was shown.
  UI_WindowKey(window, KC_DOWNARROW);
  EXPECT_EQ(UI_TableSelected(window), below);
  EXPECT_EQ(number, 9);
}

TEST_F(SpinControlTest, MovingTheFocusAwayCommitsTheTypedText) {
  number = 3;
  other = 4;
  UiSpinControl* spin = UI_NewSpinControl(&number, 0, 99);
  UiSpinControl* below = UI_NewSpinControl(&other, 0, 99);
  UiWindow* window = WindowWith({spin, below});
  UI_WindowKey(window, KC_ENTER);
  Type(window, "12");
  // Arrows are not used while editing, so the table moves on and the focus loss commits.
  EXPECT_EQ(UI_WidgetKey(spin, KC_DOWNARROW), 0);
  EXPECT_EQ(UI_WindowKey(window, KC_DOWNARROW), 1);
  EXPECT_EQ(UI_TableSelected(window), below);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(spin->editing, 0);
  EXPECT_EQ(other, 4);
}

TEST_F(SpinControlTest, FloatStepsByATenthShownWithOneDecimal) {
  real = 2.0f;
  UiSpinControl* spin = UI_NewFloatSpinControl(&real, 1.0f, 5.0f);
  UiWindow* window = WindowWith({spin});
  EXPECT_EQ(Shown(spin), "\u2190  2.0 \u2192");
  UI_WindowKey(window, KC_LEFTARROW);
  EXPECT_NEAR(real, 1.9f, 1e-6);
  UI_DrawDesktop();
  EXPECT_EQ(Shown(spin), "\u2190  1.9 \u2192");

  real = 1.0f;
  UI_WindowKey(window, KC_LEFTARROW);
  EXPECT_EQ(real, 1.0f);
  real = 5.0f;
  UI_WindowKey(window, KC_RIGHTARROW);
  EXPECT_EQ(real, 5.0f);

  UI_WindowKey(window, KC_ENTER);
  Type(window, "3.25");  // four characters: the width of "5.0" is three
  EXPECT_EQ(spin->buffer, "3.2");
  UI_WindowKey(window, KC_ENTER);
  EXPECT_FLOAT_EQ(real, 3.2f);
}

TEST_F(SpinControlTest, AFocusChangeStoresTheValueAsShown) {
  real = 2.04f;
  other = 0;
  UiSpinControl* spin = UI_NewFloatSpinControl(&real, 1.0f, 5.0f);
  UiSpinControl* below = UI_NewSpinControl(&other, 0, 9);
  UiWindow* window = WindowWith({spin, below});
  EXPECT_EQ(Shown(spin), "\u2190  2.0 \u2192");
  UI_WindowKey(window, KC_DOWNARROW);
  EXPECT_FLOAT_EQ(real, 2.0f);

  // Gaining the focus commits as well; the shown value was clamped into range.
  real = 9.0f;
  UI_DrawDesktop();
  UI_WindowKey(window, KC_UPARROW);
  EXPECT_FLOAT_EQ(real, 5.0f);
}

TEST_F(SpinControlTest, AControlNeverDrawnLeavesItsVariableOnAFocusChange) {
  number = 50;
  UiSpinControl* spin = UI_NewSpinControl(&number, 10, 99);
  UI_WidgetFocus(spin, 1);
  UI_WidgetFocus(spin, 0);
  EXPECT_EQ(number, 50);
  UI_WidgetFree(spin);
}

TEST_F(SpinControlTest, AnyButtonOnTheArrowsSteps) {
  number = 5;
  UiSpinControl* spin = UI_NewSpinControl(&number, 0, 99);  // 7 wide
  UiWindow* window = WindowWith({spin});
  struct Case {
    int dx;
    int button;
    int expected;
  };
  const Case cases[] = {
      {0, KC_MOUSE_LEFT, 4}, {1, KC_MOUSE_RIGHT, 3}, {2, KC_MOUSE_LEFT, 3},
      {4, KC_MOUSE_LEFT, 3}, {5, KC_MOUSE_LEFT, 4},  {6, KC_MOUSE_MIDDLE, 5},
  };
  for (const Case& c : cases) {
    MoveMouseTo(spin->x + c.dx, spin->y);
    UI_WindowKey(window, c.button);
    EXPECT_EQ(number, c.expected) << "column " << c.dx;
  }
}

}  // namespace
