// Start-up sequence of the setup proper: game choice, variable binding, configuration loading and
// the GUI with its colours, icon and title.
#include "setup/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "misc.h"
#include "platform/platform.h"
#include "setup/compat.h"
#include "setup/display.h"
#include "setup/joystick.h"
#include "setup/keyboard.h"
#include "setup/main_menu.h"
#include "setup/mouse.h"
#include "setup/multi_identity.h"
#include "setup/select_game.h"
#include "setup/sound.h"
#include "ui/desktop.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "usage.h"
#include "version.h"

namespace {

constexpr const char* kTitleTemplate = "Quince Murk Setup ver " QUINCE_VERSION;

struct PaletteOverride {
  int index;
  int red;
  int green;
  int blue;
};

// The tool's own colours, applied in this order over the text screen's defaults.
constexpr PaletteOverride kPaletteOverrides[] = {
    {1, 4, 20, 64},      // blue
    {10, 249, 227, 0},   // bright green
    {3, 220, 153, 0},    // cyan
    {11, 76, 160, 223},  // bright cyan
};

// Without a display SDL falls back to a driver that draws nowhere: the tool would wait for input
// in a window nobody can see. That counts as a failure unless that driver was asked for.
bool OnlyAnUnseenScreen() {
  if (!UI_ScreenUnseen()) {
    return false;
  }
  UI_ShutdownScreen();
  return true;
}

}  // namespace

void SETUP_Main() {
  SETUP_InstallGameChooser();
  SETUP_SelectGame(SETUP_GameChosen);
  SETUP_InitGUI();
  UI_RunLoop();
}

void SETUP_GameChosen() {
  SETUP_SetTitle();
  SETUP_InitConfig();
  SETUP_MainMenu();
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

void SETUP_InitGUI() {
  // SDL reads the driver when the window is created, so it must be in the environment first.
  SETUP_ApplyVideoDriver();
  // Task bars match a window to its desktop entry by its class, and each per-game name has an
  // entry of its own.
  PLATFORM_SetWindowClass(USAGE_ProgramName());
  if (!UI_InitScreen() || OnlyAnUnseenScreen()) {
    std::fputs("Failed to initialize GUI\n", stderr);
    std::exit(-1);
  }
  PLATFORM_ForgetWindowClass();
  for (const PaletteOverride& entry : kPaletteOverrides) {
    UI_SetPaletteEntry(entry.index, entry.red, entry.green, entry.blue);
  }
  SETUP_SetIcon();
  SETUP_SetTitle();
  SETUP_StartPadNavigation();
}

void SETUP_SetTitle() {
  const std::string title = M_StringReplace(kTitleTemplate, "Murk", SETUP_GameName());
  UI_SetDesktopTitle(title.c_str());
}

void SETUP_SetIcon() {
  UI_SetScreenIcon();
}
