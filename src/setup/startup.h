// Start-up sequence of the setup proper: game choice, variable binding, configuration loading and
// the GUI with its colours, icon and title.
#pragma once

// Runs the game choice with SETUP_GameChosen as its continuation, opens the GUI and runs the
// main loop until no window is left.
void SETUP_Main();

// Continuation of the game choice; runs exactly once, as soon as the game is known: the title,
// the configuration, then the main menu.
void SETUP_GameChosen();

// Sets the configuration directory, binds every variable, fills in the multiplayer defaults,
// loads both configuration files and prepares the music-pack directory.
void SETUP_InitConfig();

// Binds every configuration variable the chosen game uses, in the one order the files rely on.
void SETUP_BindAllVariables();

// Exports the stored video driver, opens the text screen (exits with -1 when it cannot), then
// applies the palette overrides, the icon and the title.
void SETUP_InitGUI();

// Sets the desktop and window title, naming the chosen game.
void SETUP_SetTitle();

// Sets the built-in icon on the text screen's window.
void SETUP_SetIcon();
