// Shared by the tests of the inputs that capture a binding (a key, a mouse button): one such
// input selected in a window, its "set" signals counted, and the modifier source and input mode
// as they were once the test is over.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/desktop_fixture.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/table.h"
#include "ui/widget.h"
#include "ui/window.h"

// `kWidth` is the columns the input pads its text to.
template <typename Input, int kWidth>
class CaptureInputTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void TearDown() override {
    UI_SetModifierSource(nullptr);
    UI_SetInputMode(UI_INPUT_NORMAL);
    DesktopTest::TearDown();
  }

  static int ShiftHeld() { return KMOD_LSHIFT; }

  // A window titled `title` holding `input` alone, selected and drawn.
  void Open(const char* title, Input* input) {
    window_ = UI_NewWindow(title);
    input_ = input;
    UI_Connect(input_, "set", CountSet, &sets_);
    UI_TableAdd(window_, input_);
    UI_TableSelect(window_, input_);
    UI_DrawDesktop();
  }

  bool PromptOpen() const { return UI_TopWindow() != window_; }

  std::string Shown() const { return ScreenText(input_->x, input_->y, kWidth); }

  // Its natural size is its padded text; the window's one column stretches the cell beyond it.
  void ExpectNaturalSize() {
    UI_WidgetMeasure(input_);
    EXPECT_EQ(input_->w, kWidth);
    EXPECT_EQ(input_->h, 1);
  }

  // Drawn selected, it shows `shown` in bright white with the highlight across the padded
  // width and no more.
  void ExpectDrawnAs(const char* shown) {
    UI_DrawDesktop();
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(AttrAt(input_->x, input_->y) & 0x0f, 15);
    EXPECT_EQ((AttrAt(input_->x + kWidth - 1, input_->y) >> 4) & 0x07, 7);
    EXPECT_EQ((AttrAt(input_->x + kWidth, input_->y) >> 4) & 0x07, 1);
  }

  int sets_ = 0;
  UiWindow* window_ = nullptr;
  Input* input_ = nullptr;

 private:
  static void CountSet(UiWidget*, void* count) { ++*static_cast<int*>(count); }
};
