// Shared by the window and desktop tests: an offscreen screen with an empty desktop, the mouse
// pointer put on a cell, and SDL input events pushed onto the queue.
#pragma once

#include <SDL.h>

#include "state_reset.h"
#include "support/headless.h"
#include "ui/screen.h"
#include "ui/window.h"

class DesktopTest : public HeadlessScreenTest {
 protected:
  void TearDown() override {
    STATE_ResetAll();
    HeadlessScreenTest::TearDown();
  }
};

// Puts the pointer in the middle of the cell at (column, row). Warping queues a motion event;
// it is dropped so that the next pass of the loop starts with what the test pushes.
inline void MoveMouseTo(int column, int row) {
  SDL_Window* window = UI_ScreenWindow();
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const int cell_w = width / UI_SCREEN_W;
  const int cell_h = height / UI_SCREEN_H;
  SDL_WarpMouseInWindow(window, column * cell_w + cell_w / 2, row * cell_h + cell_h / 2);
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
}

// A key press as SDL reports it from the keyboard: the physical key and the US layout's symbol.
inline void PushKey(SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  SDL_PushEvent(&event);
}

// A press of mouse button `button` (1 left, 3 right) wherever the pointer is.
inline void PushMouseButton(int button) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = static_cast<Uint8>(button);
  event.button.state = SDL_PRESSED;
  SDL_PushEvent(&event);
}
