// The start-game and level-warp windows, the data-file selector, the WAD list, the extra
// parameters, and the game arguments they write into a response file.
#pragma once

#include <string>
#include <vector>

#include "game/datafiles.h"
#include "game/launch.h"
#include "setup/multi_options.h"
#include "ui/widget.h"
#include "ui/window.h"

// Opens "Start multiplayer game": the game is started as a network server.
void MULTI_StartGame();

// Opens "Level Warp": a single-player game started at the chosen level.
void MULTI_LevelWarp();

// The data-file selector: a label with one data file, a dropdown of their descriptions bound to
// the data-file index with more. Puts an index outside the list back to 0 and sets the data-file
// name from the selected row; the dropdown's "changed" keeps the name following the choice.
UiWidget* MULTI_NewGameSelector();

// The rows the selector offers: the data files found for the chosen game, or the game's fallback
// row when none was found.
std::vector<const KnownDataFile*> MULTI_GameSelectorFiles();

// The windows "Add WADs" and "Extra command line parameters". Shaped as signal handlers so that
// they can be connected to a button or an action directly; both arguments are ignored.
void MULTI_OpenWadList(UiWidget* widget = nullptr, void* user_data = nullptr);
void MULTI_OpenExtraParameters(UiWidget* widget = nullptr, void* user_data = nullptr);

// Lines of the response file under construction: every non-empty extra-parameter slot as it
// stands; "-iwad" with the data-file name when one is set; for each non-empty WAD slot "-file"
// and then the path in double quotes on a line of its own.
void MULTI_WriteExtraParameters(LaunchContext* context);
void MULTI_WriteDataFile(LaunchContext* context);
void MULTI_WriteWadFiles(LaunchContext* context);

// Every game argument of the "Start" action, in order: extra parameters, data file, skill, class,
// monster options, warp, the server options when multiplayer is non-zero, WAD files.
void MULTI_WriteGameArgs(LaunchContext* context, int multiplayer);

// The five skill names currently offered for the selected data file and character class.
std::vector<std::string> MULTI_SkillNames();

// The character classes of Ulvar, in the order of the class number.
std::vector<std::string> MULTI_CharacterClasses();
