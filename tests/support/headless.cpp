// Fixtures that give UI tests a fresh drawing state and, where needed, an offscreen screen.
#include "headless.h"

#include <SDL.h>

#include "state_reset.h"
#include "ui/draw.h"
#include "ui/screen.h"

void UseHeadlessSdl() {
  // overwrite = 0: a developer may deliberately point a run at a real display.
  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_setenv("SDL_RENDER_DRIVER", "software", 0);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// No reset here: the screen opens within a test whose fixture chose the program's state.
ScopedScreen::ScopedScreen() {
  UseHeadlessSdl();
  ok_ = UI_InitScreen() != 0;
}

ScopedScreen::~ScopedScreen() {
  if (ok_) {
    UI_ShutdownScreen();
  }
}

void DrawingTest::SetUp() {
  STATE_ResetAll();
}

void DrawingTest::TearDown() {
  STATE_ResetAll();
}

void HeadlessScreenTest::SetUp() {
  UseHeadlessSdl();
  STATE_ResetAll();
  open_ = UI_InitScreen() != 0;
  ASSERT_TRUE(open_) << "UI_InitScreen failed: " << SDL_GetError();
}

void HeadlessScreenTest::TearDown() {
  if (open_) {
    UI_ShutdownScreen();
    open_ = false;
  }
  STATE_ResetAll();
}
