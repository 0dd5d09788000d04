// Gamepad page: the gamepad variables and their binding, the "Gamepad/Joystick configuration"
// window, finding the chosen device again, and the controller choice with its known
// configurations.
#include "setup/joystick.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "setup/joystick_axis.h"
#include "setup/joystick_button.h"
#include "setup/known_controllers.h"
#include "setup/launch.h"
#include "setup/mapped_controller.h"
#include "state_reset.h"
#include "system.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/pad_navigation.h"
#include "ui/screen.h"
#include "ui/sdl_gamepad.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// The configuration store keeps pointers into the variables; the module state's reset assigns
// in place, so they stay valid.
JoystickVariables& Variables() {
  return STATE_Module<JoystickVariables, ResetOrder::kSetup>();
}

// joyb_speed at this value or above means "always run": the window then offers no Speed button.
constexpr int32_t kAlwaysRunSpeed = 20;

struct JoystickPage {
  bool started_subsystem = false;
  // The configuration window keeps the subsystem while it is open, so that a pad plugged in or
  // pulled out shows at once.
  bool window_holds_subsystem = false;
  // Opened while a controller is being chosen, in the order they came; a pad pulled out leaves
  // the list, one plugged in joins it.
  std::vector<UiGamepad> all_joysticks;
  int calibrate_button = -1;
  UiWindow* config_window = nullptr;
  // This pointer and the two axis widgets are null while no configuration window is open, so their
  // users test them first.
  UiButton* joystick_button = nullptr;
  UiJoystickAxis* x_axis_widget = nullptr;
  UiJoystickAxis* y_axis_widget = nullptr;
  UiWindow* calibration_window = nullptr;
};

JoystickPage& Page() {
  return STATE_Module<JoystickPage, ResetOrder::kSetup>();
}

bool StartSubsystem() {
  if (!Page().started_subsystem) {
    if (!UI_GamepadStart()) {
      return false;
    }
    Page().started_subsystem = true;
  }
  return true;
}

void StopSubsystem() {
  if (Page().started_subsystem) {
    UI_GamepadStop();
    Page().started_subsystem = false;
  }
}

bool StoredGuid(UiGamepadGuid* guid) {
  if (Variables().joystick_guid.value_or("").empty()) {
    return false;
  }
  *guid = UI_GamepadGuidFromString(*Variables().joystick_guid);
  return true;
}

bool DeviceHasGuid(int index, const UiGamepadGuid& guid) {
  // The range test comes first, so an index of -1, or one left over from when more devices were
  // connected, never reaches the GUID query.
  return index >= 0 && index < UI_GamepadCount() && UI_GamepadDeviceGuid(index) == guid;
}

void UpdateJoystickButton() {
  if (Page().joystick_button != nullptr) {
    UI_SetButtonLabel(Page().joystick_button, SETUP_JoystickControllerLabel().c_str());
  }
}

// The printed lines ask the user for details of controllers that neither the table nor SDL's
// mappings know yet.
void ReportUnknownController(const UiGamepad& device) {
  const char* name = device.Name();
  std::printf("Unknown joystick '%s' with %i axes, %i buttons, %i hats\n",
              name != nullptr ? name : "", device.Axes(), device.Buttons(), device.Hats());
  std::printf("Please consider sending in details about your gamepad!\n");
}

const KnownController* MatchKnownController(const UiGamepad& device) {
  return SETUP_FindKnownController(device.Name(), device.Axes(), device.Buttons(), device.Hats());
}

void CalibrateTurnAxis() {
  if (Page().x_axis_widget != nullptr) {
    UI_CalibrateJoystickAxis(Page().x_axis_widget, Page().calibrate_button, nullptr);
  }
}

// The known table first; then SDL's mapping, which sets the pad up in one step; else the
// calibration.
void ChooseDevice(const UiGamepad& device, int button) {
  const int index = UI_GamepadIndexOfInstance(device.InstanceId());
  Variables().joystick_guid = UI_GamepadGuidString(device.Guid());
  Variables().joystick_index = index;
  Variables().use_joystick = 1;
  Page().calibrate_button = button;

  if (const KnownController* known = MatchKnownController(device)) {
    SETUP_ApplyKnownController(*known);
    UI_WindowClose(Page().calibration_window);
    return;
  }
  if (const std::optional<UiPadLayout> layout = UI_GamepadMappedLayout(index)) {
    SETUP_ApplyControllerSettings(SETUP_MappedControllerSettings(*layout).data());
    UI_WindowClose(Page().calibration_window);
    return;
  }
  ReportUnknownController(device);
  // Closing releases the opened devices; the calibration opens the chosen one again.
  UI_WindowClose(Page().calibration_window);
  if (Page().y_axis_widget != nullptr) {
    UI_CalibrateJoystickAxis(Page().y_axis_widget, Page().calibrate_button, CalibrateTurnAxis);
  }
}

int ChoiceFilter(SDL_Event* event, void*) {
  const std::optional<UiGamepadPress> press = UI_GamepadButtonPress(event);
  if (!press) {
    return 0;
  }
  for (const UiGamepad& device : Page().all_joysticks) {
    if (device && device.InstanceId() == press->instance) {
      ChooseDevice(device, press->button);
      return 1;
    }
  }
  return 0;
}

// During the choice a pad plugged in is opened (once) and one pulled out is let go; the others
// keep their place.
void FollowChoiceDevices(const UiGamepadChange& change) {
  std::vector<UiGamepad>& opened = Page().all_joysticks;
  if (!change.added) {
    std::erase_if(opened, [&](const UiGamepad& d) { return d.InstanceId() == change.instance; });
    return;
  }
  const int32_t instance = UI_GamepadDeviceInstance(change.index);
  for (const UiGamepad& device : opened) {
    if (device && device.InstanceId() == instance) {
      return;
    }
  }
  UiGamepad device(change.index);
  if (device) {
    opened.push_back(std::move(device));
  }
}

// Any pad coming or going: the chosen one is looked for again (its index may have moved), and
// the controller button says what is there now.
bool ChosenDevicePresent() {
  UiGamepadGuid guid;
  return Variables().use_joystick != 0 && StoredGuid(&guid) &&
         DeviceHasGuid(Variables().joystick_index, guid);
}

void DevicesChanged(const UiGamepadChange& change, void*) {
  if (Page().calibration_window != nullptr) {
    FollowChoiceDevices(change);
    return;
  }
  if (Page().config_window == nullptr) {
    return;
  }
  SETUP_FindJoystickDevice();
  UpdateJoystickButton();
  // A calibration or a button capture above the window would wait on a pad that is gone: it
  // ends (its own clean-up releases the pad), and the window's controller row says why.
  if (!change.added && !ChosenDevicePresent()) {
    while (UI_TopWindow() != nullptr && UI_TopWindow() != Page().config_window) {
      UI_WindowClose(UI_TopWindow());
    }
  }
}

void ChoiceClosed(UiWidget*, void*) {
  UI_SetEventFilter(nullptr, nullptr);
  UpdateJoystickButton();
  Page().all_joysticks.clear();
  UI_GamepadEvents(false);
  StopSubsystem();
  Page().calibration_window = nullptr;
  if (!Page().window_holds_subsystem) {
    UI_GamepadSetChangeHook(nullptr, nullptr);
  }
}

bool OpenAllJoysticks() {
  Page().all_joysticks.clear();
  bool any = false;
  const int count = UI_GamepadCount();
  for (int i = 0; i < count; ++i) {
    UiGamepad device(i);
    if (device) {
      Page().all_joysticks.push_back(std::move(device));
      any = true;
    }
  }
  return any;
}

void ChooseController(UiWidget*, void*) {
  if (!StartSubsystem() || !OpenAllJoysticks()) {
    Page().all_joysticks.clear();
    UI_MessageBox(nullptr,
                  "No gamepads or joysticks could be found.\n\n"
                  "Try configuring your controller from within\n"
                  "your OS first. Maybe you need to install\n"
                  "some drivers or otherwise configure it.");
    Variables().use_joystick = 0;
    Variables().joystick_index = -1;
    UpdateJoystickButton();
    StopSubsystem();
    return;
  }
  UI_GamepadEvents(true);

  UiWindow* window = UI_NewWindow("Gamepad/Joystick calibration");
  UI_TableAddAll(window, UI_NewStrut(0, 1),
                 UI_NewLabel("Center the D-pad or joystick,\nand press a button."),
                 UI_NewStrut(0, 1), nullptr);
  UI_WindowSetAction(window, UI_ACTION_LEFT, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, UI_AbortAction(window));
  UI_WindowSetAction(window, UI_ACTION_RIGHT, nullptr);
  Page().calibration_window = window;
  UI_GamepadSetChangeHook(DevicesChanged, nullptr);

  UI_SetEventFilter(ChoiceFilter, nullptr);
  UI_Connect(window, "closed", ChoiceClosed, nullptr);
  // Until a button is pressed no controller is chosen, so aborting leaves none.
  Variables().use_joystick = 0;
  Variables().joystick_index = -1;
}

// Fills exactly one row of the six-column window: label, axis widget, two spanned cells and two
// empty ones.
void AddAxisRow(UiTable* table, const char* text, UiJoystickAxis* axis) {
  UI_TableAddAll(table, UI_NewLabel(text), axis, UI_CELL_SPAN_RIGHT, UI_CELL_SPAN_RIGHT,
                 UI_CELL_EMPTY, UI_CELL_EMPTY, nullptr);
}

// Adds three cells, half a row, so consecutive calls sit side by side: "Fire/Attack" shares a row
// with "Strafe Left". Leaving out an optional entry moves the later ones along by half a row.
void AddButtonRow(UiTable* table, const char* text, int32_t* variable) {
  UI_TableAddAll(table, UI_NewLabel(text), UI_NewJoystickButtonInput(variable), UI_CELL_EMPTY,
                 nullptr);
}

void AddButtonRows(UiTable* table) {
  const GameMission mission = SETUP_Mission();
  AddButtonRow(table, "Fire/Attack", &CTL_Controls().joyb_fire);
  AddButtonRow(table, "Strafe Left", &CTL_Controls().joyb_strafeleft);
  AddButtonRow(table, "Use", &CTL_Controls().joyb_use);
  AddButtonRow(table, "Strafe Right", &CTL_Controls().joyb_straferight);
  AddButtonRow(table, "Previous weapon", &CTL_Controls().joyb_prevweapon);
  AddButtonRow(table, "Strafe", &CTL_Controls().joyb_strafe);
  AddButtonRow(table, "Next weapon", &CTL_Controls().joyb_nextweapon);
  // With always run on there is no button to bind.
  if (CTL_Controls().joyb_speed < kAlwaysRunSpeed) {
    AddButtonRow(table, "Speed", &CTL_Controls().joyb_speed);
  }
  if (mission == MISSION_MURK || mission == MISSION_ULVAR || mission == MISSION_TORVIN) {
    AddButtonRow(table, "Jump", &CTL_Controls().joyb_jump);
  }
  AddButtonRow(table, "Activate menu", &CTL_Controls().joyb_menu_activate);
  AddButtonRow(table, "Toggle Automap", &CTL_Controls().joyb_toggle_automap);
}

// The window's widgets go with it; the page must not reach them afterwards.
void ConfigWindowClosed(UiWidget*, void*) {
  Page().config_window = nullptr;
  Page().joystick_button = nullptr;
  Page().x_axis_widget = nullptr;
  Page().y_axis_widget = nullptr;
  if (Page().window_holds_subsystem) {
    UI_GamepadSetChangeHook(nullptr, nullptr);
    UI_GamepadStop();
    Page().window_holds_subsystem = false;
  }
}

}  // namespace

JoystickVariables& SETUP_JoystickVariables() {
  return Variables();
}

void SETUP_BindJoystickVariables() {
  CFG_BindInt("use_joystick", &Variables().use_joystick);
  CFG_BindString("joystick_guid", &Variables().joystick_guid);
  CFG_BindInt("joystick_index", &Variables().joystick_index);
  CFG_BindInt("joystick_x_axis", &Variables().joystick_x_axis);
  CFG_BindInt("joystick_y_axis", &Variables().joystick_y_axis);
  CFG_BindInt("joystick_strafe_axis", &Variables().joystick_strafe_axis);
  CFG_BindInt("joystick_x_invert", &Variables().joystick_x_invert);
  CFG_BindInt("joystick_y_invert", &Variables().joystick_y_invert);
  CFG_BindInt("joystick_strafe_invert", &Variables().joystick_strafe_invert);
  CFG_BindInt("joystick_look_axis", &Variables().joystick_look_axis);
  CFG_BindInt("joystick_look_invert", &Variables().joystick_look_invert);

  for (int i = 0; i < kPhysicalButtonCount; ++i) {
    const std::string name = "joystick_physical_button" + std::to_string(i);
    CFG_BindInt(name.c_str(), &Variables().PhysicalButtonMap[i]);
  }
}

void SETUP_FindJoystickDevice() {
  UiGamepadGuid guid;
  if (!StoredGuid(&guid) || DeviceHasGuid(Variables().joystick_index, guid)) {
    return;
  }
  const int count = UI_GamepadCount();
  for (int i = 0; i < count; ++i) {
    if (DeviceHasGuid(i, guid)) {
      Variables().joystick_index = i;
      return;
    }
  }
}

std::string SETUP_JoystickControllerLabel() {
  UiGamepadGuid guid;
  if (Variables().use_joystick == 0 || !StoredGuid(&guid)) {
    return "None set";
  }
  if (DeviceHasGuid(Variables().joystick_index, guid)) {
    const char* name = UI_GamepadDeviceName(Variables().joystick_index);
    return name != nullptr ? name : "";
  }
  return "Not found (device disconnected?)";
}

void SETUP_ConfigJoystick() {
  UiWindow* window = UI_NewWindow("Gamepad/Joystick configuration");
  UI_TableSetColumns(window, 6);
  UI_TableColumnWidths(window, 18, 10, 1, 15, 10, 0);
  UI_WindowSetHelp(window, std::string(CFG_HelpBase()) + "setup-gamepad");

  Page().x_axis_widget = UI_NewJoystickAxis(
      &Variables().joystick_x_axis, &Variables().joystick_x_invert, JOYSTICK_AXIS_HORIZONTAL);
  Page().y_axis_widget = UI_NewJoystickAxis(&Variables().joystick_y_axis,
                                            &Variables().joystick_y_invert, JOYSTICK_AXIS_VERTICAL);
  Page().joystick_button = UI_NewButton("");
  UiJoystickAxis* strafe_axis =
      UI_NewJoystickAxis(&Variables().joystick_strafe_axis, &Variables().joystick_strafe_invert,
                         JOYSTICK_AXIS_HORIZONTAL);

  UI_TableAddAll(window, UI_NewLabel("Controller"), Page().joystick_button, UI_CELL_SPAN_RIGHT,
                 UI_CELL_SPAN_RIGHT, UI_CELL_SPAN_RIGHT, UI_CELL_SPAN_RIGHT, nullptr);
  UI_TableAdd(window, UI_NewSeparator("Axes"));
  AddAxisRow(window, "Forward/backward", Page().y_axis_widget);
  AddAxisRow(window, "Turn left/right", Page().x_axis_widget);
  AddAxisRow(window, "Strafe left/right", strafe_axis);
  AddAxisRow(window, "Look up/down",
             UI_NewJoystickAxis(&Variables().joystick_look_axis, &Variables().joystick_look_invert,
                                JOYSTICK_AXIS_VERTICAL));
  UI_TableAdd(window, UI_NewSeparator("Buttons"));
  AddButtonRows(window);

  UI_Connect(Page().joystick_button, "pressed", ChooseController, nullptr);
  UI_Connect(window, "closed", ConfigWindowClosed, nullptr);
  Page().config_window = window;
  UI_WindowSetAction(window, UI_ACTION_CENTRE, SETUP_TestControlsAction());

  if (StartSubsystem()) {
    SETUP_FindJoystickDevice();
  }
  UpdateJoystickButton();
  StopSubsystem();
  if (!Page().window_holds_subsystem && UI_GamepadStart()) {
    Page().window_holds_subsystem = true;
    UI_GamepadSetChangeHook(DevicesChanged, nullptr);
  }
}

void SETUP_StartPadNavigation() {
  // The same per-user directory as the configuration's other per-user files.
  const std::optional<std::string> preferences = I_PreferenceDirectory("", "quince-murk");
  UI_StartPadNavigation(preferences ? std::optional(*preferences + "gamecontrollerdb.txt")
                                    : std::nullopt);
}
