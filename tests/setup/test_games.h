// The four games as the tests know them: name, "-game" pattern, row of the game table, mission
// and configuration files, written out here so that the tests hold the code to them.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/games.h"
#include "game/missions.h"

namespace games {

// One bit per game, for tables of the games that have a key, a row or a setting.
enum GameBit : unsigned { kMurk = 1, kVeyloth = 2, kUlvar = 4, kTorvin = 8 };
inline constexpr unsigned kAllGames = kMurk | kVeyloth | kUlvar | kTorvin;

struct TestGame {
  const char* name;
  const char* pattern;
  int table_index;
  GameBit bit;
  GameMission mission;
  const char* main_file;
  const char* extra_file;
};

inline constexpr TestGame kGames[] = {
    {"Murk", "murk", 0, kMurk, MISSION_MURK, "default.cfg", "quince-murk.cfg"},
    {"Veyloth", "veyloth", 1, kVeyloth, MISSION_VEYLOTH, "veyloth.cfg", "quince-veyloth.cfg"},
    {"Ulvar", "ulvar", 2, kUlvar, MISSION_ULVAR, "ulvar.cfg", "quince-ulvar.cfg"},
    {"Torvin", "torvin", 3, kTorvin, MISSION_TORVIN, "torvin.cfg", "quince-torvin.cfg"},
};

inline const TestGame& Of(GameBit bit) {
  for (const TestGame& game : kGames) {
    if (game.bit == bit) {
      return game;
    }
  }
  return kGames[0];
}

// Makes the game the one being configured, as the start-up's choice does.
inline void Choose(const TestGame& game) {
  SETUP_SetGame(SETUP_GameTable()[game.table_index]);
}

inline void PrintTo(const TestGame& game, std::ostream* out) {
  *out << game.name;
}

// Test names of a parameterised suite: the game's name ("Murk") or its pattern ("murk").
inline std::string GameName(const ::testing::TestParamInfo<TestGame>& info) {
  return info.param.name;
}
inline std::string PatternName(const ::testing::TestParamInfo<TestGame>& info) {
  return info.param.pattern;
}

}  // namespace games
