// The "Select game" window, offered when several games have data files and nothing else decides.
#pragma once

#include <functional>
#include <vector>

#include "game/games.h"

struct UiWindow;

// Opens the "Select game" window with one button per offered game, in the order given. The
// first press makes that game the chosen one and runs the continuation; the window stays open.
UiWindow* SETUP_SelectGameWindow(const std::vector<const GameEntry*>& offered,
                                 std::function<void()> continuation);

// Registers the window as the game module's chooser.
void SETUP_InstallGameChooser();
