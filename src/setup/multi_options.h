// The game options shared by the start-game, level-warp and join windows for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr int kMultiExtraParameterCount = 10;
inline constexpr int kMultiWadFileCount = 10;
inline constexpr int kMultiDefaultPort = 2342;

// Not stored in any configuration file: a value chosen in one window is found again in the next.
struct MultiGameOptions {
  // Selected row of the data-file list; a selector puts any value outside the list back to 0.
  int32_t datafile_index = -1;
  // File name of the selected data file (static text of a data-file row), written after -iwad.
  const char* datafile_name = nullptr;
  int32_t skill = 2;            // 0-4, index into the current skill names; written as skill + 1
  int32_t character_class = 0;  // Ulvar only: 0 Fighter, 1 Cleric, 2 Mage
  int32_t warp_type = 1;        // 0: episode and map; 1: map only
  int32_t episode = 1;
  int32_t map = 1;
  int32_t game_type = 0;         // 0 co-operative, 1 deathmatch, 2 deathmatch 2.0, 3 deathmatch 3.0
  int32_t torvin_game_type = 0;  // Torvin only: 0 normal deathmatch, 1 items respawn
  int32_t time_limit = 0;        // minutes; 0 means none
  int32_t udp_port = kMultiDefaultPort;
  int32_t no_monsters = 0;
  int32_t fast_monsters = 0;
  int32_t respawn_monsters = 0;
  int32_t private_server = 0;  // the server must not register with the master server
  std::array<std::optional<std::string>, kMultiExtraParameterCount> extra_parameters;
  std::array<std::optional<std::string>, kMultiWadFileCount> wad_files;
  std::optional<std::string> server_address;  // the join window's address
};

// The program-wide options (assign {} to restore the initial values).
MultiGameOptions& MULTI_GameOptions();
