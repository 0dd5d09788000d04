// Shared by the main-menu, game-selection and start-up tests: the configuration sandbox with an
// empty desktop, keys routed as the main loop routes them, and the chosen game set up.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "config_sandbox.h"
#include "game/datafiles.h"
#include "game/games.h"
#include "keycodes.h"
#include "setup/display.h"
#include "setup/main_menu.h"
#include "setup/startup.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace menu {

// Every window is closed and the menu's own state forgotten before and after each test.
class MenuSandbox : public sandbox::ConfigSandbox {
 protected:
  void SetUp() override {
    sandbox::ConfigSandbox::SetUp();
    UseHeadlessSdl();
    ResetUi();
  }

  void TearDown() override {
    ResetUi();
    sandbox::ConfigSandbox::TearDown();
  }

  // The start-up's choice of game without the GUI: the continuation opens the main menu.
  void ChooseGame(const std::string& pattern) {
    SetArgs({"quince-setup", "-game", pattern});
    Quietly([&] { SETUP_SelectGame(SETUP_GameChosen); });
  }

 private:
  static void ResetUi() { STATE_ResetAll(); }
};

// A key as the main loop hands it on: to the top window, then to the desktop.
inline void Press(int key) {
  UiWindow* top = UI_TopWindow();
  if (top == nullptr || !UI_WindowKey(top, key)) {
    UI_DesktopKey(key);
  }
}

// The rows of the top window's frame, from its top border to its bottom border, as text.
inline std::string WindowRow(const UiWindow* window, int row) {
  return ScreenText(window->window_x, window->window_y + row, window->window_w);
}

}  // namespace menu
