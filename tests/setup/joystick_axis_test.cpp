// Tests of the gamepad axis widget: its texts, unbinding, and the calibration on real (virtual)
// SDL controllers: axes with sign and invert, uncentred axes, the 8192 limit, button pairs,
// hats, aborting and the release of the controller.
#include "setup/joystick_axis.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "keycodes.h"
#include "setup/joystick.h"
#include "support/captured_output.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/table.h"
#include "ui/window.h"
#include "virtual_joystick.h"

namespace {

// No expected binding has this value, and it differs from the unbound -1, so a test can tell "not
// written" from "unbound".
constexpr int32_t kUnset = -99;

// The completion callback is a plain function that cannot carry state, so it counts in a global,
// which the fixture zeroes before each test.
int completions = 0;
void CountCompletion() {
  ++completions;
}

// Holds the two variables that the widget edits through pointers. Tests drive the widget with keys
// and a virtual controller, then compare the variables.
class JoystickAxisTest : public pad::PadTest {
 protected:
  void SetUp() override {
    pad::PadTest::SetUp();
    completions = 0;
  }

  // The window is drawn at the end because tests go on to use the widget's screen position and
  // width.
  void OpenWidget(JoystickAxisDirection direction) {
    window_ = UI_NewWindow("Axes");
    widget_ = UI_NewJoystickAxis(&axis_, &invert_, direction);
    UI_TableAdd(window_, widget_);
    UI_TableSelect(window_, widget_);
    UI_DrawDesktop();
  }

  // True whenever another window is on top, so the request to configure a controller counts too.
  bool Calibrating() const { return UI_TopWindow() != window_; }

  // The label keeps its lines apart; joined again they give the prompt as it was set.
  std::string Prompt() const {
    std::string text;
    if (widget_->config_label != nullptr) {
      for (const char* line : widget_->config_label->lines) {
        text += (text.empty() ? "" : "\n") + std::string(line);
      }
    }
    return text;
  }

  int32_t axis_ = kUnset;
  int32_t invert_ = kUnset;
  UiWindow* window_ = nullptr;
  UiJoystickAxis* widget_ = nullptr;
};

TEST_F(JoystickAxisTest, ShowsEachKindOfBinding) {
  struct Case {
    int32_t value;
    const char* text;
  };
  // The value packs a kind and numbers. 65536 marks buttons, the first in the low byte and the
  // second in the next, so 65537 is #1 with second button 0. 131072 marks a hat: the low byte is
  // its number, 256 means horizontal and 512 vertical, so 131328 is hat 0, horizontal. Negative
  // values must be caught first, as -65536 in two's complement also has the button bit set.
  const Case cases[] = {
      {-1, "(none)"},
      {-65536, "(none)"},
      {0, "AXIS #0"},
      {5, "AXIS #5"},
      {65536 + 5 + 7 * 256, "BUTTONS #5+#7"},
      {65537, "BUTTONS #1+#0"},
      {131328, "HAT #0 (horizontal)"},
      {131584, "HAT #0 (vertical)"},
      {131072 + 512 + 3, "HAT #3 (vertical)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UI_JoystickAxisText(c.value), c.text) << c.value;
  }
}

TEST_F(JoystickAxisTest, DrawsTheTextInBrightWhitePaddedToItsWidth) {
  axis_ = 131584;
  OpenWidget(JOYSTICK_AXIS_VERTICAL);
  // The window's single column is wider than the widget asks for; the widget fills it.
  ASSERT_GT(widget_->w, 20);
  EXPECT_EQ(ScreenText(widget_->x, widget_->y, widget_->w),
            "HAT #0 (vertical)" + std::string(widget_->w - 17, ' '));
  EXPECT_EQ(AttrAt(widget_->x, widget_->y) & 0x0f, 15);
  EXPECT_EQ(AttrAt(widget_->x + widget_->w - 1, widget_->y) & 0x0f, 15);
  // Measuring resets the width to the widget's own 20 cells, so it has to follow the checks that
  // use the drawn width.
  UI_WidgetMeasure(widget_);
  EXPECT_EQ(widget_->w, 20);
  EXPECT_EQ(widget_->h, 1);
}

TEST_F(JoystickAxisTest, BackspaceAndDeleteUnbindButLeaveTheInversion) {
  OpenWidget(JOYSTICK_AXIS_HORIZONTAL);
  for (int key : {KC_BACKSPACE, KC_DELETE}) {
    axis_ = 3;
    invert_ = 1;
    // The result is 0 although the key acts, the same as for 'x' below; the effect shows in axis_,
    // which goes from 3 to -1.
    EXPECT_EQ(UI_WidgetKey(widget_, key), 0);
    EXPECT_EQ(axis_, -1);
    EXPECT_EQ(invert_, 1);
  }
  EXPECT_EQ(UI_WidgetKey(widget_, 'x'), 0);
}

TEST_F(JoystickAxisTest, WithoutAControllerAsksForOneFirst) {
  OpenWidget(JOYSTICK_AXIS_HORIZONTAL);
  SETUP_JoystickVariables().joystick_index = -1;
  EXPECT_EQ(UI_WidgetKey(widget_, KC_ENTER), 1);
  ASSERT_TRUE(Calibrating());
  EXPECT_TRUE(pad::ScreenShows("Please configure a controller first!"));
  // A null config_window tells this message window from the calibration window.
  EXPECT_EQ(widget_->config_window, nullptr);
}

TEST_F(JoystickAxisTest, EnterStartsAtTheCentreAndAnyButtonBecomesTheConfirmingOne) {
  pad::VirtualPad& pad = Attach("Stick", 2, 4, 0);
  Configure(pad);
  OpenWidget(JOYSTICK_AXIS_VERTICAL);
  EXPECT_EQ(UI_WidgetKey(widget_, KC_ENTER), 1);
  ASSERT_TRUE(Calibrating());
  EXPECT_TRUE(pad::ScreenShows("Gamepad/Joystick calibration"));
  EXPECT_EQ(Prompt(), "Center the D-pad or joystick,\nand press a button.");
  EXPECT_TRUE(pad::ScreenShows("Abort"));
  EXPECT_FALSE(pad::ScreenShows("Close"));

  // The press at the centre stage picks the confirming button. Button 3 is then ignored even with
  // axis 1 fully pushed, while button 2 binds it; up reads negative, hence no inversion.
  pad::Click(pad, 2);
  EXPECT_EQ(widget_->config_button, 2);
  EXPECT_EQ(Prompt(), "Push the D-pad or joystick up,\nand press the button.");

  pad.SetAxis(1, -32768);
  pad::Click(pad, 3);  // not the confirming button
  EXPECT_EQ(axis_, kUnset);
  pad::Click(pad, 2);
  EXPECT_EQ(axis_, 1);
  EXPECT_EQ(invert_, 0);
  EXPECT_FALSE(Calibrating());
}

TEST_F(JoystickAxisTest, ALeftClickStartsTheCalibrationToo) {
  pad::VirtualPad& pad = Attach("Stick", 2, 4, 0);
  Configure(pad);
  OpenWidget(JOYSTICK_AXIS_HORIZONTAL);
  UI_WidgetClick(widget_, widget_->x, widget_->y, KC_MOUSE_LEFT);
  ASSERT_TRUE(Calibrating());
  EXPECT_EQ(Prompt(), "Center the D-pad or joystick,\nand press a button.");
}

// One held state of the controller when the confirming button 0 is pressed at the first
// direction, and what the detection makes of it.
struct Held {
  const char* what;
  int axis_values[3];
  int other_button;  // -1: none
  Uint8 hats[2];
  int32_t axis;  // kUnset: nothing found, the calibration waits
  int32_t invert;
};

TEST_F(JoystickAxisTest, DetectsTheHeldAxisButtonOrHat) {
  // Axes are tried first, then buttons, then hats. An axis needs a magnitude above 8192, a quarter
  // of 32768, so 8193 counts and -8192 does not; the largest magnitude wins, and on a tie the
  // lower axis. Negative, up and left give invert 0, their opposites 1. A hat held diagonally is
  // passed over for the next one: 131072 + 513 is vertical (512) on hat 1.
  const Held cases[] = {
      {"axis at its negative end", {0, -32768, 0}, -1, {0, 0}, 1, 0},
      {"axis at its positive end", {0, 32767, 0}, -1, {0, 0}, 1, 1},
      {"just past a quarter", {8193, 0, 0}, -1, {0, 0}, 0, 1},
      {"exactly a quarter is not enough", {0, 0, -8192}, -1, {0, 0}, kUnset, kUnset},
      {"a quarter, then a button", {0, 8192, 0}, 3, {0, 0}, 65536 + 3, 0},
      {"a quarter, then a hat", {0, 0, -8192}, -1, {SDL_HAT_LEFT, 0}, 131072 + 256, 0},
      {"equal magnitudes: the lower axis", {0, -20000, 20000}, -1, {0, 0}, 1, 0},
      {"the larger magnitude wins", {-9000, 12000, -30000}, -1, {0, 0}, 2, 0},
      {"the lowest other button", {0, 0, 0}, 2, {0, 0}, 65536 + 2, 0},
      {"buttons before hats", {0, 0, 0}, 4, {SDL_HAT_UP, 0}, 65536 + 4, 0},
      {"hat up", {0, 0, 0}, -1, {SDL_HAT_UP, 0}, 131072 + 512, 0},
      {"hat down", {0, 0, 0}, -1, {SDL_HAT_DOWN, 0}, 131072 + 512, 1},
      {"hat left", {0, 0, 0}, -1, {SDL_HAT_LEFT, 0}, 131072 + 256, 0},
      {"hat right", {0, 0, 0}, -1, {SDL_HAT_RIGHT, 0}, 131072 + 256, 1},
      {"a diagonal is ignored", {0, 0, 0}, -1, {SDL_HAT_RIGHTUP, 0}, kUnset, kUnset},
      {"past a diagonal to hat 1",
       {0, 0, 0},
       -1,
       {SDL_HAT_LEFTDOWN, SDL_HAT_DOWN},
       131072 + 513,
       1},
  };
  pad::VirtualPad& pad = Attach("Stick", 3, 6, 2);
  Configure(pad);
  OpenWidget(JOYSTICK_AXIS_VERTICAL);
  for (const Held& c : cases) {
    SCOPED_TRACE(c.what);
    axis_ = kUnset;
    invert_ = kUnset;
    // Passing button 0 skips the centre stage. This call also records the resting axes, so the
    // held state is set after it; an axis pushed earlier would be ignored as uncentred.
    UI_CalibrateJoystickAxis(widget_, 0, CountCompletion);
    ASSERT_TRUE(Calibrating());
    EXPECT_EQ(Prompt(), "Push the D-pad or joystick up,\nand press the button.");
    for (int i = 0; i < 3; ++i) {
      pad.SetAxis(i, c.axis_values[i]);
    }
    pad.SetHat(0, c.hats[0]);
    pad.SetHat(1, c.hats[1]);
    if (c.other_button >= 0) {
      pad.SetButton(c.other_button, true);
    }
    pad::Click(pad, 0);
    EXPECT_EQ(axis_, c.axis);
    EXPECT_EQ(invert_, c.invert);
    // A found button is just the first half of a pair, so the calibration goes on to the second
    // direction without completing. kUnset is ruled out first because -99 also has the 65536 bit
    // set.
    const bool pair = c.axis != kUnset && (c.axis & 65536) != 0;
    EXPECT_EQ(Calibrating(), c.axis == kUnset || pair);
    EXPECT_EQ(completions, c.axis == kUnset || pair ? 0 : 1);
    completions = 0;

    // The controller returns to rest and a pass runs before the next case, whose calibration would
    // otherwise begin with pushed axes. Cases that found nothing or half a pair also have their
    // window closed below.
    if (c.other_button >= 0) {
      pad.SetButton(c.other_button, false);
    }
    for (int i = 0; i < 3; ++i) {
      pad.SetAxis(i, 0);
    }
    pad.SetHat(0, 0);
    pad.SetHat(1, 0);
    pad::RunPass();
    if (Calibrating()) {
      UI_WindowClose(UI_TopWindow());
    }
  }
}

TEST_F(JoystickAxisTest, AButtonPairTakesBothDirections) {
  pad::VirtualPad& pad = Attach("Pad", 2, 10, 0);
  Configure(pad);
  OpenWidget(JOYSTICK_AXIS_HORIZONTAL);
  UI_CalibrateJoystickAxis(widget_, 0, CountCompletion);
  EXPECT_EQ(Prompt(), "Push the D-pad or joystick to the\nleft, and press the button.");

  pad.SetButton(5, true);
  pad::Click(pad, 0);
  pad.SetButton(5, false);
  EXPECT_EQ(axis_, 65536 + 5);
  EXPECT_EQ(Prompt(), "Push the D-pad or joystick to the\nright, and press the button.");

  pad::Click(pad, 0);  // nothing else held: the calibration waits
  EXPECT_TRUE(Calibrating());
  pad.SetButton(7, true);
  pad::Click(pad, 0);
  // The second button is added to the stored first half, giving 65536 + 5 + 1792 = 67333, and
  // completion is reported once, after both directions.
  EXPECT_EQ(axis_, 65536 + 5 + 7 * 256);
  EXPECT_EQ(invert_, 0);
  EXPECT_FALSE(Calibrating());
  EXPECT_EQ(completions, 1);
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(widget_->x, widget_->y, 14), "BUTTONS #5+#7 ");
}

TEST_F(JoystickAxisTest, TheVerticalPromptsAskForUpThenDown) {
  pad::VirtualPad& pad = Attach("Pad", 2, 10, 0);
  Configure(pad);
  OpenWidget(JOYSTICK_AXIS_VERTICAL);
  UI_CalibrateJoystickAxis(widget_, 1, nullptr);
  pad.SetButton(4, true);
  pad::Click(pad, 1);
  EXPECT_EQ(Prompt(), "Push the D-pad or joystick down,\nand press the button.");
}

TEST_F(JoystickAxisTest, AnUncentredAxisIsReportedAndNeverChosen) {
  pad::VirtualPad& pad = Attach("Worn stick", 3, 4, 0);
  Configure(pad);
  pad.SetAxis(0, 7000);
  pad.SetAxis(1, -6553);  // just within the limit
  pad.SetAxis(2, -6554);
  // The update makes SDL take over the virtual values before the calibration reads them. The limit
  // falls between 6553 and 6554, about a fifth of 32768.
  SDL_JoystickUpdate();
  OpenWidget(JOYSTICK_AXIS_HORIZONTAL);

  const std::string printed = PrintedBy([&] { UI_CalibrateJoystickAxis(widget_, 0, nullptr); });
  EXPECT_EQ(printed,
            "Ignoring uncentered joystick axis #0: 7000\n"
            "Ignoring uncentered joystick axis #2: -6554\n");

  pad.SetAxis(0, 32767);
  pad.SetAxis(2, -32768);
  pad.SetAxis(1, 9000);
  // Axes 0 and 2 are at their ends but were set aside, so axis 1 wins with 9000; positive at the
  // left prompt means inverted.
  pad::Click(pad, 0);
  EXPECT_EQ(axis_, 1);
  EXPECT_EQ(invert_, 1);
}

TEST_F(JoystickAxisTest, TheCentreStageRecordsTheRestingAxes) {
  pad::VirtualPad& pad = Attach("Worn stick", 2, 4, 0);
  Configure(pad);
  OpenWidget(JOYSTICK_AXIS_VERTICAL);
  UI_WidgetKey(widget_, KC_ENTER);
  // The axis is pushed after the window opened, so the report shows that resting values are taken
  // at the button press. Afterwards axis 1 at its end loses to axis 0 at 10000.
  pad.SetAxis(1, -20000);
  EXPECT_EQ(PrintedBy([&] { pad::Click(pad, 3); }),
            "Ignoring uncentered joystick axis #1: -20000\n");
  pad.SetAxis(1, -32768);
  pad.SetAxis(0, 10000);
  pad::Click(pad, 3);
  EXPECT_EQ(axis_, 0);
  EXPECT_EQ(invert_, 1);
}

TEST_F(JoystickAxisTest, PressesOfAnotherControllerAreLeftAlone) {
  pad::VirtualPad& other = Attach("Other", 2, 4, 0);
  pad::VirtualPad& pad = Attach("Stick", 2, 4, 0);
  Configure(pad);
  OpenWidget(JOYSTICK_AXIS_VERTICAL);
  UI_CalibrateJoystickAxis(widget_, 0, nullptr);
  // Axis 1 of the configured controller is already held, so the press coming from the wrong device
  // is what keeps the binding from being made.
  pad.SetAxis(1, -32768);
  other.SetAxis(1, -32768);
  pad::Click(other, 0);
  EXPECT_EQ(axis_, kUnset);
  EXPECT_TRUE(Calibrating());
  pad::Click(pad, 0);
  EXPECT_EQ(axis_, 1);
}

TEST_F(JoystickAxisTest, EscapeKeepsTheLastCompletedStepAndReleasesTheController) {
  pad::VirtualPad& pad = Attach("Pad", 2, 10, 0);
  Configure(pad);
  OpenWidget(JOYSTICK_AXIS_HORIZONTAL);
  axis_ = 0;
  invert_ = 1;
  UI_CalibrateJoystickAxis(widget_, 0, CountCompletion);
  ASSERT_NE(widget_->joystick, nullptr);
  EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_ENABLE);
  pad.SetButton(6, true);
  pad::Click(pad, 0);
  pad.SetButton(6, false);
  // The first half is written at once over the old axis 0 with invert 1. Escape does not roll it
  // back, and the completion callback is not run.
  EXPECT_EQ(axis_, 65536 + 6);

  UI_DrawDesktop();
  UI_WindowKey(UI_TopWindow(), KC_ESCAPE);
  EXPECT_FALSE(Calibrating());
  EXPECT_EQ(axis_, 65536 + 6);
  EXPECT_EQ(invert_, 0);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(widget_->joystick, nullptr);
  EXPECT_TRUE(widget_->bad_axis.empty());
  EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_DISABLE);

  // With the filter gone, a further press changes nothing.
  pad.SetButton(7, true);
  pad::Click(pad, 0);
  EXPECT_EQ(axis_, 65536 + 6);
}

TEST_F(JoystickAxisTest, TheSubsystemIsShutDownAgainAfterACalibration) {
  pad::VirtualPad& pad = Attach("Stick", 2, 4, 0);
  Configure(pad);
  OpenWidget(JOYSTICK_AXIS_VERTICAL);
  UI_CalibrateJoystickAxis(widget_, 0, nullptr);
  pad.SetAxis(1, 32767);
  pad::Click(pad, 0);
  ASSERT_FALSE(Calibrating());
  Detach(pad);
  // Only the fixture's own reference is left: dropping it ends the subsystem.
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
  // Takes the fixture's reference again, so that its teardown has one to drop.
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
