// Control bindings: the control variables with their defaults and the per-game binding steps.
#include "controls.h"

#include <initializer_list>
#include <string>

#include "config.h"
#include "keycodes.h"
#include "state_reset.h"

namespace {

// Connects the control variables to the configuration store by name. A binding step fetches the
// one shared CtlControls object, lists pairs of a configuration name and the address of a
// variable, and hands them to BindAll, which passes them on to CFG_BindInt; the chat step builds
// its names at run time and calls CFG_BindInt itself. The defaults come from the member
// initializers in CtlControls, except that the Torvin step first overwrites six of them. No step
// reads input or checks whether two controls hold the same key code.
struct Binding {
  const char* name;
  std::int32_t* storage;
};

// Works through the list from front to back, so the order of the rows in a step is the order in
// which the store sees the names. The list itself is temporary and ends with the call; what must
// outlive it is the storage behind the pointers, which is why the steps pass addresses inside the
// shared object and not of local variables.
void BindAll(std::initializer_list<Binding> bindings) {
  for (const Binding& binding : bindings) {
    CFG_BindInt(binding.name, binding.storage);
  }
}

}  // namespace

// The steps below all reach the variables through this function, so a default set by one step is
// seen under a name bound by another. The store is given raw addresses inside this object, so it
// must not be moved or recreated elsewhere once a step has run.
CtlControls& CTL_Controls() {
  return STATE_Module<CtlControls, ResetOrder::kCore>();
}

// The names here are the ones shared by all games, so a variable may get a second name later:
// key_lookup is bound here, and the Torvin step binds key_lookUp to the same storage. The letter
// case of a name therefore matters when rows are added or changed. The row dclick_use is an on/off
// value and not a button number, though it is bound in the same way.
void CTL_BindCommonControls() {
  CtlControls& controls = CTL_Controls();
  BindAll({
      {"key_right", &controls.key_right},
      {"key_left", &controls.key_left},
      {"key_up", &controls.key_up},
      {"key_alt_up", &controls.key_alt_up},
      {"key_down", &controls.key_down},
      {"key_alt_down", &controls.key_alt_down},
      {"key_strafeleft", &controls.key_strafeleft},
      {"key_alt_strafeleft", &controls.key_alt_strafeleft},
      {"key_straferight", &controls.key_straferight},
      {"key_alt_straferight", &controls.key_alt_straferight},
      {"key_fire", &controls.key_fire},
      {"key_use", &controls.key_use},
      {"key_strafe", &controls.key_strafe},
      {"key_speed", &controls.key_speed},
      {"mouseb_fire", &controls.mouseb_fire},
      {"mouseb_strafe", &controls.mouseb_strafe},
      {"mouseb_forward", &controls.mouseb_forward},
      {"joyb_fire", &controls.joyb_fire},
      {"joyb_strafe", &controls.joyb_strafe},
      {"joyb_use", &controls.joyb_use},
      {"joyb_speed", &controls.joyb_speed},
      {"joyb_menu_activate", &controls.joyb_menu_activate},
      {"joyb_toggle_automap", &controls.joyb_toggle_automap},
      {"joyb_strafeleft", &controls.joyb_strafeleft},
      {"joyb_straferight", &controls.joyb_straferight},
      {"mouseb_strafeleft", &controls.mouseb_strafeleft},
      {"mouseb_straferight", &controls.mouseb_straferight},
      {"mouseb_use", &controls.mouseb_use},
      {"mouseb_backward", &controls.mouseb_backward},
      {"dclick_use", &controls.dclick_use},
      {"key_pause", &controls.key_pause},
      {"key_message_refresh", &controls.key_message_refresh},
      {"key_lookup", &controls.key_lookup},
      {"key_lookdown", &controls.key_lookdown},
      {"key_lookcenter", &controls.key_lookcenter},
      {"key_jump", &controls.key_jump},
      {"mouseb_jump", &controls.mouseb_jump},
      {"joyb_jump", &controls.joyb_jump},
      {"mouseb_mouselook", &controls.mouseb_mouselook},
      {"mouseb_reverse", &controls.mouseb_reverse},
      {"key_reverse", &controls.key_reverse},
      {"key_toggleautorun", &controls.key_toggleautorun},
      {"key_togglenovert", &controls.key_togglenovert},
  });
}

// The number keys start at '1' to '8', while the previous and next weapon keys start at 0, meaning
// no key. By default, cycling through weapons is thus on mouse buttons 4 (previous) and 3 (next),
// with both joystick buttons at -1.
void CTL_BindWeaponKeys() {
  CtlControls& controls = CTL_Controls();
  BindAll({
      {"key_weapon1", &controls.key_weapon1},
      {"key_weapon2", &controls.key_weapon2},
      {"key_weapon3", &controls.key_weapon3},
      {"key_weapon4", &controls.key_weapon4},
      {"key_weapon5", &controls.key_weapon5},
      {"key_weapon6", &controls.key_weapon6},
      {"key_weapon7", &controls.key_weapon7},
      {"key_weapon8", &controls.key_weapon8},
      {"key_prevweapon", &controls.key_prevweapon},
      {"key_nextweapon", &controls.key_nextweapon},
      {"joyb_prevweapon", &controls.joyb_prevweapon},
      {"joyb_nextweapon", &controls.joyb_nextweapon},
      {"mouseb_prevweapon", &controls.mouseb_prevweapon},
      {"mouseb_nextweapon", &controls.mouseb_nextweapon},
  });
}

// These defaults reuse codes from other groups: the arrow keys also move the player and the menu
// cursor. Equal codes are not a conflict for binding, because a row ties a name to a variable and
// not to a key.
void CTL_BindMapKeys() {
  CtlControls& controls = CTL_Controls();
  BindAll({
      {"key_map_north", &controls.key_map_north},
      {"key_map_south", &controls.key_map_south},
      {"key_map_east", &controls.key_map_east},
      {"key_map_west", &controls.key_map_west},
      {"key_map_zoomin", &controls.key_map_zoomin},
      {"key_map_zoomout", &controls.key_map_zoomout},
      {"key_map_toggle", &controls.key_map_toggle},
      {"key_map_maxzoom", &controls.key_map_maxzoom},
      {"key_map_follow", &controls.key_map_follow},
      {"key_map_grid", &controls.key_map_grid},
      {"key_map_mark", &controls.key_map_mark},
      {"key_map_clearmark", &controls.key_map_clearmark},
      {"key_map_overlay", &controls.key_map_overlay},
      {"key_map_rotate", &controls.key_map_rotate},
  });
}

// Besides the menu keys, this step binds key_demo_quit and key_spy, so a game that skipped it
// would lose those two names from its configuration as well.
void CTL_BindMenuKeys() {
  CtlControls& controls = CTL_Controls();
  BindAll({
      {"key_menu_activate", &controls.key_menu_activate},
      {"key_menu_up", &controls.key_menu_up},
      {"key_menu_down", &controls.key_menu_down},
      {"key_menu_left", &controls.key_menu_left},
      {"key_menu_right", &controls.key_menu_right},
      {"key_menu_back", &controls.key_menu_back},
      {"key_menu_forward", &controls.key_menu_forward},
      {"key_menu_confirm", &controls.key_menu_confirm},
      {"key_menu_abort", &controls.key_menu_abort},
      {"key_menu_help", &controls.key_menu_help},
      {"key_menu_save", &controls.key_menu_save},
      {"key_menu_load", &controls.key_menu_load},
      {"key_menu_volume", &controls.key_menu_volume},
      {"key_menu_detail", &controls.key_menu_detail},
      {"key_menu_qsave", &controls.key_menu_qsave},
      {"key_menu_endgame", &controls.key_menu_endgame},
      {"key_menu_messages", &controls.key_menu_messages},
      {"key_menu_qload", &controls.key_menu_qload},
      {"key_menu_quit", &controls.key_menu_quit},
      {"key_menu_gamma", &controls.key_menu_gamma},
      {"key_menu_incscreen", &controls.key_menu_incscreen},
      {"key_menu_decscreen", &controls.key_menu_decscreen},
      {"key_menu_screenshot", &controls.key_menu_screenshot},
      {"key_menu_cleanscreenshot", &controls.key_menu_cleanscreenshot},
      {"key_menu_del", &controls.key_menu_del},
      {"key_demo_quit", &controls.key_demo_quit},
      {"key_spy", &controls.key_spy},
      {"key_menu_nextlevel", &controls.key_menu_nextlevel},
      {"key_menu_reloadlevel", &controls.key_menu_reloadlevel},
  });
}

// Torvin does not run this step, yet it uses two of these variables: its own step binds
// key_invLeft and key_invRight to the storage of key_invleft and key_invright. Changing the type
// or meaning of those two members affects both paths.
void CTL_BindFlightAndInventory() {
  CtlControls& controls = CTL_Controls();
  BindAll({
      {"key_flyup", &controls.key_flyup},
      {"key_flydown", &controls.key_flydown},
      {"key_flycenter", &controls.key_flycenter},
      {"key_invleft", &controls.key_invleft},
      {"key_invright", &controls.key_invright},
      {"key_useartifact", &controls.key_useartifact},
      {"mouseb_invleft", &controls.mouseb_invleft},
      {"mouseb_invright", &controls.mouseb_invright},
      {"key_arti_quartz", &controls.key_arti_quartz},
      {"key_arti_urn", &controls.key_arti_urn},
      {"key_arti_bomb", &controls.key_arti_bomb},
      {"key_arti_tome", &controls.key_arti_tome},
      {"key_arti_ring", &controls.key_arti_ring},
      {"key_arti_chaosdevice", &controls.key_arti_chaosdevice},
      {"key_arti_shadowsphere", &controls.key_arti_shadowsphere},
      {"key_arti_wings", &controls.key_arti_wings},
      {"key_arti_torch", &controls.key_arti_torch},
  });
}

// Adds to the flight and inventory step and does not replace it, since the general inventory keys
// are bound there. Some defaults equal weapon keys: '5' is the start value of both
// key_arti_invulnerability and key_weapon5, and the same holds for '6' to '8' with other
// artifacts.
void CTL_BindUlvarArtifacts() {
  CtlControls& controls = CTL_Controls();
  BindAll({
      {"key_arti_all", &controls.key_arti_all},
      {"key_arti_health", &controls.key_arti_health},
      {"key_arti_poisonbag", &controls.key_arti_poisonbag},
      {"key_arti_blastradius", &controls.key_arti_blastradius},
      {"key_arti_teleport", &controls.key_arti_teleport},
      {"key_arti_teleportother", &controls.key_arti_teleportother},
      {"key_arti_egg", &controls.key_arti_egg},
      {"key_arti_invulnerability", &controls.key_arti_invulnerability},
  });
}

void CTL_BindTorvinControls() {
  CtlControls& controls = CTL_Controls();
  // Look up and down share their storage with key_lookup and key_lookdown, bound by the common
  // step, so those keys take these defaults too.
  controls.key_message_refresh = '/';
  // The six assignments write straight into the storage, so running this step after values were
  // read from a configuration file would replace those values. The changes also depend on each
  // other: '/' was the jump key and now refreshes messages, and Delete was look down and now moves
  // right in the inventory, so look down has to move to Page Down.
  controls.key_jump = 'a';
  controls.key_lookup = KC_PGUP;
  controls.key_lookdown = KC_PGDN;
  controls.key_invleft = KC_INSERT;
  controls.key_invright = KC_DELETE;

  // key_message_refresh has no row here because the common step binds it; its new default still
  // counts, as the storage is the same. The names key_jump, mouseb_jump and joyb_jump are bound by
  // the common step too, with the same addresses.
  BindAll({
      {"key_jump", &controls.key_jump},
      {"key_lookUp", &controls.key_lookup},
      {"key_lookDown", &controls.key_lookdown},
      {"key_invLeft", &controls.key_invleft},
      {"key_invRight", &controls.key_invright},
      {"key_useHealth", &controls.key_useHealth},
      {"key_invquery", &controls.key_invquery},
      {"key_mission", &controls.key_mission},
      {"key_invPop", &controls.key_invPop},
      {"key_invKey", &controls.key_invKey},
      {"key_invHome", &controls.key_invHome},
      {"key_invEnd", &controls.key_invEnd},
      {"key_invUse", &controls.key_invUse},
      {"key_invDrop", &controls.key_invDrop},
      {"mouseb_jump", &controls.mouseb_jump},
      {"joyb_jump", &controls.joyb_jump},
  });
}

void CTL_BindChatKeys(int players) {
  CtlControls& controls = CTL_Controls();
  CFG_BindInt("key_multi_msg", &controls.key_multi_msg);
  // Both limits are tested before the body runs, so a count of 12 stops after player 8 and a count
  // of zero or less binds just the general message key.
  for (int i = 1; i <= players && i <= CTL_MAX_CHAT_PLAYERS; ++i) {
    // Names count from 1 and array entries from 0: player 3 gives "key_multi_msgplayer3" and entry
    // 2. The text belongs to this pass of the loop and is gone after it, unlike the string
    // literals in the other steps.
    const std::string name = "key_multi_msgplayer" + std::to_string(i);
    CFG_BindInt(name.c_str(), &controls.key_multi_msgplayer[i - 1]);
  }
}
