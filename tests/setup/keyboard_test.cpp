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
#include "state_reset.h"
#include "support/screen_text.h"
#include "support/window_text.h"
#include "test_games.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/desktop_fixture.h"
#include "ui/key_input.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/scroll_pane.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// The program's control variables.
CtlControls& controls = CTL_Controls();

using namespace games;  // the game bits and the games
using Game = TestGame;
constexpr unsigned kAll = kAllGames;

// Stands in for the real modifier state once passed to UI_SetModifierSource. It reports left Shift
// as down on each query until another source is installed, which TearDown does by passing null.
int ShiftHeld() {
  return KMOD_LSHIFT;
}

// One entry of a key window as the user reads it: a key row (label and variable), a heading
// (its label, no variable) or a blank line (empty label, no variable).
struct Entry {
  std::string label;
  // Identifies the row by the address of its control variable, not by the key code stored there.
  // The defaulted equality therefore fails for a row with the right label but the wrong variable,
  // whatever the two variables hold.
  const int32_t* variable = nullptr;
  bool operator==(const Entry&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Entry.
// It prints whether a variable is present but not which one, so two entries that differ just in
// the pointer look the same in a failure message.
void PrintTo(const Entry& entry, std::ostream* out) {
  *out << '"' << entry.label << '"' << (entry.variable != nullptr ? " key" : "");
}

void CollectEntries(UiWidget* widget, std::vector<Entry>* entries, const UiLabel** pending);

// Turns a held-back label into a heading. It is called when another label, a blank line or the end
// of the walk arrives, since by then no key input can claim that label. Clearing the pointer keeps
// the same heading from being added twice, and with nothing pending the call does nothing.
void FlushPending(std::vector<Entry>* entries, const UiLabel** pending) {
  if (*pending != nullptr) {
    entries->push_back({(*pending)->text, nullptr});
    *pending = nullptr;
  }
}

// Walks tables and scroll panes in reading order, pairing each label with the key input that
// follows it.
void CollectEntries(UiWidget* widget, std::vector<Entry>* entries, const UiLabel** pending) {
  // The same pending pointer is passed down through panes and nested tables, so a label and its
  // key input are paired by reading order even when they do not sit in the same table.
  if (auto* pane = dynamic_cast<UiScrollPane*>(widget)) {
    CollectEntries(pane->child, entries, pending);
    return;
  }
  // A label's role depends on what comes next, so it is held rather than added. For the sequence
  // label " - View - ", label "Look up", key input, the second label pushes out the first as a
  // heading, and the input then yields {"Look up", &key_lookup}.
  if (auto* label = dynamic_cast<UiLabel*>(widget)) {
    FlushPending(entries, pending);
    *pending = label;
    return;
  }
  if (auto* input = dynamic_cast<UiKeyInput*>(widget)) {
    // The question mark stands for an input with no label before it. None of the expected tables
    // has such a label, so the row shows up as a mismatch instead of vanishing.
    entries->push_back({*pending != nullptr ? (*pending)->text : "?", input->variable});
    *pending = nullptr;
    return;
  }
  // Just a strut one row high counts as a blank line. Struts of another height, like buttons and
  // check boxes, add no entry and leave the pending label as it is.
  if (auto* strut = dynamic_cast<UiStrut*>(widget); strut != nullptr && strut->height == 1) {
    FlushPending(entries, pending);
    entries->push_back({"", nullptr});
    return;
  }
  if (UI_IsTable(widget)) {
    auto* table = static_cast<UiTable*>(widget);
    // The first row holds the column-width struts.
    for (size_t i = table->columns; i < table->widgets.size(); ++i) {
      // Cells are stored row by row, so walking the indices gives left to right, then top to
      // bottom. In the five-column keyboard window the walk starts at index 5, the first cell of
      // the second row.
      CollectEntries(table->widgets[i], entries, pending);
    }
  }
}

// Flattens a window into the list the tests compare. The last flush is needed for a label that
// ends the window, which would otherwise be dropped. Label texts are copied into the entries, so
// the result does not depend on the widgets staying alive.
std::vector<Entry> Entries(UiWindow* window) {
  std::vector<Entry> entries;
  const UiLabel* pending = nullptr;
  CollectEntries(window, &entries, &pending);
  FlushPending(&entries, &pending);
  return entries;
}

// The key input bound to the variable, searched through tables and scroll panes.
UiKeyInput* FindInput(UiWidget* widget, const int32_t* variable) {
  // Matches by address, so the search works whatever key is bound and still tells apart two
  // variables holding the same key. Null means that no input in this window edits the variable,
  // which callers must check before using the result.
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

// Looks at the table's own cells and does not descend into panes or nested tables. Kind needs a
// label member that compares with a string, as UiButton and UiCheckBox have. The first match wins,
// and null means there was none.
template <typename Kind>
Kind* FindLabelled(UiTable* table, const std::string& label) {
  for (UiWidget* cell : table->widgets) {
    if (auto* widget = dynamic_cast<Kind*>(cell); widget != nullptr && widget->label == label) {
      return widget;
    }
  }
  return nullptr;
}

class KeyboardWindowTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Drops events queued during the base setup, so that each later pass of the main loop sees
    // just what the test itself pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The control variables are global and outlive a test. The expected screens and the KC_CTRL
    // check on the fire key count on the values this reset gives them.
    STATE_ResetAll();
    SETUP_KeyboardVariables() = {};
  }

  void TearDown() override {
    UI_SetModifierSource(nullptr);
    UI_SetInputMode(UI_INPUT_NORMAL);
    DesktopTest::TearDown();
    SETUP_KeyboardVariables() = {};
    STATE_ResetAll();
  }

  // Opens the keyboard window and draws it.
  static UiWindow* OpenKeyboard() {
    // The game must have been chosen first, because the rows depend on it. Drawing before
    // returning lets callers read the screen and the widgets' positions straight away.
    SETUP_ConfigKeyboard();
    UI_DrawDesktop();
    return UI_TopWindow();
  }

  // Presses one of the keyboard window's buttons and returns the window it opened, drawn.
  static UiWindow* OpenFrom(UiWindow* keyboard, const char* button_label) {
    UiButton* button = FindLabelled<UiButton>(keyboard, button_label);
    // A fatal assertion is not possible in a function that returns a value, so the missing button
    // is recorded as a failure and null is returned by hand.
    EXPECT_NE(button, nullptr) << button_label;
    if (button == nullptr) {
      return nullptr;
    }
    UI_TableSelect(keyboard, button);
    UI_WindowKey(keyboard, KC_ENTER);
    UI_DrawDesktop();
    // If the press opened nothing, this is the keyboard window again. That is why callers assert
    // that the result differs from the window they passed in.
    return UI_TopWindow();
  }

  // Selects the key input of the variable in the window, starts a capture with Enter and
  // presses the physical key, as the main loop routes them.
  static void Capture(UiWindow* window, int32_t* variable, SDL_Scancode scancode) {
    // The fatal assertions below end this helper but not the test that called it, so the caller's
    // later expectations still run after a failure here.
    UiKeyInput* input = FindInput(window, variable);
    ASSERT_NE(input, nullptr);
    if (!UI_TableSelect(window, input)) {
      // Inside a scroll pane: select it in the pane's table; the window selects the pane.
      auto* pane = static_cast<UiScrollPane*>(input->parent->parent);
      // Both selections are needed, because Enter goes from the window to its selected cell, the
      // pane, and from there to the selected cell of the pane's table. The input's parent is that
      // table and its grandparent is the pane, which the cast relies on.
      ASSERT_TRUE(UI_TableSelect(static_cast<UiTable*>(pane->child), input));
      ASSERT_TRUE(UI_TableSelect(window, pane));
    }
    UI_DrawDesktop();
    PushKey(SDL_SCANCODE_RETURN);
    // This pass handles Enter alone, so the prompt is open and raw input is on before the key to
    // bind is pushed. The second pass then delivers that key to the prompt.
    UI_RunLoopOnce();
    ASSERT_NE(UI_TopWindow(), window) << "no prompt";
    PushKey(scancode);
    UI_RunLoopOnce();
    ASSERT_EQ(UI_TopWindow(), window) << "the prompt stayed";
  }
};

// Runs each of its tests once for each game in kGames, with a freshly reset state each time.
class KeyboardPerGameTest : public KeyboardWindowTest,
                            public ::testing::WithParamInterface<Game> {};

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
  // The jump row differs by game: one game marks it with "[*]", one has no such row, and the
  // others show it plain. Where it is absent the whole window is one line shorter, as no blank row
  // takes its place.
  if (game.bit == kMurk) {
    expected.push_back("│ Jump [*]       /                                 │");
  } else if (game.bit != kVeyloth) {
    expected.push_back("│ Jump           /                                 │");
  }
  // Both boxes are expected empty after the reset. For the native mapping box this means that its
  // variable does not start at 0, since that box is marked at 0.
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
  // Label, key, gap, label, key. These add up to 15 + 8 + 2 + 15 + 8 = 48 columns, and one blank
  // at each side gives the 50 columns between the borders in the picture above.
  EXPECT_EQ(widths, (std::vector<unsigned>{15, 8, 2, 15, 8}));
}

TEST_P(KeyboardPerGameTest, MainWindowKeyRowsAreBoundToTheirVariables) {
  const Game& game = GetParam();
  Choose(game);
  UiWindow* window = OpenKeyboard();
  // Listed in reading order, so left and right columns alternate. The section titles and the two
  // buttons do not appear, because the walk collects labels, key inputs and one-row struts alone.
  std::vector<Entry> expected = {
      {"Move Forward", &controls.key_up},    {"Strafe Left", &controls.key_strafeleft},
      {"Move Backward", &controls.key_down}, {"Strafe Right", &controls.key_straferight},
      {"Turn Left", &controls.key_left},     {"Speed On", &controls.key_speed},
      {"Turn Right", &controls.key_right},   {"Strafe On", &controls.key_strafe},
  };
  if (game.bit == kMurk) {
    expected.push_back({"Jump [*]", &controls.key_jump});
  } else if (game.bit != kVeyloth) {
    expected.push_back({"Jump", &controls.key_jump});
  }
  expected.push_back({"Fire/Attack", &controls.key_fire});
  expected.push_back({"Use", &controls.key_use});
  EXPECT_EQ(Entries(window), expected);
}

// The entries of the "Extra keyboard controls" window, with the games that show each.
struct GameEntry {
  // A bit mask of the games that show this row, tested against a single game's bit in ForGame.
  unsigned games;
  Entry entry;
};

// Filters one shared table down to a single game while keeping its order, so the table also fixes
// where shared rows fall between rows that belong to one game.
std::vector<Entry> ForGame(const std::vector<GameEntry>& table, GameBit game) {
  std::vector<Entry> entries;
  for (const GameEntry& row : table) {
    if ((row.games & game) != 0) {
      entries.push_back(row.entry);
    }
  }
  return entries;
}

// The order matters as much as the content, since the filtered list is compared entry by entry.
// The look keys appear twice, with and without "[*]", under masks that do not overlap. The
// vertical mouse row shows how one line serves two games: it follows "Quick Reverse" in one and
// "Center view" in the other.
const std::vector<GameEntry>& ExtraKeysTable() {
  constexpr unsigned kVU = kVeyloth | kUlvar;
  constexpr unsigned kVUT = kVeyloth | kUlvar | kTorvin;
  static const std::vector<GameEntry> table = {
      {kAll, {" - View - ", nullptr}},
      {kMurk, {"Look up [*]", &controls.key_lookup}},
      {kMurk, {"Look down [*]", &controls.key_lookdown}},
      {kMurk, {"Center view [*]", &controls.key_lookcenter}},
      {kMurk, {" - Movement - ", nullptr}},
      {kMurk, {"Move Forward (alt.)", &controls.key_alt_up}},
      {kMurk, {"Move Backward (alt.)", &controls.key_alt_down}},
      {kMurk, {"Strafe Left (alt.)", &controls.key_alt_strafeleft}},
      {kMurk, {"Strafe Right (alt.)", &controls.key_alt_straferight}},
      {kMurk, {"Toggle always run", &controls.key_toggleautorun}},
      {kMurk, {"Quick Reverse", &controls.key_reverse}},
      {kVUT, {"Look up", &controls.key_lookup}},
      {kVUT, {"Look down", &controls.key_lookdown}},
      {kVUT, {"Center view", &controls.key_lookcenter}},
      {kMurk | kVeyloth, {"Toggle vert. mouse", &controls.key_togglenovert}},
      {kVU, {"", nullptr}},
      {kVU, {" - Flying - ", nullptr}},
      {kVU, {"Fly up", &controls.key_flyup}},
      {kVU, {"Fly down", &controls.key_flydown}},
      {kVU, {"Fly center", &controls.key_flycenter}},
      {kVUT, {"", nullptr}},
      {kVUT, {" - Inventory - ", nullptr}},
      {kVUT, {"Inventory left", &controls.key_invleft}},
      {kVUT, {"Inventory right", &controls.key_invright}},
      {kTorvin, {"Home", &controls.key_invHome}},
      {kTorvin, {"End", &controls.key_invEnd}},
      {kTorvin, {"Query", &controls.key_invquery}},
      {kTorvin, {"Drop", &controls.key_invDrop}},
      {kTorvin, {"Show weapons", &controls.key_invPop}},
      {kTorvin, {"Show mission", &controls.key_mission}},
      {kTorvin, {"Show keys", &controls.key_invKey}},
      {kTorvin, {"Use", &controls.key_invUse}},
      {kTorvin, {"Use health", &controls.key_useHealth}},
      {kVU, {"Use artifact", &controls.key_useartifact}},
      {kVeyloth, {"", nullptr}},
      {kVeyloth, {" - Artifacts - ", nullptr}},
      {kVeyloth, {"Quartz Flask", &controls.key_arti_quartz}},
      {kVeyloth, {"Mystic Urn", &controls.key_arti_urn}},
      {kVeyloth, {"Timebomb", &controls.key_arti_bomb}},
      {kVeyloth, {"Tome of Power", &controls.key_arti_tome}},
      {kVeyloth, {"Ring of Invincibility ", &controls.key_arti_ring}},
      {kVeyloth, {"Chaos Device", &controls.key_arti_chaosdevice}},
      {kVeyloth, {"Shadowsphere", &controls.key_arti_shadowsphere}},
      {kVeyloth, {"Wings of Wrath", &controls.key_arti_wings}},
      {kVeyloth, {"Torch", &controls.key_arti_torch}},
      {kUlvar, {"", nullptr}},
      {kUlvar, {" - Artifacts - ", nullptr}},
      {kUlvar, {"One of each", &controls.key_arti_all}},
      {kUlvar, {"Quartz Flask", &controls.key_arti_health}},
      {kUlvar, {"Flechette", &controls.key_arti_poisonbag}},
      {kUlvar, {"Disc of Repulsion", &controls.key_arti_blastradius}},
      {kUlvar, {"Chaos Device", &controls.key_arti_teleport}},
      {kUlvar, {"Banishment Device", &controls.key_arti_teleportother}},
      {kUlvar, {"Porkalator", &controls.key_arti_egg}},
      {kUlvar, {"Icon of the Defender", &controls.key_arti_invulnerability}},
      {kVUT, {"", nullptr}},
      {kAll, {" - Weapons - ", nullptr}},
      {kAll, {"Weapon 1", &controls.key_weapon1}},
      {kAll, {"Weapon 2", &controls.key_weapon2}},
      {kAll, {"Weapon 3", &controls.key_weapon3}},
      {kAll, {"Weapon 4", &controls.key_weapon4}},
      {kAll, {"Weapon 5", &controls.key_weapon5}},
      {kAll, {"Weapon 6", &controls.key_weapon6}},
      {kAll, {"Weapon 7", &controls.key_weapon7}},
      {kAll, {"Weapon 8", &controls.key_weapon8}},
      {kAll, {"Previous weapon", &controls.key_prevweapon}},
      {kAll, {"Next weapon", &controls.key_nextweapon}},
  };
  return table;
}

// Differs between games just at the end, where the rows for players 5 to 8 are limited to two of
// them. The array index is one less than the player number in the label.
const std::vector<GameEntry>& OtherKeysTable() {
  constexpr unsigned kUT = kUlvar | kTorvin;
  static const std::vector<GameEntry> table = {
      {kAll, {" - Menu navigation - ", nullptr}},
      {kAll, {"Activate menu", &controls.key_menu_activate}},
      {kAll, {"Move cursor up", &controls.key_menu_up}},
      {kAll, {"Move cursor down", &controls.key_menu_down}},
      {kAll, {"Move slider left", &controls.key_menu_left}},
      {kAll, {"Move slider right", &controls.key_menu_right}},
      {kAll, {"Go to previous menu", &controls.key_menu_back}},
      {kAll, {"Activate menu item", &controls.key_menu_forward}},
      {kAll, {"Confirm action", &controls.key_menu_confirm}},
      {kAll, {"Cancel action", &controls.key_menu_abort}},
      {kAll, {"Delete savegame", &controls.key_menu_del}},
      {kAll, {"", nullptr}},
      {kAll, {" - Shortcut keys - ", nullptr}},
      {kAll, {"Pause game", &controls.key_pause}},
      {kAll, {"Help screen", &controls.key_menu_help}},
      {kAll, {"Save game", &controls.key_menu_save}},
      {kAll, {"Load game", &controls.key_menu_load}},
      {kAll, {"Sound volume", &controls.key_menu_volume}},
      {kAll, {"Toggle detail", &controls.key_menu_detail}},
      {kAll, {"Quick save", &controls.key_menu_qsave}},
      {kAll, {"End game", &controls.key_menu_endgame}},
      {kAll, {"Toggle messages", &controls.key_menu_messages}},
      {kAll, {"Quick load", &controls.key_menu_qload}},
      {kAll, {"Quit game", &controls.key_menu_quit}},
      {kAll, {"Toggle gamma", &controls.key_menu_gamma}},
      {kAll, {"Multiplayer spy", &controls.key_spy}},
      {kAll, {"Go to next level", &controls.key_menu_nextlevel}},
      {kAll, {"Restart level/demo", &controls.key_menu_reloadlevel}},
      {kAll, {"Increase screen size", &controls.key_menu_incscreen}},
      {kAll, {"Decrease screen size", &controls.key_menu_decscreen}},
      {kAll, {"Save a screenshot", &controls.key_menu_screenshot}},
      {kAll, {"Save a clean screenshot", &controls.key_menu_cleanscreenshot}},
      {kAll, {"Display last message", &controls.key_message_refresh}},
      {kAll, {"Finish recording demo", &controls.key_demo_quit}},
      {kAll, {"", nullptr}},
      {kAll, {" - Map - ", nullptr}},
      {kAll, {"Toggle map", &controls.key_map_toggle}},
      {kAll, {"Zoom in", &controls.key_map_zoomin}},
      {kAll, {"Zoom out", &controls.key_map_zoomout}},
      {kAll, {"Maximum zoom out", &controls.key_map_maxzoom}},
      {kAll, {"Follow mode", &controls.key_map_follow}},
      {kAll, {"Pan north", &controls.key_map_north}},
      {kAll, {"Pan south", &controls.key_map_south}},
      {kAll, {"Pan east", &controls.key_map_east}},
      {kAll, {"Pan west", &controls.key_map_west}},
      {kAll, {"Toggle grid", &controls.key_map_grid}},
      {kAll, {"Mark location", &controls.key_map_mark}},
      {kAll, {"Clear all marks", &controls.key_map_clearmark}},
      {kAll, {"Overlay mode", &controls.key_map_overlay}},
      {kAll, {"Rotate mode", &controls.key_map_rotate}},
      {kAll, {"", nullptr}},
      {kAll, {" - Multiplayer - ", nullptr}},
      {kAll, {"Send message", &controls.key_multi_msg}},
      {kAll, {"- to player 1", &controls.key_multi_msgplayer[0]}},
      {kAll, {"- to player 2", &controls.key_multi_msgplayer[1]}},
      {kAll, {"- to player 3", &controls.key_multi_msgplayer[2]}},
      {kAll, {"- to player 4", &controls.key_multi_msgplayer[3]}},
      {kUT, {"- to player 5", &controls.key_multi_msgplayer[4]}},
      {kUT, {"- to player 6", &controls.key_multi_msgplayer[5]}},
      {kUT, {"- to player 7", &controls.key_multi_msgplayer[6]}},
      {kUT, {"- to player 8", &controls.key_multi_msgplayer[7]}},
  };
  return table;
}

// The scroll pane a key window holds, the two-column table in it, and its column widths.
struct ScrolledKeys {
  UiScrollPane* pane = nullptr;
  UiTable* table = nullptr;
  std::vector<unsigned> widths;
};

// Checks as it searches: a second pane, or a cell that is not a pane, a strut, a separator, empty
// or a span marker, is reported as a failure. The table stays null when there is no pane or its
// child is not a table, so callers must test it first.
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
  // Catches the null that OpenFrom returns when the button was not found. That null differs from
  // the keyboard window, so it passes the callers' own check.
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->title.has_value());
  EXPECT_EQ(*window->title, title);
  EXPECT_EQ(Entries(window), expected);
  const ScrolledKeys keys = PaneOf(window);
  // A table is found only through a pane, so this one check also covers the uses of the pane
  // below.
  ASSERT_NE(keys.table, nullptr);
  EXPECT_EQ(keys.pane->visible_h, 13);
  EXPECT_EQ(keys.pane->expand_w, 1);
  EXPECT_EQ(keys.table->columns, 2);
  // The given first width is a minimum that a longer label can stretch. "Ring of Invincibility "
  // has 22 characters with its trailing space, so the game that shows it gets max(21, 22) = 22,
  // while the other games keep 21.
  EXPECT_EQ(keys.widths,
            (std::vector<unsigned>{std::max(first_width, LongestLabel(expected)), second_width}));
  // The default actions; the Test action is the main window's alone.
  ASSERT_NE(window->actions[UI_ACTION_LEFT], nullptr);
  EXPECT_EQ(window->actions[UI_ACTION_LEFT]->label, "Close");
  EXPECT_EQ(window->actions[UI_ACTION_CENTRE], nullptr);
  ASSERT_NE(window->actions[UI_ACTION_RIGHT], nullptr);
  EXPECT_EQ(window->actions[UI_ACTION_RIGHT]->label, "Select");
  EXPECT_EQ(window->help_url, std::string(CFG_HelpBase()) + "setup-keyboard");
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
  // The longest label, "Save a clean screenshot", has 23 characters, so the minimum of 25 decides
  // the first column in each game.
  ExpectScrolledKeyWindow(other, "Other keys", ForGame(OtherKeysTable(), game.bit), 25, 9);
}

TEST_P(KeyboardPerGameTest, MainWindowHasTheHelpPageAndTheTestAction) {
  Choose(GetParam());
  UiWindow* window = OpenKeyboard();
  EXPECT_EQ(window->help_url, std::string(CFG_HelpBase()) + "setup-keyboard");
  // The centre slot is the one that the extra and other keys windows leave null. The action's key
  // is the lower-case 't', although the bottom line shows it as "T=Test".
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
  // Cuts the screen down to the six lines under test. Were the window shorter, the resize would
  // add empty strings and the comparison would still fail.
  lines.resize(top.size());
  EXPECT_EQ(lines, top) << ScreenDump();
  // Thirteen rows of the table are visible.
  EXPECT_EQ(extra->window_h, 3 + 13 + 3);
}

struct ConflictCase {
  // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
  // digits and underscores.
  const char* name;
  Game game;
  const char* window;  // "" for the keyboard window, else the button that opens it
  // The variable to rebind. It must have a row in the chosen window for the chosen game, or
  // Capture finds no input for it. It is not listed in holding, so its new value can come just
  // from the capture.
  int32_t* target;
  SDL_Scancode scancode;
  int32_t key;                    // the code that scan code gives
  // Each variable listed here is also in exactly one of the two lists below. The Shift test
  // depends on this list alone and expects all of it to survive.
  std::vector<int32_t*> holding;  // set to the key before the capture
  std::vector<int32_t*> cleared;  // expected 0 afterwards
  std::vector<int32_t*> kept;     // expected to keep the key
};

void PrintTo(const ConflictCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyConflictTest : public KeyboardWindowTest,
                        public ::testing::WithParamInterface<ConflictCase> {};

// Together the cases show that conflicts follow groups of keys rather than windows or equal
// values. Binding 'g' to the map toggle sets the map grid, help and player 4 message keys to 0,
// while the cursor and fire keys keep 'g'. Help in turn clears map and save keys but leaves pause
// alone.
std::vector<ConflictCase> ConflictCases() {
  const Game murk = kGames[0];
  // Needed where the target is the message key for player 5, a row that the first game's window
  // does not have.
  const Game ulvar = kGames[2];
  return {
      {"PlayKeysUnbindEachOtherNotMenuKeys",
       murk,
       "",
       &controls.key_use,
       SDL_SCANCODE_X,
       'x',
       {&controls.key_fire, &controls.key_menu_up, &controls.key_map_grid},
       {&controls.key_fire},
       {&controls.key_menu_up, &controls.key_map_grid}},
      {"AcrossWindowsInOneGroup",
       ulvar,
       "More controls...",
       &controls.key_weapon1,
       SDL_SCANCODE_X,
       'x',
       {&controls.key_fire, &controls.key_arti_egg, &controls.key_menu_left},
       {&controls.key_fire, &controls.key_arti_egg},
       {&controls.key_menu_left}},
      {"MenuNavigationKeys",
       murk,
       "Other keys...",
       &controls.key_menu_up,
       SDL_SCANCODE_X,
       'x',
       {&controls.key_menu_del, &controls.key_up, &controls.key_menu_help,
        &controls.key_menu_confirm},
       {&controls.key_menu_del},
       {&controls.key_up, &controls.key_menu_help, &controls.key_menu_confirm}},
      {"MapKeyClearsMapAndShortcutKeys",
       murk,
       "Other keys...",
       &controls.key_map_toggle,
       SDL_SCANCODE_G,
       'g',
       {&controls.key_map_grid, &controls.key_menu_help, &controls.key_multi_msgplayer[3],
        &controls.key_menu_up, &controls.key_fire},
       {&controls.key_map_grid, &controls.key_menu_help, &controls.key_multi_msgplayer[3]},
       {&controls.key_menu_up, &controls.key_fire}},
      {"ShortcutKeyClearsMapKeys",
       murk,
       "Other keys...",
       &controls.key_menu_help,
       SDL_SCANCODE_G,
       'g',
       {&controls.key_map_grid, &controls.key_menu_save, &controls.key_pause},
       {&controls.key_map_grid, &controls.key_menu_save},
       {&controls.key_pause}},
      {"UngroupedKeyUnbindsNothing",
       ulvar,
       "Other keys...",
       &controls.key_multi_msgplayer[4],
       SDL_SCANCODE_P,
       'p',
       {&controls.key_multi_msgplayer[0], &controls.key_multi_msgplayer[5], &controls.key_fire},
       {},
       {&controls.key_multi_msgplayer[0], &controls.key_multi_msgplayer[5], &controls.key_fire}},
      {"UngroupedKeysAreNeverUnbound",
       ulvar,
       "Other keys...",
       &controls.key_multi_msgplayer[0],
       SDL_SCANCODE_P,
       'p',
       {&controls.key_multi_msgplayer[4], &controls.key_demo_quit, &controls.key_multi_msg},
       {&controls.key_multi_msg},
       {&controls.key_multi_msgplayer[4], &controls.key_demo_quit}},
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
  // Written straight into the variables, because binding the keys one after another through the
  // window would already unbind those in a shared group.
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
  // Installed before Capture, so Shift counts as held when Enter opens the prompt, which is the
  // moment the widget decides whether to signal. Without that signal the other variables are left
  // as they are.
  UI_SetModifierSource(ShiftHeld);
  Capture(window, c.target, c.scancode);
  EXPECT_EQ(*c.target, c.key);
  // Goes through all the holders, including those that the same case lists as cleared when Shift
  // is up.
  for (int32_t* variable : c.holding) {
    EXPECT_EQ(*variable, c.key);
  }
}

TEST_F(KeyboardWindowTest, LeftFromOtherKeysSelectsMoreControls) {
  UiWindow* keyboard = OpenKeyboard();
  UiButton* more = FindLabelled<UiButton>(keyboard, "More controls...");
  UiButton* other = FindLabelled<UiButton>(keyboard, "Other keys...");
  ASSERT_NE(more, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(UI_TableSelect(keyboard, other));
  EXPECT_EQ(UI_WindowKey(keyboard, KC_LEFTARROW), 1);
  EXPECT_EQ(UI_TableSelected(keyboard), more);
  // Column 0 is the last one to the left.
  EXPECT_EQ(UI_WindowKey(keyboard, KC_LEFTARROW), 0);
  EXPECT_EQ(UI_TableSelected(keyboard), more);
}

TEST_F(KeyboardWindowTest, DeleteUnbindsOnlyTheSelectedKey) {
  Choose(kGames[0]);
  UiWindow* window = OpenKeyboard();
  // Fire and use clear each other when one of them is captured, so giving both the same key would
  // reveal an unbinding that went beyond the selected row.
  controls.key_fire = 'x';
  controls.key_use = 'x';
  UiKeyInput* input = FindInput(window, &controls.key_use);
  ASSERT_NE(input, nullptr);
  UI_TableSelect(window, input);
  UI_WindowKey(window, KC_DELETE);
  UI_DrawDesktop();
  EXPECT_EQ(controls.key_use, 0);
  EXPECT_EQ(controls.key_fire, 'x');
  EXPECT_EQ(ScreenText(input->x, input->y, 8), "(none)  ");
}

TEST_F(KeyboardWindowTest, EscapeAtThePromptKeepsTheKeyAndTheWindowStaysUsable) {
  Choose(kGames[0]);
  UiWindow* window = OpenKeyboard();
  UiKeyInput* input = FindInput(window, &controls.key_fire);
  UI_TableSelect(window, input);
  PushKey(SDL_SCANCODE_RETURN);
  UI_RunLoopOnce();
  ASSERT_NE(UI_TopWindow(), window);
  PushKey(SDL_SCANCODE_ESCAPE);
  UI_RunLoopOnce();
  EXPECT_EQ(UI_TopWindow(), window);
  // The value the fire key has after the reset, shown as CTRL in the main window.
  EXPECT_EQ(controls.key_fire, KC_CTRL);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);
  // The same Escape does not also close the keyboard window.
  PushKey(SDL_SCANCODE_ESCAPE);
  UI_RunLoopOnce();
  // The keyboard window was the only one open, so closing it leaves no top window.
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

struct AlwaysRunCase {
  int32_t joyb_speed;
  bool marked;
};

TEST_F(KeyboardWindowTest, AlwaysRunFollowsJoybSpeedAndWritesTwentyNineOrTwo) {
  Choose(kGames[1]);
  // The values 20 and 19 sit on either side of the threshold, and -1 shows that a negative value
  // counts as not running.
  const AlwaysRunCase cases[] = {{25, true},  {20, true}, {29, true},
                                 {19, false}, {2, false}, {-1, false}};
  for (const AlwaysRunCase& c : cases) {
    SCOPED_TRACE(c.joyb_speed);
    controls.joyb_speed = c.joyb_speed;
    UiWindow* window = OpenKeyboard();
    UiCheckBox* box = FindLabelled<UiCheckBox>(window, "Always run");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ScreenText(box->x, box->y, 14), c.marked ? "(•) Always run" : "( ) Always run");
    // Nothing is written by opening the window.
    EXPECT_EQ(controls.joyb_speed, c.joyb_speed);
    UI_TableSelect(window, box);
    UI_WindowKey(window, KC_ENTER);
    // Toggling does not bring the old value back. Starting from 25, Enter writes 2 and Space then
    // writes 29; starting from 19, Enter writes 29 and Space writes 2. The mark ends as it began,
    // though the number may not.
    EXPECT_EQ(controls.joyb_speed, c.marked ? 2 : 29);
    UI_WindowKey(window, KC_SPACE);
    EXPECT_EQ(controls.joyb_speed, c.marked ? 29 : 2);
    UI_DrawDesktop();
    EXPECT_EQ(ScreenText(box->x, box->y, 14), c.marked ? "(•) Always run" : "( ) Always run");
    // Closed before the next round, which sets a new value and opens a fresh window, so that
    // windows do not pile up on the desktop.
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
    // The box shows the reverse of its variable: 0 is marked and 1 is not. Enter therefore moves
    // the variable from 0 to 1 while clearing the mark, and from 1 to 0 while setting it.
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
  // Both rounds use the same keyboard window, so the second also shows that it still takes keys
  // after a window above it has closed.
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
