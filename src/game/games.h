// The four games the tool configures, the choice among them and their own carried-over settings.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "game/datafiles.h"
#include "game/missions.h"

// One row of the game table.
struct GameEntry {
  const char* name;               // display name ("Murk")
  GameMission mission;            // the mission compared against by per-game behaviour
  uint32_t mission_mask;          // bit m set: data files of mission m belong to this game
  const char* pattern;            // recognised in "-game" and in the program's file name
  const char* config_file;        // main configuration file name
  const char* extra_config_file;  // extra configuration file name
  const char* executable;         // executable base name, without extension
};

// Asks the user to pick one of the offered games (two or more, in table order). A press on a
// game's button must call SETUP_SetGame with it and then the continuation.
using GameChooser = std::function<void(const std::vector<const GameEntry*>& offered,
                                       std::function<void()> continuation)>;

// The game table, in its fixed order.
std::span<const GameEntry> SETUP_GameTable();

// Chooses the game ("-game", the program's file name, or the games that have data files) and
// runs the continuation once it is set. When two or more games have data files and nothing
// else decides, the registered chooser is asked and the continuation runs from it.
void SETUP_SelectGame(std::function<void()> continuation);

// Installs the "Select game" window (the setup layer owns the window).
void SETUP_SetGameChooser(GameChooser chooser);

// Makes the entry the chosen game.
void SETUP_SetGame(const GameEntry& entry);

// Binds the per-game variables that no window edits, so that they survive loading and saving.
void SETUP_BindGameVariables();

// The chosen game: its mission, display name, executable file name and available data files.
GameMission SETUP_Mission();
const std::string& SETUP_GameName();
const std::string& SETUP_GameExecutable();
const std::vector<const KnownDataFile*>& SETUP_AvailableDataFiles();
