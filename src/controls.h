// Control bindings: storage and defaults of the game's key, mouse-button and joystick-button
// variables, and the steps that bind them to the configuration files for the chosen game.
#pragma once

#include <cstdint>

// Keys hold a key code (0 = no key); buttons a number from 0, or -1 for no button. The
// variables start at their defaults; some binding steps set further defaults when run.

// Movement and actions.
extern std::int32_t key_right, key_left, key_up, key_down;
extern std::int32_t key_alt_up, key_alt_down;
extern std::int32_t key_strafeleft, key_straferight, key_alt_strafeleft, key_alt_straferight;
extern std::int32_t key_fire, key_use, key_strafe, key_speed;
extern std::int32_t key_jump;
extern std::int32_t key_pause, key_message_refresh;
extern std::int32_t key_reverse, key_toggleautorun, key_togglenovert;

// Looking; key_lookUp and key_lookDown share this storage.
extern std::int32_t key_lookup, key_lookdown, key_lookcenter;

// Flight and inventory; key_invLeft and key_invRight share the inventory storage.
extern std::int32_t key_flyup, key_flydown, key_flycenter;
extern std::int32_t key_invleft, key_invright, key_useartifact;

// Torvin's inventory and status keys.
extern std::int32_t key_useHealth, key_invquery, key_mission, key_invPop, key_invKey;
extern std::int32_t key_invHome, key_invEnd, key_invUse, key_invDrop;

// Artifacts.
extern std::int32_t key_arti_quartz, key_arti_urn, key_arti_bomb, key_arti_tome, key_arti_ring;
extern std::int32_t key_arti_chaosdevice, key_arti_shadowsphere, key_arti_wings, key_arti_torch;
extern std::int32_t key_arti_all, key_arti_health, key_arti_poisonbag, key_arti_blastradius;
extern std::int32_t key_arti_teleport, key_arti_teleportother, key_arti_egg;
extern std::int32_t key_arti_invulnerability;

// Weapons.
extern std::int32_t key_weapon1, key_weapon2, key_weapon3, key_weapon4;
extern std::int32_t key_weapon5, key_weapon6, key_weapon7, key_weapon8;
extern std::int32_t key_prevweapon, key_nextweapon;

// Automap.
extern std::int32_t key_map_north, key_map_south, key_map_east, key_map_west;
extern std::int32_t key_map_zoomin, key_map_zoomout, key_map_toggle, key_map_maxzoom;
extern std::int32_t key_map_follow, key_map_grid, key_map_mark, key_map_clearmark;
extern std::int32_t key_map_overlay, key_map_rotate;

// Menus.
extern std::int32_t key_menu_activate, key_menu_up, key_menu_down, key_menu_left;
extern std::int32_t key_menu_right, key_menu_back, key_menu_forward, key_menu_confirm;
extern std::int32_t key_menu_abort, key_menu_help, key_menu_save, key_menu_load;
extern std::int32_t key_menu_volume, key_menu_detail, key_menu_qsave, key_menu_endgame;
extern std::int32_t key_menu_messages, key_menu_qload, key_menu_quit, key_menu_gamma;
extern std::int32_t key_menu_incscreen, key_menu_decscreen, key_menu_screenshot;
extern std::int32_t key_menu_cleanscreenshot, key_menu_del, key_demo_quit, key_spy;
extern std::int32_t key_menu_nextlevel, key_menu_reloadlevel;

// Chat: the message key and one key per player (players 1..8 are entries 0..7).
inline constexpr int CTL_MAX_CHAT_PLAYERS = 8;
extern std::int32_t key_multi_msg;
extern std::int32_t key_multi_msgplayer[CTL_MAX_CHAT_PLAYERS];

// Mouse buttons.
extern std::int32_t mouseb_fire, mouseb_strafe, mouseb_forward, mouseb_jump;
extern std::int32_t mouseb_mouselook, mouseb_reverse;
extern std::int32_t mouseb_strafeleft, mouseb_straferight, mouseb_use, mouseb_backward;
extern std::int32_t mouseb_prevweapon, mouseb_nextweapon, mouseb_invleft, mouseb_invright;
// Double click acts as "use" (a switch, not a control).
extern std::int32_t dclick_use;

// Joystick buttons.
extern std::int32_t joyb_fire, joyb_strafe, joyb_use, joyb_speed, joyb_jump;
extern std::int32_t joyb_strafeleft, joyb_straferight, joyb_menu_activate, joyb_toggle_automap;
extern std::int32_t joyb_prevweapon, joyb_nextweapon;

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

// Tests: puts every control variable back to its initial default.
void CTL_ResetDefaults();
