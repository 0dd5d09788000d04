// The start-game and level-warp windows: rows per game, warp numbering, the level grid, the
// windows of WAD files and extra parameters, and the lines they write for the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "config.h"
#include "menu_fixture.h"
#include "setup/multi_start.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "support/window_text.h"
#include "test_games.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/dropdown.h"
#include "ui/file_select.h"
#include "ui/input_box.h"

namespace {

namespace fs = std::filesystem;

using games::GameBit;
using games::kMurk;
using games::kTorvin;
using games::kUlvar;
using games::kVeyloth;

// Every widget below a table, depth first, in cell order.
void CollectWidgets(UiTable* table, std::vector<UiWidget*>* out) {
  for (UiWidget* cell : table->widgets) {
    // Empty cells and the two span markers are not widgets to visit, so they are filtered out
    // before the pointer is used.
    if (cell == nullptr || cell == UI_CELL_SPAN_RIGHT || cell == UI_CELL_SPAN_DOWN) {
      continue;
    }
    // The cell goes into the list ahead of its own children, so a nested table appears before the
    // widgets inside it.
    out->push_back(cell);
    if (UI_IsTable(cell)) {
      CollectWidgets(static_cast<UiTable*>(cell), out);
    }
  }
}

// Filters the list from CollectWidgets by dynamic_cast, so a class derived from Kind matches too.
// The order is kept, and callers that take front() or at(n) depend on it. The pointers are
// borrowed from the table and are good only while it exists.
template <typename Kind>
std::vector<Kind*> WidgetsOf(UiTable* table) {
  std::vector<UiWidget*> all;
  CollectWidgets(table, &all);
  std::vector<Kind*> kinds;
  for (UiWidget* widget : all) {
    if (auto* kind = dynamic_cast<Kind*>(widget)) {
      kinds.push_back(kind);
    }
  }
  return kinds;
}

// The match is exact, blanks included: a level button in the selector is labelled " E2M5 ", while
// the dialog's warp button shows "E2M5". The first match wins, and nullptr means there was none.
UiButton* ButtonLabelled(UiTable* table, const std::string& label) {
  for (UiButton* button : WidgetsOf<UiButton>(table)) {
    if (button->label == label) {
      return button;
    }
  }
  return nullptr;
}

// Lists are told apart by the address of the option they write to, not by their caption. That lets
// a test ask whether an option has a list at all, with nullptr as the answer for no.
UiDropdownList* DropdownBoundTo(UiTable* table, const int32_t* variable) {
  for (UiDropdownList* list : WidgetsOf<UiDropdownList>(table)) {
    if (list->variable == variable) {
      return list;
    }
  }
  return nullptr;
}

// The first match from the top is returned, so "Game" finds "Game Murk" although "Game type"
// further down has the same prefix. A missing row gives a readable text instead of an empty one,
// so a failed comparison names the row that was sought.
std::string RowStartingWith(const UiWindow* window, const std::string& prefix) {
  for (const std::string& row : InnerRows(window, RowText::kSqueezed)) {
    if (row.rfind(prefix, 0) == 0) {
      return row;
    }
  }
  return "(no row " + prefix + ")";
}

// Selects the widget in the top window and presses a key on it, as the user would.
void PressOn(UiWidget* widget, int key) {
  // The widget has to be in the topmost window, because the selection is made in that window's
  // table. A failed ASSERT here leaves only this helper; the calling test runs on.
  UiWindow* top = UI_TopWindow();
  ASSERT_NE(top, nullptr);
  // Selection comes before the key press, since the key is meant for the widget that has the
  // focus.
  ASSERT_EQ(UI_TableSelect(top, widget), 1);
  menu::Press(key);
}

// Opens the dropdown's pop-up and takes the entry with that index.
void Choose(UiDropdownList* list, int index) {
  ASSERT_NE(list, nullptr);
  // The dialog is remembered before the key press, so the checks can show both that a pop-up
  // opened over it and that the pop-up closed again after the choice.
  UiWindow* dialog = UI_TopWindow();
  PressOn(list, KC_ENTER);
  UiWindow* popup = UI_TopWindow();
  ASSERT_NE(popup, dialog);
  // Pop-up entries are buttons, so the index is turned into its text and the button is found by
  // that label.
  UiButton* entry = ButtonLabelled(popup, list->values[index]);
  ASSERT_NE(entry, nullptr) << list->values[index];
  PressOn(entry, KC_ENTER);
  ASSERT_EQ(UI_TopWindow(), dialog);
}

// Sends one key press per byte. The cast keeps bytes above 127 from turning into negative key
// codes where char is signed. No Enter is sent, so the caller has to finish the input itself.
void Type(const std::string& text) {
  for (char c : text) {
    menu::Press(static_cast<unsigned char>(c));
  }
}

class MultiStartTest : public menu::MenuSandbox {
 protected:
  // The base class goes first, because dir() is used below to build the two paths.
  void SetUp() override {
    MenuSandbox::SetUp();
    MULTI_GameOptions() = {};
    temp_ = dir() / "temp";
    fs::create_directories(temp_);
    log_ = dir() / "standin.log";
    setenv("TEMP", temp_.c_str(), 1);
    setenv("QUINCE_STANDIN_LOG", log_.c_str(), 1);
  }

  // Undoes SetUp in reverse, with the base class last.
  void TearDown() override {
    unsetenv("TEMP");
    unsetenv("QUINCE_STANDIN_LOG");
    MULTI_GameOptions() = {};
    MenuSandbox::TearDown();
  }

  // The game is chosen with exactly these data files in the working directory.
  void UseGame(GameBit game, std::initializer_list<const char*> data_files = {}) {
    for (const char* name : data_files) {
      std::ofstream(dir() / name) << "IWAD";
    }
    SetArgs({"quince-setup"});
    STATE_ResetAll();
    games::Choose(games::Of(game));
    // The launches save first: the files go to the working directory.
    Quietly([] { CFG_Load(); });
  }

  // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. A null
  // window is therefore reported but still handed back.
  UiWindow* OpenDialog(int multiplayer) {
    if (multiplayer) {
      MULTI_StartGame();
    } else {
      MULTI_LevelWarp();
    }
    UiWindow* window = UI_TopWindow();
    EXPECT_NE(window, nullptr);
    return window;
  }

  // Takes the first button in cell order, which holds as long as the dialog places no other
  // UiButton ahead of the warp button.
  UiButton* WarpButton(UiWindow* dialog) {
    const std::vector<UiButton*> buttons = WidgetsOf<UiButton>(dialog);
    EXPECT_FALSE(buttons.empty());
    return buttons.empty() ? nullptr : buttons.front();
  }

  // Opens the level selector from the dialog's warp button.
  UiWindow* OpenSelector(UiWindow* dialog) {
    PressOn(WarpButton(dialog), KC_ENTER);
    UiWindow* selector = UI_TopWindow();
    EXPECT_NE(selector, dialog);
    return selector;
  }

  // The lines MULTI_WriteGameArgs puts into a response file.
  std::vector<std::string> GameArgs(int multiplayer) {
    LaunchContext* launch = SETUP_NewLaunch();
    MULTI_WriteGameArgs(launch, multiplayer);
    // The stream is still open and may hold buffered lines, so it is flushed before the response
    // file is read by name.
    std::fflush(launch->stream);
    std::vector<std::string> lines = sandbox::SplitLines(sandbox::ReadFile(launch->response_file));
    // The lines are already copied at this point. The launch is still run to its end, with the log
    // variable taken away meanwhile so that this run stays out of the test's log.
    unsetenv("QUINCE_STANDIN_LOG");
    SETUP_RunLaunch(launch);
    setenv("QUINCE_STANDIN_LOG", log_.c_str(), 1);
    return lines;
  }

  // The response-file lines the stand-in game read, in order.
  std::vector<std::string> LaunchedLines() const {
    // Keeps the log entries that begin with "line " and cuts those five characters off: "line
    // -skill 1" becomes "-skill 1". Other entries are ignored.
    std::vector<std::string> lines;
    for (const std::string& line : sandbox::SplitLines(sandbox::ReadFile(log_))) {
      if (line.rfind("line ", 0) == 0) {
        lines.push_back(line.substr(5));
      }
    }
    return lines;
  }

 private:
  fs::path temp_;
  fs::path log_;
};

// One dialog and its expected rows from top to bottom. A multiplayer value of 1 opens the
// start-game window, 0 the level-warp window.
struct DialogCase {
  GameBit game;
  int multiplayer;
  std::vector<std::string> rows;  // "-" for a frame line
};

TEST_F(MultiStartTest, DialogRowsPerGameAndVariant) {
  const std::vector<std::string> monsters = {"─ Monster options", "(•) Monsters enabled",
                                             "( ) Fast monsters", "( ) Respawning monsters"};
  const std::vector<std::string> advanced = {"─ Advanced", "UDP port 2342",
                                             "(•) Register with master server"};
  auto rows = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  };
  const DialogCase cases[] = {
      {kMurk, 1,
       rows({{"Start multiplayer game", "-", "Game Murk", "Skill Murk to the neck",
              "Level warp E1M1", "Game type Co-operative", "Time limit 0 minutes"},
             monsters,
             advanced,
             {"Add extra parameters...", "-", "ESC=Close W=Add WADs F10=Start"}})},
      {kMurk, 0,
       rows({{"Level Warp", "-", "Game Murk", "Skill Murk to the neck", "Level warp E1M1"},
             monsters,
             {"Add extra parameters...", "-", "ESC=Close W=Add WADs F10=Start"}})},
      {kVeyloth, 1,
       rows({{"Start multiplayer game", "-", "Game Veyloth", "Skill Courtly duellist",
              "Level warp E1M1", "Game type Co-operative", "Time limit 0 minutes"},
             monsters,
             advanced,
             {"Add extra parameters...", "-", "ESC=Close W=Add WADs F10=Start"}})},
      {kUlvar, 1,
       rows({{"Start multiplayer game", "-", "Game Ulvar", "Character class Fighter",
              "Skill Pale-warden", "Level warp MAP01", "Game type Co-operative",
              "Time limit 0 minutes"},
             monsters,
             advanced,
             {"Add extra parameters...", "-", "ESC=Close W=Add WADs F10=Start"}})},
      {kUlvar, 0,
       rows({{"Level Warp", "-", "Game Ulvar", "Character class Fighter", "Skill Pale-warden",
              "Level warp MAP01"},
             monsters,
             {"Add extra parameters...", "-", "ESC=Close W=Add WADs F10=Start"}})},
      {kTorvin, 1,
       rows({{"Start multiplayer game", "-", "Game Torvin", "Skill Grinding gears",
              "Level warp MAP01", "Game type Normal deathmatch", "Time limit 0 minutes"},
             monsters,
             advanced,
             {"Add extra parameters...", "-", "ESC=Close W=Add WADs F10=Start"}})},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(std::string(games::Of(c.game).name) + (c.multiplayer ? " server" : ""));
    STATE_ResetAll();
    MULTI_GameOptions() = {};
    UseGame(c.game);
    UiWindow* dialog = OpenDialog(c.multiplayer);
    const std::vector<std::string> shown = InnerRows(dialog, RowText::kSqueezed);
    ASSERT_EQ(shown.size(), c.rows.size()) << ScreenDump();
    for (size_t i = 0; i < shown.size(); ++i) {
      if (c.rows[i] == "-") {
        // A frame line across the window.
        EXPECT_EQ(shown[i].find_first_not_of("─"), std::string::npos) << i << ": " << shown[i];
      } else if (c.rows[i].rfind("─ ", 0) == 0) {
        // A separator: its title on a frame line.
        EXPECT_EQ(shown[i].rfind(c.rows[i] + " ─", 0), 0u) << i << ": " << shown[i];
      } else {
        EXPECT_EQ(shown[i], c.rows[i]) << i;
      }
    }
  }
}

TEST_F(MultiStartTest, GameTypesPerGameAndTheirVariables) {
  struct Case {
    GameBit game;
    bool torvin_variable;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {kMurk, false, {"Co-operative", "Deathmatch", "Deathmatch 2.0", "Deathmatch 3.0"}},
      {kVeyloth, false, {"Co-operative", "Deathmatch"}},
      {kUlvar, false, {"Co-operative", "Deathmatch"}},
      {kTorvin, true, {"Normal deathmatch", "Items respawn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(games::Of(c.game).name);
    STATE_ResetAll();
    MULTI_GameOptions() = {};
    UseGame(c.game);
    MultiGameOptions& options = MULTI_GameOptions();
    UiWindow* dialog = OpenDialog(1);
    UiDropdownList* list =
        DropdownBoundTo(dialog, c.torvin_variable ? &options.torvin_game_type : &options.game_type);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->values, c.values);
    // The other variable has no list in this game.
    EXPECT_EQ(
        DropdownBoundTo(dialog, c.torvin_variable ? &options.game_type : &options.torvin_game_type),
        nullptr);
    const int last = static_cast<int>(c.values.size()) - 1;
    Choose(list, last);
    EXPECT_EQ(RowStartingWith(dialog, "Game type"), "Game type " + c.values[last]);
    EXPECT_EQ(c.torvin_variable ? options.torvin_game_type : options.game_type, last);
  }
}

TEST_F(MultiStartTest, WithoutDataFilesEachGameUsesItsFallbackRow) {
  struct Case {
    GameBit game;
    const char* shown;
    const char* file;
    int warp_type;
    const char* warp;
  };
  const Case cases[] = {
      {kMurk, "Murk", "murk.wad", 0, "E1M1"},
      {kVeyloth, "Veyloth", "veyloth.wad", 0, "E1M1"},
      {kUlvar, "Ulvar", "ulvar.wad", 1, "MAP01"},
      {kTorvin, "Torvin", "torvin1.wad", 1, "MAP01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    STATE_ResetAll();
    MULTI_GameOptions() = {};
    UseGame(c.game);
    UiWindow* dialog = OpenDialog(0);
    EXPECT_EQ(RowStartingWith(dialog, "Game"), std::string("Game ") + c.shown);
    // One data file: a plain label, nothing to choose.
    EXPECT_TRUE(WidgetsOf<UiDropdownList>(dialog).size() == (c.game == kUlvar ? 2u : 1u));
    ASSERT_NE(MULTI_GameOptions().datafile_name, nullptr);
    EXPECT_STREQ(MULTI_GameOptions().datafile_name, c.file);
    EXPECT_EQ(MULTI_GameOptions().datafile_index, 0);
    EXPECT_EQ(MULTI_GameOptions().warp_type, c.warp_type);
    EXPECT_EQ(WarpButton(dialog)->label, c.warp);
  }
}

TEST_F(MultiStartTest, SelectorPutsAnIndexOutsideTheListBackToTheFirstRow) {
  UseGame(kMurk, {"murk.wad", "murk2.wad"});
  // With two files the valid indexes are 0 and 1, so the values tried are one below the range, the
  // first one past it, and one far beyond.
  for (int index : {-1, 2, 99}) {
    MULTI_GameOptions().datafile_index = index;
    // Creating the selector is enough to correct the index and set the file name; no window has to
    // be open.
    UiWidget* selector = MULTI_NewGameSelector();
    EXPECT_EQ(MULTI_GameOptions().datafile_index, 0) << index;
    // Table order: "murk2.wad" comes before "murk.wad".
    EXPECT_STREQ(MULTI_GameOptions().datafile_name, "murk2.wad");
    // This selector was never put into a window, so the test frees it itself.
    UI_WidgetFree(selector);
  }
  // The counterpart: 1 is the last valid index and must be left alone.
  MULTI_GameOptions().datafile_index = 1;
  UI_WidgetFree(MULTI_NewGameSelector());
  EXPECT_EQ(MULTI_GameOptions().datafile_index, 1);
  EXPECT_STREQ(MULTI_GameOptions().datafile_name, "murk.wad");
}

TEST_F(MultiStartTest, ChoosingADataFileSwitchesTheWarpNumbering) {
  // In table order: murk2.wad (numbered maps), murk.wad and freemurk1.wad (episodes).
  UseGame(kMurk, {"freemurk1.wad", "murk.wad", "murk2.wad"});
  MultiGameOptions& options = MULTI_GameOptions();
  UiWindow* dialog = OpenDialog(1);
  // With three files to choose from, the game row is a dropdown bound to datafile_index. Its
  // entries follow the game table, not the order in which the files were created.
  UiDropdownList* selector = DropdownBoundTo(dialog, &options.datafile_index);
  ASSERT_NE(selector, nullptr);
  ASSERT_EQ(selector->values.size(), 3u);
  EXPECT_EQ(RowStartingWith(dialog, "Game"), "Game Murk II");
  EXPECT_EQ(RowStartingWith(dialog, "Level warp"), "Level warp MAP01");

  Choose(selector, 1);
  EXPECT_STREQ(options.datafile_name, "murk.wad");
  EXPECT_EQ(RowStartingWith(dialog, "Game"), "Game Murk");
  EXPECT_EQ(RowStartingWith(dialog, "Level warp"), "Level warp E1M1");
  EXPECT_EQ(options.warp_type, 0);

  UiWindow* levels = OpenSelector(dialog);
  // A level other than the first is needed here; from E1M1, keeping the level and starting again
  // would look the same.
  PressOn(ButtonLabelled(levels, " E2M5 "), KC_ENTER);
  EXPECT_EQ(RowStartingWith(dialog, "Level warp"), "Level warp E2M5");

  // Another episode-numbered file keeps the level.
  Choose(selector, 2);
  EXPECT_STREQ(options.datafile_name, "freemurk1.wad");
  EXPECT_EQ(RowStartingWith(dialog, "Level warp"), "Level warp E2M5");

  // A map-numbered file starts again at the first map.
  Choose(selector, 0);
  EXPECT_STREQ(options.datafile_name, "murk2.wad");
  EXPECT_EQ(RowStartingWith(dialog, "Level warp"), "Level warp MAP01");
  EXPECT_EQ(options.episode, 1);
  EXPECT_EQ(options.map, 1);
  EXPECT_EQ(options.warp_type, 1);
}

// One data file and the grid it should give. The files are created by the test, and datafile_index
// picks among those found, in table order.
struct GridCase {
  const char* name;
  GameBit game;
  std::vector<const char*> files;
  int datafile_index;
  std::vector<std::string> grid;  // the selector's rows of level buttons
};

TEST_F(MultiStartTest, LevelGridOffersTheLevelsOfTheDataFile) {
  auto maps = [](int first, int step, int last) {
    std::string row;
    for (int map = first; map <= last; map += step) {
      char label[8];
      std::snprintf(label, sizeof label, "MAP%02d", map);
      row += (row.empty() ? "" : " ") + std::string(label);
    }
    return row;
  };
  auto episodes = [](int map, int count) {
    std::string row;
    for (int episode = 1; episode <= count; ++episode) {
      row += (row.empty() ? "" : " ") + ("E" + std::to_string(episode) + "M" + std::to_string(map));
    }
    return row;
  };
  std::vector<std::string> ulvar;
  std::vector<std::string> torvin;
  std::vector<std::string> murk2;
  for (int row = 1; row <= 10; ++row) {
    ulvar.push_back(maps(row, 10, 60));
    torvin.push_back(maps(row, 10, 34));
    murk2.push_back(maps(row, 10, 32));
  }
  std::vector<std::string> murk_registered;
  std::vector<std::string> veyloth_retail;
  std::vector<std::string> veyloth_registered;
  std::vector<std::string> gorp;
  for (int map = 1; map <= 9; ++map) {
    murk_registered.push_back(episodes(map, 3));
    // The sixth episode has three maps, the fourth of the registered edition one.
    veyloth_retail.push_back(episodes(map, map <= 3 ? 6 : 5));
    veyloth_registered.push_back(episodes(map, map == 1 ? 4 : 3));
    if (map <= 5) {
      gorp.push_back(episodes(map, 1));
    }
  }
  const GridCase cases[] = {
      {"ulvar", kUlvar, {}, 0, ulvar},
      {"torvin", kTorvin, {}, 0, torvin},
      {"murk2", kMurk, {"murk2.wad"}, 0, murk2},
      {"murk fallback", kMurk, {}, 0, murk_registered},
      {"veyloth retail", kVeyloth, {"veyloth.wad"}, 0, veyloth_retail},
      // The fallback row of Veyloth is the retail edition; the shareware file has one episode.
      {"veyloth shareware", kVeyloth, {"veyloth1.wad"}, 0, {}},
      {"gorp", kMurk, {"murk.wad", "gorp.wad"}, 1, gorp},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    STATE_ResetAll();
    MULTI_GameOptions() = {};
    for (const char* stale : {"murk.wad", "murk2.wad", "gorp.wad", "veyloth.wad", "veyloth1.wad"}) {
      fs::remove(dir() / stale);
    }
    UseGame(c.game, std::initializer_list<const char*>());
    for (const char* name : c.files) {
      std::ofstream(dir() / name) << "IWAD";
    }
    STATE_ResetAll();
    games::Choose(games::Of(c.game));
    MULTI_GameOptions().datafile_index = c.datafile_index;
    UiWindow* dialog = OpenDialog(0);
    UiWindow* levels = OpenSelector(dialog);
    ASSERT_TRUE(levels->title.has_value());
    EXPECT_EQ(*levels->title, "Select level");
    std::vector<std::string> grid;
    for (const std::string& row : InnerRows(levels, RowText::kSqueezed)) {
      if (std::regex_search(row, std::regex("^(MAP|E)[0-9]"))) {
        grid.push_back(row);
      }
    }
    std::vector<std::string> expected = c.grid;
    if (std::string(c.name) == "veyloth shareware") {
      for (int map = 1; map <= 9; ++map) {
        expected.push_back(episodes(map, 1));
      }
    }
    EXPECT_EQ(grid, expected) << ScreenDump();
    if (std::string(c.name) == "gorp") {
      // Only the five levels, with no empty cells for the others.
      EXPECT_EQ(WidgetsOf<UiButton>(levels).size(), 5u);
      EXPECT_EQ(levels->columns, 1);
      menu::Press(KC_ESCAPE);
      EXPECT_EQ(RowStartingWith(dialog, "Skill"), "Skill Trail-mix trouble");
    }
  }
}

// Columns count from 0 and rows from 1. Row 5 reads MAP05, MAP15, MAP25, that is 0*10+5, 1*10+5
// and 2*10+5; the next would be 3*10+5 = 35, one more than Torvin's 34 maps.
TEST_F(MultiStartTest, MapGridCellsStandForColumnTimesTenPlusRow) {
  UseGame(kTorvin);
  UiWindow* dialog = OpenDialog(1);
  UiWindow* levels = OpenSelector(dialog);
  EXPECT_EQ(levels->columns, 6);
  // Row 4 of column 3 is map 35, which Torvin lacks: the cell is empty, and the button after it
  // in the same row is map 5 of the next row.
  const std::string row_five = RowStartingWith(levels, "MAP05");
  EXPECT_EQ(row_five, "MAP05 MAP15 MAP25");
  // Checks the edge from both sides: the last map has a button, the number after it has none, and
  // the total leaves no room for a gap or an extra button.
  ASSERT_NE(ButtonLabelled(levels, " MAP34 "), nullptr);
  EXPECT_EQ(ButtonLabelled(levels, " MAP35 "), nullptr);
  EXPECT_EQ(WidgetsOf<UiButton>(levels).size(), 34u);
}

TEST_F(MultiStartTest, LevelButtonSetsTheWarpAndTheCurrentLevelHasTheFocus) {
  struct Case {
    GameBit game;
    const char* initial;
    const char* chosen;
    int episode;
    int map;
  };
  const Case cases[] = {
      {kUlvar, " MAP01 ", " MAP23 ", 1, 23},
      {kMurk, " E1M1 ", " E3M7 ", 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    STATE_ResetAll();
    MULTI_GameOptions() = {};
    UseGame(c.game);
    UiWindow* dialog = OpenDialog(1);
    UiWindow* levels = OpenSelector(dialog);
    auto* focused = dynamic_cast<UiButton*>(UI_TableSelected(levels));
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->label, c.initial);

    PressOn(ButtonLabelled(levels, c.chosen), KC_ENTER);
    EXPECT_EQ(UI_TopWindow(), dialog);
    EXPECT_EQ(MULTI_GameOptions().episode, c.episode);
    EXPECT_EQ(MULTI_GameOptions().map, c.map);
    const std::string label = SqueezedText(c.chosen);
    EXPECT_EQ(WarpButton(dialog)->label, label);

    levels = OpenSelector(dialog);
    focused = dynamic_cast<UiButton*>(UI_TableSelected(levels));
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->label, c.chosen);
    // Closing the selector chooses nothing.
    menu::Press(KC_ESCAPE);
    EXPECT_EQ(UI_TopWindow(), dialog);
    EXPECT_EQ(WarpButton(dialog)->label, label);
  }
}

// The class decides the wording of the skill list, but the option stores an index. Changing the
// class must replace the shown name and leave the index as it was.
TEST_F(MultiStartTest, SkillNamesFollowTheClassAndKeepTheChosenSkill) {
  UseGame(kUlvar);
  MultiGameOptions& options = MULTI_GameOptions();
  UiWindow* dialog = OpenDialog(1);
  UiDropdownList* skill = DropdownBoundTo(dialog, &options.skill);
  UiDropdownList* classes = DropdownBoundTo(dialog, &options.character_class);
  ASSERT_NE(skill, nullptr);
  ASSERT_NE(classes, nullptr);
  ASSERT_EQ(skill->values.size(), 5u);
  // The last skill is chosen first, so that a fall back to the initial skill would be noticed.
  Choose(skill, 4);
  std::vector<std::string> shown;
  for (int character_class = 0; character_class < 3; ++character_class) {
    Choose(classes, character_class);
    EXPECT_EQ(RowStartingWith(dialog, "Character class"),
              std::string("Character class ") + classes->values[character_class]);
    shown.push_back(RowStartingWith(dialog, "Skill"));
    EXPECT_EQ(options.skill, 4);
  }
  // Index 4 has a different name in each class, which shows that the row was redrawn from the new
  // list each time.
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
  EXPECT_NE(shown[0], shown[2]);
}

TEST_F(MultiStartTest, EverySkillListHoldsFiveDistinctNamesOfItsOwn) {
  std::vector<std::string> all;
  // Returns nothing, as ASSERT_EQ requires. A list of the wrong length is not added, so the total
  // at the end is wrong as well.
  auto collect = [&all]() {
    const std::vector<std::string> names = MULTI_SkillNames();
    ASSERT_EQ(names.size(), 5u);
    all.insert(all.end(), names.begin(), names.end());
  };
  for (GameBit game : {kMurk, kVeyloth, kTorvin}) {
    UseGame(game);
    // The skill names can depend on the data file as well as the game, so the file name is cleared
    // to get the game's own list.
    MULTI_GameOptions().datafile_name = nullptr;
    collect();
  }
  UseGame(kUlvar);
  for (int character_class = 0; character_class < 3; ++character_class) {
    MULTI_GameOptions().character_class = character_class;
    collect();
  }
  UseGame(kMurk);
  // The name alone is enough to switch to this file's list; no such file is created here.
  MULTI_GameOptions().datafile_name = "gorp.wad";
  collect();
  std::vector<std::string> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  // Sorting puts equal names side by side, so adjacent_find reaching the end means there are no
  // duplicates. The 35 names are seven lists of five: three games, three Ulvar classes and the
  // gorp.wad list.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(all.size(), 35u);
}

// A change to the options and the lines that must come of it. The order of the lines is part of
// the expectation.
struct ArgsCase {
  const char* name;
  GameBit game;
  int multiplayer;
  std::function<void(MultiGameOptions&)> set;
  std::vector<std::string> lines;
};

TEST_F(MultiStartTest, GameArgumentsPerGameAndOptions) {
  const ArgsCase cases[] = {
      {"initial server",
       kMurk,
       1,
       [](MultiGameOptions&) {},
       {"-iwad murk.wad", "-skill 3", "-warp 1 1", "-server", "-port 2342"}},
      {"initial warp",
       kMurk,
       0,
       [](MultiGameOptions&) {},
       {"-iwad murk.wad", "-skill 3", "-warp 1 1"}},
      {"skill 0, deathmatch",
       kMurk,
       1,
       [](MultiGameOptions& o) {
         o.skill = 0;
         o.game_type = 1;
       },
       {"-iwad murk.wad", "-skill 1", "-warp 1 1", "-server", "-port 2342", "-deathmatch"}},
      {"deathmatch 2.0",
       kMurk,
       1,
       [](MultiGameOptions& o) { o.game_type = 2; },
       {"-iwad murk.wad", "-skill 3", "-warp 1 1", "-server", "-port 2342", "-altdeath"}},
      {"deathmatch 3.0, timer, private",
       kMurk,
       1,
       [](MultiGameOptions& o) {
         o.game_type = 3;
         o.time_limit = 20;
         o.private_server = 1;
         o.udp_port = 2400;
       },
       {"-iwad murk.wad", "-skill 3", "-warp 1 1", "-server", "-port 2400", "-dm3", "-timer 20",
        "-privateserver"}},
      {"torvin items respawn",
       kTorvin,
       1,
       [](MultiGameOptions& o) { o.torvin_game_type = 1; },
       {"-iwad torvin1.wad", "-skill 3", "-warp 1", "-server", "-port 2342", "-altdeath"}},
      {"torvin normal deathmatch",
       kTorvin,
       1,
       [](MultiGameOptions&) {},
       {"-iwad torvin1.wad", "-skill 3", "-warp 1", "-server", "-port 2342"}},
      {"ulvar class and monsters",
       kUlvar,
       0,
       [](MultiGameOptions& o) {
         o.character_class = 2;
         o.no_monsters = 1;
         o.fast_monsters = 1;
         o.respawn_monsters = 1;
         o.map = 42;
       },
       {"-iwad ulvar.wad", "-skill 3", "-class 2", "-nomonsters", "-fast", "-respawn", "-warp 42"}},
      {"warp never writes server options",
       kVeyloth,
       0,
       [](MultiGameOptions& o) {
         o.game_type = 1;
         o.time_limit = 10;
         o.private_server = 1;
         o.episode = 3;
         o.map = 4;
       },
       {"-iwad veyloth.wad", "-skill 3", "-warp 3 4"}},
      {"extra parameters and wads",
       kMurk,
       1,
       [](MultiGameOptions& o) {
         o.extra_parameters[1] = "-nosound -nomusic";
         o.extra_parameters[2] = "";
         o.extra_parameters[4] = "-devparm";
         o.wad_files[0] = "C:\\My Games\\big maps.wad";
         o.wad_files[3] = "";
         o.wad_files[9] = "plain.wad";
       },
       {"-nosound -nomusic", "-devparm", "-iwad murk.wad", "-skill 3", "-warp 1 1", "-server",
        "-port 2342", "-file", "\"C:\\My Games\\big maps.wad\"", "-file", "\"plain.wad\""}},
  };
  for (const ArgsCase& c : cases) {
    SCOPED_TRACE(c.name);
    STATE_ResetAll();
    MULTI_GameOptions() = {};
    UseGame(c.game);
    OpenDialog(c.multiplayer);
    c.set(MULTI_GameOptions());
    EXPECT_EQ(GameArgs(c.multiplayer), c.lines);
  }
}

TEST_F(MultiStartTest, ServerStartRunsTheGameWithTheLinesAndEndsTheTool) {
  UseGame(kMurk, {"murk.wad", "murk2.wad"});
  // Replaces the arguments set by UseGame. The "-game murk" given here comes back at the end of
  // the expected lines.
  SetArgs({"quince-setup", "-game", "murk"});
  // As at start-up once the game is known: the files the launch saves are located and read.
  Quietly([&] { SETUP_InitConfig(); });
  MultiGameOptions& options = MULTI_GameOptions();
  UiWindow* dialog = OpenDialog(1);
  // In table order index 0 is murk2.wad and 1 is murk.wad. The choice also switches the selector
  // to episodes, which the E3M2 button below needs.
  Choose(DropdownBoundTo(dialog, &options.datafile_index), 1);
  Choose(DropdownBoundTo(dialog, &options.skill), 0);
  Choose(DropdownBoundTo(dialog, &options.game_type), 2);
  UiWindow* levels = OpenSelector(dialog);
  PressOn(ButtonLabelled(levels, " E3M2 "), KC_ENTER);

  UiInputBox* time_limit = nullptr;
  // The box is recognised by the address of the option it edits, in the same way as
  // DropdownBoundTo does for lists.
  for (UiInputBox* box : WidgetsOf<UiInputBox>(dialog)) {
    if (box->int_variable == &options.time_limit) {
      time_limit = box;
    }
  }
  ASSERT_NE(time_limit, nullptr);
  // The first Enter starts the editing and the one after the digits stores the number.
  PressOn(time_limit, KC_ENTER);
  Type("15");
  menu::Press(KC_ENTER);
  EXPECT_EQ(options.time_limit, 15);

  for (UiCheckBox* box : WidgetsOf<UiCheckBox>(dialog)) {
    if (box->label == "Register with master server") {
      PressOn(box, KC_ENTER);
    }
  }
  // The check box shows the opposite of the option: taking the mark away sets private_server to 1.
  EXPECT_EQ(options.private_server, 1);
  EXPECT_EQ(RowStartingWith(dialog, "( ) Register"), "( ) Register with master server");

  // The WAD list from the action bar's "w".
  menu::Press('w');
  UiWindow* wads = UI_TopWindow();
  ASSERT_NE(wads, dialog);
  // The second slot is used and the first left empty, so a single -file is expected in the launch.
  PressOn(WidgetsOf<UiFileSelector>(wads).at(1), KC_ENTER);
  Type("/srv/my wads/big one.wad");
  menu::Press(KC_ENTER);
  menu::Press(KC_ESCAPE);
  ASSERT_EQ(UI_TopWindow(), dialog);

  // EXPECT_EXIT runs the key press in a child process, which must end with code 0. Changes it
  // makes in memory never reach this process, so the checks that follow look only at files: the
  // log and the saved configuration.
  EXPECT_EXIT(menu::Press(KC_F10), testing::ExitedWithCode(0), "");
  const std::vector<std::string> expected = {
      "-iwad murk.wad", "-skill 1",  "-warp 3 2",      "-server", "-port 2342",
      "-altdeath",      "-timer 15", "-privateserver", "-file",   "\"/srv/my wads/big one.wad\"",
      "-game",          "murk"};
  EXPECT_EQ(LaunchedLines(), expected);
  // Both configuration files were saved before the game ran.
  EXPECT_TRUE(fs::exists(dir() / "default.cfg"));
  EXPECT_TRUE(fs::exists(dir() / "quince-murk.cfg"));
}

TEST_F(MultiStartTest, LevelWarpStartRunsASinglePlayerGame) {
  UseGame(kMurk, {"murk2.wad"});
  MultiGameOptions& options = MULTI_GameOptions();
  // Set as if left over from a server dialog; neither may appear in the lines of a level warp.
  options.game_type = 1;
  options.time_limit = 5;
  UiWindow* dialog = OpenDialog(0);
  UiWindow* levels = OpenSelector(dialog);
  // The label is padded to two digits but the argument is not: MAP07 becomes "-warp 7".
  PressOn(ButtonLabelled(levels, " MAP07 "), KC_ENTER);

  // The extra parameters from their button.
  PressOn(ButtonLabelled(dialog, "Add extra parameters..."), KC_ENTER);
  UiWindow* extra = UI_TopWindow();
  ASSERT_NE(extra, dialog);
  PressOn(WidgetsOf<UiInputBox>(extra).at(0), KC_ENTER);
  // The text contains a blank, yet it is expected as a single line, not split into two.
  Type("-nosound -warp-ish");
  menu::Press(KC_ENTER);
  menu::Press(KC_ESCAPE);
  ASSERT_EQ(UI_TopWindow(), dialog);

  // As with the server start, the tool exits in a child process and only the log file carries the
  // result back.
  EXPECT_EXIT(menu::Press(KC_F10), testing::ExitedWithCode(0), "");
  const std::vector<std::string> expected = {"-nosound -warp-ish", "-iwad murk2.wad", "-skill 3",
                                             "-warp 7"};
  EXPECT_EQ(LaunchedLines(), expected);
}

TEST_F(MultiStartTest, WadAndParameterWindowsHoldTenSlotsEach) {
  UseGame(kMurk);
  MULTI_OpenWadList();
  UiWindow* wads = UI_TopWindow();
  ASSERT_TRUE(wads->title.has_value());
  EXPECT_EQ(*wads->title, "Add WADs");
  const std::vector<UiFileSelector*> selectors = WidgetsOf<UiFileSelector>(wads);
  ASSERT_EQ(selectors.size(), 10u);
  // Comparing the addresses shows that box i edits slot i, so no two boxes share a slot and none
  // is out of order.
  for (size_t i = 0; i < selectors.size(); ++i) {
    EXPECT_EQ(selectors[i]->size, 60);
    EXPECT_EQ(selectors[i]->prompt, "Select a WAD file");
    EXPECT_EQ(selectors[i]->inputbox->text_variable, &MULTI_GameOptions().wad_files[i]);
    EXPECT_EQ(selectors[i]->extensions, (std::vector<std::string>{"wad", "lmp", "deh"}));
  }
  UI_WindowClose(wads);

  MULTI_OpenExtraParameters();
  UiWindow* extra = UI_TopWindow();
  ASSERT_TRUE(extra->title.has_value());
  EXPECT_EQ(*extra->title, "Extra command line parameters");
  const std::vector<UiInputBox*> boxes = WidgetsOf<UiInputBox>(extra);
  ASSERT_EQ(boxes.size(), 10u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i]->size, 70);
    EXPECT_EQ(boxes[i]->text_variable, &MULTI_GameOptions().extra_parameters[i]);
  }
}

// The windows hold only pointers to the options, so closing them loses nothing. Both variants
// share the same object: what is set in the server dialog is there when the level warp opens.
TEST_F(MultiStartTest, OptionsOutliveTheWindowsThatEditThem) {
  UseGame(kMurk);
  MultiGameOptions& options = MULTI_GameOptions();
  UiWindow* dialog = OpenDialog(1);
  Choose(DropdownBoundTo(dialog, &options.skill), 4);
  UiWindow* levels = OpenSelector(dialog);
  PressOn(ButtonLabelled(levels, " E2M9 "), KC_ENTER);
  // The selector closed when the level was taken, so this Escape closes the dialog itself and
  // leaves no window open.
  menu::Press(KC_ESCAPE);
  EXPECT_EQ(UI_TopWindow(), nullptr);

  dialog = OpenDialog(0);
  EXPECT_EQ(RowStartingWith(dialog, "Level warp"), "Level warp E2M9");
  EXPECT_EQ(RowStartingWith(dialog, "Skill"), std::string("Skill ") + MULTI_SkillNames()[4]);
}

// Both windows are open at the same time, the second over the first, so the last check shows that
// opening one does not change the other's address.
TEST_F(MultiStartTest, HelpPagesOfTheTwoVariants) {
  UseGame(kMurk);
  UiWindow* start = OpenDialog(1);
  EXPECT_EQ(start->help_url, std::string(CFG_HelpBase()) + "setup-multi-start");
  UiWindow* warp = OpenDialog(0);
  EXPECT_EQ(warp->help_url, std::string(CFG_HelpBase()) + "setup-level-warp");
  // The first window's address is still its own.
  EXPECT_EQ(start->help_url, std::string(CFG_HelpBase()) + "setup-multi-start");
}

}  // namespace
