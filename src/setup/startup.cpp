// Start-up sequence of the setup proper: game choice, variable binding and configuration loading.
#include "setup/startup.h"

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "setup/compat.h"
#include "setup/display.h"
#include "setup/joystick.h"
#include "setup/keyboard.h"
#include "setup/mouse.h"
#include "setup/multi_identity.h"
#include "setup/sound.h"

void SETUP_Main() {
  SETUP_SelectGame(SETUP_GameChosen);
}

void SETUP_GameChosen() {
  SETUP_InitConfig();
}

void SETUP_InitConfig() {
  CFG_SetConfigDir();
  // Every default must be in place before a file is read, so that stored values win.
  SETUP_BindAllVariables();
  MULTI_SetDefaults();
  CFG_Load();
  CFG_PrepareMusicPackDir();
}

void SETUP_BindAllVariables() {
  const GameMission mission = SETUP_Mission();

  CTL_BindCommonControls();
  CTL_BindWeaponKeys();
  CTL_BindMapKeys();
  CTL_BindMenuKeys();
  if (mission == MISSION_VEYLOTH || mission == MISSION_ULVAR) {
    CTL_BindFlightAndInventory();
  }
  if (mission == MISSION_ULVAR) {
    CTL_BindUlvarArtifacts();
  }
  if (mission == MISSION_TORVIN) {
    CTL_BindTorvinControls();
  }

  SETUP_BindCompatVariables();
  SETUP_BindDisplayVariables();
  SETUP_BindJoystickVariables();
  SETUP_BindKeyboardVariables();
  SETUP_BindMouseVariables();
  SETUP_BindSoundVariables();
  SETUP_BindGameVariables();
  MULTI_BindVariables();
}
