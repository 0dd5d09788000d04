// Tests of the mouse button input widget: what it shows, unbinding, and the capture prompt with
// every button, the wheel, its own Close action, Shift and Escape.
#include "ui/mouse_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "keycodes.h"
#include "support/screen_text.h"
#include "ui/capture_fixture.h"
#include "ui/desktop.h"
#include "ui/desktop_fixture.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

void PushWheel(int amount) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = amount;
  SDL_PushEvent(&event);
}

class MouseInputTest : public CaptureInputTest<UiMouseButtonInput, 10> {
 protected:
  void OpenInput() { Open("Buttons", UI_NewMouseButtonInput(&button_)); }

  // Opens the prompt with Enter and draws it, so that its actions have their places.
  UiWindow* StartCapture() {
    EXPECT_EQ(UI_WindowKey(window_, KC_ENTER), 1);
    UI_DrawDesktop();
    return UI_TopWindow();
  }

  int32_t button_ = -1;
};

TEST_F(MouseInputTest, ShowsTheButtonNamePaddedToTenColumns) {
  struct Case {
    int32_t button;
    const char* shown;
  };
  const Case cases[] = {
      {-1, "(none)    "}, {-7, "(none)    "}, {0, "LEFT      "}, {1, "RIGHT     "},
      {2, "MID       "},  {3, "BUTTON #4 "},  {4, "BUTTON #5 "}, {15, "BUTTON #16"},
  };
  OpenInput();
  ExpectNaturalSize();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    button_ = c.button;
    ExpectDrawnAs(c.shown);
  }
}

TEST_F(MouseInputTest, EveryPressAndTheWheelAreCapturedAnywhere) {
  struct Case {
    const char* name;
    int sdl_button;  // 0: a wheel turn of `wheel`
    int wheel;
    int32_t stored;
    const char* shown;
  };
  const Case cases[] = {
      {"right", SDL_BUTTON_RIGHT, 0, 1, "RIGHT     "},
      {"middle", SDL_BUTTON_MIDDLE, 0, 2, "MID       "},
      {"wheel up", 0, 1, 3, "BUTTON #4 "},
      {"wheel down", 0, -1, 4, "BUTTON #5 "},
      {"sixth button", 6, 0, 5, "BUTTON #6 "},
      {"left", SDL_BUTTON_LEFT, 0, 0, "LEFT      "},
  };
  OpenInput();
  // Far from the prompt: the press counts wherever it lands.
  MoveMouseTo(0, 24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    button_ = -1;
    StartCapture();
    ASSERT_TRUE(PromptOpen());
    if (c.sdl_button != 0) {
      PushMouseButton(c.sdl_button);
    } else {
      PushWheel(c.wheel);
    }
    UI_RunLoopOnce();
    EXPECT_FALSE(PromptOpen());
    EXPECT_EQ(button_, c.stored);
    EXPECT_EQ(Shown(), c.shown);
  }
  EXPECT_EQ(sets_, 6);
}

TEST_F(MouseInputTest, AClickOnThePromptsOwnCloseBindsTheLeftButton) {
  button_ = 1;
  OpenInput();
  UiWindow* prompt = StartCapture();
  EXPECT_NE(ScreenDump().find("Press the new mouse button..."), std::string::npos);
  EXPECT_FALSE(prompt->title.has_value());
  UiWindowAction* close = prompt->actions[UI_ACTION_CENTRE];
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->label, "Close");
  MoveMouseTo(close->x + 1, close->y);
  PushMouseButton(SDL_BUTTON_LEFT);
  UI_RunLoopOnce();
  EXPECT_FALSE(PromptOpen());
  EXPECT_EQ(button_, 0);
  EXPECT_EQ(sets_, 1);
}

TEST_F(MouseInputTest, EscapeCancels) {
  button_ = 2;
  OpenInput();
  StartCapture();
  PushKey(SDL_SCANCODE_ESCAPE);
  UI_RunLoopOnce();
  EXPECT_FALSE(PromptOpen());
  EXPECT_EQ(button_, 2);
  EXPECT_EQ(sets_, 0);
}

TEST_F(MouseInputTest, KeysOtherThanEscapeDoNotEndTheCapture) {
  button_ = 2;
  OpenInput();
  StartCapture();
  PushKey(SDL_SCANCODE_RETURN);
  PushKey(SDL_SCANCODE_A);
  UI_RunLoopOnce();
  EXPECT_TRUE(PromptOpen());
  EXPECT_EQ(button_, 2);
}

TEST_F(MouseInputTest, ShiftHeldAtTheStartBindsWithoutTheSignal) {
  OpenInput();
  UI_SetModifierSource(ShiftHeld);
  StartCapture();
  UI_SetModifierSource(nullptr);
  PushMouseButton(SDL_BUTTON_RIGHT);
  UI_RunLoopOnce();
  EXPECT_EQ(button_, 1);
  EXPECT_EQ(sets_, 0);
}

TEST_F(MouseInputTest, DeleteAndBackspaceUnbindWithoutBeingUsed) {
  OpenInput();
  for (int key : {KC_DELETE, KC_BACKSPACE}) {
    SCOPED_TRACE(key);
    button_ = 1;
    EXPECT_EQ(UI_WidgetKey(input_, key), 0);
    EXPECT_EQ(button_, -1);
    UI_DrawDesktop();
    EXPECT_EQ(Shown(), "(none)    ");
  }
  EXPECT_EQ(UI_WidgetKey(input_, 'x'), 0);
  EXPECT_FALSE(PromptOpen());
  EXPECT_EQ(sets_, 0);
}

TEST_F(MouseInputTest, LeftClickOnTheWidgetStartsACapture) {
  OpenInput();
  MoveMouseTo(input_->x + 1, input_->y);
  PushMouseButton(SDL_BUTTON_MIDDLE);
  UI_RunLoopOnce();
  EXPECT_FALSE(PromptOpen());
  PushMouseButton(SDL_BUTTON_LEFT);
  UI_RunLoopOnce();
  ASSERT_TRUE(PromptOpen());
  // The click that opened the prompt is not taken as the new button.
  EXPECT_EQ(button_, -1);
  PushMouseButton(SDL_BUTTON_MIDDLE);
  UI_RunLoopOnce();
  EXPECT_EQ(button_, 2);
}

}  // namespace
