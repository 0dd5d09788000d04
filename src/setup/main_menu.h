// The main menu with its key sequence and alternate defaults, and the quit prompt.
#pragma once

#include <span>

struct UiWindow;

// Creates the main menu for the chosen game; it stays at the bottom of the stack for the run.
void SETUP_MainMenu();

// Opens the quit prompt over the main menu.
void SETUP_QuitPrompt();

// Saves both configuration files when save is non-zero, shuts the screen down and exits with 0.
// Returns only when a file could not be saved; an "Error" window then says which and why.
void SETUP_Quit(int save);

// Saves both files, runs the game with the tool's own arguments (the screen shut down once it
// runs) and exits with 0 whatever the game returned. Returns only when a file could not be
// saved or the game could not be started; an "Error" window then says why.
void SETUP_SaveAndLaunch();

// The main menu's key hook: follows the key sequence and returns 1 only for the key that
// completes it.
int SETUP_MainMenuKeyHook(UiWindow* window, int key, void* user_data);

// Stores the alternate defaults into the variables, bound for this game or not.
void SETUP_ApplyAlternateDefaults();

// The eleven keys of the sequence, in order.
std::span<const int> SETUP_MainMenuKeySequence();
