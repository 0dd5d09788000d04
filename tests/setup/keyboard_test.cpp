// Tests of the keyboard windows for each game: the rows and their layout, the extra and other
// keys windows, unbinding within and across conflict groups, Shift, always run and the native
// mapping switch, the help page and the Test action.
#include "setup/keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "keycodes.h"
#include "setup/key_input.h"
#include "support/screen_text.h"
#include "ui/basic_widgets.h"
#include "ui/desktop_fixture.h"
#include "ui/screen.h"
#include "ui/scroll_pane.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

enum GameBit : unsigned { kMurk = 1, kVeyloth = 2, kUlvar = 4, kTorvin = 8 };
constexpr unsigned kAll = kMurk | kVeyloth | kUlvar | kTorvin;

struct Game {
  const char* name;
  int table_index;
  GameBit bit;
};

constexpr Game kGames[] = {{"Murk", 0, kMurk},
                           {"Veyloth", 1, kVeyloth},
                           {"Ulvar", 2, kUlvar},
                           {"Torvin", 3, kTorvin}};

void PrintTo(const Game& game, std::ostream* out) {
  *out << game.name;
}

int ShiftHeld() {
  return KMOD_LSHIFT;
}

// One entry of a key window as the user reads it: a key row (label and variable), a heading
// (its label, no variable) or a blank line (empty label, no variable).
struct Entry {
  std::string label;
  const int32_t* variable = nullptr;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << '"' << entry.label << '"' << (entry.variable != nullptr ? " key" : "");
}

void CollectEntries(UiWidget* widget, std::vector<Entry>* entries, const UiLabel** pending);

void FlushPending(std::vector<Entry>* entries, const UiLabel** pending) {
  if (*pending != nullptr) {
    entries->push_back({(*pending)->text, nullptr});
    *pending = nullptr;
  }
}

// Walks tables and scroll panes in reading order, pairing each label with the key input that
// follows it.
void CollectEntries(UiWidget* widget, std::vector<Entry>* entries, const UiLabel** pending) {
  if (auto* pane = dynamic_cast<UiScrollPane*>(widget)) {
    CollectEntries(pane->child, entries, pending);
    return;
  }
  if (auto* label = dynamic_cast<UiLabel*>(widget)) {
    FlushPending(entries, pending);
    *pending = label;
    return;
  }
  if (auto* input = dynamic_cast<UiKeyInput*>(widget)) {
    entries->push_back({*pending != nullptr ? (*pending)->text : "?", input->variable});
    *pending = nullptr;
    return;
  }
  if (auto* strut = dynamic_cast<UiStrut*>(widget); strut != nullptr && strut->height == 1) {
    FlushPending(entries, pending);
    entries->push_back({"", nullptr});
    return;
  }
  if (UI_IsTable(widget)) {
    auto* table = static_cast<UiTable*>(widget);
    // The first row holds the column-width struts.
    for (size_t i = table->columns; i < table->widgets.size(); ++i) {
      CollectEntries(table->widgets[i], entries, pending);
    }
  }
}

std::vector<Entry> Entries(UiWindow* window) {
  std::vector<Entry> entries;
  const UiLabel* pending = nullptr;
  CollectEntries(window, &entries, &pending);
  FlushPending(&entries, &pending);
  return entries;
}

// The key input bound to the variable, searched through tables and scroll panes.
UiKeyInput* FindInput(UiWidget* widget, const int32_t* variable) {
  if (auto* input = dynamic_cast<UiKeyInput*>(widget)) {
    return input->variable == variable ? input : nullptr;
  }
  if (auto* pane = dynamic_cast<UiScrollPane*>(widget)) {
    return FindInput(pane->child, variable);
  }
  if (UI_IsTable(widget)) {
    for (UiWidget* cell : static_cast<UiTable*>(widget)->widgets) {
      if (UiKeyInput* found = FindInput(cell, variable)) {
        return found;
      }
    }
  }
  return nullptr;
}

template <typename Kind>
Kind* FindLabelled(UiTable* table, const std::string& label) {
  for (UiWidget* cell : table->widgets) {
    if (auto* widget = dynamic_cast<Kind*>(cell); widget != nullptr && widget->label == label) {
      return widget;
    }
  }
  return nullptr;
}

std::vector<std::string> WindowLines(const UiWindow* window) {
  std::vector<std::string> lines;
  for (int row = 0; row < window->window_h; ++row) {
    lines.push_back(ScreenText(window->window_x, window->window_y + row, window->window_w));
  }
  return lines;
}

class KeyboardWindowTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    CTL_ResetDefaults();
    SETUP_KeyboardVariables() = {};
  }

  void TearDown() override {
    UI_SetModifierSource(nullptr);
    UI_SetInputMode(UI_INPUT_NORMAL);
    DesktopTest::TearDown();
    CTL_ResetDefaults();
    SETUP_KeyboardVariables() = {};
    SETUP_ResetGameChoice();
  }

  static void Choose(const Game& game) { SETUP_SetGame(SETUP_GameTable()[game.table_index]); }

  // Opens the keyboard window and draws it.
  static UiWindow* OpenKeyboard() {
    SETUP_ConfigKeyboard();
    UI_DrawDesktop();
    return UI_TopWindow();
  }

  // Presses one of the keyboard window's buttons and returns the window it opened, drawn.
  static UiWindow* OpenFrom(UiWindow* keyboard, const char* button_label) {
    UiButton* button = FindLabelled<UiButton>(keyboard, button_label);
    EXPECT_NE(button, nullptr) << button_label;
    if (button == nullptr) {
      return nullptr;
    }
    UI_TableSelect(keyboard, button);
    UI_WindowKey(keyboard, KC_ENTER);
    UI_DrawDesktop();
    return UI_TopWindow();
  }

  // Selects the key input of the variable in the window, starts a capture with Enter and
  // presses the physical key, as the main loop routes them.
  static void Capture(UiWindow* window, int32_t* variable, SDL_Scancode scancode) {
    UiKeyInput* input = FindInput(window, variable);
    ASSERT_NE(input, nullptr);
    if (!UI_TableSelect(window, input)) {
      // Inside a scroll pane: select it in the pane's table; the window selects the pane.
      auto* pane = static_cast<UiScrollPane*>(input->parent->parent);
      ASSERT_TRUE(UI_TableSelect(static_cast<UiTable*>(pane->child), input));
      ASSERT_TRUE(UI_TableSelect(window, pane));
    }
    UI_DrawDesktop();
    PushKey(SDL_SCANCODE_RETURN);
    UI_RunLoopOnce();
    ASSERT_NE(UI_TopWindow(), window) << "no prompt";
    PushKey(scancode);
    UI_RunLoopOnce();
    ASSERT_EQ(UI_TopWindow(), window) << "the prompt stayed";
  }
};

class KeyboardPerGameTest : public KeyboardWindowTest,
                            public ::testing::WithParamInterface<Game> {};

std::string GameName(const ::testing::TestParamInfo<Game>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Games, KeyboardPerGameTest, ::testing::ValuesIn(kGames), GameName);

TEST_P(KeyboardPerGameTest, MainWindowShowsItsRowsInPlace) {
  const Game& game = GetParam();
  Choose(game);
  UiWindow* window = OpenKeyboard();
  std::vector<std::string> expected = {
      "┌──────────────────────────────────────────────────┐",
      "│              Keyboard configuration              │",
      "├─ Movement ───────────────────────────────────────┤",
      "│ Move Forward   UP        Strafe Left    ,        │",
      "│ Move Backward  DOWN      Strafe Right   .        │",
      "│ Turn Left      LEFT      Speed On       SHIFT    │",
      "│ Turn Right     RIGHT     Strafe On      ALT      │",
  };
  if (game.bit == kMurk) {
    expected.push_back("│ Jump [*]       /                                 │");
  } else if (game.bit != kVeyloth) {
    expected.push_back("│ Jump           /                                 │");
  }
  const std::vector<std::string> rest = {
      "├─ Action ─────────────────────────────────────────┤",
      "│ Fire/Attack    CTRL      Use            SPACE    │",
      "│ More controls...         Other keys...           │",
      "├─ Misc. ──────────────────────────────────────────┤",
      "│ ( ) Always run                                   │",
      "│ ( ) Use native keyboard mapping                  │",
      "├──────────────────────────────────────────────────┤",
      "│ ESC=Close          T=Test           ENTER=Select │",
      "└──────────────────────────────────────────────────┘",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(WindowLines(window), expected) << ScreenDump();

  std::vector<unsigned> widths;
  std::vector<unsigned> heights;
  UI_TableSizes(window, &widths, &heights);
  EXPECT_EQ(widths, (std::vector<unsigned>{15, 8, 2, 15, 8}));
}

TEST_P(KeyboardPerGameTest, MainWindowKeyRowsAreBoundToTheirVariables) {
  const Game& game = GetParam();
  Choose(game);
  UiWindow* window = OpenKeyboard();
  std::vector<Entry> expected = {
      {"Move Forward", &key_up},    {"Strafe Left", &key_strafeleft},
      {"Move Backward", &key_down}, {"Strafe Right", &key_straferight},
      {"Turn Left", &key_left},     {"Speed On", &key_speed},
      {"Turn Right", &key_right},   {"Strafe On", &key_strafe},
  };
  if (game.bit == kMurk) {
    expected.push_back({"Jump [*]", &key_jump});
  } else if (game.bit != kVeyloth) {
    expected.push_back({"Jump", &key_jump});
  }
  expected.push_back({"Fire/Attack", &key_fire});
  expected.push_back({"Use", &key_use});
  EXPECT_EQ(Entries(window), expected);
}

// The entries of the "Extra keyboard controls" window, with the games that show each.
struct GameEntry {
  unsigned games;
  Entry entry;
};

std::vector<Entry> ForGame(const std::vector<GameEntry>& table, GameBit game) {
  std::vector<Entry> entries;
  for (const GameEntry& row : table) {
    if ((row.games & game) != 0) {
      entries.push_back(row.entry);
    }
  }
  return entries;
}

const std::vector<GameEntry>& ExtraKeysTable() {
  constexpr unsigned kVU = kVeyloth | kUlvar;
  constexpr unsigned kVUT = kVeyloth | kUlvar | kTorvin;
  static const std::vector<GameEntry> table = {
      {kAll, {" - View - ", nullptr}},
      {kMurk, {"Look up [*]", &key_lookup}},
      {kMurk, {"Look down [*]", &key_lookdown}},
      {kMurk, {"Center view [*]", &key_lookcenter}},
      {kMurk, {" - Movement - ", nullptr}},
      {kMurk, {"Move Forward (alt.)", &key_alt_up}},
      {kMurk, {"Move Backward (alt.)", &key_alt_down}},
      {kMurk, {"Strafe Left (alt.)", &key_alt_strafeleft}},
      {kMurk, {"Strafe Right (alt.)", &key_alt_straferight}},
      {kMurk, {"Toggle always run", &key_toggleautorun}},
      {kMurk, {"Quick Reverse", &key_reverse}},
      {kVUT, {"Look up", &key_lookup}},
      {kVUT, {"Look down", &key_lookdown}},
      {kVUT, {"Center view", &key_lookcenter}},
      {kMurk | kVeyloth, {"Toggle vert. mouse", &key_togglenovert}},
      {kVU, {"", nullptr}},
      {kVU, {" - Flying - ", nullptr}},
      {kVU, {"Fly up", &key_flyup}},
      {kVU, {"Fly down", &key_flydown}},
      {kVU, {"Fly center", &key_flycenter}},
      {kVUT, {"", nullptr}},
      {kVUT, {" - Inventory - ", nullptr}},
      {kVUT, {"Inventory left", &key_invleft}},
      {kVUT, {"Inventory right", &key_invright}},
      {kTorvin, {"Home", &key_invHome}},
      {kTorvin, {"End", &key_invEnd}},
      {kTorvin, {"Query", &key_invquery}},
      {kTorvin, {"Drop", &key_invDrop}},
      {kTorvin, {"Show weapons", &key_invPop}},
      {kTorvin, {"Show mission", &key_mission}},
      {kTorvin, {"Show keys", &key_invKey}},
      {kTorvin, {"Use", &key_invUse}},
      {kTorvin, {"Use health", &key_useHealth}},
      {kVU, {"Use artifact", &key_useartifact}},
      {kVeyloth, {"", nullptr}},
      {kVeyloth, {" - Artifacts - ", nullptr}},
      {kVeyloth, {"Quartz Flask", &key_arti_quartz}},
      {kVeyloth, {"Mystic Urn", &key_arti_urn}},
      {kVeyloth, {"Timebomb", &key_arti_bomb}},
      {kVeyloth, {"Tome of Power", &key_arti_tome}},
      {kVeyloth, {"Ring of Invincibility ", &key_arti_ring}},
      {kVeyloth, {"Chaos Device", &key_arti_chaosdevice}},
      {kVeyloth, {"Shadowsphere", &key_arti_shadowsphere}},
      {kVeyloth, {"Wings of Wrath", &key_arti_wings}},
      {kVeyloth, {"Torch", &key_arti_torch}},
      {kUlvar, {"", nullptr}},
      {kUlvar, {" - Artifacts - ", nullptr}},
      {kUlvar, {"One of each", &key_arti_all}},
      {kUlvar, {"Quartz Flask", &key_arti_health}},
      {kUlvar, {"Flechette", &key_arti_poisonbag}},
      {kUlvar, {"Disc of Repulsion", &key_arti_blastradius}},
      {kUlvar, {"Chaos Device", &key_arti_teleport}},
      {kUlvar, {"Banishment Device", &key_arti_teleportother}},
      {kUlvar, {"Porkalator", &key_arti_egg}},
      {kUlvar, {"Icon of the Defender", &key_arti_invulnerability}},
      {kVUT, {"", nullptr}},
      {kAll, {" - Weapons - ", nullptr}},
      {kAll, {"Weapon 1", &key_weapon1}},
      {kAll, {"Weapon 2", &key_weapon2}},
      {kAll, {"Weapon 3", &key_weapon3}},
      {kAll, {"Weapon 4", &key_weapon4}},
      {kAll, {"Weapon 5", &key_weapon5}},
      {kAll, {"Weapon 6", &key_weapon6}},
      {kAll, {"Weapon 7", &key_weapon7}},
      {kAll, {"Weapon 8", &key_weapon8}},
      {kAll, {"Previous weapon", &key_prevweapon}},
      {kAll, {"Next weapon", &key_nextweapon}},
  };
  return table;
}

const std::vector<GameEntry>& OtherKeysTable() {
  constexpr unsigned kUT = kUlvar | kTorvin;
  static const std::vector<GameEntry> table = {
      {kAll, {" - Menu navigation - ", nullptr}},
      {kAll, {"Activate menu", &key_menu_activate}},
      {kAll, {"Move cursor up", &key_menu_up}},
      {kAll, {"Move cursor down", &key_menu_down}},
      {kAll, {"Move slider left", &key_menu_left}},
      {kAll, {"Move slider right", &key_menu_right}},
      {kAll, {"Go to previous menu", &key_menu_back}},
      {kAll, {"Activate menu item", &key_menu_forward}},
      {kAll, {"Confirm action", &key_menu_confirm}},
      {kAll, {"Cancel action", &key_menu_abort}},
      {kAll, {"Delete savegame", &key_menu_del}},
      {kAll, {"", nullptr}},
      {kAll, {" - Shortcut keys - ", nullptr}},
      {kAll, {"Pause game", &key_pause}},
      {kAll, {"Help screen", &key_menu_help}},
      {kAll, {"Save game", &key_menu_save}},
      {kAll, {"Load game", &key_menu_load}},
      {kAll, {"Sound volume", &key_menu_volume}},
      {kAll, {"Toggle detail", &key_menu_detail}},
      {kAll, {"Quick save", &key_menu_qsave}},
      {kAll, {"End game", &key_menu_endgame}},
      {kAll, {"Toggle messages", &key_menu_messages}},
      {kAll, {"Quick load", &key_menu_qload}},
      {kAll, {"Quit game", &key_menu_quit}},
      {kAll, {"Toggle gamma", &key_menu_gamma}},
      {kAll, {"Multiplayer spy", &key_spy}},
      {kAll, {"Go to next level", &key_menu_nextlevel}},
      {kAll, {"Restart level/demo", &key_menu_reloadlevel}},
      {kAll, {"Increase screen size", &key_menu_incscreen}},
      {kAll, {"Decrease screen size", &key_menu_decscreen}},
      {kAll, {"Save a screenshot", &key_menu_screenshot}},
      {kAll, {"Save a clean screenshot", &key_menu_cleanscreenshot}},
      {kAll, {"Display last message", &key_message_refresh}},
      {kAll, {"Finish recording demo", &key_demo_quit}},
      {kAll, {"", nullptr}},
      {kAll, {" - Map - ", nullptr}},
      {kAll, {"Toggle map", &key_map_toggle}},
      {kAll, {"Zoom in", &key_map_zoomin}},
      {kAll, {"Zoom out", &key_map_zoomout}},
      {kAll, {"Maximum zoom out", &key_map_maxzoom}},
      {kAll, {"Follow mode", &key_map_follow}},
      {kAll, {"Pan north", &key_map_north}},
      {kAll, {"Pan south", &key_map_south}},
      {kAll, {"Pan east", &key_map_east}},
      {kAll, {"Pan west", &key_map_west}},
      {kAll, {"Toggle grid", &key_map_grid}},
      {kAll, {"Mark location", &key_map_mark}},
      {kAll, {"Clear all marks", &key_map_clearmark}},
      {kAll, {"Overlay mode", &key_map_overlay}},
      {kAll, {"Rotate mode", &key_map_rotate}},
      {kAll, {"", nullptr}},
      {kAll, {" - Multiplayer - ", nullptr}},
      {kAll, {"Send message", &key_multi_msg}},
      {kAll, {"- to player 1", &key_multi_msgplayer[0]}},
      {kAll, {"- to player 2", &key_multi_msgplayer[1]}},
      {kAll, {"- to player 3", &key_multi_msgplayer[2]}},
      {kAll, {"- to player 4", &key_multi_msgplayer[3]}},
      {kUT, {"- to player 5", &key_multi_msgplayer[4]}},
      {kUT, {"- to player 6", &key_multi_msgplayer[5]}},
      {kUT, {"- to player 7", &key_multi_msgplayer[6]}},
      {kUT, {"- to player 8", &key_multi_msgplayer[7]}},
  };
  return table;
}

// The scroll pane a key window holds, the two-column table in it, and its column widths.
struct ScrolledKeys {
  UiScrollPane* pane = nullptr;
  UiTable* table = nullptr;
  std::vector<unsigned> widths;
};

ScrolledKeys PaneOf(UiWindow* window) {
  ScrolledKeys keys;
  for (UiWidget* cell : window->widgets) {
    if (auto* pane = dynamic_cast<UiScrollPane*>(cell)) {
      EXPECT_EQ(keys.pane, nullptr) << "more than one pane";
      keys.pane = pane;
    } else if (cell != nullptr && dynamic_cast<UiStrut*>(cell) == nullptr &&
               !UI_IsSeparator(cell) && cell != UI_CELL_SPAN_RIGHT) {
      ADD_FAILURE() << "the window holds more than its pane";
    }
  }
  if (keys.pane != nullptr && keys.pane->child != nullptr && UI_IsTable(keys.pane->child)) {
    keys.table = static_cast<UiTable*>(keys.pane->child);
    std::vector<unsigned> heights;
    UI_TableSizes(keys.table, &keys.widths, &heights);
  }
  return keys;
}

// Every label of the table measured, for the expected first column width.
unsigned LongestLabel(const std::vector<Entry>& entries) {
  unsigned longest = 0;
  for (const Entry& entry : entries) {
    if (entry.variable != nullptr) {
      longest = std::max<unsigned>(longest, entry.label.size());
    }
  }
  return longest;
}

void ExpectScrolledKeyWindow(UiWindow* window,
                             const char* title,
                             const std::vector<Entry>& expected,
                             unsigned first_width,
                             unsigned second_width) {
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->title.has_value());
  EXPECT_EQ(*window->title, title);
  EXPECT_EQ(Entries(window), expected);
  const ScrolledKeys keys = PaneOf(window);
  ASSERT_NE(keys.table, nullptr);
  EXPECT_EQ(keys.pane->visible_h, 13);
  EXPECT_EQ(keys.pane->expand_w, 1);
  EXPECT_EQ(keys.table->columns, 2);
  EXPECT_EQ(keys.widths,
            (std::vector<unsigned>{std::max(first_width, LongestLabel(expected)), second_width}));
  // The default actions; the Test action is the main window's alone.
  ASSERT_NE(window->actions[UI_ACTION_LEFT], nullptr);
  EXPECT_EQ(window->actions[UI_ACTION_LEFT]->label, "Close");
  EXPECT_EQ(window->actions[UI_ACTION_CENTRE], nullptr);
  ASSERT_NE(window->actions[UI_ACTION_RIGHT], nullptr);
  EXPECT_EQ(window->actions[UI_ACTION_RIGHT]->label, "Select");
  ASSERT_NE(window->help_url, nullptr);
  EXPECT_EQ(std::string(window->help_url), std::string(CFG_HelpBase()) + "setup-keyboard");
}

TEST_P(KeyboardPerGameTest, ExtraKeyboardControlsHoldTheGamesRowsInOrder) {
  const Game& game = GetParam();
  Choose(game);
  UiWindow* keyboard = OpenKeyboard();
  UiWindow* extra = OpenFrom(keyboard, "More controls...");
  ASSERT_NE(extra, keyboard);
  ExpectScrolledKeyWindow(extra, "Extra keyboard controls", ForGame(ExtraKeysTable(), game.bit), 21,
                          9);
}

TEST_P(KeyboardPerGameTest, OtherKeysHoldTheGamesRowsInOrder) {
  const Game& game = GetParam();
  Choose(game);
  UiWindow* keyboard = OpenKeyboard();
  UiWindow* other = OpenFrom(keyboard, "Other keys...");
  ASSERT_NE(other, keyboard);
  ExpectScrolledKeyWindow(other, "Other keys", ForGame(OtherKeysTable(), game.bit), 25, 9);
}

TEST_P(KeyboardPerGameTest, MainWindowHasTheHelpPageAndTheTestAction) {
  Choose(GetParam());
  UiWindow* window = OpenKeyboard();
  ASSERT_NE(window->help_url, nullptr);
  EXPECT_EQ(std::string(window->help_url), std::string(CFG_HelpBase()) + "setup-keyboard");
  UiWindowAction* test = window->actions[UI_ACTION_CENTRE];
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->label, "Test");
  EXPECT_EQ(test->key, 't');
  EXPECT_EQ(window->actions[UI_ACTION_LEFT]->label, "Close");
  EXPECT_EQ(window->actions[UI_ACTION_RIGHT]->label, "Select");
}

TEST_F(KeyboardWindowTest, ExtraWindowScreenShowsHeadingsAcrossAndKeysInTheSecondColumn) {
  Choose(kGames[0]);
  UiWindow* extra = OpenFrom(OpenKeyboard(), "More controls...");
  const std::vector<std::string> top = {
      "┌─────────────────────────────────┐", "│     Extra keyboard controls     │",
      "├─────────────────────────────────┤", "│  - View -                     ↑ │",
      "│ Look up [*]          PGDN     █ │", "│ Look down [*]        DELETE   ▒ │",
  };
  std::vector<std::string> lines = WindowLines(extra);
  lines.resize(top.size());
  EXPECT_EQ(lines, top) << ScreenDump();
  // Thirteen rows of the table are visible.
  EXPECT_EQ(extra->window_h, 3 + 13 + 3);
}

struct ConflictCase {
  const char* name;
  Game game;
  const char* window;  // "" for the keyboard window, else the button that opens it
  int32_t* target;
  SDL_Scancode scancode;
  int32_t key;                    // the code that scan code gives
  std::vector<int32_t*> holding;  // set to the key before the capture
  std::vector<int32_t*> cleared;  // expected 0 afterwards
  std::vector<int32_t*> kept;     // expected to keep the key
};

void PrintTo(const ConflictCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyConflictTest : public KeyboardWindowTest,
                        public ::testing::WithParamInterface<ConflictCase> {};

std::vector<ConflictCase> ConflictCases() {
  const Game murk = kGames[0];
  const Game ulvar = kGames[2];
  return {
      {"PlayKeysUnbindEachOtherNotMenuKeys",
       murk,
       "",
       &key_use,
       SDL_SCANCODE_X,
       'x',
       {&key_fire, &key_menu_up, &key_map_grid},
       {&key_fire},
       {&key_menu_up, &key_map_grid}},
      {"AcrossWindowsInOneGroup",
       ulvar,
       "More controls...",
       &key_weapon1,
       SDL_SCANCODE_X,
       'x',
       {&key_fire, &key_arti_egg, &key_menu_left},
       {&key_fire, &key_arti_egg},
       {&key_menu_left}},
      {"MenuNavigationKeys",
       murk,
       "Other keys...",
       &key_menu_up,
       SDL_SCANCODE_X,
       'x',
       {&key_menu_del, &key_up, &key_menu_help, &key_menu_confirm},
       {&key_menu_del},
       {&key_up, &key_menu_help, &key_menu_confirm}},
      {"MapKeyClearsMapAndShortcutKeys",
       murk,
       "Other keys...",
       &key_map_toggle,
       SDL_SCANCODE_G,
       'g',
       {&key_map_grid, &key_menu_help, &key_multi_msgplayer[3], &key_menu_up, &key_fire},
       {&key_map_grid, &key_menu_help, &key_multi_msgplayer[3]},
       {&key_menu_up, &key_fire}},
      {"ShortcutKeyClearsMapKeys",
       murk,
       "Other keys...",
       &key_menu_help,
       SDL_SCANCODE_G,
       'g',
       {&key_map_grid, &key_menu_save, &key_pause},
       {&key_map_grid, &key_menu_save},
       {&key_pause}},
      {"UngroupedKeyUnbindsNothing",
       ulvar,
       "Other keys...",
       &key_multi_msgplayer[4],
       SDL_SCANCODE_P,
       'p',
       {&key_multi_msgplayer[0], &key_multi_msgplayer[5], &key_fire},
       {},
       {&key_multi_msgplayer[0], &key_multi_msgplayer[5], &key_fire}},
      {"UngroupedKeysAreNeverUnbound",
       ulvar,
       "Other keys...",
       &key_multi_msgplayer[0],
       SDL_SCANCODE_P,
       'p',
       {&key_multi_msgplayer[4], &key_demo_quit, &key_multi_msg},
       {&key_multi_msg},
       {&key_multi_msgplayer[4], &key_demo_quit}},
  };
}

std::string ConflictName(const ::testing::TestParamInfo<ConflictCase>& param_info) {
  return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Groups,
                         KeyConflictTest,
                         ::testing::ValuesIn(ConflictCases()),
                         ConflictName);

TEST_P(KeyConflictTest, CaptureUnbindsTheSameKeyInTheTargetsGroups) {
  const ConflictCase& c = GetParam();
  Choose(c.game);
  UiWindow* window = OpenKeyboard();
  if (*c.window != '\0') {
    window = OpenFrom(window, c.window);
  }
  for (int32_t* variable : c.holding) {
    *variable = c.key;
  }
  Capture(window, c.target, c.scancode);
  EXPECT_EQ(*c.target, c.key);
  for (int32_t* variable : c.cleared) {
    EXPECT_EQ(*variable, 0) << "not unbound";
  }
  for (int32_t* variable : c.kept) {
    EXPECT_EQ(*variable, c.key) << "unbound";
  }
}

TEST_P(KeyConflictTest, ShiftHeldAtTheStartUnbindsNothing) {
  const ConflictCase& c = GetParam();
  Choose(c.game);
  UiWindow* window = OpenKeyboard();
  if (*c.window != '\0') {
    window = OpenFrom(window, c.window);
  }
  for (int32_t* variable : c.holding) {
    *variable = c.key;
  }
  UI_SetModifierSource(ShiftHeld);
  Capture(window, c.target, c.scancode);
  EXPECT_EQ(*c.target, c.key);
  for (int32_t* variable : c.holding) {
    EXPECT_EQ(*variable, c.key);
  }
}

TEST_F(KeyboardWindowTest, DeleteUnbindsOnlyTheSelectedKey) {
  Choose(kGames[0]);
  UiWindow* window = OpenKeyboard();
  key_fire = 'x';
  key_use = 'x';
  UiKeyInput* input = FindInput(window, &key_use);
  ASSERT_NE(input, nullptr);
  UI_TableSelect(window, input);
  UI_WindowKey(window, KC_DELETE);
  UI_DrawDesktop();
  EXPECT_EQ(key_use, 0);
  EXPECT_EQ(key_fire, 'x');
  EXPECT_EQ(ScreenText(input->x, input->y, 8), "(none)  ");
}

TEST_F(KeyboardWindowTest, EscapeAtThePromptKeepsTheKeyAndTheWindowStaysUsable) {
  Choose(kGames[0]);
  UiWindow* window = OpenKeyboard();
  UiKeyInput* input = FindInput(window, &key_fire);
  UI_TableSelect(window, input);
  PushKey(SDL_SCANCODE_RETURN);
  UI_RunLoopOnce();
  ASSERT_NE(UI_TopWindow(), window);
  PushKey(SDL_SCANCODE_ESCAPE);
  UI_RunLoopOnce();
  EXPECT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(key_fire, KC_CTRL);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);
  // The same Escape does not also close the keyboard window.
  PushKey(SDL_SCANCODE_ESCAPE);
  UI_RunLoopOnce();
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

struct AlwaysRunCase {
  int32_t joyb_speed;
  bool marked;
};

TEST_F(KeyboardWindowTest, AlwaysRunFollowsJoybSpeedAndWritesTwentyNineOrTwo) {
  Choose(kGames[1]);
  const AlwaysRunCase cases[] = {{25, true},  {20, true}, {29, true},
                                 {19, false}, {2, false}, {-1, false}};
  for (const AlwaysRunCase& c : cases) {
    SCOPED_TRACE(c.joyb_speed);
    joyb_speed = c.joyb_speed;
    UiWindow* window = OpenKeyboard();
    UiCheckBox* box = FindLabelled<UiCheckBox>(window, "Always run");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ScreenText(box->x, box->y, 14), c.marked ? "(•) Always run" : "( ) Always run");
    // Nothing is written by opening the window.
    EXPECT_EQ(joyb_speed, c.joyb_speed);
    UI_TableSelect(window, box);
    UI_WindowKey(window, KC_ENTER);
    EXPECT_EQ(joyb_speed, c.marked ? 2 : 29);
    UI_WindowKey(window, KC_SPACE);
    EXPECT_EQ(joyb_speed, c.marked ? 29 : 2);
    UI_DrawDesktop();
    EXPECT_EQ(ScreenText(box->x, box->y, 14), c.marked ? "(•) Always run" : "( ) Always run");
    UI_WindowClose(window);
  }
}

TEST_F(KeyboardWindowTest, NativeMappingIsMarkedExactlyWhenTheVariableIsZero) {
  Choose(kGames[3]);
  for (int value : {0, 1}) {
    SCOPED_TRACE(value);
    SETUP_KeyboardVariables().vanilla_keyboard_mapping = value;
    UiWindow* window = OpenKeyboard();
    UiCheckBox* box = FindLabelled<UiCheckBox>(window, "Use native keyboard mapping");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ScreenText(box->x, box->y, 4), value == 0 ? "(•) " : "( ) ");
    UI_TableSelect(window, box);
    UI_WindowKey(window, KC_ENTER);
    EXPECT_EQ(SETUP_KeyboardVariables().vanilla_keyboard_mapping, value == 0 ? 1 : 0);
    UI_WindowClose(window);
  }
}

TEST_F(KeyboardWindowTest, SubWindowsCloseBackToTheKeyboardWindow) {
  Choose(kGames[2]);
  UiWindow* keyboard = OpenKeyboard();
  for (const char* button : {"More controls...", "Other keys..."}) {
    SCOPED_TRACE(button);
    UiWindow* sub = OpenFrom(keyboard, button);
    ASSERT_NE(sub, keyboard);
    PushKey(SDL_SCANCODE_ESCAPE);
    UI_RunLoopOnce();
    EXPECT_EQ(UI_TopWindow(), keyboard);
  }
}

}  // namespace
