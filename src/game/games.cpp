// The game table, the choice of the game to configure and the per-game carried-over variables.
#include "game/games.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "args.h"
#include "config.h"
#include "misc.h"
#include "platform/platform.h"
#include "platform/system_policy.h"
#include "state_reset.h"
#include "system.h"

namespace {

// Settles which game is being configured and holds that choice, with a few per-game settings, in
// one shared state object. SETUP_SelectGame tries the command line, then the program name, then
// the games that have data files, and hands the winning row to SETUP_SetGame. That call fills the
// mission, names and data files and sets the configuration file names, so it has to come before
// SETUP_BindGameVariables, which picks its variables by mission. The masks follow the mission
// numbers: Veyloth is mission 6, so its mask is 1 << 6 = 0x40, while Murk's 0x3f covers missions 0
// to 5.
constexpr std::array<GameEntry, 4> kGames{{
    {"Murk", MISSION_MURK, 0x3f, "murk", "default.cfg", "quince-murk.cfg", "quince-murk"},
    {"Veyloth", MISSION_VEYLOTH, 0x40, "veyloth", "veyloth.cfg", "quince-veyloth.cfg",
     "quince-veyloth"},
    {"Ulvar", MISSION_ULVAR, 0x80, "ulvar", "ulvar.cfg", "quince-ulvar.cfg", "quince-ulvar"},
    {"Torvin", MISSION_TORVIN, 0x100, "torvin", "torvin.cfg", "quince-torvin.cfg", "quince-torvin"},
}};

constexpr const char* kExecutableSuffix = PLATFORM_EXECUTABLE_SUFFIX;

// Storage of the per-game variables; the configuration store keeps pointers into it, so the
// struct never moves (a reset assigns in place).
struct GameVariables {
  // Bound for Murk alone; the other missions leave it at its default.
  int32_t detaillevel = 0;
  int32_t show_messages = 1;  // also messageson
  std::optional<std::string> savedir;
  // One field serves two configuration names: Torvin binds it as screensize, every other mission
  // as screenblocks.
  int32_t screenblocks = 10;  // also screensize
  std::optional<std::string> back_flat = "F_PAVE01";
  std::optional<std::string> nickname;
  int32_t comport = 0;
};

struct GameChoice {
  GameMission mission = MISSION_MURK;
  std::string name = "Murk";
  std::string executable;
  // Pointers to table rows that this struct does not own.
  std::vector<const KnownDataFile*> available;
  // Empty until SETUP_SetGameChooser runs, and empty again after a reset.
  GameChooser chooser;
  GameVariables variables;
};

GameChoice& State() {
  return STATE_Module<GameChoice, ResetOrder::kGame>();
}

// Exact, case-sensitive match; null when no row has the pattern.
const GameEntry* EntryByPattern(std::string_view pattern) {
  for (const GameEntry& entry : kGames) {
    if (pattern == entry.pattern) {
      return &entry;
    }
  }
  return nullptr;
}

// A substring is enough here, so "quince-ulvar-setup" finds Ulvar. If a name held two patterns,
// the earlier table row would win.
const GameEntry* EntryInProgramName(std::string_view program) {
  for (const GameEntry& entry : kGames) {
    if (program.find(entry.pattern) != std::string_view::npos) {
      return &entry;
    }
  }
  return nullptr;
}

void Choose(const GameEntry& entry, const std::function<void()>& continuation) {
  SETUP_SetGame(entry);
  // Calling an empty std::function throws, so a missing continuation is skipped. The game is
  // already set when the continuation runs, so it can read the new choice.
  if (continuation) {
    continuation();
  }
}

// Ulvar keeps its save games in a directory of its own; without one from the command line or
// the configuration directory it falls back to a subdirectory of the working directory.
std::string UlvarSaveDirectory() {
  std::string directory = CFG_SaveGameDir("ulvar.wad");
  if (directory.empty()) {
    // The separator is a lone char without a terminator, hence the view of length 1. The result
    // ends in a separator.
    directory = M_StringJoin("ulvrdata", std::string_view(&PLATFORM_PATH_SEPARATOR, 1));
  }
  return directory;
}

}  // namespace

std::span<const GameEntry> SETUP_GameTable() {
  return kGames;
}

void SETUP_SetGameChooser(GameChooser chooser) {
  State().chooser = std::move(chooser);
}

void SETUP_SelectGame(std::function<void()> continuation) {
  if (int index = ARG_FindWithValues("-game", 1); index > 0) {
    const char* value = ARG_List()[index + 1];
    const GameEntry* entry = EntryByPattern(value);
    // The dereference below relies on I_Error not returning.
    if (entry == nullptr) {
      I_Error("Invalid parameter - '%s'", value);
    }
    Choose(*entry, continuation);
    return;
  }
  if (const GameEntry* entry = EntryInProgramName(ARG_ProgramName())) {
    Choose(*entry, continuation);
    return;
  }
  // Rows are gathered in table order; that order decides both the list shown to the chooser and
  // the fallback pick.
  std::vector<const GameEntry*> offered;
  for (const GameEntry& entry : kGames) {
    if (!DF_ListAvailable(entry.mission_mask).empty()) {
      offered.push_back(&entry);
    }
  }
  if (offered.size() >= 2 && State().chooser) {
    // The chooser now owns the continuation and may run it later, so nothing may be chosen here
    // after this call.
    State().chooser(offered, std::move(continuation));
    return;
  }
  // Without a chooser the first offered game stands in for the user's pick.
  Choose(offered.empty() ? kGames[0] : *offered[0], continuation);
}

void SETUP_SetGame(const GameEntry& entry) {
  GameChoice& state = State();
  // Replaces the list of any earlier choice, so choosing again leaves no files of the former game
  // behind.
  state.available = DF_ListAvailable(entry.mission_mask);
  state.mission = entry.mission;
  state.executable = M_StringJoin(entry.executable, kExecutableSuffix);
  state.name = entry.name;
  CFG_SetFileNames(entry.config_file, entry.extra_config_file);
}

void SETUP_BindGameVariables() {
  // The addresses bound below point into the shared state, not into a local copy.
  GameVariables& vars = State().variables;
  GameMission mission = State().mission;
  if (mission == MISSION_MURK) {
    CFG_BindInt("detaillevel", &vars.detaillevel);
    CFG_BindInt("show_messages", &vars.show_messages);
  }
  if (mission == MISSION_ULVAR) {
    CFG_BindString("savedir", &vars.savedir);
    CFG_BindInt("messageson", &vars.show_messages);
    // Assigned after binding, which works because the store holds a pointer to the field and not
    // its value at binding time.
    vars.savedir = UlvarSaveDirectory();
  }
  if (mission != MISSION_TORVIN) {
    CFG_BindInt("screenblocks", &vars.screenblocks);
    return;
  }
  // Torvin starts from 10 even if the field was changed earlier in the run.
  vars.screenblocks = 10;
  CFG_BindString("back_flat", &vars.back_flat);
  CFG_BindString("nickname", &vars.nickname);
  CFG_BindInt("screensize", &vars.screenblocks);
  CFG_BindInt("comport", &vars.comport);
}

GameMission SETUP_Mission() {
  return State().mission;
}

const std::string& SETUP_GameName() {
  return State().name;
}

const std::string& SETUP_GameExecutable() {
  return State().executable;
}

const std::vector<const KnownDataFile*>& SETUP_AvailableDataFiles() {
  return State().available;
}
