// Tests of the key input widget: what it shows, unbinding, and the capture prompt with its raw
// input mode, Shift, Escape and the mouse.
#include "ui/key_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "keycodes.h"
#include "support/screen_text.h"
#include "ui/capture_fixture.h"
#include "ui/desktop.h"
#include "ui/desktop_fixture.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// A key as SDL reports it under a layout that puts `symbol` on the physical key `scancode`.
void PushKeyWithSymbol(SDL_Scancode scancode, SDL_Keycode symbol) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = symbol;
  SDL_PushEvent(&event);
}

class KeyInputTest : public CaptureInputTest<UiKeyInput, 8> {
 protected:
  // A window holding one key input on `key`, selected and drawn, that counts its "set" signals.
  UiKeyInput* OpenInput() {
    Open("Keys", UI_NewKeyInput(&key_));
    return input_;
  }

  // One pass of the main loop over what the test pushed.
  static void RunOnce() { UI_RunLoopOnce(); }

  int32_t key_ = 0;
};

TEST_F(KeyInputTest, ShowsTheKeyNameNoneOrTheNumberPaddedToEightColumns) {
  struct Case {
    int32_t key;
    const char* shown;
  };
  const Case cases[] = {
      {0, "(none)  "},        {'q', "Q       "},           {KC_F1, "F1      "},
      {KC_ENTER, "ENTER   "}, {KC_RIGHTARROW, "RIGHT   "}, {300, "??300   "},
  };
  OpenInput();
  ExpectNaturalSize();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    key_ = c.key;
    ExpectDrawnAs(c.shown);
  }
}

TEST_F(KeyInputTest, CaptureStoresThePhysicalKeyInRawModeAndSignals) {
  key_ = 'w';
  OpenInput();
  EXPECT_EQ(UI_WindowKey(window_, KC_ENTER), 1);
  ASSERT_TRUE(PromptOpen());
  EXPECT_EQ(UI_InputMode(), UI_INPUT_RAW);
  UI_DrawDesktop();
  EXPECT_NE(ScreenDump().find("Press the new key..."), std::string::npos) << ScreenDump();
  EXPECT_FALSE(UI_TopWindow()->title.has_value());

  // A layout that prints "a" on the key where US keyboards have Q: the position is stored.
  PushKeyWithSymbol(SDL_SCANCODE_Q, SDLK_a);
  RunOnce();
  EXPECT_EQ(key_, 'q');
  EXPECT_EQ(sets_, 1);
  EXPECT_FALSE(PromptOpen());
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);
  EXPECT_EQ(Shown(), "Q       ");
}

TEST_F(KeyInputTest, RawModeGivesTheKeypadOperatorsTheirCharacters) {
  OpenInput();
  UI_WindowKey(window_, KC_ENTER);
  PushKey(SDL_SCANCODE_KP_DIVIDE);
  RunOnce();
  EXPECT_EQ(key_, '/');
}

TEST_F(KeyInputTest, EnterAndFunctionKeysAtThePromptAreBound) {
  struct Case {
    SDL_Scancode scancode;
    int32_t stored;
  };
  const Case cases[] = {{SDL_SCANCODE_RETURN, KC_ENTER},
                        {SDL_SCANCODE_F1, KC_F1},
                        {SDL_SCANCODE_TAB, KC_TAB},
                        {SDL_SCANCODE_DELETE, KC_DELETE}};
  OpenInput();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    key_ = 'x';
    UI_WindowKey(window_, KC_ENTER);
    PushKey(c.scancode);
    RunOnce();
    EXPECT_EQ(key_, c.stored);
    EXPECT_FALSE(PromptOpen());
  }
  EXPECT_EQ(sets_, 4);
}

TEST_F(KeyInputTest, ShiftHeldAtTheStartBindsWithoutTheSignal) {
  key_ = 'w';
  OpenInput();
  UI_SetModifierSource(ShiftHeld);
  UI_WindowKey(window_, KC_ENTER);
  // Releasing Shift before the key does not matter: the choice was made at the start.
  UI_SetModifierSource(nullptr);
  PushKey(SDL_SCANCODE_E);
  RunOnce();
  EXPECT_EQ(key_, 'e');
  EXPECT_EQ(sets_, 0);

  // The next capture without Shift signals again.
  UI_WindowKey(window_, KC_ENTER);
  PushKey(SDL_SCANCODE_R);
  RunOnce();
  EXPECT_EQ(key_, 'r');
  EXPECT_EQ(sets_, 1);
}

TEST_F(KeyInputTest, EscapeCancelsAndReturnsToNormalInput) {
  key_ = 'w';
  OpenInput();
  UI_WindowKey(window_, KC_ENTER);
  ASSERT_EQ(UI_InputMode(), UI_INPUT_RAW);
  PushKey(SDL_SCANCODE_ESCAPE);
  RunOnce();
  EXPECT_FALSE(PromptOpen());
  EXPECT_EQ(key_, 'w');
  EXPECT_EQ(sets_, 0);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);

  // The next key is read as the layout names it again, not by its position.
  PushKeyWithSymbol(SDL_SCANCODE_Q, SDLK_a);
  EXPECT_EQ(UI_ReadKey(), 'a');
}

TEST_F(KeyInputTest, ClickOnThePromptsCloseCancelsAndReturnsToNormalInput) {
  key_ = 'w';
  OpenInput();
  UI_WindowKey(window_, KC_ENTER);
  UiWindow* prompt = UI_TopWindow();
  UI_DrawDesktop();
  UiWindowAction* close = prompt->actions[UI_ACTION_CENTRE];
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->label, "Close");
  EXPECT_EQ(prompt->actions[UI_ACTION_LEFT], nullptr);
  EXPECT_EQ(prompt->actions[UI_ACTION_RIGHT], nullptr);
  MoveMouseTo(close->x + 1, close->y);
  PushMouseButton(SDL_BUTTON_LEFT);
  RunOnce();
  EXPECT_FALSE(PromptOpen());
  EXPECT_EQ(key_, 'w');
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);
}

TEST_F(KeyInputTest, DeleteAndBackspaceUnbindWithoutBeingUsed) {
  OpenInput();
  for (int key : {KC_DELETE, KC_BACKSPACE}) {
    SCOPED_TRACE(key);
    key_ = 'w';
    EXPECT_EQ(UI_WidgetKey(input_, key), 0);
    EXPECT_EQ(key_, 0);
    EXPECT_FALSE(PromptOpen());
    UI_DrawDesktop();
    EXPECT_EQ(Shown(), "(none)  ");
  }
  EXPECT_EQ(sets_, 0);
}

TEST_F(KeyInputTest, OtherKeysAreLeftAlone) {
  key_ = 'w';
  OpenInput();
  for (int key : {static_cast<int>('x'), KC_SPACE, KC_F1, KC_ESCAPE}) {
    EXPECT_EQ(UI_WidgetKey(input_, key), 0);
  }
  EXPECT_EQ(key_, 'w');
  EXPECT_FALSE(PromptOpen());
}

TEST_F(KeyInputTest, LeftClickStartsACaptureOtherButtonsDoNot) {
  OpenInput();
  MoveMouseTo(input_->x + 2, input_->y);
  PushMouseButton(SDL_BUTTON_RIGHT);
  RunOnce();
  EXPECT_FALSE(PromptOpen());
  PushMouseButton(SDL_BUTTON_LEFT);
  RunOnce();
  ASSERT_TRUE(PromptOpen());
  EXPECT_EQ(UI_InputMode(), UI_INPUT_RAW);
  PushKey(SDL_SCANCODE_K);
  RunOnce();
  EXPECT_EQ(key_, 'k');
  EXPECT_EQ(sets_, 1);
}

}  // namespace
