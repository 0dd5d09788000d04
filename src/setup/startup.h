// Start-up sequence of the setup proper: game choice, variable binding and configuration loading.
#pragma once

// Runs the game choice with SETUP_GameChosen as its continuation.
void SETUP_Main();

// Continuation of the game choice; runs exactly once, as soon as the game is known.
void SETUP_GameChosen();

// Sets the configuration directory, binds every variable, fills in the multiplayer defaults,
// loads both configuration files and prepares the music-pack directory.
void SETUP_InitConfig();

// Binds every configuration variable the chosen game uses, in the one order the files rely on.
void SETUP_BindAllVariables();
