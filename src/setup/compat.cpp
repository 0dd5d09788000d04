// Compatibility switches and the extra-feature settings record, their binding, and the
// compatibility page.
#include "setup/compat.h"

#include <string>

#include "config.h"
#include "game/games.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/window.h"

namespace {

// Links configuration names to integers held in one module state object, and offers a page for
// editing two of them. Binding depends on the mission: Murk gets its feature table alone, the
// others get the two vanilla limits, and Veyloth also gets a short feature table. The page's check
// boxes write to the same addresses that the binding passes to the configuration code, so no
// copying step lies between them. The mission has to be settled before binding, because it decides
// which names are registered.
struct FeatureKey {
  const char* name;
  // A pointer to member holds no object address, so the tables can be constexpr; the record itself
  // is supplied at binding time.
  int ExtraFeatures::*field;
};

// Murk binds all of these, in this order.
constexpr FeatureKey kMurkFeatures[] = {
    {"quince_automapoverlay", &ExtraFeatures::quince_automapoverlay},
    {"quince_automaprotate", &ExtraFeatures::quince_automaprotate},
    {"quince_automapstats", &ExtraFeatures::quince_automapstats},
    {"quince_bobfactor", &ExtraFeatures::quince_bobfactor},
    {"quince_brightmaps", &ExtraFeatures::quince_brightmaps},
    {"quince_centerweapon", &ExtraFeatures::quince_centerweapon},
    {"quince_coloredblood", &ExtraFeatures::quince_coloredblood},
    {"quince_coloredhud", &ExtraFeatures::quince_coloredhud},
    {"quince_crosshair", &ExtraFeatures::quince_crosshair},
    {"quince_crosshairhealth", &ExtraFeatures::quince_crosshairhealth},
    {"quince_crosshairtarget", &ExtraFeatures::quince_crosshairtarget},
    {"quince_crosshairtype", &ExtraFeatures::quince_crosshairtype},
    {"quince_demobar", &ExtraFeatures::quince_demobar},
    {"quince_demotimer", &ExtraFeatures::quince_demotimer},
    {"quince_demotimerdir", &ExtraFeatures::quince_demotimerdir},
    {"quince_extautomap", &ExtraFeatures::quince_extautomap},
    {"quince_extsaveg", &ExtraFeatures::quince_extsaveg},
    {"quince_flipcorpses", &ExtraFeatures::quince_flipcorpses},
    {"quince_freeaim", &ExtraFeatures::quince_freeaim},
    {"quince_freelook", &ExtraFeatures::quince_freelook},
    {"quince_hires", &ExtraFeatures::quince_hires},
    {"quince_jump", &ExtraFeatures::quince_jump},
    {"quince_leveltime", &ExtraFeatures::quince_leveltime},
    {"quince_mouselook", &ExtraFeatures::quince_mouselook},
    {"quince_neghealth", &ExtraFeatures::quince_neghealth},
    {"quince_overunder", &ExtraFeatures::quince_overunder},
    {"quince_pitch", &ExtraFeatures::quince_pitch},
    {"quince_playercoords", &ExtraFeatures::quince_playercoords},
    {"quince_recoil", &ExtraFeatures::quince_recoil},
    {"quince_secretmessage", &ExtraFeatures::quince_secretmessage},
    {"quince_smoothlight", &ExtraFeatures::quince_smoothlight},
    {"quince_smoothscaling", &ExtraFeatures::quince_smoothscaling},
    {"quince_soundfix", &ExtraFeatures::quince_soundfix},
    {"quince_soundfull", &ExtraFeatures::quince_soundfull},
    {"quince_soundmono", &ExtraFeatures::quince_soundmono},
    {"quince_translucency", &ExtraFeatures::quince_translucency},
    {"quince_uncapped", &ExtraFeatures::quince_uncapped},
    {"quince_vsync", &ExtraFeatures::quince_vsync},
    {"quince_weaponsquat", &ExtraFeatures::quince_weaponsquat},
    {"quince_widescreen", &ExtraFeatures::quince_widescreen},
};

// The few extra features Veyloth's game shares with Murk's.
constexpr FeatureKey kVeylothFeatures[] = {
    {"quince_automapstats", &ExtraFeatures::quince_automapstats},
    {"quince_leveltime", &ExtraFeatures::quince_leveltime},
    {"quince_playercoords", &ExtraFeatures::quince_playercoords},
    {"quince_secretmessage", &ExtraFeatures::quince_secretmessage},
    {"quince_smoothscaling", &ExtraFeatures::quince_smoothscaling},
    {"quince_uncapped", &ExtraFeatures::quince_uncapped},
};

// Both records live in one object whose members' addresses are handed to the configuration code
// and to widgets, so they must be changed in place and not moved.
struct CompatState {
  CompatVariables switches;
  ExtraFeatures features;
};

CompatState& State() {
  return STATE_Module<CompatState, ResetOrder::kSetup>();
}

// Taking the table as a template parameter by reference keeps the array's length, for example
// FeatureKey[6] for Veyloth, which the range-based loop needs. A plain pointer parameter would
// lose it.
template <typename Table>
void BindFeatures(const Table& table) {
  for (const FeatureKey& key : table) {
    // The member pointer is applied to the live record first and the address is taken of the
    // result: the key "quince_hires" yields the address of State().features.quince_hires.
    CFG_BindInt(key.name, &(State().features.*key.field));
  }
}

}  // namespace

// Returns the live record and not a copy, so assigning a whole record through it overwrites the
// integers where they are and leaves bound addresses valid.
CompatVariables& SETUP_CompatVariables() {
  return State().switches;
}

ExtraFeatures& SETUP_ExtraFeatures() {
  return State().features;
}

void SETUP_BindCompatVariables() {
  const GameMission mission = SETUP_Mission();
  if (mission == MISSION_MURK) {
    BindFeatures(kMurkFeatures);
    // Leaving here keeps the two vanilla limits unbound for Murk, matching the settings page,
    // which offers Murk no check boxes for them.
    return;
  }
  CFG_BindInt("vanilla_savegame_limit", &State().switches.vanilla_savegame_limit);
  CFG_BindInt("vanilla_demo_limit", &State().switches.vanilla_demo_limit);
  // Veyloth's features come on top of the limits bound above; any other mission that gets this far
  // ends with the two limits alone.
  if (mission == MISSION_VEYLOTH) {
    BindFeatures(kVeylothFeatures);
  }
}

void SETUP_CompatibilitySettings() {
  if (SETUP_Mission() == MISSION_MURK) {
    UI_MessageBox(nullptr, "Please refer to the in-game Tartness menu.");
    // No window has been created yet at this point, so Murk's message is all that appears.
    return;
  }
  UiWindow* window = UI_NewWindow("Compatibility");
  UI_WindowSetHelp(window, std::string(CFG_HelpBase()) + "setup-compat");
  // Each check box receives the address of the bound switch, so ticking it needs no handler here.
  // The closing nullptr ends the argument list.
  UI_TableAddAll(
      window, UI_NewCheckBox("Vanilla savegame limit", &State().switches.vanilla_savegame_limit),
      UI_NewCheckBox("Vanilla demo limit", &State().switches.vanilla_demo_limit), nullptr);
}
