// Control bindings: storage and defaults of the game's key, mouse-button and joystick-button
// variables, and the steps that bind them to the configuration files for the chosen game.
#pragma once

#include <cstdint>

#include "keycodes.h"

// Keys hold a key code (0 = no key); buttons a number from 0, or -1 for no button. The
// variables start at their defaults; some binding steps set further defaults when run.

inline constexpr int CTL_MAX_CHAT_PLAYERS = 8;

// Every control variable, holding its initial default.
struct CtlControls {
  // Movement and actions.
  std::int32_t key_right = KC_RIGHTARROW;
  std::int32_t key_left = KC_LEFTARROW;
  std::int32_t key_up = KC_UPARROW;
  std::int32_t key_down = KC_DOWNARROW;
  std::int32_t key_alt_up = 'w';
  std::int32_t key_alt_down = 's';
  std::int32_t key_strafeleft = ',';
  std::int32_t key_straferight = '.';
  std::int32_t key_alt_strafeleft = 'a';
  std::int32_t key_alt_straferight = 'd';
  std::int32_t key_fire = KC_CTRL;
  std::int32_t key_use = ' ';
  std::int32_t key_strafe = KC_ALT;
  std::int32_t key_speed = KC_SHIFT;
  std::int32_t key_jump = '/';
  std::int32_t key_pause = KC_PAUSE;
  std::int32_t key_message_refresh = KC_ENTER;
  std::int32_t key_reverse = 0;
  std::int32_t key_toggleautorun = KC_CAPSLOCK;
  std::int32_t key_togglenovert = 0;

  // Looking; key_lookUp and key_lookDown share this storage.
  std::int32_t key_lookup = KC_PGDN;
  std::int32_t key_lookdown = KC_DELETE;
  std::int32_t key_lookcenter = KC_END;

  // Flight and inventory; key_invLeft and key_invRight share the inventory storage.
  std::int32_t key_flyup = KC_PGUP;
  std::int32_t key_flydown = KC_INSERT;
  std::int32_t key_flycenter = KC_HOME;
  std::int32_t key_invleft = '[';
  std::int32_t key_invright = ']';
  std::int32_t key_useartifact = KC_ENTER;

  // Torvin's inventory and status keys.
  std::int32_t key_useHealth = 'h';
  std::int32_t key_invquery = 'q';
  std::int32_t key_mission = 'w';
  std::int32_t key_invPop = 'z';
  std::int32_t key_invKey = 'k';
  std::int32_t key_invHome = KC_HOME;
  std::int32_t key_invEnd = KC_END;
  std::int32_t key_invUse = KC_ENTER;
  std::int32_t key_invDrop = KC_BACKSPACE;

  // Artifacts.
  std::int32_t key_arti_quartz = 0;
  std::int32_t key_arti_urn = 0;
  std::int32_t key_arti_bomb = 0;
  std::int32_t key_arti_tome = KC_BACKSPACE;
  std::int32_t key_arti_ring = 0;
  std::int32_t key_arti_chaosdevice = 0;
  std::int32_t key_arti_shadowsphere = 0;
  std::int32_t key_arti_wings = 0;
  std::int32_t key_arti_torch = 0;
  std::int32_t key_arti_all = KC_BACKSPACE;
  std::int32_t key_arti_health = '\\';
  std::int32_t key_arti_poisonbag = '0';
  std::int32_t key_arti_blastradius = '9';
  std::int32_t key_arti_teleport = '8';
  std::int32_t key_arti_teleportother = '7';
  std::int32_t key_arti_egg = '6';
  std::int32_t key_arti_invulnerability = '5';

  // Weapons.
  std::int32_t key_weapon1 = '1';
  std::int32_t key_weapon2 = '2';
  std::int32_t key_weapon3 = '3';
  std::int32_t key_weapon4 = '4';
  std::int32_t key_weapon5 = '5';
  std::int32_t key_weapon6 = '6';
  std::int32_t key_weapon7 = '7';
  std::int32_t key_weapon8 = '8';
  std::int32_t key_prevweapon = 0;
  std::int32_t key_nextweapon = 0;

  // Automap.
  std::int32_t key_map_north = KC_UPARROW;
  std::int32_t key_map_south = KC_DOWNARROW;
  std::int32_t key_map_east = KC_RIGHTARROW;
  std::int32_t key_map_west = KC_LEFTARROW;
  std::int32_t key_map_zoomin = '=';
  std::int32_t key_map_zoomout = '-';
  std::int32_t key_map_toggle = KC_TAB;
  std::int32_t key_map_maxzoom = '0';
  std::int32_t key_map_follow = 'f';
  std::int32_t key_map_grid = 'g';
  std::int32_t key_map_mark = 'm';
  std::int32_t key_map_clearmark = 'c';
  std::int32_t key_map_overlay = 'o';
  std::int32_t key_map_rotate = 'r';

  // Menus.
  std::int32_t key_menu_activate = KC_ESCAPE;
  std::int32_t key_menu_up = KC_UPARROW;
  std::int32_t key_menu_down = KC_DOWNARROW;
  std::int32_t key_menu_left = KC_LEFTARROW;
  std::int32_t key_menu_right = KC_RIGHTARROW;
  std::int32_t key_menu_back = KC_BACKSPACE;
  std::int32_t key_menu_forward = KC_ENTER;
  std::int32_t key_menu_confirm = 'y';
  std::int32_t key_menu_abort = 'n';
  std::int32_t key_menu_help = KC_F1;
  std::int32_t key_menu_save = KC_F2;
  std::int32_t key_menu_load = KC_F3;
  std::int32_t key_menu_volume = KC_F4;
  std::int32_t key_menu_detail = KC_F5;
  std::int32_t key_menu_qsave = KC_F6;
  std::int32_t key_menu_endgame = KC_F7;
  std::int32_t key_menu_messages = KC_F8;
  std::int32_t key_menu_qload = KC_F9;
  std::int32_t key_menu_quit = KC_F10;
  std::int32_t key_menu_gamma = KC_F11;
  std::int32_t key_menu_incscreen = '=';
  std::int32_t key_menu_decscreen = '-';
  std::int32_t key_menu_screenshot = 0;
  std::int32_t key_menu_cleanscreenshot = 0;
  std::int32_t key_menu_del = KC_DELETE;
  std::int32_t key_demo_quit = 'q';
  std::int32_t key_spy = KC_F12;
  std::int32_t key_menu_nextlevel = 0;
  std::int32_t key_menu_reloadlevel = 0;

  // Chat: the message key and one key per player (players 1..8 are entries 0..7).
  std::int32_t key_multi_msg = 't';
  std::int32_t key_multi_msgplayer[CTL_MAX_CHAT_PLAYERS] = {};

  // Mouse buttons.
  std::int32_t mouseb_fire = 0;
  std::int32_t mouseb_strafe = 1;
  std::int32_t mouseb_forward = 2;
  std::int32_t mouseb_jump = -1;
  std::int32_t mouseb_mouselook = -1;
  std::int32_t mouseb_reverse = -1;
  std::int32_t mouseb_strafeleft = -1;
  std::int32_t mouseb_straferight = -1;
  std::int32_t mouseb_use = -1;
  std::int32_t mouseb_backward = -1;
  std::int32_t mouseb_prevweapon = 4;
  std::int32_t mouseb_nextweapon = 3;
  std::int32_t mouseb_invleft = -1;
  std::int32_t mouseb_invright = -1;
  // Double click acts as "use" (a switch, not a control).
  std::int32_t dclick_use = 1;

  // Joystick buttons.
  std::int32_t joyb_fire = 0;
  std::int32_t joyb_strafe = 1;
  std::int32_t joyb_use = 3;
  std::int32_t joyb_speed = 2;
  std::int32_t joyb_jump = -1;
  std::int32_t joyb_strafeleft = -1;
  std::int32_t joyb_straferight = -1;
  std::int32_t joyb_menu_activate = -1;
  std::int32_t joyb_toggle_automap = -1;
  std::int32_t joyb_prevweapon = -1;
  std::int32_t joyb_nextweapon = -1;
};

// The program's control variables. Their addresses stay the same for the whole run, so that the
// configuration store and the windows bind to them.
CtlControls& CTL_Controls();

// Binding steps, each binding its variables in a fixed order. The start-up runs common,
// weapons, map and menu for every game, then flight and inventory (Veyloth, Ulvar), Ulvar's
// artifacts (Ulvar) or Torvin's controls (Torvin); the chat keys come from the multiplayer step.
void CTL_BindCommonControls();
void CTL_BindWeaponKeys();
void CTL_BindMapKeys();
void CTL_BindMenuKeys();
void CTL_BindFlightAndInventory();
void CTL_BindUlvarArtifacts();
// Sets Torvin's six defaults first (message refresh, jump, look up and down, inventory left and
// right), then binds.
void CTL_BindTorvinControls();
// Binds "key_multi_msg" and "key_multi_msgplayer1".."key_multi_msgplayer<players>" (players is
// clamped to 0..CTL_MAX_CHAT_PLAYERS). The caller sets the per-player defaults.
void CTL_BindChatKeys(int players);
