// Control bindings: the control variables with their defaults and the per-game binding steps.
#include "controls.h"

#include <initializer_list>
#include <string>

#include "config.h"
#include "keycodes.h"

// Every control variable with its initial default; one list serves the definitions and the
// reset, so the two cannot drift apart.
#define CTL_CONTROL_VARIABLES(X)    \
  X(key_right, KC_RIGHTARROW)       \
  X(key_left, KC_LEFTARROW)         \
  X(key_up, KC_UPARROW)             \
  X(key_down, KC_DOWNARROW)         \
  X(key_alt_up, 'w')                \
  X(key_alt_down, 's')              \
  X(key_strafeleft, ',')            \
  X(key_straferight, '.')           \
  X(key_alt_strafeleft, 'a')        \
  X(key_alt_straferight, 'd')       \
  X(key_fire, KC_CTRL)              \
  X(key_use, ' ')                   \
  X(key_strafe, KC_ALT)             \
  X(key_speed, KC_SHIFT)            \
  X(key_jump, '/')                  \
  X(key_pause, KC_PAUSE)            \
  X(key_message_refresh, KC_ENTER)  \
  X(key_reverse, 0)                 \
  X(key_toggleautorun, KC_CAPSLOCK) \
  X(key_togglenovert, 0)            \
  X(key_lookup, KC_PGDN)            \
  X(key_lookdown, KC_DELETE)        \
  X(key_lookcenter, KC_END)         \
  X(key_flyup, KC_PGUP)             \
  X(key_flydown, KC_INSERT)         \
  X(key_flycenter, KC_HOME)         \
  X(key_invleft, '[')               \
  X(key_invright, ']')              \
  X(key_useartifact, KC_ENTER)      \
  X(key_useHealth, 'h')             \
  X(key_invquery, 'q')              \
  X(key_mission, 'w')               \
  X(key_invPop, 'z')                \
  X(key_invKey, 'k')                \
  X(key_invHome, KC_HOME)           \
  X(key_invEnd, KC_END)             \
  X(key_invUse, KC_ENTER)           \
  X(key_invDrop, KC_BACKSPACE)      \
  X(key_arti_quartz, 0)             \
  X(key_arti_urn, 0)                \
  X(key_arti_bomb, 0)               \
  X(key_arti_tome, KC_BACKSPACE)    \
  X(key_arti_ring, 0)               \
  X(key_arti_chaosdevice, 0)        \
  X(key_arti_shadowsphere, 0)       \
  X(key_arti_wings, 0)              \
  X(key_arti_torch, 0)              \
  X(key_arti_all, KC_BACKSPACE)     \
  X(key_arti_health, '\\')          \
  X(key_arti_poisonbag, '0')        \
  X(key_arti_blastradius, '9')      \
  X(key_arti_teleport, '8')         \
  X(key_arti_teleportother, '7')    \
  X(key_arti_egg, '6')              \
  X(key_arti_invulnerability, '5')  \
  X(key_weapon1, '1')               \
  X(key_weapon2, '2')               \
  X(key_weapon3, '3')               \
  X(key_weapon4, '4')               \
  X(key_weapon5, '5')               \
  X(key_weapon6, '6')               \
  X(key_weapon7, '7')               \
  X(key_weapon8, '8')               \
  X(key_prevweapon, 0)              \
  X(key_nextweapon, 0)              \
  X(key_map_north, KC_UPARROW)      \
  X(key_map_south, KC_DOWNARROW)    \
  X(key_map_east, KC_RIGHTARROW)    \
  X(key_map_west, KC_LEFTARROW)     \
  X(key_map_zoomin, '=')            \
  X(key_map_zoomout, '-')           \
  X(key_map_toggle, KC_TAB)         \
  X(key_map_maxzoom, '0')           \
  X(key_map_follow, 'f')            \
  X(key_map_grid, 'g')              \
  X(key_map_mark, 'm')              \
  X(key_map_clearmark, 'c')         \
  X(key_map_overlay, 'o')           \
  X(key_map_rotate, 'r')            \
  X(key_menu_activate, KC_ESCAPE)   \
  X(key_menu_up, KC_UPARROW)        \
  X(key_menu_down, KC_DOWNARROW)    \
  X(key_menu_left, KC_LEFTARROW)    \
  X(key_menu_right, KC_RIGHTARROW)  \
  X(key_menu_back, KC_BACKSPACE)    \
  X(key_menu_forward, KC_ENTER)     \
  X(key_menu_confirm, 'y')          \
  X(key_menu_abort, 'n')            \
  X(key_menu_help, KC_F1)           \
  X(key_menu_save, KC_F2)           \
  X(key_menu_load, KC_F3)           \
  X(key_menu_volume, KC_F4)         \
  X(key_menu_detail, KC_F5)         \
  X(key_menu_qsave, KC_F6)          \
  X(key_menu_endgame, KC_F7)        \
  X(key_menu_messages, KC_F8)       \
  X(key_menu_qload, KC_F9)          \
  X(key_menu_quit, KC_F10)          \
  X(key_menu_gamma, KC_F11)         \
  X(key_menu_incscreen, '=')        \
  X(key_menu_decscreen, '-')        \
  X(key_menu_screenshot, 0)         \
  X(key_menu_cleanscreenshot, 0)    \
  X(key_menu_del, KC_DELETE)        \
  X(key_demo_quit, 'q')             \
  X(key_spy, KC_F12)                \
  X(key_menu_nextlevel, 0)          \
  X(key_menu_reloadlevel, 0)        \
  X(key_multi_msg, 't')             \
  X(mouseb_fire, 0)                 \
  X(mouseb_strafe, 1)               \
  X(mouseb_forward, 2)              \
  X(mouseb_jump, -1)                \
  X(mouseb_mouselook, -1)           \
  X(mouseb_reverse, -1)             \
  X(mouseb_strafeleft, -1)          \
  X(mouseb_straferight, -1)         \
  X(mouseb_use, -1)                 \
  X(mouseb_backward, -1)            \
  X(mouseb_prevweapon, 4)           \
  X(mouseb_nextweapon, 3)           \
  X(mouseb_invleft, -1)             \
  X(mouseb_invright, -1)            \
  X(dclick_use, 1)                  \
  X(joyb_fire, 0)                   \
  X(joyb_strafe, 1)                 \
  X(joyb_use, 3)                    \
  X(joyb_speed, 2)                  \
  X(joyb_jump, -1)                  \
  X(joyb_strafeleft, -1)            \
  X(joyb_straferight, -1)           \
  X(joyb_menu_activate, -1)         \
  X(joyb_toggle_automap, -1)        \
  X(joyb_prevweapon, -1)            \
  X(joyb_nextweapon, -1)

#define CTL_DEFINE(name, value) std::int32_t name = value;
CTL_CONTROL_VARIABLES(CTL_DEFINE)
#undef CTL_DEFINE

std::int32_t key_multi_msgplayer[CTL_MAX_CHAT_PLAYERS] = {};

namespace {

struct Binding {
  const char* name;
  std::int32_t* storage;
};

void BindAll(std::initializer_list<Binding> bindings) {
  for (const Binding& binding : bindings) {
    CFG_BindInt(binding.name, binding.storage);
  }
}

}  // namespace

void CTL_BindCommonControls() {
  BindAll({
      {"key_right", &key_right},
      {"key_left", &key_left},
      {"key_up", &key_up},
      {"key_alt_up", &key_alt_up},
      {"key_down", &key_down},
      {"key_alt_down", &key_alt_down},
      {"key_strafeleft", &key_strafeleft},
      {"key_alt_strafeleft", &key_alt_strafeleft},
      {"key_straferight", &key_straferight},
      {"key_alt_straferight", &key_alt_straferight},
      {"key_fire", &key_fire},
      {"key_use", &key_use},
      {"key_strafe", &key_strafe},
      {"key_speed", &key_speed},
      {"mouseb_fire", &mouseb_fire},
      {"mouseb_strafe", &mouseb_strafe},
      {"mouseb_forward", &mouseb_forward},
      {"joyb_fire", &joyb_fire},
      {"joyb_strafe", &joyb_strafe},
      {"joyb_use", &joyb_use},
      {"joyb_speed", &joyb_speed},
      {"joyb_menu_activate", &joyb_menu_activate},
      {"joyb_toggle_automap", &joyb_toggle_automap},
      {"joyb_strafeleft", &joyb_strafeleft},
      {"joyb_straferight", &joyb_straferight},
      {"mouseb_strafeleft", &mouseb_strafeleft},
      {"mouseb_straferight", &mouseb_straferight},
      {"mouseb_use", &mouseb_use},
      {"mouseb_backward", &mouseb_backward},
      {"dclick_use", &dclick_use},
      {"key_pause", &key_pause},
      {"key_message_refresh", &key_message_refresh},
      {"key_lookup", &key_lookup},
      {"key_lookdown", &key_lookdown},
      {"key_lookcenter", &key_lookcenter},
      {"key_jump", &key_jump},
      {"mouseb_jump", &mouseb_jump},
      {"joyb_jump", &joyb_jump},
      {"mouseb_mouselook", &mouseb_mouselook},
      {"mouseb_reverse", &mouseb_reverse},
      {"key_reverse", &key_reverse},
      {"key_toggleautorun", &key_toggleautorun},
      {"key_togglenovert", &key_togglenovert},
  });
}

void CTL_BindWeaponKeys() {
  BindAll({
      {"key_weapon1", &key_weapon1},
      {"key_weapon2", &key_weapon2},
      {"key_weapon3", &key_weapon3},
      {"key_weapon4", &key_weapon4},
      {"key_weapon5", &key_weapon5},
      {"key_weapon6", &key_weapon6},
      {"key_weapon7", &key_weapon7},
      {"key_weapon8", &key_weapon8},
      {"key_prevweapon", &key_prevweapon},
      {"key_nextweapon", &key_nextweapon},
      {"joyb_prevweapon", &joyb_prevweapon},
      {"joyb_nextweapon", &joyb_nextweapon},
      {"mouseb_prevweapon", &mouseb_prevweapon},
      {"mouseb_nextweapon", &mouseb_nextweapon},
  });
}

void CTL_BindMapKeys() {
  BindAll({
      {"key_map_north", &key_map_north},
      {"key_map_south", &key_map_south},
      {"key_map_east", &key_map_east},
      {"key_map_west", &key_map_west},
      {"key_map_zoomin", &key_map_zoomin},
      {"key_map_zoomout", &key_map_zoomout},
      {"key_map_toggle", &key_map_toggle},
      {"key_map_maxzoom", &key_map_maxzoom},
      {"key_map_follow", &key_map_follow},
      {"key_map_grid", &key_map_grid},
      {"key_map_mark", &key_map_mark},
      {"key_map_clearmark", &key_map_clearmark},
      {"key_map_overlay", &key_map_overlay},
      {"key_map_rotate", &key_map_rotate},
  });
}

void CTL_BindMenuKeys() {
  BindAll({
      {"key_menu_activate", &key_menu_activate},
      {"key_menu_up", &key_menu_up},
      {"key_menu_down", &key_menu_down},
      {"key_menu_left", &key_menu_left},
      {"key_menu_right", &key_menu_right},
      {"key_menu_back", &key_menu_back},
      {"key_menu_forward", &key_menu_forward},
      {"key_menu_confirm", &key_menu_confirm},
      {"key_menu_abort", &key_menu_abort},
      {"key_menu_help", &key_menu_help},
      {"key_menu_save", &key_menu_save},
      {"key_menu_load", &key_menu_load},
      {"key_menu_volume", &key_menu_volume},
      {"key_menu_detail", &key_menu_detail},
      {"key_menu_qsave", &key_menu_qsave},
      {"key_menu_endgame", &key_menu_endgame},
      {"key_menu_messages", &key_menu_messages},
      {"key_menu_qload", &key_menu_qload},
      {"key_menu_quit", &key_menu_quit},
      {"key_menu_gamma", &key_menu_gamma},
      {"key_menu_incscreen", &key_menu_incscreen},
      {"key_menu_decscreen", &key_menu_decscreen},
      {"key_menu_screenshot", &key_menu_screenshot},
      {"key_menu_cleanscreenshot", &key_menu_cleanscreenshot},
      {"key_menu_del", &key_menu_del},
      {"key_demo_quit", &key_demo_quit},
      {"key_spy", &key_spy},
      {"key_menu_nextlevel", &key_menu_nextlevel},
      {"key_menu_reloadlevel", &key_menu_reloadlevel},
  });
}

void CTL_BindFlightAndInventory() {
  BindAll({
      {"key_flyup", &key_flyup},
      {"key_flydown", &key_flydown},
      {"key_flycenter", &key_flycenter},
      {"key_invleft", &key_invleft},
      {"key_invright", &key_invright},
      {"key_useartifact", &key_useartifact},
      {"mouseb_invleft", &mouseb_invleft},
      {"mouseb_invright", &mouseb_invright},
      {"key_arti_quartz", &key_arti_quartz},
      {"key_arti_urn", &key_arti_urn},
      {"key_arti_bomb", &key_arti_bomb},
      {"key_arti_tome", &key_arti_tome},
      {"key_arti_ring", &key_arti_ring},
      {"key_arti_chaosdevice", &key_arti_chaosdevice},
      {"key_arti_shadowsphere", &key_arti_shadowsphere},
      {"key_arti_wings", &key_arti_wings},
      {"key_arti_torch", &key_arti_torch},
  });
}

void CTL_BindUlvarArtifacts() {
  BindAll({
      {"key_arti_all", &key_arti_all},
      {"key_arti_health", &key_arti_health},
      {"key_arti_poisonbag", &key_arti_poisonbag},
      {"key_arti_blastradius", &key_arti_blastradius},
      {"key_arti_teleport", &key_arti_teleport},
      {"key_arti_teleportother", &key_arti_teleportother},
      {"key_arti_egg", &key_arti_egg},
      {"key_arti_invulnerability", &key_arti_invulnerability},
  });
}

void CTL_BindTorvinControls() {
  // Look up and down share their storage with key_lookup and key_lookdown, bound by the common
  // step, so those keys take these defaults too.
  key_message_refresh = '/';
  key_jump = 'a';
  key_lookup = KC_PGUP;
  key_lookdown = KC_PGDN;
  key_invleft = KC_INSERT;
  key_invright = KC_DELETE;

  BindAll({
      {"key_jump", &key_jump},
      {"key_lookUp", &key_lookup},
      {"key_lookDown", &key_lookdown},
      {"key_invLeft", &key_invleft},
      {"key_invRight", &key_invright},
      {"key_useHealth", &key_useHealth},
      {"key_invquery", &key_invquery},
      {"key_mission", &key_mission},
      {"key_invPop", &key_invPop},
      {"key_invKey", &key_invKey},
      {"key_invHome", &key_invHome},
      {"key_invEnd", &key_invEnd},
      {"key_invUse", &key_invUse},
      {"key_invDrop", &key_invDrop},
      {"mouseb_jump", &mouseb_jump},
      {"joyb_jump", &joyb_jump},
  });
}

void CTL_BindChatKeys(int players) {
  CFG_BindInt("key_multi_msg", &key_multi_msg);
  for (int i = 1; i <= players && i <= CTL_MAX_CHAT_PLAYERS; ++i) {
    const std::string name = "key_multi_msgplayer" + std::to_string(i);
    CFG_BindInt(name.c_str(), &key_multi_msgplayer[i - 1]);
  }
}

void CTL_ResetDefaults() {
#define CTL_RESET(name, value) name = value;
  CTL_CONTROL_VARIABLES(CTL_RESET)
#undef CTL_RESET
  for (std::int32_t& key : key_multi_msgplayer) {
    key = 0;
  }
}
