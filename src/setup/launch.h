// The controls test: the game started with the unsaved settings, and the window action for it.
#pragma once

#include "ui/window.h"

// Starts the game with temporary copies of the current, unsaved configuration so that the user
// can try the controls; the configuration files themselves stay untouched. Shows a message box
// while the game runs and returns to where the tool was.
void SETUP_TestControls();

// A window action with key t and label "Test" whose "pressed" runs SETUP_TestControls.
UiWindowAction* SETUP_TestControlsAction();
