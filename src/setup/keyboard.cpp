// Keyboard page: the mapping variable and its binding, the key conflict groups, and the
// "Keyboard configuration", "Extra keyboard controls" and "Other keys" windows.
#include "setup/keyboard.h"

#include <cstdint>
#include <string>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "setup/key_input.h"
#include "setup/launch.h"
#include "ui/basic_widgets.h"
#include "ui/scroll_pane.h"
#include "ui/table.h"
#include "ui/utf8.h"
#include "ui/window.h"

namespace {

KeyboardVariables keyboard;

struct KeyboardPage {
  // Shown by "Always run"; the game keeps it in joyb_speed.
  int32_t always_run = 0;
};

KeyboardPage page;

// joyb_speed at or above this means "always run"; the game reads it so.
constexpr int32_t kAlwaysRunThreshold = 20;
constexpr int32_t kAlwaysRunOn = 29;
constexpr int32_t kAlwaysRunOff = 2;

// A key bound to one member of a group is unbound from the group's other members. Each list
// ends with a null entry; the map keys are in both of the last two groups.
int32_t* const kPlayKeys[] = {&key_left,
                              &key_right,
                              &key_up,
                              &key_down,
                              &key_alt_up,
                              &key_alt_down,
                              &key_reverse,
                              &key_toggleautorun,
                              &key_togglenovert,
                              &key_strafeleft,
                              &key_straferight,
                              &key_fire,
                              &key_alt_strafeleft,
                              &key_alt_straferight,
                              &key_use,
                              &key_strafe,
                              &key_speed,
                              &key_jump,
                              &key_flyup,
                              &key_flydown,
                              &key_flycenter,
                              &key_lookup,
                              &key_lookdown,
                              &key_lookcenter,
                              &key_invleft,
                              &key_invright,
                              &key_invquery,
                              &key_invUse,
                              &key_invPop,
                              &key_mission,
                              &key_invKey,
                              &key_invHome,
                              &key_invEnd,
                              &key_invDrop,
                              &key_useartifact,
                              &key_pause,
                              &key_useHealth,
                              &key_weapon1,
                              &key_weapon2,
                              &key_weapon3,
                              &key_weapon4,
                              &key_weapon5,
                              &key_weapon6,
                              &key_weapon7,
                              &key_weapon8,
                              &key_arti_quartz,
                              &key_arti_urn,
                              &key_arti_bomb,
                              &key_arti_tome,
                              &key_arti_ring,
                              &key_arti_chaosdevice,
                              &key_arti_shadowsphere,
                              &key_arti_wings,
                              &key_arti_torch,
                              &key_arti_all,
                              &key_arti_health,
                              &key_arti_poisonbag,
                              &key_arti_blastradius,
                              &key_arti_teleport,
                              &key_arti_teleportother,
                              &key_arti_egg,
                              &key_arti_invulnerability,
                              &key_prevweapon,
                              &key_nextweapon,
                              nullptr};

int32_t* const kMenuNavigationKeys[] = {&key_menu_activate, &key_menu_up,    &key_menu_down,
                                        &key_menu_left,     &key_menu_right, &key_menu_back,
                                        &key_menu_forward,  &key_menu_del,   nullptr};

int32_t* const kShortcutKeys[] = {
    &key_menu_help,          &key_menu_save,          &key_menu_load,
    &key_menu_volume,        &key_menu_detail,        &key_menu_qsave,
    &key_menu_endgame,       &key_menu_messages,      &key_spy,
    &key_menu_qload,         &key_menu_quit,          &key_menu_gamma,
    &key_menu_nextlevel,     &key_menu_reloadlevel,   &key_menu_incscreen,
    &key_menu_decscreen,     &key_menu_screenshot,    &key_menu_cleanscreenshot,
    &key_message_refresh,    &key_multi_msg,          &key_multi_msgplayer[0],
    &key_multi_msgplayer[1], &key_multi_msgplayer[2], &key_multi_msgplayer[3],
    &key_map_north,          &key_map_south,          &key_map_east,
    &key_map_west,           &key_map_zoomin,         &key_map_zoomout,
    &key_map_toggle,         &key_map_maxzoom,        &key_map_follow,
    &key_map_grid,           &key_map_mark,           &key_map_clearmark,
    &key_map_overlay,        &key_map_rotate,         nullptr};

int32_t* const kMapKeys[] = {
    &key_map_north,   &key_map_south,     &key_map_east,    &key_map_west,   &key_map_zoomin,
    &key_map_zoomout, &key_map_toggle,    &key_map_maxzoom, &key_map_follow, &key_map_grid,
    &key_map_mark,    &key_map_clearmark, &key_map_overlay, &key_map_rotate, nullptr};

int32_t* const* const kConflictGroups[] = {kPlayKeys, kMenuNavigationKeys, kShortcutKeys, kMapKeys};

bool InGroup(int32_t* const* group, const int32_t* variable) {
  for (; *group != nullptr; ++group) {
    if (*group == variable) {
      return true;
    }
  }
  return false;
}

void UnbindConflicts(UiWidget*, void* user_data) {
  auto* bound = static_cast<int32_t*>(user_data);
  for (int32_t* const* group : kConflictGroups) {
    if (!InGroup(group, bound)) {
      continue;
    }
    for (int32_t* const* member = group; *member != nullptr; ++member) {
      if (*member != bound && **member == *bound) {
        **member = 0;
      }
    }
  }
}

void AddKeyRow(UiTable* table, const char* text, int32_t* variable) {
  UI_TableAdd(table, UI_NewLabel(text));
  UiKeyInput* input = UI_NewKeyInput(variable);
  UI_TableAdd(table, input);
  UI_Connect(input, "set", UnbindConflicts, variable);
}

void AddHeading(UiTable* table, const char* text, bool gap) {
  if (gap) {
    UI_TableAdd(table, UI_NewStrut(0, 1));
    UI_TableAdd(table, UI_CELL_ROW_END);
  }
  char heading[64];
  UI_FormatBounded(heading, sizeof heading, " - %s - ", text);
  UI_TableAdd(table, UI_NewLabel(heading));
  UI_TableAdd(table, UI_CELL_ROW_END);
}

std::string HelpUrl() {
  return std::string(CFG_HelpBase()) + "setup-keyboard";
}

bool IsGame(GameMission mission) {
  return SETUP_Mission() == mission;
}

// A window of the same help page holding only a scroll pane over the key table.
void OpenScrolledKeyWindow(const char* title, UiTable* keys) {
  UiWindow* window = UI_NewWindow(title);
  UI_WindowSetHelp(window, HelpUrl());
  UI_TableAdd(window, UI_NewScrollPane(0, 13, keys));
}

void AddViewAndMovementKeys(UiTable* table) {
  if (IsGame(MISSION_MURK)) {
    AddHeading(table, "View", false);
    AddKeyRow(table, "Look up [*]", &key_lookup);
    AddKeyRow(table, "Look down [*]", &key_lookdown);
    AddKeyRow(table, "Center view [*]", &key_lookcenter);
    AddHeading(table, "Movement", false);
    AddKeyRow(table, "Move Forward (alt.)", &key_alt_up);
    AddKeyRow(table, "Move Backward (alt.)", &key_alt_down);
    AddKeyRow(table, "Strafe Left (alt.)", &key_alt_strafeleft);
    AddKeyRow(table, "Strafe Right (alt.)", &key_alt_straferight);
    AddKeyRow(table, "Toggle always run", &key_toggleautorun);
    AddKeyRow(table, "Quick Reverse", &key_reverse);
  } else {
    AddHeading(table, "View", false);
    AddKeyRow(table, "Look up", &key_lookup);
    AddKeyRow(table, "Look down", &key_lookdown);
    AddKeyRow(table, "Center view", &key_lookcenter);
  }
  if (IsGame(MISSION_MURK) || IsGame(MISSION_VEYLOTH)) {
    AddKeyRow(table, "Toggle vert. mouse", &key_togglenovert);
  }
}

void AddFlightAndInventoryKeys(UiTable* table) {
  const bool veyloth = IsGame(MISSION_VEYLOTH);
  const bool ulvar = IsGame(MISSION_ULVAR);
  const bool torvin = IsGame(MISSION_TORVIN);
  if (veyloth || ulvar) {
    AddHeading(table, "Flying", true);
    AddKeyRow(table, "Fly up", &key_flyup);
    AddKeyRow(table, "Fly down", &key_flydown);
    AddKeyRow(table, "Fly center", &key_flycenter);
  }
  if (veyloth || ulvar || torvin) {
    AddHeading(table, "Inventory", true);
    AddKeyRow(table, "Inventory left", &key_invleft);
    AddKeyRow(table, "Inventory right", &key_invright);
  }
  if (torvin) {
    AddKeyRow(table, "Home", &key_invHome);
    AddKeyRow(table, "End", &key_invEnd);
    AddKeyRow(table, "Query", &key_invquery);
    AddKeyRow(table, "Drop", &key_invDrop);
    AddKeyRow(table, "Show weapons", &key_invPop);
    AddKeyRow(table, "Show mission", &key_mission);
    AddKeyRow(table, "Show keys", &key_invKey);
    AddKeyRow(table, "Use", &key_invUse);
    AddKeyRow(table, "Use health", &key_useHealth);
  }
  if (veyloth || ulvar) {
    AddKeyRow(table, "Use artifact", &key_useartifact);
  }
}

void AddArtifactKeys(UiTable* table) {
  if (IsGame(MISSION_VEYLOTH)) {
    AddHeading(table, "Artifacts", true);
    AddKeyRow(table, "Quartz Flask", &key_arti_quartz);
    AddKeyRow(table, "Mystic Urn", &key_arti_urn);
    AddKeyRow(table, "Timebomb", &key_arti_bomb);
    AddKeyRow(table, "Tome of Power", &key_arti_tome);
    AddKeyRow(table, "Ring of Invincibility ", &key_arti_ring);
    AddKeyRow(table, "Chaos Device", &key_arti_chaosdevice);
    AddKeyRow(table, "Shadowsphere", &key_arti_shadowsphere);
    AddKeyRow(table, "Wings of Wrath", &key_arti_wings);
    AddKeyRow(table, "Torch", &key_arti_torch);
  }
  if (IsGame(MISSION_ULVAR)) {
    AddHeading(table, "Artifacts", true);
    AddKeyRow(table, "One of each", &key_arti_all);
    AddKeyRow(table, "Quartz Flask", &key_arti_health);
    AddKeyRow(table, "Flechette", &key_arti_poisonbag);
    AddKeyRow(table, "Disc of Repulsion", &key_arti_blastradius);
    AddKeyRow(table, "Chaos Device", &key_arti_teleport);
    AddKeyRow(table, "Banishment Device", &key_arti_teleportother);
    AddKeyRow(table, "Porkalator", &key_arti_egg);
    AddKeyRow(table, "Icon of the Defender", &key_arti_invulnerability);
  }
}

void AddWeaponKeys(UiTable* table) {
  int32_t* const weapons[] = {&key_weapon1, &key_weapon2, &key_weapon3, &key_weapon4,
                              &key_weapon5, &key_weapon6, &key_weapon7, &key_weapon8};
  AddHeading(table, "Weapons", !IsGame(MISSION_MURK));
  for (int i = 0; i < 8; ++i) {
    char text[16];
    UI_FormatBounded(text, sizeof text, "Weapon %i", i + 1);
    AddKeyRow(table, text, weapons[i]);
  }
  AddKeyRow(table, "Previous weapon", &key_prevweapon);
  AddKeyRow(table, "Next weapon", &key_nextweapon);
}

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
  AddKeyRow(table, "Activate menu", &key_menu_activate);
  AddKeyRow(table, "Move cursor up", &key_menu_up);
  AddKeyRow(table, "Move cursor down", &key_menu_down);
  AddKeyRow(table, "Move slider left", &key_menu_left);
  AddKeyRow(table, "Move slider right", &key_menu_right);
  AddKeyRow(table, "Go to previous menu", &key_menu_back);
  AddKeyRow(table, "Activate menu item", &key_menu_forward);
  AddKeyRow(table, "Confirm action", &key_menu_confirm);
  AddKeyRow(table, "Cancel action", &key_menu_abort);
  AddKeyRow(table, "Delete savegame", &key_menu_del);

  AddHeading(table, "Shortcut keys", true);
  AddKeyRow(table, "Pause game", &key_pause);
  AddKeyRow(table, "Help screen", &key_menu_help);
  AddKeyRow(table, "Save game", &key_menu_save);
  AddKeyRow(table, "Load game", &key_menu_load);
  AddKeyRow(table, "Sound volume", &key_menu_volume);
  AddKeyRow(table, "Toggle detail", &key_menu_detail);
  AddKeyRow(table, "Quick save", &key_menu_qsave);
  AddKeyRow(table, "End game", &key_menu_endgame);
  AddKeyRow(table, "Toggle messages", &key_menu_messages);
  AddKeyRow(table, "Quick load", &key_menu_qload);
  AddKeyRow(table, "Quit game", &key_menu_quit);
  AddKeyRow(table, "Toggle gamma", &key_menu_gamma);
  AddKeyRow(table, "Multiplayer spy", &key_spy);
  AddKeyRow(table, "Go to next level", &key_menu_nextlevel);
  AddKeyRow(table, "Restart level/demo", &key_menu_reloadlevel);
  AddKeyRow(table, "Increase screen size", &key_menu_incscreen);
  AddKeyRow(table, "Decrease screen size", &key_menu_decscreen);
  AddKeyRow(table, "Save a screenshot", &key_menu_screenshot);
  AddKeyRow(table, "Save a clean screenshot", &key_menu_cleanscreenshot);
  AddKeyRow(table, "Display last message", &key_message_refresh);
  AddKeyRow(table, "Finish recording demo", &key_demo_quit);
}

void AddMapKeys(UiTable* table) {
  AddHeading(table, "Map", true);
  AddKeyRow(table, "Toggle map", &key_map_toggle);
  AddKeyRow(table, "Zoom in", &key_map_zoomin);
  AddKeyRow(table, "Zoom out", &key_map_zoomout);
  AddKeyRow(table, "Maximum zoom out", &key_map_maxzoom);
  AddKeyRow(table, "Follow mode", &key_map_follow);
  AddKeyRow(table, "Pan north", &key_map_north);
  AddKeyRow(table, "Pan south", &key_map_south);
  AddKeyRow(table, "Pan east", &key_map_east);
  AddKeyRow(table, "Pan west", &key_map_west);
  AddKeyRow(table, "Toggle grid", &key_map_grid);
  AddKeyRow(table, "Mark location", &key_map_mark);
  AddKeyRow(table, "Clear all marks", &key_map_clearmark);
  AddKeyRow(table, "Overlay mode", &key_map_overlay);
  AddKeyRow(table, "Rotate mode", &key_map_rotate);
}

void AddChatKeys(UiTable* table) {
  AddHeading(table, "Multiplayer", true);
  AddKeyRow(table, "Send message", &key_multi_msg);
  const int players = IsGame(MISSION_ULVAR) || IsGame(MISSION_TORVIN) ? 8 : 4;
  for (int i = 0; i < players; ++i) {
    char text[24];
    UI_FormatBounded(text, sizeof text, "- to player %i", i + 1);
    AddKeyRow(table, text, &key_multi_msgplayer[i]);
  }
}

void OpenOtherKeys(UiWidget*, void*) {
  UiTable* table = UI_TableNew(2);
  UI_TableColumnWidths(table, 25, 9);
  AddMenuKeys(table);
  AddMapKeys(table);
  AddChatKeys(table);
  OpenScrolledKeyWindow("Other keys", table);
}

void AlwaysRunChanged(UiWidget*, void*) {
  joyb_speed = page.always_run != 0 ? kAlwaysRunOn : kAlwaysRunOff;
}

// One row of the main window's two key columns: a key row, the gap column, another key row.
void AddKeyPair(UiTable* table,
                const char* left_text,
                int32_t* left,
                const char* right_text,
                int32_t* right) {
  AddKeyRow(table, left_text, left);
  UI_TableAdd(table, UI_CELL_EMPTY);
  AddKeyRow(table, right_text, right);
}

void AddJumpRow(UiTable* table) {
  if (IsGame(MISSION_ULVAR) || IsGame(MISSION_TORVIN)) {
    AddKeyRow(table, "Jump", &key_jump);
  } else if (IsGame(MISSION_MURK)) {
    AddKeyRow(table, "Jump [*]", &key_jump);
  }
}

void AddMiscRows(UiTable* table) {
  UI_TableAdd(table, UI_NewSeparator("Misc."));
  UiCheckBox* always_run = UI_NewCheckBox("Always run", &page.always_run);
  UI_Connect(always_run, "changed", AlwaysRunChanged, nullptr);
  UI_TableAdd(table, always_run);
  UI_TableAdd(table, UI_CELL_ROW_END);
  UI_TableAdd(table, UI_NewInvertedCheckBox("Use native keyboard mapping",
                                            &keyboard.vanilla_keyboard_mapping));
  UI_TableAdd(table, UI_CELL_ROW_END);
}

}  // namespace

KeyboardVariables& SETUP_KeyboardVariables() {
  return keyboard;
}

void SETUP_BindKeyboardVariables() {
  CFG_BindInt("vanilla_keyboard_mapping", &keyboard.vanilla_keyboard_mapping);
}

void SETUP_ConfigKeyboard() {
  page.always_run = joyb_speed >= kAlwaysRunThreshold ? 1 : 0;

  UiWindow* window = UI_NewWindow("Keyboard configuration");
  UI_WindowSetHelp(window, HelpUrl());
  UI_TableSetColumns(window, 5);
  UI_TableColumnWidths(window, 15, 8, 2, 15, 8);

  UI_TableAdd(window, UI_NewSeparator("Movement"));
  AddKeyPair(window, "Move Forward", &key_up, "Strafe Left", &key_strafeleft);
  AddKeyPair(window, "Move Backward", &key_down, "Strafe Right", &key_straferight);
  AddKeyPair(window, "Turn Left", &key_left, "Speed On", &key_speed);
  AddKeyPair(window, "Turn Right", &key_right, "Strafe On", &key_strafe);
  AddJumpRow(window);

  UI_TableAdd(window, UI_NewSeparator("Action"));
  AddKeyPair(window, "Fire/Attack", &key_fire, "Use", &key_use);
  UI_TableAddAll(window, UI_NewButtonWithCallback("More controls...", OpenExtraKeys, nullptr),
                 UI_CELL_SPAN_RIGHT, UI_CELL_EMPTY,
                 UI_NewButtonWithCallback("Other keys...", OpenOtherKeys, nullptr),
                 UI_CELL_SPAN_RIGHT, nullptr);

  AddMiscRows(window);

  UI_WindowSetAction(window, UI_ACTION_CENTRE, SETUP_TestControlsAction());
}
