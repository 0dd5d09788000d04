// The controls test: the game started with the unsaved settings, and the window action for it.
#pragma once

#include <string>
#include <vector>

#include "config.h"
#include "game/launch.h"
#include "ui/window.h"

// Starts the game with temporary copies of the current, unsaved configuration so that the user
// can try the controls; the configuration files themselves stay untouched. Shows a message box
// while the game runs and returns to where the tool was.
void SETUP_TestControls();

// A window action with key t and label "Test" whose "pressed" runs SETUP_TestControls.
UiWindowAction* SETUP_TestControlsAction();

// Saves both configuration files. When one cannot be written whole, an "Error" window names
// each such file and the system's reason, and the result is false: the caller then stays where
// it is, with the edits kept, and starts nothing.
bool SETUP_SaveConfigOrReport();

// Opens the "Error" window for files that could not be saved.
void SETUP_ReportSaveFailures(const std::vector<CfgSaveFailure>& failures);

// The last step of every launch that leaves the tool: adds the tool's own arguments, starts the
// game, shuts the text screen down once the game runs, waits for it and exits with status 0
// whatever the game returned. When the game cannot be started, an "Error" window names it and
// the reason, and the function returns with the screen and the edits as they were.
void SETUP_RunLaunchAndExit(LaunchContext* launch);

// The text of an "Error" window: a heading, then each file and the reason it failed. Paths too
// long for the screen are broken into lines of at most `width` characters.
std::string SETUP_FailureText(const std::string& heading,
                              const std::vector<CfgSaveFailure>& failures,
                              std::size_t width);
