// The main menu with its key sequence and alternate defaults, the quit prompt and save-and-launch.
#include "setup/main_menu.h"

#include <array>
#include <cstdlib>
#include <string>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "game/launch.h"
#include "keycodes.h"
#include "setup/compat.h"
#include "setup/display.h"
#include "setup/joystick.h"
#include "setup/keyboard.h"
#include "setup/launch.h"
#include "setup/mouse.h"
#include "setup/multi_identity.h"
#include "setup/multi_join.h"
#include "setup/multi_start.h"
#include "setup/sound.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

// The control variables the windows edit.
CtlControls& controls = CTL_Controls();

// Ended by 0, so that the position after the last key reads as "complete".
constexpr std::array<int, 12> kKeySequence = {
    KC_UPARROW,   KC_UPARROW,    KC_DOWNARROW, KC_DOWNARROW, KC_LEFTARROW, KC_RIGHTARROW,
    KC_LEFTARROW, KC_RIGHTARROW, 'b',          'a',          KC_ENTER,     0,
};

// The index into kKeySequence of the key expected next, which is also the number of keys matched
// so far.
struct MainMenuState {
  unsigned sequence_position = 0;
};

MainMenuState& State() {
  return STATE_Module<MainMenuState, ResetOrder::kSetup>();
}

// An entry or action that opens a window.
template <void (*Open)()>
void Opens(UiWidget*, void*) {
  // The target is a template argument, so each window gets a handler of its own and the user data
  // can stay null.
  Open();
}

void QuitPressed(UiWidget*, void*) {
  SETUP_QuitPrompt();
}

void LaunchPressed(UiWidget*, void*) {
  SETUP_SaveAndLaunch();
}

void QuitSaving(UiWidget*, void*) {
  SETUP_Quit(1);
}

void QuitWithoutSaving(UiWidget*, void*) {
  SETUP_Quit(0);
}

// Missions without a label of their own, MISSION_MURK among them, fall to the default.
const char* LaunchLabel(GameMission mission) {
  switch (mission) {
    case MISSION_VEYLOTH:
      return "Save parameters and launch Veyloth";
    case MISSION_ULVAR:
      return "Save parameters and launch Ulvar";
    case MISSION_TORVIN:
      return "Save parameters and launch TORVIN!";
    default:
      return "Save parameters and launch MURK";
  }
}

void AddButton(UiWindow* window, const char* label, UiSignalHandler action) {
  UI_TableAdd(window, UI_NewButtonWithCallback(label, action, nullptr));
}

}  // namespace

void SETUP_MainMenu() {
  // Read once while the menu is built; the labels below do not follow a later change of mission.
  const GameMission mission = SETUP_Mission();
  UiWindow* window = UI_NewWindow("Main Menu");
  UI_WindowSetHelp(window, std::string(CFG_HelpBase()) + "setup");

  AddButton(window, "Configure Display", Opens<SETUP_ConfigDisplay>);
  AddButton(window, "Configure Sound", Opens<SETUP_ConfigSound>);
  AddButton(window, "Configure Keyboard", Opens<SETUP_ConfigKeyboard>);
  AddButton(window, "Configure Mouse", Opens<SETUP_ConfigMouse>);
  AddButton(window, "Configure Gamepad/Joystick", Opens<SETUP_ConfigJoystick>);
  AddButton(window, mission == MISSION_MURK ? "Tartness" : "Compatibility",
            Opens<SETUP_CompatibilitySettings>);
  AddButton(window, LaunchLabel(mission), LaunchPressed);
  // One row high and without width, it sets the network entries apart from those above.
  UI_TableAdd(window, UI_NewStrut(0, 1));
  AddButton(window, "Start a Network Game", Opens<MULTI_StartGame>);
  AddButton(window, "Join a Network Game", Opens<MULTI_JoinGame>);
  AddButton(window, "Multiplayer Configuration", Opens<MULTI_ConfigIdentity>);

  UiWindowAction* quit = UI_NewAction(KC_ESCAPE, "Quit");
  UI_Connect(quit, "pressed", QuitPressed, nullptr);
  UiWindowAction* warp = UI_NewAction(KC_F2, "Warp");
  UI_Connect(warp, "pressed", Opens<MULTI_LevelWarp>, nullptr);
  UI_WindowSetAction(window, UI_ACTION_LEFT, quit);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, warp);

  // The hook belongs to this window, but its progress lives in the module state, so building the
  // menu again does not set the position back.
  UI_WindowKeyHook(window, SETUP_MainMenuKeyHook, nullptr);
}

void SETUP_QuitPrompt() {
  UiWindow* window = UI_NewWindow(nullptr);
  UiLabel* label = UI_NewLabel("Exiting setup.\nSave settings?");
  UiButton* yes = UI_NewButtonWithCallback("  Yes  ", QuitSaving, nullptr);
  UiButton* no = UI_NewButtonWithCallback("  No   ", QuitWithoutSaving, nullptr);
  UI_TableAdd(window, label);
  // Widens the prompt beyond its label.
  UI_TableAdd(window, UI_NewStrut(24, 0));
  UI_TableAdd(window, yes);
  UI_TableAdd(window, no);
  UI_WidgetSetAlign(label, UI_ALIGN_CENTRE);
  UI_WidgetSetAlign(yes, UI_ALIGN_CENTRE);
  UI_WidgetSetAlign(no, UI_ALIGN_CENTRE);

  // Yes and No are ordinary buttons in the table, so the left and right action slots are emptied
  // and just the abort action remains, as the way out without choosing either.
  UI_WindowSetAction(window, UI_ACTION_LEFT, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, UI_AbortAction(window));
  UI_WindowSetAction(window, UI_ACTION_RIGHT, nullptr);
}

void SETUP_Quit(int save) {
  // Settings that could not be saved are not given up silently: the tool stays, the prompt
  // under the error still offers to leave without saving.
  if (save && !SETUP_SaveConfigOrReport()) {
    return;
  }
  UI_ShutdownScreen();
  std::exit(0);
}

void SETUP_SaveAndLaunch() {
  if (!SETUP_SaveConfigOrReport()) {
    return;
  }
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_RunLaunchAndExit(launch);
}

int SETUP_MainMenuKeyHook(UiWindow*, int key, void*) {
  MainMenuState& state = State();
  // The position always rests on a real key, 0 to 10, because completing the sequence sets it back
  // to 0; the closing 0 is never compared with a key.
  if (key != kKeySequence[state.sequence_position]) {
    // The breaking key is not taken as the start of a new attempt.
    state.sequence_position = 0;
    // Three presses of the up arrow show the effect: two match, the third meets the expected down
    // arrow and resets, and two fresh presses are needed again.
    return 0;
  }
  ++state.sequence_position;
  // Looks at the key after the one just matched. Enter moves the position from 10 to 11, where the
  // closing 0 marks the end.
  if (kKeySequence[state.sequence_position] != 0) {
    return 0;
  }
  SETUP_ApplyAlternateDefaults();
  state.sequence_position = 0;
  // The label draws UTF-8; U+263A is the smiling face of code page 437's byte 1.
  UI_MessageBox(nullptr, "    \u263A    ");
  // Returned just for the key that completes the sequence; each earlier match and each miss
  // returns 0.
  return 1;
}

// Assigns the variables in memory without saving. The values reach the configuration files through
// a later CFG_Save, so leaving by "No" does not write them.
void SETUP_ApplyAlternateDefaults() {
  SETUP_CompatVariables().vanilla_savegame_limit = 0;
  SETUP_CompatVariables().vanilla_demo_limit = 0;
  SETUP_KeyboardVariables().vanilla_keyboard_mapping = 0;
  SETUP_DisplayVariables().graphical_startup = 0;
  SETUP_DisplayVariables().show_enmurk = 0;
  SETUP_DisplayVariables().png_screenshots = 1;
  controls.dclick_use = 0;

  SETUP_SoundVariables().snd_dmxoption = std::string("-opl3 -reverse");
  SETUP_SoundVariables().snd_musicdevice = 3;

  controls.key_up = 'w';
  controls.key_down = 's';
  controls.key_strafeleft = 'a';
  controls.key_straferight = 'd';
  controls.key_jump = '/';
  controls.key_lookup = KC_PGUP;
  controls.key_lookdown = KC_PGDN;
  controls.key_lookcenter = KC_HOME;
  controls.key_flyup = KC_INSERT;
  controls.key_flydown = KC_DELETE;
  controls.key_flycenter = KC_END;
  controls.key_prevweapon = ',';
  controls.key_nextweapon = '.';
  controls.key_invleft = '[';
  controls.key_invright = ']';
  controls.key_message_refresh = '\'';
  controls.key_mission = 'i';
  controls.key_invPop = 'o';
  controls.key_invKey = 'p';
  // Indexed by player number. The array size comes from the constant: a limit below eight would
  // not compile with these eight keys, and a larger one would leave the added players with key 0.
  constexpr std::array<int, CTL_MAX_CHAT_PLAYERS> kChatKeys = {'g', 'h', 'j', 'k',
                                                               'v', 'b', 'n', 'm'};
  for (int player = 0; player < CTL_MAX_CHAT_PLAYERS; ++player) {
    controls.key_multi_msgplayer[player] = kChatKeys[player];
  }

  controls.mouseb_prevweapon = 4;
  controls.mouseb_nextweapon = 3;
  // A value of 20 or more means always run, so applying a known controller afterwards leaves this
  // setting alone.
  controls.joyb_speed = 29;
  SETUP_MouseVariables().novert = 1;
}

std::span<const int> SETUP_MainMenuKeySequence() {
  // Drops the closing 0, so callers see the 11 keys to press. The span points at static storage
  // and stays valid.
  return std::span<const int>(kKeySequence.data(), kKeySequence.size() - 1);
}
