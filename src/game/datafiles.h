// The known main data files of the game family and the search for installed copies of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/missions.h"
#include "platform/platform.h"

// One row of the data-file table.
struct KnownDataFile {
  const char* name;
  GameMission mission;
  GameMode mode;
  const char* description;
};

// A string value in the Windows registry.
struct RegistryLocation {
  PlatformRegistryRoot root;
  const char* subkey;
  const char* value;
};

// At most this many directories are searched; later additions are dropped.
inline constexpr std::size_t kMaxSearchDirectories = 128;

// The data-file table, in its fixed order.
std::span<const KnownDataFile> DF_KnownDataFiles();

// Finds a data file by name: first relative to the working directory, then in every
// directory of the search list (built on the first call). Returns its path, or none.
std::optional<std::string> DF_FindFile(std::string_view name);

// Every row whose mission's bit is set in the mask and whose file is found, in table order.
std::vector<const KnownDataFile*> DF_ListAvailable(uint32_t mission_mask);

// Whether the name is the file name of a known data file, letter case ignored.
bool DF_IsKnownName(std::string_view name);

// Description of the first row of this mission and mode (MODE_UNKNOWN matches any mode);
// "Unknown game?" when none matches.
const char* DF_Description(GameMission mission, GameMode mode);

// File name of the first row of exactly this mission and mode; "unknown.wad" when none.
const char* DF_FileName(GameMission mission, GameMode mode);

// Reads a plain string value from the registry; none when the key or value is missing, is not
// a plain string, or there is no registry on this system.
std::optional<std::string> DF_ReadRegistryString(const RegistryLocation& location);

// The directories searched after the working directory, in order (builds the list when it has
// not been built yet).
const std::vector<std::string>& DF_SearchList();
