// Shared by the tests that drive virtual pads through the windows: the menu sandbox with a real
// screen and the joystick subsystem held for the whole test.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "menu_fixture.h"
#include "state_reset.h"
#include "support/headless.h"
#include "ui/screen.h"

namespace menu {

class PadScreenSandbox : public MenuSandbox {
 protected:
  void SetUp() override {
    MenuSandbox::SetUp();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    screen_ = std::make_unique<ScopedScreen>();
    ASSERT_TRUE(screen_->ok()) << SDL_GetError();
    // Held so that the windows' own shut-downs do not detach the virtual pads.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }

  void TearDown() override {
    STATE_ResetAll();
    UI_SetEventFilter(nullptr, nullptr);
    DropPads();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    screen_.reset();
    MenuSandbox::TearDown();
  }

  // Detaches the test's virtual pads: once the windows and the event filter are gone, while the
  // subsystem is still held.
  virtual void DropPads() = 0;

 private:
  std::unique_ptr<ScopedScreen> screen_;
};

}  // namespace menu
