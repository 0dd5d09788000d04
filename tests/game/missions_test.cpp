// Tests of the level table: which episodes and maps exist for each mission and mode.
#include "game/missions.h"

#include <gtest/gtest.h>

namespace {

// Each entry asks one question, whether this map of this episode exists for the mission and mode,
// and gives the expected answer. Episodes and maps count from 1, so a 0 tests the lower edge.
struct LevelCase {
  GameMission mission;
  GameMode mode;
  int episode;
  int map;
  bool valid;
};

// Limits are tested mostly in pairs, the last valid number and the first invalid one, such as maps
// 32 and 33 for MURK2. Veyloth adds a short bonus episode after its full ones: episode 4 with one
// map when registered, episode 6 with three maps in retail, none in shareware. Combinations the
// game does not have, such as MURK with MODE_COMMERCIAL, reject even episode 1 map 1.
constexpr LevelCase kLevelCases[] = {
    {MISSION_MURK2, MODE_COMMERCIAL, 1, 1, true},
    {MISSION_MURK2, MODE_COMMERCIAL, 1, 32, true},
    {MISSION_MURK2, MODE_COMMERCIAL, 1, 33, false},
    {MISSION_MURK2, MODE_COMMERCIAL, 2, 1, false},
    {MISSION_MURK2, MODE_COMMERCIAL, 1, 0, false},
    {MISSION_MURK2, MODE_COMMERCIAL, 0, 1, false},
    {MISSION_MURK, MODE_SHAREWARE, 1, 9, true},
    {MISSION_MURK, MODE_SHAREWARE, 2, 1, false},
    {MISSION_MURK, MODE_SHAREWARE, 1, 10, false},
    {MISSION_MURK, MODE_REGISTERED, 3, 9, true},
    {MISSION_MURK, MODE_REGISTERED, 4, 1, false},
    {MISSION_MURK, MODE_RETAIL, 4, 9, true},
    {MISSION_MURK, MODE_RETAIL, 5, 1, false},
    {MISSION_MURK, MODE_COMMERCIAL, 1, 1, false},
    {MISSION_VEYLOTH, MODE_REGISTERED, 3, 9, true},
    {MISSION_VEYLOTH, MODE_REGISTERED, 4, 1, true},
    {MISSION_VEYLOTH, MODE_REGISTERED, 4, 2, false},
    {MISSION_VEYLOTH, MODE_REGISTERED, 5, 1, false},
    {MISSION_VEYLOTH, MODE_RETAIL, 5, 9, true},
    {MISSION_VEYLOTH, MODE_RETAIL, 6, 1, true},
    {MISSION_VEYLOTH, MODE_RETAIL, 6, 3, true},
    {MISSION_VEYLOTH, MODE_RETAIL, 6, 4, false},
    {MISSION_VEYLOTH, MODE_RETAIL, 6, 0, false},
    {MISSION_VEYLOTH, MODE_RETAIL, 7, 1, false},
    {MISSION_VEYLOTH, MODE_SHAREWARE, 6, 1, false},
    {MISSION_VEYLOTH, MODE_SHAREWARE, 4, 1, false},
    {MISSION_VEYLOTH, MODE_SHAREWARE, 1, 9, true},
    {MISSION_ULVAR, MODE_COMMERCIAL, 1, 60, true},
    {MISSION_ULVAR, MODE_COMMERCIAL, 1, 61, false},
    {MISSION_TORVIN, MODE_COMMERCIAL, 1, 34, true},
    {MISSION_TORVIN, MODE_COMMERCIAL, 1, 35, false},
    {MISSION_GORP, MODE_RETAIL, 1, 5, true},
    {MISSION_GORP, MODE_RETAIL, 1, 6, false},
    {MISSION_GORP, MODE_COMMERCIAL, 1, 1, false},
    {MISSION_ADDON_A, MODE_COMMERCIAL, 1, 9, true},
    {MISSION_ADDON_A, MODE_COMMERCIAL, 1, 10, false},
    {MISSION_ADDON_B, MODE_COMMERCIAL, 1, 21, true},
    {MISSION_ADDON_B, MODE_COMMERCIAL, 1, 22, false},
    {MISSION_XKR, MODE_COMMERCIAL, 1, 32, true},
    {MISSION_TAMARACK, MODE_COMMERCIAL, 1, 32, true},
    {MISSION_ZARN, MODE_COMMERCIAL, 1, 32, true},
    {MISSION_NONE, MODE_COMMERCIAL, 1, 1, false},
    {MISSION_MURK2, MODE_UNKNOWN, 1, 1, false},
};

TEST(GameMissions, ValidLevelsFollowTheTableAndVeylothBonusEpisodes) {
  // One loop serves all entries, so the streamed mission, mode and level are what identify a
  // failing row.
  for (const LevelCase& c : kLevelCases) {
    EXPECT_EQ(GM_IsValidLevel(c.mission, c.mode, c.episode, c.map), c.valid)
        << "mission " << c.mission << " mode " << c.mode << " E" << c.episode << "M" << c.map;
  }
}

// An expected count of 0 means that the mission does not exist in that mode.
struct EpisodeCase {
  GameMission mission;
  GameMode mode;
  int episodes;
};

// Veyloth's counts include the bonus episode: 3 + 1 = 4 when registered and 5 + 1 = 6 in retail.
// These numbers must agree with the highest valid episodes in kLevelCases.
constexpr EpisodeCase kEpisodeCases[] = {
    {MISSION_MURK, MODE_SHAREWARE, 1},    {MISSION_MURK, MODE_REGISTERED, 3},
    {MISSION_MURK, MODE_RETAIL, 4},       {MISSION_MURK2, MODE_COMMERCIAL, 1},
    {MISSION_VEYLOTH, MODE_SHAREWARE, 1}, {MISSION_VEYLOTH, MODE_REGISTERED, 4},
    {MISSION_VEYLOTH, MODE_RETAIL, 6},    {MISSION_GORP, MODE_RETAIL, 1},
    {MISSION_GORP, MODE_COMMERCIAL, 0},   {MISSION_MURK, MODE_COMMERCIAL, 0},
    {MISSION_ULVAR, MODE_COMMERCIAL, 1},  {MISSION_NONE, MODE_UNKNOWN, 0},
};

TEST(GameMissions, EpisodeCountIncludesBonusEpisodes) {
  for (const EpisodeCase& c : kEpisodeCases) {
    EXPECT_EQ(GM_EpisodeCount(c.mission, c.mode), c.episodes)
        << "mission " << c.mission << " mode " << c.mode;
  }
}

TEST(GameMissions, OnlyEpisodicMissionsUseEpisodes) {
  // Missions are walked by number, so MISSION_MURK must stay the lowest and MISSION_NONE the
  // highest for a new mission to be covered. MISSION_NONE itself is included and must not use
  // episodes.
  for (int m = MISSION_MURK; m <= MISSION_NONE; ++m) {
    auto mission = static_cast<GameMission>(m);
    // Gorp counts as episodic although kEpisodeCases gives it a single episode, so the answer
    // cannot be derived from the episode count.
    bool episodic =
        mission == MISSION_MURK || mission == MISSION_GORP || mission == MISSION_VEYLOTH;
    EXPECT_EQ(GM_UsesEpisodes(mission), episodic) << "mission " << m;
  }
}

TEST(GameMissions, LevelTableHasOneRowPerMissionAndMode) {
  // The first matching row decides, so a duplicate pair would hide a later row.
  auto rows = GM_LevelLimits();
  // A new row means raising this number. The assertion also stops the test before rows[0] is read
  // from an empty table.
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0].mission, MISSION_GORP);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Starting at i + 1 compares each pair of rows once, 105 pairs for 15 rows, and never a row
    // with itself. A mission may repeat as long as the mode differs.
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      EXPECT_FALSE(rows[i].mission == rows[j].mission && rows[i].mode == rows[j].mode)
          << "rows " << i << " and " << j;
    }
  }
}

}  // namespace
