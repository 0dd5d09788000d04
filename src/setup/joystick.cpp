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
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/screen.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// Stores the gamepad settings and runs the window that edits them. Pressing the controller button
// opens all devices and installs an event filter; the first button press on one of them identifies
// the device to use. Its GUID and index are stored, and then either a known configuration is
// applied or the forward and turn axes are calibrated in turn. The handlers share the page record,
// which the "closed" handlers clear again. The gamepad subsystem is started for a lookup or a
// choice and stopped afterwards, so device queries must fall between the two.
JoystickVariables joystick;
// The configuration store keeps pointers into the variables, so a reset assigns in place.
[[maybe_unused]] const bool kResetRegistered =
    STATE_RegisterReset(ResetOrder::kSetup, [] { joystick = JoystickVariables{}; });

// joyb_speed at this value or above means "always run": the window then offers no Speed button.
constexpr int32_t kAlwaysRunSpeed = 20;

struct JoystickPage {
  // True while this page owes a UI_GamepadStop for its own successful start.
  bool started_subsystem = false;
  // Opened while a controller is being chosen; entry i is device i.
  std::vector<UiGamepad> all_joysticks;
  // The button that picked the controller. Both calibrations receive it, and being non-negative it
  // lets them skip their centring step.
  int calibrate_button = -1;
  // This pointer and the two axis widgets are null while no configuration window is open, so their
  // users test them first.
  UiButton* joystick_button = nullptr;
  UiJoystickAxis* x_axis_widget = nullptr;
  UiJoystickAxis* y_axis_widget = nullptr;
  UiWindow* calibration_window = nullptr;
};

JoystickPage page;

// Can be called repeatedly: a second call finds the flag set and does not start again. After a
// failed start the flag stays false, so StopSubsystem then does nothing.
bool StartSubsystem() {
  if (!page.started_subsystem) {
    if (!UI_GamepadStart()) {
      return false;
    }
    page.started_subsystem = true;
  }
  return true;
}

void StopSubsystem() {
  if (page.started_subsystem) {
    UI_GamepadStop();
    page.started_subsystem = false;
  }
}

bool StoredGuid(UiGamepadGuid* guid) {
  // A missing string and an empty one both mean that no device is stored. Testing them together
  // also guarantees that the dereference below has a value; on false the output is left untouched.
  if (joystick.joystick_guid.value_or("").empty()) {
    return false;
  }
  *guid = UI_GamepadGuidFromString(*joystick.joystick_guid);
  return true;
}

bool DeviceHasGuid(int index, const UiGamepadGuid& guid) {
  // The range test comes first, so an index of -1, or one left over from when more devices were
  // connected, never reaches the GUID query.
  return index >= 0 && index < UI_GamepadCount() && UI_GamepadDeviceGuid(index) == guid;
}

// The label text is looked up from the device, so callers run this before they stop the subsystem.
void UpdateJoystickButton() {
  if (page.joystick_button != nullptr) {
    UI_SetButtonLabel(page.joystick_button, SETUP_JoystickControllerLabel().c_str());
  }
}

// The printed lines ask the user for details of controllers that the table does not know yet.
const KnownController* MatchKnownController(const UiGamepad& device) {
  const char* name = device.Name();
  const int axes = device.Axes();
  const int buttons = device.Buttons();
  const int hats = device.Hats();
  const KnownController* known = SETUP_FindKnownController(name, axes, buttons, hats);
  if (known == nullptr) {
    // The device name can be null, which printf must not receive for %s, so an empty text is
    // printed instead.
    std::printf("Unknown joystick '%s' with %i axes, %i buttons, %i hats\n",
                name != nullptr ? name : "", axes, buttons, hats);
    std::printf("Please consider sending in details about your gamepad!\n");
  }
  return known;
}

// Runs as the callback of the forward/backward calibration. It passes no callback of its own, so
// the chain ends here; if the configuration window has closed meanwhile, it does nothing.
void CalibrateTurnAxis() {
  if (page.x_axis_widget != nullptr) {
    UI_CalibrateJoystickAxis(page.x_axis_widget, page.calibrate_button, nullptr);
  }
}

void ChooseDevice(int index, int button) {
  // This reference points into all_joysticks, which closing the choice window empties. Everything
  // needed from the device is therefore read before either UI_WindowClose.
  const UiGamepad& device = page.all_joysticks[static_cast<std::size_t>(index)];
  // The index is what opens the device later; the GUID allows it to be found again when the index
  // has changed.
  joystick.joystick_guid = UI_GamepadGuidString(device.Guid());
  joystick.joystick_index = index;
  // Must be set before the window closes, because closing refreshes the button label, which reads
  // "None set" while this is 0.
  joystick.use_joystick = 1;
  page.calibrate_button = button;

  if (const KnownController* known = MatchKnownController(device)) {
    SETUP_ApplyKnownController(*known);
    UI_WindowClose(page.calibration_window);
    return;
  }
  // Closing releases the opened devices; the calibration opens the chosen one again.
  UI_WindowClose(page.calibration_window);
  // The vertical axis is calibrated first, and its completion starts the horizontal one. Starting
  // both at once would make them compete for the single event filter.
  if (page.y_axis_widget != nullptr) {
    UI_CalibrateJoystickAxis(page.y_axis_widget, page.calibrate_button, CalibrateTurnAxis);
  }
}

// Returns 1 only for a press that chose a device; other events, and presses from devices not
// opened here, give 0.
int ChoiceFilter(SDL_Event* event, void*) {
  const std::optional<UiGamepadPress> press = UI_GamepadButtonPress(event);
  if (!press) {
    return 0;
  }
  for (std::size_t i = 0; i < page.all_joysticks.size(); ++i) {
    const UiGamepad& device = page.all_joysticks[i];
    // Events carry an instance id while the settings need a device index, so the list is searched.
    // Entries that failed to open are skipped but still count towards the index.
    if (device && device.InstanceId() == press->instance) {
      ChooseDevice(static_cast<int>(i), press->button);
      // The loop has to end here, because ChooseDevice has closed the window and with it emptied
      // the list being walked.
      return 1;
    }
  }
  return 0;
}

// Runs both after a choice and after an abort. The label is refreshed and the devices are released
// while the subsystem still runs; the filter is removed here before a following calibration
// installs its own.
void ChoiceClosed(UiWidget*, void*) {
  UI_SetEventFilter(nullptr, nullptr);
  UpdateJoystickButton();
  page.all_joysticks.clear();
  UI_GamepadEvents(false);
  StopSubsystem();
  page.calibration_window = nullptr;
}

bool OpenAllJoysticks() {
  page.all_joysticks.clear();
  bool any = false;
  const int count = UI_GamepadCount();
  for (int i = 0; i < count; ++i) {
    // A device that cannot be opened still gets an entry. Skipping it would shift later ones, so
    // that device 2 might be stored as index 1.
    page.all_joysticks.emplace_back(i);
    any = any || static_cast<bool>(page.all_joysticks.back());
  }
  return any;
}

void ChooseController(UiWidget*, void*) {
  // If the subsystem does not start, the devices are not counted or opened. One usable device is
  // enough to go on.
  if (!StartSubsystem() || !OpenAllJoysticks()) {
    page.all_joysticks.clear();
    UI_MessageBox(nullptr,
                  "No gamepads or joysticks could be found.\n\n"
                  "Try configuring your controller from within\n"
                  "your OS first. Maybe you need to install\n"
                  "some drivers or otherwise configure it.");
    joystick.use_joystick = 0;
    joystick.joystick_index = -1;
    UpdateJoystickButton();
    // Needed when the subsystem started but no device opened; after a failed start it has no
    // effect.
    StopSubsystem();
    return;
  }
  // Turned on before the filter is installed, which waits for button events; ChoiceClosed turns it
  // off again.
  UI_GamepadEvents(true);

  UiWindow* window = UI_NewWindow("Gamepad/Joystick calibration");
  UI_TableAddAll(window, UI_NewStrut(0, 1),
                 UI_NewLabel("Center the D-pad or joystick,\nand press a button."),
                 UI_NewStrut(0, 1), nullptr);
  // Clearing the left and right actions leaves abort as the window's one action, so it otherwise
  // ends with a button press on a device.
  UI_WindowSetAction(window, UI_ACTION_LEFT, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, UI_AbortAction(window));
  UI_WindowSetAction(window, UI_ACTION_RIGHT, nullptr);
  page.calibration_window = window;

  UI_SetEventFilter(ChoiceFilter, nullptr);
  UI_Connect(window, "closed", ChoiceClosed, nullptr);
  // Until a button is pressed no controller is chosen, so aborting leaves none.
  joystick.use_joystick = 0;
  joystick.joystick_index = -1;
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
  page.joystick_button = nullptr;
  page.x_axis_widget = nullptr;
  page.y_axis_widget = nullptr;
}

}  // namespace

JoystickVariables& SETUP_JoystickVariables() {
  return joystick;
}

void SETUP_BindJoystickVariables() {
  CFG_BindInt("use_joystick", &joystick.use_joystick);
  CFG_BindString("joystick_guid", &joystick.joystick_guid);
  CFG_BindInt("joystick_index", &joystick.joystick_index);
  CFG_BindInt("joystick_x_axis", &joystick.joystick_x_axis);
  CFG_BindInt("joystick_y_axis", &joystick.joystick_y_axis);
  CFG_BindInt("joystick_strafe_axis", &joystick.joystick_strafe_axis);
  CFG_BindInt("joystick_x_invert", &joystick.joystick_x_invert);
  CFG_BindInt("joystick_y_invert", &joystick.joystick_y_invert);
  CFG_BindInt("joystick_strafe_invert", &joystick.joystick_strafe_invert);
  CFG_BindInt("joystick_look_axis", &joystick.joystick_look_axis);
  CFG_BindInt("joystick_look_invert", &joystick.joystick_look_invert);

  for (int i = 0; i < kPhysicalButtonCount; ++i) {
    // Builds the name from the index, so i = 3 binds "joystick_physical_button3" to entry 3 of the
    // map.
    const std::string name = "joystick_physical_button" + std::to_string(i);
    CFG_BindInt(name.c_str(), &joystick.PhysicalButtonMap[i]);
  }
}

void SETUP_FindJoystickDevice() {
  UiGamepadGuid guid;
  // The stored index is kept if it still has the GUID. This matters with two identical devices,
  // where a plain search would always pick the first.
  if (!StoredGuid(&guid) || DeviceHasGuid(joystick.joystick_index, guid)) {
    return;
  }
  const int count = UI_GamepadCount();
  for (int i = 0; i < count; ++i) {
    if (DeviceHasGuid(i, guid)) {
      joystick.joystick_index = i;
      return;
    }
  }
}

std::string SETUP_JoystickControllerLabel() {
  UiGamepadGuid guid;
  // A disabled joystick counts as none even if a GUID is still stored, as happens after an aborted
  // choice.
  if (joystick.use_joystick == 0 || !StoredGuid(&guid)) {
    return "None set";
  }
  if (DeviceHasGuid(joystick.joystick_index, guid)) {
    const char* name = UI_GamepadDeviceName(joystick.joystick_index);
    // A null name becomes an empty text, since a std::string must not be built from a null
    // pointer.
    return name != nullptr ? name : "";
  }
  return "Not found (device disconnected?)";
}

void SETUP_ConfigJoystick() {
  UiWindow* window = UI_NewWindow("Gamepad/Joystick configuration");
  UI_TableSetColumns(window, 6);
  // One width for each of the six columns set above; the two must be changed together, as must the
  // cell counts of the row helpers.
  UI_TableColumnWidths(window, 18, 10, 1, 15, 10, 0);
  UI_WindowSetHelp(window, std::string(CFG_HelpBase()) + "setup-gamepad");

  // These two widgets are kept in the page because choosing a controller calibrates them. The
  // strafe and look axes are calibrated only from their own widgets, so no pointer to them is
  // kept.
  page.x_axis_widget = UI_NewJoystickAxis(&joystick.joystick_x_axis, &joystick.joystick_x_invert,
                                          JOYSTICK_AXIS_HORIZONTAL);
  page.y_axis_widget = UI_NewJoystickAxis(&joystick.joystick_y_axis, &joystick.joystick_y_invert,
                                          JOYSTICK_AXIS_VERTICAL);
  // Starts without text; UpdateJoystickButton fills it in at the end of this function.
  page.joystick_button = UI_NewButton("");
  UiJoystickAxis* strafe_axis = UI_NewJoystickAxis(
      &joystick.joystick_strafe_axis, &joystick.joystick_strafe_invert, JOYSTICK_AXIS_HORIZONTAL);

  UI_TableAddAll(window, UI_NewLabel("Controller"), page.joystick_button, UI_CELL_SPAN_RIGHT,
                 UI_CELL_SPAN_RIGHT, UI_CELL_SPAN_RIGHT, UI_CELL_SPAN_RIGHT, nullptr);
  UI_TableAdd(window, UI_NewSeparator("Axes"));
  AddAxisRow(window, "Forward/backward", page.y_axis_widget);
  AddAxisRow(window, "Turn left/right", page.x_axis_widget);
  AddAxisRow(window, "Strafe left/right", strafe_axis);
  AddAxisRow(window, "Look up/down",
             UI_NewJoystickAxis(&joystick.joystick_look_axis, &joystick.joystick_look_invert,
                                JOYSTICK_AXIS_VERTICAL));
  UI_TableAdd(window, UI_NewSeparator("Buttons"));
  AddButtonRows(window);

  UI_Connect(page.joystick_button, "pressed", ChooseController, nullptr);
  UI_Connect(window, "closed", ConfigWindowClosed, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, SETUP_TestControlsAction());

  // The lookup may correct joystick_index, which the label then uses, so it comes first. Without a
  // running subsystem the stored index is kept.
  if (StartSubsystem()) {
    SETUP_FindJoystickDevice();
  }
  UpdateJoystickButton();
  // Nothing needs the devices while the window merely stands open; a controller choice or a
  // calibration starts the subsystem itself.
  StopSubsystem();
}
