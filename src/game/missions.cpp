// The level table of the game family and the tests of which levels exist.
#include "game/missions.h"

#include <array>

namespace {

// Answers which episodes and maps exist, from a constant table with one row per mission and mode.
// GM_IsValidLevel asks the Veyloth bonus rule first and then the table, and GM_EpisodeCount probes
// it episode by episode. Nothing here keeps state.
constexpr std::array<LevelLimits, 15> kLevelLimits{{
    {MISSION_GORP, MODE_RETAIL, 1, 5},
    {MISSION_MURK, MODE_SHAREWARE, 1, 9},
    {MISSION_MURK, MODE_REGISTERED, 3, 9},
    {MISSION_MURK, MODE_RETAIL, 4, 9},
    {MISSION_MURK2, MODE_COMMERCIAL, 1, 32},
    {MISSION_XKR, MODE_COMMERCIAL, 1, 32},
    {MISSION_TAMARACK, MODE_COMMERCIAL, 1, 32},
    {MISSION_ZARN, MODE_COMMERCIAL, 1, 32},
    {MISSION_ADDON_A, MODE_COMMERCIAL, 1, 9},
    {MISSION_ADDON_B, MODE_COMMERCIAL, 1, 21},
    {MISSION_VEYLOTH, MODE_SHAREWARE, 1, 9},
    {MISSION_VEYLOTH, MODE_REGISTERED, 3, 9},
    {MISSION_VEYLOTH, MODE_RETAIL, 5, 9},
    {MISSION_ULVAR, MODE_COMMERCIAL, 1, 60},
    {MISSION_TORVIN, MODE_COMMERCIAL, 1, 34},
}};

// Veyloth's editions carry short bonus episodes beyond their regular ones.
bool VeylothBonusLevel(GameMission mission, GameMode mode, int episode, int map, bool* valid) {
  // The return value says whether this rule decides the level; only then is *valid written.
  if (mission != MISSION_VEYLOTH) {
    return false;
  }
  if (mode == MODE_RETAIL && episode == 6) {
    *valid = map >= 1 && map <= 3;
    return true;
  }
  if (mode == MODE_REGISTERED && episode == 4) {
    *valid = map == 1;
    return true;
  }
  return false;
}

}  // namespace

std::span<const LevelLimits> GM_LevelLimits() {
  return kLevelLimits;
}

bool GM_IsValidLevel(GameMission mission, GameMode mode, int episode, int map) {
  bool valid = false;
  if (VeylothBonusLevel(mission, mode, episode, map, &valid)) {
    return valid;
  }
  for (const LevelLimits& row : kLevelLimits) {
    if (row.mission == mission && row.mode == mode) {
      return episode >= 1 && episode <= row.episodes && map >= 1 && map <= row.maps;
    }
  }
  // A pair without a row, such as Murk in commercial mode, has no levels at all.
  return false;
}

int GM_EpisodeCount(GameMission mission, GameMode mode) {
  int count = 0;
  // Bonus episodes count too: Veyloth retail passes 1 to 5 by the table and 6 by the bonus rule,
  // fails at 7, and gives 6.
  while (GM_IsValidLevel(mission, mode, count + 1, 1)) {
    ++count;
  }
  return count;
}

bool GM_UsesEpisodes(GameMission mission) {
  return mission == MISSION_MURK || mission == MISSION_GORP || mission == MISSION_VEYLOTH;
}
