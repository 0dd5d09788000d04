// The "Select game" window: one button per game that has data files; the first press decides.
#include "setup/select_game.h"

#include <utility>

#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/window.h"

namespace {

struct GameChoiceWindow {
  std::function<void()> continuation;
  // The continuation binds every variable and opens the main menu; running it twice would
  // bind them twice, so only the first pick counts.
  bool chosen = false;
};

GameChoiceWindow& State() {
  return STATE_Module<GameChoiceWindow, ResetOrder::kSetup>();
}

void GamePicked(UiWidget*, void* user_data) {
  GameChoiceWindow& state = State();
  if (state.chosen) {
    return;
  }
  state.chosen = true;
  SETUP_SetGame(*static_cast<const GameEntry*>(user_data));
  if (state.continuation) {
    state.continuation();
  }
}

}  // namespace

UiWindow* SETUP_SelectGameWindow(const std::vector<const GameEntry*>& offered,
                                 std::function<void()> continuation) {
  GameChoiceWindow& state = State();
  state.continuation = std::move(continuation);
  state.chosen = false;

  UiWindow* window = UI_NewWindow("Select game");
  UI_TableAdd(window, UI_NewLabel("Select a game to configure:\n"));
  for (const GameEntry* entry : offered) {
    // The entries belong to the game table, which lives for the whole run.
    UI_TableAdd(window,
                UI_NewButtonWithCallback(entry->name, GamePicked, const_cast<GameEntry*>(entry)));
  }
  UI_TableAdd(window, UI_NewStrut(0, 1));
  return window;
}

void SETUP_InstallGameChooser() {
  SETUP_SetGameChooser(
      [](const std::vector<const GameEntry*>& offered, std::function<void()> continuation) {
        SETUP_SelectGameWindow(offered, std::move(continuation));
      });
}
