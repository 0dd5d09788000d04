// The start-game and level-warp windows, the data-file selector, the WAD list, the extra
// parameters, and the game arguments they write into a response file.
#include "setup/multi_start.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "config.h"
#include "game/games.h"
#include "game/missions.h"
#include "keycodes.h"
#include "setup/launch.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/dropdown.h"
#include "ui/file_select.h"
#include "ui/input_box.h"
#include "ui/screen.h"
#include "ui/table.h"

namespace {

// Builds the start-game and level-warp windows around one shared set of options and turns those
// options into launch arguments. The widgets are bound to fields of that set, so the argument
// writers read the options and not the widgets. A change of data file or class passes through
// GameChanged, which brings the warp numbering, the warp button and the skill names into line. The
// start dialog and the level selector each keep a heap record that their window's "closed" signal
// frees. Pressing "Start" writes the arguments, closes the screen, saves the configuration, runs
// the game and ends the process.
constexpr int kSkillCount = 5;
using SkillNames = const char* const[kSkillCount];

// Difficulty names of each game, easiest first.
constexpr SkillNames kMurkSkills = {
    "Dim but cosy", "Wading in", "Murk to the neck", "Sunk without trace", "Bottomless!",
};
constexpr SkillNames kGorpSkills = {
    "A pinch of gorp", "A handful of gorp", "Trail-mix trouble", "Gorp overload", "Gorpageddon!",
};
constexpr SkillNames kVeylothSkills = {
    "Candle-bearer", "Veil-walker", "Courtly duellist", "Ember-sworn", "Lost to the court",
};
constexpr SkillNames kUlvarFighterSkills = {
    "Shieldling", "Axe-carrier", "Pale-warden", "Tower-breaker", "Fist of Ulvar",
};
constexpr SkillNames kUlvarClericSkills = {
    "Novice of ash", "Hymn-keeper", "Lantern-vicar", "Pale confessor", "Voice of Ulvar",
};
constexpr SkillNames kUlvarMageSkills = {
    "Chalk-scribbler", "Rune-reader", "Frost-binder", "Spire-caller", "Eye of the storm",
};
constexpr SkillNames kTorvinSkills = {
    "Oil change", "Loose bolts", "Grinding gears", "Scrapyard rules", "Total meltdown",
};

// The position in this list is the stored game type, and MULTI_WriteGameArgs tests those numbers,
// so the order is fixed. Veyloth and Ulvar are offered just the first two entries.
constexpr const char* kMurkGameTypes[] = {"Co-operative", "Deathmatch", "Deathmatch 2.0",
                                          "Deathmatch 3.0"};
// Indexes torvin_game_type, a separate option, because position 1 here does not mean what position
// 1 means in kMurkGameTypes.
constexpr const char* kTorvinGameTypes[] = {"Normal deathmatch", "Items respawn"};

// Used when nothing was found for the game being configured; a game without a row uses the
// first.
constexpr KnownDataFile kFallbackDataFiles[] = {
    {"murk.wad", MISSION_MURK, MODE_REGISTERED, "Murk"},
    {"veyloth.wad", MISSION_VEYLOTH, MODE_RETAIL, "Veyloth"},
    {"ulvar.wad", MISSION_ULVAR, MODE_COMMERCIAL, "Ulvar"},
    {"torvin1.wad", MISSION_TORVIN, MODE_COMMERCIAL, "Torvin"},
};

// Gorp is recognised by this file name and not by a mission of its own; see SelectedIsGorp.
constexpr char kGorpFileName[] = "gorp.wad";
constexpr int kGorpEpisodes = 1;
// Together with kGorpEpisodes this limits the episode grid to buttons for E1M1 through E1M5 when
// the Gorp file is selected.
constexpr int kGorpMaps = 5;

constexpr int kWarpLabelSize = 10;  // at most 9 characters and the terminator

// One open start-game or level-warp window; freed by the window's "closed" signal.
struct StartDialog {
  UiWindow* window = nullptr;
  int multiplayer = 0;
  UiDropdownList* skill_list = nullptr;
  UiButton* warp_button = nullptr;
};

// One open level selector: what each of its buttons stands for. Freed with its window.
struct LevelChoice {
  // Serves as the lookup key: LevelChosen compares it with the pressed button and never
  // dereferences it.
  const UiWidget* button = nullptr;
  int episode = 1;
  int map = 1;
};

// Holds a plain pointer to the start dialog, because a chosen level has to be shown on that
// dialog's warp button.
struct LevelSelector {
  UiWindow* window = nullptr;
  StartDialog* dialog = nullptr;
  std::vector<LevelChoice> choices;
};

struct StartState {
  MultiGameOptions options;
};

// The options belong to the module state and not to a window, so they keep their values when a
// dialog is closed and opened again.
StartState& State() {
  return STATE_Module<StartState, ResetOrder::kSetup>();
}

MultiGameOptions& Options() {
  return State().options;
}

// Matches on the mission being configured. The reference is to a static table row, so callers may
// keep its address.
const KnownDataFile& FallbackDataFile() {
  for (const KnownDataFile& row : kFallbackDataFiles) {
    if (row.mission == SETUP_Mission()) {
      return row;
    }
  }
  return kFallbackDataFiles[0];
}

// The braces select the vector's iterator-range constructor, since a span iterator does not
// convert to std::string. Each C string is copied, which lets a widget own its texts.
std::vector<std::string> Texts(std::span<const char* const> values) {
  return {values.begin(), values.end()};
}

// The row of the data-file index, which a selector has put inside the list.
const KnownDataFile* SelectedDataFile() {
  // This vector is a local list of pointers; the function returns the row pointer itself, not an
  // address inside the vector.
  const std::vector<const KnownDataFile*> rows = MULTI_GameSelectorFiles();
  const int index = Options().datafile_index;
  if (index < 0 || index >= static_cast<int>(rows.size())) {
    // front() is valid because MULTI_GameSelectorFiles adds a fallback row when the list is empty.
    // An index outside the list gives the first row, the same choice MULTI_NewGameSelector makes
    // when it resets the index to 0.
    return rows.front();
  }
  return rows[static_cast<std::size_t>(index)];
}

bool SelectedIsGorp() {
  const char* name = Options().datafile_name;
  // The comparison is exact, including case. With no name set the answer is false, and the null
  // test must come first because std::string cannot be built from a null pointer.
  return name != nullptr && std::string(name) == kGorpFileName;
}

// The rows are those the dropdown was built from: the data files are found once, before any
// window opens.
void SelectorChanged(UiWidget*, void*) {
  const std::vector<const KnownDataFile*> rows = MULTI_GameSelectorFiles();
  const int index = Options().datafile_index;
  // With an index outside the rows the previous name stays as it was.
  if (index >= 0 && index < static_cast<int>(rows.size())) {
    Options().datafile_name = rows[static_cast<std::size_t>(index)]->name;
  }
}

// Episode 1, map 3 gives "E1M3" under warp type 0; under the other numbering map 7 gives "MAP07"
// and the episode is left out. snprintf cuts a longer text to fit the buffer.
std::string WarpLabel() {
  char label[kWarpLabelSize];
  const MultiGameOptions& options = Options();
  if (options.warp_type == 0) {
    std::snprintf(label, sizeof label, "E%iM%i", options.episode, options.map);
  } else {
    std::snprintf(label, sizeof label, "MAP%02i", options.map);
  }
  return label;
}

void UpdateWarpButton(StartDialog* dialog) {
  UI_SetButtonLabel(dialog->warp_button, WarpLabel().c_str());
}

// Runs when the data file or the character class changes: the warp's numbering follows the
// data file's mission, and the skill names follow the data file and the class.
void GameChanged(UiWidget*, void* user_data) {
  auto* dialog = static_cast<StartDialog*>(user_data);
  MultiGameOptions& options = Options();
  // Warp type 0 means episode and map, 1 means a single map number. WarpLabel, the level selector
  // and the "-warp" argument all branch on this value.
  const int warp_type = GM_UsesEpisodes(SelectedDataFile()->mission) ? 0 : 1;
  // A level of one numbering need not exist in the other: map 15 kept while switching to episodes
  // would read E1M15. Going back to 1 and 1 happens just when the numbering changes, so a change
  // of class leaves the chosen level alone.
  if (warp_type != options.warp_type) {
    options.episode = 1;
    options.map = 1;
  }
  options.warp_type = warp_type;
  UpdateWarpButton(dialog);
  // Only the texts are replaced; the stored skill index stays. Index 2 moves from "Murk to the
  // neck" to "Trail-mix trouble", and it remains in range because each skill table has kSkillCount
  // names.
  dialog->skill_list->values = MULTI_SkillNames();
}

void LevelChosen(UiWidget* button, void* user_data) {
  auto* selector = static_cast<LevelSelector*>(user_data);
  // All level buttons share this handler and the same user data, so the pressed button is what
  // identifies the level.
  const auto choice = std::find_if(selector->choices.begin(), selector->choices.end(),
                                   [button](const LevelChoice& c) { return c.button == button; });
  if (choice == selector->choices.end()) {
    return;
  }
  MultiGameOptions& options = Options();
  options.map = choice->map;
  // With single map numbers the episode is not part of the choice, so the stored one is left
  // untouched.
  if (options.warp_type == 0) {
    options.episode = choice->episode;
  }
  UpdateWarpButton(selector->dialog);
  // Closing comes last: the window's "closed" signal leads to LevelSelectorClosed, which deletes
  // the selector this function is still reading from.
  UI_WindowClose(selector->window);
}

void LevelSelectorClosed(UiWidget*, void* user_data) {
  // Takes back the ownership released in OpenLevelSelector and deletes the record, so the handler
  // may run just once for a selector.
  std::unique_ptr<LevelSelector>(static_cast<LevelSelector*>(user_data)).reset();
}

// Adds the button of one level; it takes the focus when it is the level chosen now.
void AddLevelButton(LevelSelector* selector, int episode, int map, const char* label) {
  UiButton* button = UI_NewButtonWithCallback(label, LevelChosen, selector);
  selector->choices.push_back({button, episode, map});
  UI_TableAdd(selector->window, button);
  const MultiGameOptions& options = Options();
  // The episode is compared only under warp type 0. In the other numbering the map number alone
  // decides, whatever episode is stored.
  const bool current = options.map == map && (options.warp_type != 0 || options.episode == episode);
  if (current) {
    UI_TableSelect(selector->window, button);
  }
}

void AddMapCells(LevelSelector* selector, const KnownDataFile* data_file) {
  constexpr int kColumns = 6;
  constexpr int kRows = 10;
  UI_TableSetColumns(selector->window, kColumns);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int map = column * kRows + row + 1;
      if (!GM_IsValidLevel(data_file->mission, data_file->mode, 1, map)) {
        UI_TableAdd(selector->window, UI_CELL_EMPTY);
        continue;
      }
      char label[32];  // room for any long long, as the format's checker counts
      std::snprintf(label, sizeof label, " MAP%02lli ", static_cast<long long>(map));
      AddLevelButton(selector, 1, map, label);
    }
  }
}

// Gives each episode a column and each map number a row, so the outer loop runs over maps and the
// inner one over episodes.
void AddEpisodeCells(LevelSelector* selector, const KnownDataFile* data_file) {
  constexpr int kMaps = 9;
  const int episodes = GM_EpisodeCount(data_file->mission, data_file->mode);
  UI_TableSetColumns(selector->window, episodes);
  const bool gorp = SelectedIsGorp();
  for (int map = 1; map <= kMaps; ++map) {
    for (int episode = 1; episode <= episodes; ++episode) {
      if (gorp && (episode > kGorpEpisodes || map > kGorpMaps)) {
        continue;
      }
      if (!GM_IsValidLevel(data_file->mission, data_file->mode, episode, map)) {
        UI_TableAdd(selector->window, UI_CELL_EMPTY);
        continue;
      }
      char label[32];
      std::snprintf(label, sizeof label, " E%lliM%lli ", static_cast<long long>(episode),
                    static_cast<long long>(map));
      AddLevelButton(selector, episode, map, label);
    }
  }
}

void OpenLevelSelector(UiWidget*, void* user_data) {
  auto selector = std::make_unique<LevelSelector>();
  selector->dialog = static_cast<StartDialog*>(user_data);
  selector->window = UI_NewWindow("Select level");
  const KnownDataFile* data_file = SelectedDataFile();
  // GameChanged has already set warp_type from the selected data file, so the grid matches the
  // numbering that LevelChosen will store.
  if (Options().warp_type == 1) {
    AddMapCells(selector.get(), data_file);
  } else {
    AddEpisodeCells(selector.get(), data_file);
  }
  // The buttons already hold this address as their user data. Releasing the unique_ptr keeps the
  // object where it is and hands its deletion to the "closed" handler.
  LevelSelector* owned = selector.release();
  UI_Connect(owned->window, "closed", LevelSelectorClosed, owned);
}

void StartDialogClosed(UiWidget*, void* user_data) {
  // Deletes the record released in OpenStartDialog; handlers that received the dialog pointer must
  // not run after this.
  std::unique_ptr<StartDialog>(static_cast<StartDialog*>(user_data)).reset();
}

// Returns only when the settings could not be saved or the game could not be started.
void StartGame(int multiplayer) {
  LaunchContext* launch = SETUP_NewLaunch();
  MULTI_WriteGameArgs(launch, multiplayer);
  if (!SETUP_SaveConfigOrReport()) {
    SETUP_AbandonLaunch(launch);
    return;
  }
  SETUP_RunLaunchAndExit(launch);
}

void StartPressed(UiWidget*, void* user_data) {
  StartGame(static_cast<StartDialog*>(user_data)->multiplayer);
}

void AddRow(UiWindow* window, const char* label, UiWidget* control) {
  UI_TableAddAll(window, UI_NewLabel(label), control, nullptr);
}

void AddSpanning(UiWindow* window, UiWidget* widget) {
  UI_TableAddAll(window, widget, UI_CELL_SPAN_RIGHT, nullptr);
}

UiDropdownList* NewGameTypeList() {
  MultiGameOptions& options = Options();
  switch (SETUP_Mission()) {
    case MISSION_TORVIN:
      // Bound to its own variable, so a choice made for Torvin does not overwrite game_type.
      return UI_NewDropdownList(&options.torvin_game_type, Texts(kTorvinGameTypes));
    case MISSION_VEYLOTH:
    case MISSION_ULVAR:
      return UI_NewDropdownList(&options.game_type, Texts(std::span(kMurkGameTypes).first(2)));
    default:
      return UI_NewDropdownList(&options.game_type, Texts(kMurkGameTypes));
  }
}

void AddServerRows(UiWindow* window) {
  MultiGameOptions& options = Options();
  AddRow(window, "Game type", NewGameTypeList());
  AddRow(window, "Time limit",
         UI_RowNew(UI_NewIntInputBox(&options.time_limit, 2), UI_NewLabel("minutes"), nullptr));
}

void AddMonsterRows(UiWindow* window) {
  MultiGameOptions& options = Options();
  UI_TableAdd(window, UI_NewSeparator("Monster options"));
  // The option stores the opposite of the label: a ticked box means no_monsters is 0, and
  // MULTI_WriteGameArgs then leaves out "-nomonsters".
  AddSpanning(window, UI_NewInvertedCheckBox("Monsters enabled", &options.no_monsters));
  AddSpanning(window, UI_NewCheckBox("Fast monsters", &options.fast_monsters));
  AddSpanning(window, UI_NewCheckBox("Respawning monsters", &options.respawn_monsters));
}

void AddAdvancedRows(UiWindow* window) {
  MultiGameOptions& options = Options();
  UI_TableAdd(window, UI_NewSeparator("Advanced"));
  AddRow(window, "UDP port", UI_NewIntInputBox(&options.udp_port, 5));
  AddSpanning(window,
              UI_NewInvertedCheckBox("Register with master server", &options.private_server));
}

void SetDialogHelp(UiWindow* window, int multiplayer) {
  UI_WindowSetHelp(window, std::string(CFG_HelpBase()) +
                               (multiplayer ? "setup-multi-start" : "setup-level-warp"));
}

void OpenStartDialog(const char* title, int multiplayer) {
  MultiGameOptions& options = Options();
  auto owned = std::make_unique<StartDialog>();
  StartDialog* dialog = owned.get();
  dialog->multiplayer = multiplayer;
  UiWindow* window = UI_NewWindow(title);
  dialog->window = window;
  // From here the signal owns the record, and the plain pointer stays usable for the rest of this
  // function and for the handlers until the window closes.
  UI_Connect(window, "closed", StartDialogClosed, owned.release());
  UI_TableSetColumns(window, 2);
  UI_TableColumnWidths(window, 12, 6);
  SetDialogHelp(window, multiplayer);

  UiWindowAction* wads = UI_NewAction('w', "Add WADs");
  UI_Connect(wads, "pressed", MULTI_OpenWadList, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, wads);
  UiWindowAction* start = UI_NewAction(KC_F10, "Start");
  UI_Connect(start, "pressed", StartPressed, dialog);
  UI_WindowSetAction(window, UI_ACTION_RIGHT, start);

  // Has to come before the first MULTI_SkillNames call, because building the selector sets the
  // data-file name that decides between Gorp's names and the mission's.
  UiWidget* selector = MULTI_NewGameSelector();
  AddRow(window, "Game", selector);
  if (SETUP_Mission() == MISSION_ULVAR) {
    UiDropdownList* classes =
        UI_NewDropdownList(&options.character_class, MULTI_CharacterClasses());
    // For Ulvar the class selects the skill table, so a new class needs the same refresh as a new
    // data file.
    UI_Connect(classes, "changed", GameChanged, dialog);
    AddRow(window, "Character class ", classes);
  }
  dialog->skill_list = UI_NewDropdownList(&options.skill, MULTI_SkillNames());
  AddRow(window, "Skill", dialog->skill_list);
  // The "?" is a placeholder that the GameChanged call at the end replaces with the real level.
  dialog->warp_button = UI_NewButtonWithCallback("?", OpenLevelSelector, dialog);
  AddRow(window, "Level warp", dialog->warp_button);
  if (multiplayer) {
    AddServerRows(window);
  }
  AddMonsterRows(window);
  if (multiplayer) {
    AddAdvancedRows(window);
  }
  AddSpanning(window, UI_NewButtonWithCallback("Add extra parameters...", MULTI_OpenExtraParameters,
                                               nullptr));

  // MULTI_NewGameSelector has already connected SelectorChanged to a dropdown. That handler stores
  // the new data-file name, which GameChanged relies on when it asks for the skill names.
  UI_Connect(selector, "changed", GameChanged, dialog);
  // Called once by hand to set up the warp type and the button text for the initial data file.
  // Both skill_list and warp_button must exist by now, since GameChanged uses them unchecked.
  GameChanged(selector, dialog);
  UpdateWarpButton(dialog);
}

}  // namespace

MultiGameOptions& MULTI_GameOptions() {
  return State().options;
}

void MULTI_StartGame() {
  OpenStartDialog("Start multiplayer game", 1);
}

void MULTI_LevelWarp() {
  OpenStartDialog("Level Warp", 0);
}

std::vector<const KnownDataFile*> MULTI_GameSelectorFiles() {
  std::vector<const KnownDataFile*> rows = SETUP_AvailableDataFiles();
  if (rows.empty()) {
    rows.push_back(&FallbackDataFile());
  }
  return rows;
}

UiWidget* MULTI_NewGameSelector() {
  const std::vector<const KnownDataFile*> rows = MULTI_GameSelectorFiles();
  MultiGameOptions& options = Options();
  const int count = static_cast<int>(rows.size());
  // The index may come from a longer list: 3 with two rows becomes 0.
  if (options.datafile_index < 0 || options.datafile_index >= count) {
    options.datafile_index = 0;
  }
  // Set here as well as in SelectorChanged, because a selector that is never changed, or is just a
  // label, would otherwise leave the name unset or out of date.
  options.datafile_name = rows[static_cast<std::size_t>(options.datafile_index)]->name;
  if (count == 1) {
    return UI_NewLabel(rows.front()->description);
  }
  std::vector<std::string> descriptions;
  for (const KnownDataFile* row : rows) {
    descriptions.emplace_back(row->description);
  }
  UiDropdownList* dropdown = UI_NewDropdownList(&options.datafile_index, std::move(descriptions));
  UI_Connect(dropdown, "changed", SelectorChanged, nullptr);
  return dropdown;
}

std::vector<std::string> MULTI_SkillNames() {
  // Tested before the mission, since the file name alone marks Gorp and the switch below would
  // give another game's names.
  if (SelectedIsGorp()) {
    return Texts(kGorpSkills);
  }
  switch (SETUP_Mission()) {
    case MISSION_VEYLOTH:
      return Texts(kVeylothSkills);
    case MISSION_ULVAR:
      // The numbers are positions in MULTI_CharacterClasses; 0 and anything unexpected take the
      // fighter's names.
      switch (Options().character_class) {
        case 1:
          return Texts(kUlvarClericSkills);
        case 2:
          return Texts(kUlvarMageSkills);
        default:
          return Texts(kUlvarFighterSkills);
      }
    case MISSION_TORVIN:
      return Texts(kTorvinSkills);
    default:
      return Texts(kMurkSkills);
  }
}

std::vector<std::string> MULTI_CharacterClasses() {
  return {"Fighter", "Cleric", "Mage"};
}

void MULTI_OpenWadList(UiWidget*, void*) {
  UiWindow* window = UI_NewWindow("Add WADs");
  // Taken by reference so that the selector receives the address of the stored slot. A copy would
  // leave the widget pointing at a variable that is gone after each pass.
  for (std::optional<std::string>& slot : Options().wad_files) {
    UI_TableAdd(window, UI_NewFileSelector(&slot, 60, "Select a WAD file", {"wad", "lmp", "deh"}));
  }
}

void MULTI_OpenExtraParameters(UiWidget*, void*) {
  UiWindow* window = UI_NewWindow("Extra command line parameters");
  for (std::optional<std::string>& slot : Options().extra_parameters) {
    UI_TableAdd(window, UI_NewInputBox(&slot, 70));
  }
}

// The text is passed as a "%s" argument and not as the format, so a percent sign typed by the user
// stays plain text.
void MULTI_WriteExtraParameters(LaunchContext* context) {
  for (const std::optional<std::string>& slot : Options().extra_parameters) {
    if (slot && !slot->empty()) {
      // A slot may hold several options; the game splits the line into words itself.
      SETUP_AddLaunchArg(context, "%s", slot->c_str());
    }
  }
}

void MULTI_WriteDataFile(LaunchContext* context) {
  if (Options().datafile_name != nullptr) {
    SETUP_AddLaunchArg(context, "-iwad %s", Options().datafile_name);
  }
}

void MULTI_WriteWadFiles(LaunchContext* context) {
  for (const std::optional<std::string>& slot : Options().wad_files) {
    if (slot && !slot->empty()) {
      // Quoted on a line of its own, a path with blanks reaches the game as one word.
      SETUP_AddLaunchArg(context, "-file");
      SETUP_AddLaunchArg(context, "\"%s\"", slot->c_str());
    }
  }
}

void MULTI_WriteGameArgs(LaunchContext* context, int multiplayer) {
  const MultiGameOptions& options = Options();
  MULTI_WriteExtraParameters(context);
  MULTI_WriteDataFile(context);
  // The stored skill counts from 0 and the argument from 1, so the third name, index 2, is written
  // as "-skill 3". The class below is written without such a shift.
  SETUP_AddLaunchArg(context, "-skill %i", options.skill + 1);
  if (SETUP_Mission() == MISSION_ULVAR) {
    SETUP_AddLaunchArg(context, "-class %i", options.character_class);
  }
  if (options.no_monsters) {
    SETUP_AddLaunchArg(context, "-nomonsters");
  }
  if (options.fast_monsters) {
    SETUP_AddLaunchArg(context, "-fast");
  }
  if (options.respawn_monsters) {
    SETUP_AddLaunchArg(context, "-respawn");
  }
  // Episode 2, map 4 is written as "-warp 2 4", while map 12 in the single numbering is written as
  // "-warp 12".
  if (options.warp_type == 0) {
    SETUP_AddLaunchArg(context, "-warp %i %i", options.episode, options.map);
  } else {
    SETUP_AddLaunchArg(context, "-warp %i", options.map);
  }
  if (multiplayer) {
    SETUP_AddLaunchArg(context, "-server");
    SETUP_AddLaunchArg(context, "-port %i", options.udp_port);
    // Game type 0 has no branch here and adds no line unless torvin_game_type is set, which shares
    // "-altdeath" with game type 2.
    if (options.game_type == 1) {
      SETUP_AddLaunchArg(context, "-deathmatch");
    } else if (options.game_type == 2 || options.torvin_game_type) {
      SETUP_AddLaunchArg(context, "-altdeath");
    } else if (options.game_type == 3) {
      SETUP_AddLaunchArg(context, "-dm3");
    }
    // A limit of 0 means no limit, and the argument is left out.
    if (options.time_limit > 0) {
      SETUP_AddLaunchArg(context, "-timer %i", options.time_limit);
    }
    if (options.private_server) {
      SETUP_AddLaunchArg(context, "-privateserver");
    }
  }
  MULTI_WriteWadFiles(context);
}
