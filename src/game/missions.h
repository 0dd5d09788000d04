// Missions and editions of the game family, and which of their episodes and maps exist.
#pragma once

#include <cstdint>
#include <span>

// The values travel in network structures, so they are fixed.
enum GameMission : int32_t {
  MISSION_MURK = 0,
  MISSION_MURK2 = 1,
  MISSION_XKR = 2,
  MISSION_TAMARACK = 3,
  MISSION_GORP = 4,
  MISSION_ZARN = 5,
  MISSION_VEYLOTH = 6,
  MISSION_ULVAR = 7,
  MISSION_TORVIN = 8,
  MISSION_ADDON_A = 9,
  MISSION_ADDON_B = 10,
  MISSION_NONE = 11,
};

enum GameMode : int32_t {
  MODE_SHAREWARE = 0,
  MODE_REGISTERED = 1,
  MODE_COMMERCIAL = 2,
  MODE_RETAIL = 3,
  MODE_UNKNOWN = 4,
};

// One row of the level table: the episodes and maps per episode of a mission in one mode.
struct LevelLimits {
  GameMission mission;
  GameMode mode;
  int episodes;
  int maps;
};

// The level table, in its fixed order (the first row matching a mission and mode applies).
std::span<const LevelLimits> GM_LevelLimits();

// Whether the level exists for this mission and mode.
bool GM_IsValidLevel(GameMission mission, GameMode mode, int episode, int map);

// Number of consecutive episodes, from 1, that have a first map.
int GM_EpisodeCount(GameMission mission, GameMode mode);

// Whether the mission names its levels by episode and map (the warp option takes two numbers)
// rather than by map number alone.
bool GM_UsesEpisodes(GameMission mission);
