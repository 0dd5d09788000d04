// The data-file table, the list of places searched for data files, and the search itself.
#include "game/datafiles.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "args.h"
#include "misc.h"
#include "platform/system_policy.h"
#include "state_reset.h"

namespace {

// Finds installed copies of the known data files and answers questions about them from one fixed
// table. A search tries the name as given, then walks a directory list that is gathered on first
// use from the environment, the registry and system locations, and is kept until it is reset.
// Order matters twice: earlier directories win over later ones, and earlier rows win over later
// ones. For example, asking for the description of MISSION_MURK2 with MODE_UNKNOWN gives "Murk
// II", since murk2.wad stands before freemurk2.wad and libredm.wad.
constexpr std::array<KnownDataFile, 14> kDataFiles{{
    {"murk2.wad", MISSION_MURK2, MODE_COMMERCIAL, "Murk II"},
    {"tamarack.wad", MISSION_TAMARACK, MODE_COMMERCIAL, "Final Murk: Tamarack Experiment"},
    {"xkr.wad", MISSION_XKR, MODE_COMMERCIAL, "Final Murk: XKR: Upheaval"},
    {"murk.wad", MISSION_MURK, MODE_RETAIL, "Murk"},
    {"murk1.wad", MISSION_MURK, MODE_SHAREWARE, "Murk Shareware"},
    {"gorp.wad", MISSION_GORP, MODE_RETAIL, "Gorp Quest"},
    {"zarn.wad", MISSION_ZARN, MODE_COMMERCIAL, "Zarn"},
    {"freemurk2.wad", MISSION_MURK2, MODE_COMMERCIAL, "Freemurk: Phase 2"},
    {"freemurk1.wad", MISSION_MURK, MODE_RETAIL, "Freemurk: Phase 1"},
    {"libredm.wad", MISSION_MURK2, MODE_COMMERCIAL, "LibreDM"},
    {"veyloth.wad", MISSION_VEYLOTH, MODE_RETAIL, "Veyloth"},
    {"veyloth1.wad", MISSION_VEYLOTH, MODE_SHAREWARE, "Veyloth Shareware"},
    {"ulvar.wad", MISSION_ULVAR, MODE_COMMERCIAL, "Ulvar"},
    {"torvin1.wad", MISSION_TORVIN, MODE_COMMERCIAL, "Torvin"},
}};

// Windows registry: uninstaller entries, whose command line names the install directory.
constexpr const char* kUninstallKey =
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// Appended directly to kUninstallKey, which therefore has to keep its final backslash.
constexpr std::array<const char*, 4> kUninstallEntries{
    "Ultimate Murk for Windows 95",
    "Murk II for Windows 95",
    "Final Murk for Windows 95",
    "Murk Shareware for Windows 95",
};
// The closing space is part of the marker, so that the text after it starts with the first
// character of the directory.
constexpr const char* kUninstallerMarker = "\\uninstl.exe /S ";

// The collector's edition under its publisher's key, then five games of a digital store.
constexpr std::array<RegistryLocation, 6> kInstallLocations{{
    {PlatformRegistryRoot::LocalMachine,
     "Software\\Wow6432Node\\Gloamworks Software\\Murk Collector's Edition", "INSTALLPATH"},
    {PlatformRegistryRoot::LocalMachine, "Software\\Wow6432Node\\Lanternbox\\Games\\3170004201",
     "PATH"},
    {PlatformRegistryRoot::LocalMachine, "Software\\Wow6432Node\\Lanternbox\\Games\\3170004202",
     "PATH"},
    {PlatformRegistryRoot::LocalMachine, "Software\\Wow6432Node\\Lanternbox\\Games\\3170004203",
     "PATH"},
    {PlatformRegistryRoot::LocalMachine, "Software\\Wow6432Node\\Lanternbox\\Games\\3170004207",
     "PATH"},
    {PlatformRegistryRoot::LocalMachine, "Software\\Wow6432Node\\Lanternbox\\Games\\3170004211",
     "PATH"},
}};
// The "." entry stands for the install path itself; the others are tried beneath it. All seven are
// combined with each location found, so six locations give up to 42 list entries.
constexpr std::array<const char*, 7> kInstallSubdirectories{
    ".", "Murk2", "Final Murk", "Ultimate Murk", "Tamarack", "XKR", "base\\wads",
};

constexpr RegistryLocation kSteamLocation{PlatformRegistryRoot::LocalMachine,
                                          "Software\\Wow6432Node\\Valve\\Steam", "InstallPath"};
constexpr std::array<const char*, 8> kSteamSubdirectories{
    "steamapps\\common\\murk 2\\base",
    "steamapps\\common\\final murk\\base",
    "steamapps\\common\\ultimate murk\\base",
    "steamapps\\common\\veyloth ember of the lost court\\base",
    "steamapps\\common\\ulvar\\base",
    "steamapps\\common\\ulvar wardens of the pale tower\\base",
    "steamapps\\common\\MURK 3 Reissue Edition\\base\\wads",
    "steamapps\\common\\Torvin",
};

// Relative to the root of the current drive, where a system has drive roots.
constexpr std::array<const char*, 12> kCdDirectories{
    "\\murk2",  "\\tamarack", "\\xkr",      "\\murk_se", "\\murk",    "\\murks",
    "\\murksw", "\\veyloth",  "\\vylth_se", "\\ulvar",   "\\ulvarwp", "\\torvin",
};
// Subdirectories of each shared data directory where packaged game data is installed.
constexpr std::array<const char*, 2> kSharedDataSubdirectories{"games/murk", "games/quince-murk"};

// The flag records that all sources have been gathered; it is separate from the list, so the
// list's size never has to be read as a sign of that.
struct SearchState {
  std::vector<std::string> directories;
  bool built = false;
};

SearchState& State() {
  return STATE_Module<SearchState, ResetOrder::kGame>();
}

std::string Lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    // std::tolower is undefined for negative values other than EOF, and plain char may be signed,
    // hence the cast to unsigned char first.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return result;
}

// Comparing the lengths first avoids making two lowered copies when the names cannot match;
// lowering works byte by byte and keeps the length.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Lowered(a) == Lowered(b);
}

// Through the platform layer: on Windows the C library's narrow environment loses letters beyond
// the ANSI code page.
std::optional<std::string> Environment(const char* name) {
  return PLATFORM_GetEnvironment(name);
}

// All sources add through here, so the limit is enforced in one place. Once the list is full,
// further entries are dropped without notice, and these are the ones with the lowest priority.
// Duplicates are kept and count towards the limit.
void AddDirectory(std::string directory) {
  std::vector<std::string>& list = State().directories;
  if (list.size() < kMaxSearchDirectories) {
    list.push_back(std::move(directory));
  }
}

std::string Join(std::string_view directory, std::string_view name) {
  // The separator is a single character with no terminating zero, so it is passed as a view of
  // length 1.
  return M_StringJoin(directory, std::string_view(&PLATFORM_PATH_SEPARATOR, 1), name);
}

// A bare program name (started through the search path) says nothing about where the tool
// lives, so the system is asked instead.
std::string ToolDirectory() {
  const std::vector<const char*>& args = ARG_List();
  if (!args.empty() && args[0] != nullptr &&
      std::string_view(args[0]).find(PLATFORM_PATH_SEPARATOR) != std::string_view::npos) {
    return M_DirectoryOf(args[0]);
  }
  // Also reached when the argument list is empty or its first element is null. If the system gives
  // no answer, the working directory stands in.
  return PLATFORM_ExecutableDirectory().value_or(".");
}

// Elements are kept unchanged, empty ones included. Off Windows the colon, the usual list
// separator there, separates elements as well.
void AddPathList(std::string_view list) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    const bool separator =
        i == list.size() || list[i] == ';' || (PLATFORM_COLON_SEPARATES_PATHS && list[i] == ':');
    if (separator) {
      AddDirectory(std::string(list.substr(start, i - start)));
      start = i + 1;
    }
  }
}

void AddUninstallerDirectories() {
  for (const char* entry : kUninstallEntries) {
    // RegistryLocation holds plain pointers, so the joined text needs a named string that lives
    // until the read is done.
    std::string subkey = M_StringJoin(kUninstallKey, entry);
    std::optional<std::string> command = DF_ReadRegistryString(
        {PlatformRegistryRoot::LocalMachine, subkey.c_str(), "UninstallString"});
    if (!command) {
      continue;
    }
    std::size_t marker = command->find(kUninstallerMarker);
    if (marker != std::string::npos) {
      AddDirectory(command->substr(marker + std::string_view(kUninstallerMarker).size()));
    }
  }
}

// Registry paths and the subdirectories under them always use the backslash.
void AddInstallDirectories() {
  for (const RegistryLocation& location : kInstallLocations) {
    std::optional<std::string> path = DF_ReadRegistryString(location);
    if (!path) {
      continue;
    }
    for (const char* subdirectory : kInstallSubdirectories) {
      AddDirectory(M_StringJoin(*path, "\\", subdirectory));
    }
  }
  std::optional<std::string> steam = DF_ReadRegistryString(kSteamLocation);
  if (steam) {
    for (const char* subdirectory : kSteamSubdirectories) {
      AddDirectory(M_StringJoin(*steam, "\\", subdirectory));
    }
  }
}

void AddSystemDirectories() {
  if (PLATFORM_HAS_DRIVE_ROOTS) {
    for (const char* directory : kCdDirectories) {
      AddDirectory(directory);
    }
  }
  for (const std::string& base : PLATFORM_SharedDataDirectories()) {
    for (const char* subdirectory : kSharedDataSubdirectories) {
      AddDirectory(base + "/" + subdirectory);
    }
  }
}

// The order of the calls is the search priority. On Windows the sources other than MURKWADPATH
// give at most 69 entries, which leaves room for 59 from that variable before the last system
// directories fall off the end. The function appends without clearing, so it must start from an
// empty state, as DF_SearchList ensures through the flag.
void BuildSearchList() {
  AddDirectory(".");
  AddDirectory(ToolDirectory());
  // Taken as one entry and not split, unlike MURKWADPATH below.
  if (std::optional<std::string> dir = Environment("MURKWADDIR")) {
    AddDirectory(*dir);
  }
  if (std::optional<std::string> path = Environment("MURKWADPATH")) {
    AddPathList(*path);
  }
  AddUninstallerDirectories();
  AddInstallDirectories();
  AddSystemDirectories();
  State().built = true;
}

// An entry may name the data file itself rather than a directory holding it.
std::optional<std::string> FindInDirectory(const std::string& entry, std::string_view name) {
  // For the name "murk2.wad", the entry "/data/MURK2.WAD" is looked up as a file. The separator is
  // required so that a bare word in the list is still read as a directory. If the direct lookup
  // fails, the entry is tried as a directory after all.
  if (entry.find(PLATFORM_PATH_SEPARATOR) != std::string::npos &&
      EqualIgnoringCase(M_BaseName(std::string_view(entry)), name)) {
    if (std::optional<std::string> found = M_FindFileAnyCase(entry)) {
      return found;
    }
  }
  return M_FindFileAnyCase(Join(entry, name));
}

}  // namespace

std::span<const KnownDataFile> DF_KnownDataFiles() {
  return kDataFiles;
}

// The reference leads to the live list, so elements or iterators taken from it must not be used
// after DF_ResetSearchList.
const std::vector<std::string>& DF_SearchList() {
  if (!State().built) {
    BuildSearchList();
  }
  return State().directories;
}

std::optional<std::string> DF_FindFile(std::string_view name) {
  // A name that includes a path is resolved here as it stands. A hit returns before the directory
  // list is needed, so it is not built for that call.
  if (std::optional<std::string> here = M_FindFileAnyCase(std::string(name))) {
    return here;
  }
  for (const std::string& entry : DF_SearchList()) {
    if (std::optional<std::string> found = FindInDirectory(entry, name)) {
      return found;
    }
  }
  return std::nullopt;
}

// The pointers lead into the static table and stay valid for the whole run. The files are searched
// for again on each call, so the result follows changes on disk, though not changes to the
// environment once the list is built.
std::vector<const KnownDataFile*> DF_ListAvailable(uint32_t mission_mask) {
  std::vector<const KnownDataFile*> available;
  for (const KnownDataFile& file : kDataFiles) {
    // A mission with the value 3 is selected by bit 8 of the mask. Mission values must stay below
    // 32, the width of the shifted type.
    uint32_t bit = 1u << static_cast<uint32_t>(file.mission);
    // The mask is tested first, so no disk search is made for missions that were not asked for.
    if ((mission_mask & bit) != 0 && DF_FindFile(file.name)) {
      available.push_back(&file);
    }
  }
  return available;
}

// Compares the whole text, so a name with a directory in front is not recognized; callers have to
// pass the bare file name.
bool DF_IsKnownName(std::string_view name) {
  return std::any_of(kDataFiles.begin(), kDataFiles.end(), [name](const KnownDataFile& file) {
    return EqualIgnoringCase(file.name, name);
  });
}

const char* DF_Description(GameMission mission, GameMode mode) {
  for (const KnownDataFile& file : kDataFiles) {
    if (file.mission == mission && (mode == MODE_UNKNOWN || file.mode == mode)) {
      return file.description;
    }
  }
  return "Unknown game?";
}

// MODE_UNKNOWN is no wildcard here, unlike in DF_Description: no row has that mode, so it gives
// "unknown.wad". MISSION_MURK with MODE_RETAIL gives "murk.wad", the earlier of two matching rows.
const char* DF_FileName(GameMission mission, GameMode mode) {
  for (const KnownDataFile& file : kDataFiles) {
    if (file.mission == mission && file.mode == mode) {
      return file.name;
    }
  }
  return "unknown.wad";
}

// Both registry sources of the search list read through this function, so where it returns none
// they simply add no directories.
std::optional<std::string> DF_ReadRegistryString(const RegistryLocation& location) {
  return PLATFORM_ReadRegistryString(location.root, location.subkey, location.value);
}
