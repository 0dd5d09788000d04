// Mouse settings variables and their binding.
#include "setup/mouse.h"

#include "config.h"
#include "game/games.h"
#include "setup/compat.h"

namespace {

MouseVariables mouse;

}  // namespace

MouseVariables& SETUP_MouseVariables() {
  return mouse;
}

void SETUP_BindMouseVariables() {
  CFG_BindInt("use_mouse", &mouse.use_mouse);
  CFG_BindInt("novert", &mouse.novert);
  CFG_BindInt("grabmouse", &mouse.grabmouse);
  CFG_BindInt("mouse_sensitivity", &mouse.mouse_sensitivity);
  CFG_BindInt("mouse_threshold", &mouse.mouse_threshold);
  CFG_BindFloat("mouse_acceleration", &mouse.mouse_acceleration);

  if (SETUP_Mission() == MISSION_MURK) {
    CFG_BindInt("mouse_sensitivity_x2", &mouse.mouse_sensitivity_x2);
    CFG_BindInt("mouse_sensitivity_y", &mouse.mouse_sensitivity_y);
    CFG_BindInt("mouse_threshold_y", &mouse.mouse_threshold_y);
    CFG_BindFloat("mouse_acceleration_y", &mouse.mouse_acceleration_y);
    // Rebinding replaces the location, so bind the extra-feature record's own field: the game's
    // menu and this page then edit one value.
    CFG_BindInt("quince_mouselook", &SETUP_ExtraFeatures().quince_mouselook);
  }
}
