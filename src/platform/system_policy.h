// What differs by system in the names and places the program uses, so that the layers above
// read it here instead of testing which system they are built for.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
// Suffix of the game executables beside the tool.
#define PLATFORM_EXECUTABLE_SUFFIX ".exe"
// The usage's lines that name per-system places and separators.
#define PLATFORM_USAGE_LIST_SEPARATORS "';'"
// Where the usage says the temporary files go, and the music packs.
#define PLATFORM_USAGE_TEMP_VARIABLES "TEMP                 "
#define PLATFORM_USAGE_TEMP_DIR "%TEMP%\\"
#define PLATFORM_USAGE_MUSIC_PACKS "%APPDATA%\\quince-murk\\music-packs\\"
#define PLATFORM_USAGE_MUSIC_PACKS_NOTE "music packs"
#define PLATFORM_USAGE_DATA_PLACES "the games' install directories named in the registry"
// Whether a colon separates directories in a list of them (it begins a drive name on Windows).
inline constexpr bool PLATFORM_COLON_SEPARATES_PATHS = false;
// Whether paths may start at the root of the current drive ("\\murk2").
inline constexpr bool PLATFORM_HAS_DRIVE_ROOTS = true;
#else
#define PLATFORM_EXECUTABLE_SUFFIX ""
#define PLATFORM_USAGE_LIST_SEPARATORS "';' or ':'"
#define PLATFORM_USAGE_TEMP_VARIABLES "TEMP, TMPDIR         "
#define PLATFORM_USAGE_TEMP_DIR "$TEMP/"
#define PLATFORM_USAGE_MUSIC_PACKS "~/.local/share/quince-murk/music-packs/"
#define PLATFORM_USAGE_MUSIC_PACKS_NOTE "music packs (under $XDG_DATA_HOME when set)"
#define PLATFORM_USAGE_DATA_PLACES "games/murk and games/quince-murk in the XDG data directories"
inline constexpr bool PLATFORM_COLON_SEPARATES_PATHS = true;
inline constexpr bool PLATFORM_HAS_DRIVE_ROOTS = false;
#endif

// The shared data directories where packaged data is installed, without trailing separators:
// on freedesktop systems the per-user one ($XDG_DATA_HOME, or ~/.local/share), then
// $XDG_DATA_DIRS (or its default), then /usr/local/share and /usr/share in case the variable
// leaves them out, each once. None on Windows.
std::vector<std::string> PLATFORM_SharedDataDirectories();
