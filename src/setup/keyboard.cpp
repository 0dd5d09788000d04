// Keyboard page: the mapping variable and its binding, the key conflict groups, and the
// "Keyboard configuration", "Extra keyboard controls" and "Other keys" windows.
#include "setup/keyboard.h"

#include <cstdint>
#include <string>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "ui/key_input.h"
#include "setup/launch.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/scroll_pane.h"
#include "ui/table.h"
#include "ui/utf8.h"
#include "ui/window.h"

namespace {

// The control variables the windows edit.
CtlControls& controls = CTL_Controls();

// A working copy for the check box. It is derived from joyb_speed each time the main window opens
// and written back when the box changes, so it is not a setting in its own right.
struct KeyboardPage {
  // Shown by "Always run"; the game keeps it in joyb_speed.
  int32_t always_run = 0;
};

// joyb_speed at or above this means "always run"; the game reads it so.
constexpr int32_t kAlwaysRunThreshold = 20;
// Any value from the threshold up would read as on; 29 is the one written here.
constexpr int32_t kAlwaysRunOn = 29;
// Below the threshold, so joyb_speed becomes an ordinary button number again. Switching off stores
// 2 whatever number was there before always run was switched on.
constexpr int32_t kAlwaysRunOff = 2;

// A key bound to one member of a group is unbound from the group's other members. Each list
// ends with a null entry; the map keys are in both of the last two groups.
int32_t* const kPlayKeys[] = {&controls.key_left,
                              &controls.key_right,
                              &controls.key_up,
                              &controls.key_down,
                              &controls.key_alt_up,
                              &controls.key_alt_down,
                              &controls.key_reverse,
                              &controls.key_toggleautorun,
                              &controls.key_togglenovert,
                              &controls.key_strafeleft,
                              &controls.key_straferight,
                              &controls.key_fire,
                              &controls.key_alt_strafeleft,
                              &controls.key_alt_straferight,
                              &controls.key_use,
                              &controls.key_strafe,
                              &controls.key_speed,
                              &controls.key_jump,
                              &controls.key_flyup,
                              &controls.key_flydown,
                              &controls.key_flycenter,
                              &controls.key_lookup,
                              &controls.key_lookdown,
                              &controls.key_lookcenter,
                              &controls.key_invleft,
                              &controls.key_invright,
                              &controls.key_invquery,
                              &controls.key_invUse,
                              &controls.key_invPop,
                              &controls.key_mission,
                              &controls.key_invKey,
                              &controls.key_invHome,
                              &controls.key_invEnd,
                              &controls.key_invDrop,
                              &controls.key_useartifact,
                              &controls.key_pause,
                              &controls.key_useHealth,
                              &controls.key_weapon1,
                              &controls.key_weapon2,
                              &controls.key_weapon3,
                              &controls.key_weapon4,
                              &controls.key_weapon5,
                              &controls.key_weapon6,
                              &controls.key_weapon7,
                              &controls.key_weapon8,
                              &controls.key_arti_quartz,
                              &controls.key_arti_urn,
                              &controls.key_arti_bomb,
                              &controls.key_arti_tome,
                              &controls.key_arti_ring,
                              &controls.key_arti_chaosdevice,
                              &controls.key_arti_shadowsphere,
                              &controls.key_arti_wings,
                              &controls.key_arti_torch,
                              &controls.key_arti_all,
                              &controls.key_arti_health,
                              &controls.key_arti_poisonbag,
                              &controls.key_arti_blastradius,
                              &controls.key_arti_teleport,
                              &controls.key_arti_teleportother,
                              &controls.key_arti_egg,
                              &controls.key_arti_invulnerability,
                              &controls.key_prevweapon,
                              &controls.key_nextweapon,
                              nullptr};

// The confirm and cancel keys have rows in the "Other keys" window but are not listed here, so one
// key can serve both "Activate menu item" and "Confirm action" without either being cleared.
int32_t* const kMenuNavigationKeys[] = {
    &controls.key_menu_activate, &controls.key_menu_up,    &controls.key_menu_down,
    &controls.key_menu_left,     &controls.key_menu_right, &controls.key_menu_back,
    &controls.key_menu_forward,  &controls.key_menu_del,   nullptr};

// Membership decides what a new binding clears, not the heading a row appears under: key_pause is
// shown among the shortcuts but belongs to kPlayKeys. The null at the end is what stops the loops,
// so new entries go before it.
int32_t* const kShortcutKeys[] = {&controls.key_menu_help,
                                  &controls.key_menu_save,
                                  &controls.key_menu_load,
                                  &controls.key_menu_volume,
                                  &controls.key_menu_detail,
                                  &controls.key_menu_qsave,
                                  &controls.key_menu_endgame,
                                  &controls.key_menu_messages,
                                  &controls.key_spy,
                                  &controls.key_menu_qload,
                                  &controls.key_menu_quit,
                                  &controls.key_menu_gamma,
                                  &controls.key_menu_nextlevel,
                                  &controls.key_menu_reloadlevel,
                                  &controls.key_menu_incscreen,
                                  &controls.key_menu_decscreen,
                                  &controls.key_menu_screenshot,
                                  &controls.key_menu_cleanscreenshot,
                                  &controls.key_message_refresh,
                                  &controls.key_multi_msg,
                                  &controls.key_multi_msgplayer[0],
                                  &controls.key_multi_msgplayer[1],
                                  &controls.key_multi_msgplayer[2],
                                  &controls.key_multi_msgplayer[3],
                                  &controls.key_map_north,
                                  &controls.key_map_south,
                                  &controls.key_map_east,
                                  &controls.key_map_west,
                                  &controls.key_map_zoomin,
                                  &controls.key_map_zoomout,
                                  &controls.key_map_toggle,
                                  &controls.key_map_maxzoom,
                                  &controls.key_map_follow,
                                  &controls.key_map_grid,
                                  &controls.key_map_mark,
                                  &controls.key_map_clearmark,
                                  &controls.key_map_overlay,
                                  &controls.key_map_rotate,
                                  nullptr};

// Each of these is also in kShortcutKeys, which is what makes a map key clash with a shortcut. A
// map key added only here would be checked against the other map keys and nothing else.
int32_t* const kMapKeys[] = {
    &controls.key_map_north,   &controls.key_map_south,   &controls.key_map_east,
    &controls.key_map_west,    &controls.key_map_zoomin,  &controls.key_map_zoomout,
    &controls.key_map_toggle,  &controls.key_map_maxzoom, &controls.key_map_follow,
    &controls.key_map_grid,    &controls.key_map_mark,    &controls.key_map_clearmark,
    &controls.key_map_overlay, &controls.key_map_rotate,  nullptr};

// Groups are checked independently, so a key may be shared between variables that have no group in
// common, such as a play key and a menu navigation key.
int32_t* const* const kConflictGroups[] = {kPlayKeys, kMenuNavigationKeys, kShortcutKeys, kMapKeys};

// Compares addresses, because the question is which control this is; comparing values would match
// any control that happens to hold the same key code.
bool InGroup(int32_t* const* group, const int32_t* variable) {
  for (; *group != nullptr; ++group) {
    if (*group == variable) {
      return true;
    }
  }
  return false;
}

// Handler for "set", which the key input emits after storing the new key, so *bound already holds
// it. If Fire is given the key that Use holds, Use becomes 0, while a menu navigation key with the
// same code keeps it. A variable in no group clears nothing. The search goes on after the first
// match, since a variable can be in more than one group.
void UnbindConflicts(UiWidget*, void* user_data) {
  auto* bound = static_cast<int32_t*>(user_data);
  for (int32_t* const* group : kConflictGroups) {
    if (!InGroup(group, bound)) {
      continue;
    }
    for (int32_t* const* member = group; *member != nullptr; ++member) {
      // The address test comes first to spare the variable just bound, whose value naturally
      // equals itself and would otherwise be wiped.
      if (*member != bound && **member == *bound) {
        **member = 0;
      }
    }
  }
}

// Fills two cells, label and input, so in a two-column table one call makes one row. The variable
// itself is passed as the handler's data, so it must outlive the window. Since "set" is not
// emitted for a capture begun with Shift or for Backspace and Delete, those leave the other
// bindings alone.
void AddKeyRow(UiTable* table, const char* text, int32_t* variable) {
  UI_TableAdd(table, UI_NewLabel(text));
  UiKeyInput* input = UI_NewKeyInput(variable);
  UI_TableAdd(table, input);
  UI_Connect(input, "set", UnbindConflicts, variable);
}

// Ends the row after the heading so that the next key label starts in the first column; without
// that the label would land in the input column and shift the rows below. The gap puts a blank row
// above and is left out for a heading that opens a table.
void AddHeading(UiTable* table, const char* text, bool gap) {
  if (gap) {
    UI_TableAdd(table, UI_NewStrut(0, 1));
    UI_TableAdd(table, UI_CELL_ROW_END);
  }
  // The decoration takes six characters, which leaves 57 for the text before the terminator.
  char heading[64];
  UI_FormatBounded(heading, sizeof heading, " - %s - ", text);
  UI_TableAdd(table, UI_NewLabel(heading));
  UI_TableAdd(table, UI_CELL_ROW_END);
}

// Shared by the three windows of this page. The two parts are joined as they are, so any separator
// between them has to come from the base.
std::string HelpUrl() {
  return std::string(CFG_HelpBase()) + "setup-keyboard";
}

// Asks for the mission at each call, so a window's rows follow the game selected at the time it is
// opened.
bool IsGame(GameMission mission) {
  return SETUP_Mission() == mission;
}

// A window of the same help page holding only a scroll pane over the key table.
void OpenScrolledKeyWindow(const char* title, UiTable* keys) {
  // The table is passed in already filled; callers choose its columns and rows, and this adds only
  // the frame around it.
  UiWindow* window = UI_NewWindow(title);
  UI_WindowSetHelp(window, HelpUrl());
  UI_TableAdd(window, UI_NewScrollPane(0, 13, keys));
}

// Leaving a row out hides the control but does not take it out of the conflict groups. Quick
// Reverse, for instance, has a row only for MISSION_MURK, yet in another game binding its key to
// Fire still clears it.
void AddViewAndMovementKeys(UiTable* table) {
  if (IsGame(MISSION_MURK)) {
    AddHeading(table, "View", false);
    AddKeyRow(table, "Look up [*]", &controls.key_lookup);
    AddKeyRow(table, "Look down [*]", &controls.key_lookdown);
    AddKeyRow(table, "Center view [*]", &controls.key_lookcenter);
    AddHeading(table, "Movement", false);
    AddKeyRow(table, "Move Forward (alt.)", &controls.key_alt_up);
    AddKeyRow(table, "Move Backward (alt.)", &controls.key_alt_down);
    AddKeyRow(table, "Strafe Left (alt.)", &controls.key_alt_strafeleft);
    AddKeyRow(table, "Strafe Right (alt.)", &controls.key_alt_straferight);
    AddKeyRow(table, "Toggle always run", &controls.key_toggleautorun);
    AddKeyRow(table, "Quick Reverse", &controls.key_reverse);
  } else {
    AddHeading(table, "View", false);
    AddKeyRow(table, "Look up", &controls.key_lookup);
    AddKeyRow(table, "Look down", &controls.key_lookdown);
    AddKeyRow(table, "Center view", &controls.key_lookcenter);
  }
  if (IsGame(MISSION_MURK) || IsGame(MISSION_VEYLOTH)) {
    AddKeyRow(table, "Toggle vert. mouse", &controls.key_togglenovert);
  }
}

// The inventory heading is shared: the two common rows come first and the game's own rows follow
// under it. The later blocks add no heading, so moving them above the inventory block would put
// their rows under the wrong one.
void AddFlightAndInventoryKeys(UiTable* table) {
  const bool veyloth = IsGame(MISSION_VEYLOTH);
  const bool ulvar = IsGame(MISSION_ULVAR);
  const bool torvin = IsGame(MISSION_TORVIN);
  if (veyloth || ulvar) {
    AddHeading(table, "Flying", true);
    AddKeyRow(table, "Fly up", &controls.key_flyup);
    AddKeyRow(table, "Fly down", &controls.key_flydown);
    AddKeyRow(table, "Fly center", &controls.key_flycenter);
  }
  if (veyloth || ulvar || torvin) {
    AddHeading(table, "Inventory", true);
    AddKeyRow(table, "Inventory left", &controls.key_invleft);
    AddKeyRow(table, "Inventory right", &controls.key_invright);
  }
  // These rows belong to MISSION_TORVIN alone, which in turn gets neither the flying keys nor "Use
  // artifact".
  if (torvin) {
    AddKeyRow(table, "Home", &controls.key_invHome);
    AddKeyRow(table, "End", &controls.key_invEnd);
    AddKeyRow(table, "Query", &controls.key_invquery);
    AddKeyRow(table, "Drop", &controls.key_invDrop);
    AddKeyRow(table, "Show weapons", &controls.key_invPop);
    AddKeyRow(table, "Show mission", &controls.key_mission);
    AddKeyRow(table, "Show keys", &controls.key_invKey);
    AddKeyRow(table, "Use", &controls.key_invUse);
    AddKeyRow(table, "Use health", &controls.key_useHealth);
  }
  if (veyloth || ulvar) {
    AddKeyRow(table, "Use artifact", &controls.key_useartifact);
  }
}

// The two games use separate variables even where the labels agree: "Quartz Flask" is
// key_arti_quartz in one and key_arti_health in the other. Both sets are in kPlayKeys, so giving
// one flask the key of the other clears the other, although the two are not shown together. The
// remaining games get no heading either, which avoids an empty section.
void AddArtifactKeys(UiTable* table) {
  if (IsGame(MISSION_VEYLOTH)) {
    AddHeading(table, "Artifacts", true);
    AddKeyRow(table, "Quartz Flask", &controls.key_arti_quartz);
    AddKeyRow(table, "Mystic Urn", &controls.key_arti_urn);
    AddKeyRow(table, "Timebomb", &controls.key_arti_bomb);
    AddKeyRow(table, "Tome of Power", &controls.key_arti_tome);
    AddKeyRow(table, "Ring of Invincibility ", &controls.key_arti_ring);
    AddKeyRow(table, "Chaos Device", &controls.key_arti_chaosdevice);
    AddKeyRow(table, "Shadowsphere", &controls.key_arti_shadowsphere);
    AddKeyRow(table, "Wings of Wrath", &controls.key_arti_wings);
    AddKeyRow(table, "Torch", &controls.key_arti_torch);
  }
  if (IsGame(MISSION_ULVAR)) {
    AddHeading(table, "Artifacts", true);
    AddKeyRow(table, "One of each", &controls.key_arti_all);
    AddKeyRow(table, "Quartz Flask", &controls.key_arti_health);
    AddKeyRow(table, "Flechette", &controls.key_arti_poisonbag);
    AddKeyRow(table, "Disc of Repulsion", &controls.key_arti_blastradius);
    AddKeyRow(table, "Chaos Device", &controls.key_arti_teleport);
    AddKeyRow(table, "Banishment Device", &controls.key_arti_teleportother);
    AddKeyRow(table, "Porkalator", &controls.key_arti_egg);
    AddKeyRow(table, "Icon of the Defender", &controls.key_arti_invulnerability);
  }
}

void AddWeaponKeys(UiTable* table) {
  // The weapon keys are separate members rather than an array, so this list turns the loop index
  // into a variable: index 0 gives "Weapon 1" and key_weapon1. Its order has to match the
  // numbering in the label.
  int32_t* const weapons[] = {&controls.key_weapon1, &controls.key_weapon2, &controls.key_weapon3,
                              &controls.key_weapon4, &controls.key_weapon5, &controls.key_weapon6,
                              &controls.key_weapon7, &controls.key_weapon8};
  AddHeading(table, "Weapons", !IsGame(MISSION_MURK));
  for (int i = 0; i < 8; ++i) {
    char text[16];
    UI_FormatBounded(text, sizeof text, "Weapon %i", i + 1);
    AddKeyRow(table, text, weapons[i]);
  }
  AddKeyRow(table, "Previous weapon", &controls.key_prevweapon);
  AddKeyRow(table, "Next weapon", &controls.key_nextweapon);
}

// Builds a new table at each opening. The view section has to come first because its heading is
// added without a gap. The weapons come last and are added for every game, so the table has rows
// whatever the mission is.
void OpenExtraKeys(UiWidget*, void*) {
  UiTable* table = UI_TableNew(2);
  UI_TableColumnWidths(table, 21, 9);
  AddViewAndMovementKeys(table);
  AddFlightAndInventoryKeys(table);
  AddArtifactKeys(table);
  AddWeaponKeys(table);
  OpenScrolledKeyWindow("Extra keyboard controls", table);
}

void AddMenuKeys(UiTable* table) {
  AddHeading(table, "Menu navigation", false);
  AddKeyRow(table, "Activate menu", &controls.key_menu_activate);
  AddKeyRow(table, "Move cursor up", &controls.key_menu_up);
  AddKeyRow(table, "Move cursor down", &controls.key_menu_down);
  AddKeyRow(table, "Move slider left", &controls.key_menu_left);
  AddKeyRow(table, "Move slider right", &controls.key_menu_right);
  AddKeyRow(table, "Go to previous menu", &controls.key_menu_back);
  AddKeyRow(table, "Activate menu item", &controls.key_menu_forward);
  // This row and the next edit variables outside the conflict groups: a new key here clears no
  // other control, and binding that key elsewhere does not clear it here.
  AddKeyRow(table, "Confirm action", &controls.key_menu_confirm);
  AddKeyRow(table, "Cancel action", &controls.key_menu_abort);
  AddKeyRow(table, "Delete savegame", &controls.key_menu_del);

  AddHeading(table, "Shortcut keys", true);
  // A member of kPlayKeys, so it clashes with movement and weapon keys and not with the shortcuts
  // listed around it.
  AddKeyRow(table, "Pause game", &controls.key_pause);
  AddKeyRow(table, "Help screen", &controls.key_menu_help);
  AddKeyRow(table, "Save game", &controls.key_menu_save);
  AddKeyRow(table, "Load game", &controls.key_menu_load);
  AddKeyRow(table, "Sound volume", &controls.key_menu_volume);
  AddKeyRow(table, "Toggle detail", &controls.key_menu_detail);
  AddKeyRow(table, "Quick save", &controls.key_menu_qsave);
  AddKeyRow(table, "End game", &controls.key_menu_endgame);
  AddKeyRow(table, "Toggle messages", &controls.key_menu_messages);
  AddKeyRow(table, "Quick load", &controls.key_menu_qload);
  AddKeyRow(table, "Quit game", &controls.key_menu_quit);
  AddKeyRow(table, "Toggle gamma", &controls.key_menu_gamma);
  AddKeyRow(table, "Multiplayer spy", &controls.key_spy);
  AddKeyRow(table, "Go to next level", &controls.key_menu_nextlevel);
  AddKeyRow(table, "Restart level/demo", &controls.key_menu_reloadlevel);
  AddKeyRow(table, "Increase screen size", &controls.key_menu_incscreen);
  AddKeyRow(table, "Decrease screen size", &controls.key_menu_decscreen);
  AddKeyRow(table, "Save a screenshot", &controls.key_menu_screenshot);
  AddKeyRow(table, "Save a clean screenshot", &controls.key_menu_cleanscreenshot);
  AddKeyRow(table, "Display last message", &controls.key_message_refresh);
  // Also in no conflict group, so it can share its key with any other control.
  AddKeyRow(table, "Finish recording demo", &controls.key_demo_quit);
}

// Binding one of these clears the same key from the shortcuts and the other map keys, but not from
// the play keys. "Pan east" can therefore share a key with "Turn Right", while taking the key of
// "Quick save" leaves that shortcut unbound.
void AddMapKeys(UiTable* table) {
  AddHeading(table, "Map", true);
  AddKeyRow(table, "Toggle map", &controls.key_map_toggle);
  AddKeyRow(table, "Zoom in", &controls.key_map_zoomin);
  AddKeyRow(table, "Zoom out", &controls.key_map_zoomout);
  AddKeyRow(table, "Maximum zoom out", &controls.key_map_maxzoom);
  AddKeyRow(table, "Follow mode", &controls.key_map_follow);
  AddKeyRow(table, "Pan north", &controls.key_map_north);
  AddKeyRow(table, "Pan south", &controls.key_map_south);
  AddKeyRow(table, "Pan east", &controls.key_map_east);
  AddKeyRow(table, "Pan west", &controls.key_map_west);
  AddKeyRow(table, "Toggle grid", &controls.key_map_grid);
  AddKeyRow(table, "Mark location", &controls.key_map_mark);
  AddKeyRow(table, "Clear all marks", &controls.key_map_clearmark);
  AddKeyRow(table, "Overlay mode", &controls.key_map_overlay);
  AddKeyRow(table, "Rotate mode", &controls.key_map_rotate);
}

void AddChatKeys(UiTable* table) {
  AddHeading(table, "Multiplayer", true);
  AddKeyRow(table, "Send message", &controls.key_multi_msg);
  // Eight recipients for MISSION_ULVAR and MISSION_TORVIN, four otherwise. The array is indexed
  // from 0 and the label counts from 1, so index 7 is "- to player 8"; key_multi_msgplayer needs
  // at least eight entries.
  const int players = IsGame(MISSION_ULVAR) || IsGame(MISSION_TORVIN) ? 8 : 4;
  for (int i = 0; i < players; ++i) {
    char text[24];
    UI_FormatBounded(text, sizeof text, "- to player %i", i + 1);
    AddKeyRow(table, text, &controls.key_multi_msgplayer[i]);
  }
}

void OpenOtherKeys(UiWidget*, void*) {
  UiTable* table = UI_TableNew(2);
  // The first column has room for the longest label, "Save a clean screenshot" with 23 characters,
  // and the second for the key input, which is 8 wide.
  UI_TableColumnWidths(table, 25, 9);
  // Has to stay first: its opening heading has no gap, while the map and multiplayer sections
  // begin with one.
  AddMenuKeys(table);
  AddMapKeys(table);
  AddChatKeys(table);
  OpenScrolledKeyWindow("Other keys", table);
}

// The keyboard variables and what the window keeps of its own.
struct KeyboardState {
  // Outlives any window; the configuration binding and the inverted check box both point into it.
  KeyboardVariables keyboard;
  KeyboardPage page;
};

// One shared instance for the whole page. Pointers to its fields are handed to the configuration
// and to widgets, so it has to be reached by reference; a copy would take edits that nobody else
// sees.
KeyboardState& State() {
  return STATE_Module<KeyboardState, ResetOrder::kSetup>();
}

// Carries the check box's 0 or 1 over to the variable the game reads. The values agree with the
// test made on opening: 29 is at least 20 and ticks the box again, 2 is not and leaves it clear.
void AlwaysRunChanged(UiWidget*, void*) {
  controls.joyb_speed = State().page.always_run != 0 ? kAlwaysRunOn : kAlwaysRunOff;
}

// One row of the main window's two key columns: a key row, the gap column, another key row.
void AddKeyPair(UiTable* table,
                const char* left_text,
                int32_t* left,
                const char* right_text,
                int32_t* right) {
  // Two cells, the gap and two more make exactly the five columns of the main window. In a table
  // with another column count the pairs would drift out of line.
  AddKeyRow(table, left_text, left);
  UI_TableAdd(table, UI_CELL_EMPTY);
  AddKeyRow(table, right_text, right);
}

// MISSION_VEYLOTH matches neither test and gets no row. Its key_jump is still a member of
// kPlayKeys, so it can be cleared by a clash there.
void AddJumpRow(UiTable* table) {
  if (IsGame(MISSION_ULVAR) || IsGame(MISSION_TORVIN)) {
    AddKeyRow(table, "Jump", &controls.key_jump);
  } else if (IsGame(MISSION_MURK)) {
    AddKeyRow(table, "Jump [*]", &controls.key_jump);
  }
}

void AddMiscRows(UiTable* table) {
  UI_TableAdd(table, UI_NewSeparator("Misc."));
  UiCheckBox* always_run = UI_NewCheckBox("Always run", &State().page.always_run);
  // The check box changes only the page's copy; without this handler joyb_speed would keep its old
  // value and the tick would have no effect on the game.
  UI_Connect(always_run, "changed", AlwaysRunChanged, nullptr);
  UI_TableAdd(table, always_run);
  // Ends the row so that the next check box starts below instead of in the neighbouring column.
  UI_TableAdd(table, UI_CELL_ROW_END);
  // Inverted because the label states the opposite of the variable: the box is ticked while
  // vanilla_keyboard_mapping is 0, and ticking it stores 0.
  UI_TableAdd(table, UI_NewInvertedCheckBox("Use native keyboard mapping",
                                            &State().keyboard.vanilla_keyboard_mapping));
  UI_TableAdd(table, UI_CELL_ROW_END);
}

}  // namespace

// Gives the live variables, so a change made through the reference is seen by the check box and
// the configuration alike.
KeyboardVariables& SETUP_KeyboardVariables() {
  return State().keyboard;
}

// Binds the mapping flag alone. The page's always_run is left out because it is recomputed from
// joyb_speed, and a saved copy could disagree with it.
void SETUP_BindKeyboardVariables() {
  CFG_BindInt("vanilla_keyboard_mapping", &State().keyboard.vanilla_keyboard_mapping);
}

void SETUP_ConfigKeyboard() {
  // Done before the check box is created, since joyb_speed can change while this window is closed,
  // for example when a gamepad button is captured for it. A value of 29 gives 1, a value of 3
  // gives 0.
  State().page.always_run = controls.joyb_speed >= kAlwaysRunThreshold ? 1 : 0;

  UiWindow* window = UI_NewWindow("Keyboard configuration");
  UI_WindowSetHelp(window, HelpUrl());
  // The column count comes before any row, because AddKeyPair relies on five cells making a row.
  UI_TableSetColumns(window, 5);
  UI_TableColumnWidths(window, 15, 8, 2, 15, 8);

  UI_TableAdd(window, UI_NewSeparator("Movement"));
  AddKeyPair(window, "Move Forward", &controls.key_up, "Strafe Left", &controls.key_strafeleft);
  AddKeyPair(window, "Move Backward", &controls.key_down, "Strafe Right",
             &controls.key_straferight);
  AddKeyPair(window, "Turn Left", &controls.key_left, "Speed On", &controls.key_speed);
  AddKeyPair(window, "Turn Right", &controls.key_right, "Strafe On", &controls.key_strafe);
  AddJumpRow(window);

  UI_TableAdd(window, UI_NewSeparator("Action"));
  AddKeyPair(window, "Fire/Attack", &controls.key_fire, "Use", &controls.key_use);
  // Each button covers a label column and its key column, 15 + 8 = 23 wide, with the gap column
  // between them: five cells again. The final null ends the argument list and is not a cell.
  UI_TableAddAll(window, UI_NewButtonWithCallback("More controls...", OpenExtraKeys, nullptr),
                 UI_CELL_SPAN_RIGHT, UI_CELL_EMPTY,
                 UI_NewButtonWithCallback("Other keys...", OpenOtherKeys, nullptr),
                 UI_CELL_SPAN_RIGHT, nullptr);

  AddMiscRows(window);

  UI_WindowSetAction(window, UI_ACTION_CENTRE, SETUP_TestControlsAction());
}
