// Mouse page: the settings variables and their binding, the button conflict list, and the
// "Mouse configuration" and "Additional mouse buttons" windows.
#include "setup/mouse.h"

#include <cstdint>
#include <string>

#include "config.h"
#include "controls.h"
#include "game/games.h"
#include "setup/compat.h"
#include "setup/launch.h"
#include "ui/mouse_input.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/spin_control.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// The control variables the windows edit.
CtlControls& controls = CTL_Controls();

std::string HelpUrl() {
  return std::string(CFG_HelpBase()) + "setup-mouse";
}

// A button bound to one of these is unbound from the others.
int32_t* const kConflictingButtons[] = {
    &controls.mouseb_fire,       &controls.mouseb_strafe,      &controls.mouseb_forward,
    &controls.mouseb_strafeleft, &controls.mouseb_straferight, &controls.mouseb_backward,
    &controls.mouseb_use,        &controls.mouseb_jump,        &controls.mouseb_prevweapon,
    &controls.mouseb_nextweapon, &controls.mouseb_mouselook,   &controls.mouseb_reverse,
    &controls.mouseb_invleft,    &controls.mouseb_invright};

// Runs on a row's "set", after the new button has been stored in the variable user_data points at.
// Each other listed variable holding the same number becomes -1: if mouseb_use is 1 and Fire is
// then set to 1, mouseb_use is unbound. The list is not filtered by game, so a variable without a
// row in the current windows can be cleared too.
void UnbindConflicts(UiWidget*, void* user_data) {
  auto* bound = static_cast<int32_t*>(user_data);
  for (int32_t* other : kConflictingButtons) {
    // The address test keeps the new binding; by value alone the variable would match itself and
    // be cleared.
    if (other != bound && *other == *bound) {
      *other = -1;
    }
  }
}

// Adds two cells, the label and the input. The variable is both what the input edits and the
// callback's user data, which is how UnbindConflicts knows which binding to keep.
void AddButtonRow(UiTable* table, const char* text, int32_t* variable) {
  UI_TableAdd(table, UI_NewLabel(text));
  UiMouseButtonInput* input = UI_NewMouseButtonInput(variable);
  UI_TableAdd(table, input);
  UI_Connect(input, "set", UnbindConflicts, variable);
}

bool IsGame(GameMission mission) {
  return SETUP_Mission() == mission;
}

// Each AddButtonRow fills two of the four columns, so two bindings share a line and the order of
// calls sets the layout: Move forward stands beside Strafe left. The seven common bindings leave
// half a line, which the first game-specific one takes.
void OpenAdditionalButtons(UiWidget*, void*) {
  UiWindow* window = UI_NewWindow("Additional mouse buttons");
  UI_WindowSetHelp(window, HelpUrl());
  UiTable* table = UI_TableNew(4);
  UI_TableColumnWidths(table, 16, 11, 14, 10);
  AddButtonRow(table, "Move forward", &controls.mouseb_forward);
  AddButtonRow(table, "Strafe left", &controls.mouseb_strafeleft);
  AddButtonRow(table, "Move backward", &controls.mouseb_backward);
  AddButtonRow(table, "Strafe right", &controls.mouseb_straferight);
  AddButtonRow(table, "Previous weapon", &controls.mouseb_prevweapon);
  AddButtonRow(table, "Strafe on", &controls.mouseb_strafe);
  AddButtonRow(table, "Next weapon", &controls.mouseb_nextweapon);
  if (IsGame(MISSION_VEYLOTH)) {
    AddButtonRow(table, "Inventory left", &controls.mouseb_invleft);
    AddButtonRow(table, "Inventory right", &controls.mouseb_invright);
  }
  if (IsGame(MISSION_ULVAR) || IsGame(MISSION_TORVIN)) {
    AddButtonRow(table, "Jump", &controls.mouseb_jump);
  }
  // Murk has its own Jump row on the same variable, so it must stay out of the test above or the
  // row would appear twice.
  if (IsGame(MISSION_MURK)) {
    AddButtonRow(table, "Quick Reverse", &controls.mouseb_reverse);
    AddButtonRow(table, "Mouse Look [*]", &controls.mouseb_mouselook);
    AddButtonRow(table, "Jump [*]", &controls.mouseb_jump);
  }
  UI_TableAdd(window, table);
}

// The span marker uses up the second column; without it the next widget would land beside the box
// and shift the rows after it.
void AddCheckBoxRow(UiTable* table, UiCheckBox* box) {
  UI_TableAdd(table, box);
  UI_TableAdd(table, UI_CELL_SPAN_RIGHT);
}

void AddSpinRow(UiTable* table, const char* text, int32_t* variable, int min, int max) {
  UI_TableAdd(table, UI_NewLabel(text));
  UI_TableAdd(table, UI_NewSpinControl(variable, min, max));
}

void AddFloatSpinRow(UiTable* table, const char* text, float* variable, float min, float max) {
  UI_TableAdd(table, UI_NewLabel(text));
  UI_TableAdd(table, UI_NewFloatSpinControl(variable, min, max));
}

// The mouse variables.
struct MouseState {
  MouseVariables mouse;
};

MouseState& State() {
  return STATE_Module<MouseState, ResetOrder::kSetup>();
}

// Murk gets separate horizontal and vertical settings, with speeds from 0 to 255; the other games
// get one set, with speeds from 1 to 256. The closing separator heads the button rows, so the
// caller must add those straight after this.
void AddMotionRows(UiTable* table) {
  UI_TableAdd(table, UI_NewSeparator("Mouse motion"));
  if (IsGame(MISSION_MURK)) {
    AddSpinRow(table, "Speed (h/turn)", &State().mouse.mouse_sensitivity, 0, 255);
    AddSpinRow(table, "Speed (h/strafe)", &State().mouse.mouse_sensitivity_x2, 0, 255);
    AddFloatSpinRow(table, "Acceleration (h)", &State().mouse.mouse_acceleration, 1.0f, 5.0f);
    AddSpinRow(table, "Acceleration threshold (h)", &State().mouse.mouse_threshold, 0, 32);
    AddSpinRow(table, "Speed (v)", &State().mouse.mouse_sensitivity_y, 0, 255);
    AddFloatSpinRow(table, "Acceleration (v)", &State().mouse.mouse_acceleration_y, 1.0f, 5.0f);
    AddSpinRow(table, "Acceleration threshold (v)", &State().mouse.mouse_threshold_y, 0, 32);
  } else {
    AddSpinRow(table, "Speed", &State().mouse.mouse_sensitivity, 1, 256);
    AddFloatSpinRow(table, "Acceleration", &State().mouse.mouse_acceleration, 1.0f, 5.0f);
    AddSpinRow(table, "Acceleration threshold", &State().mouse.mouse_threshold, 0, 32);
  }
  UI_TableAdd(table, UI_NewSeparator("Buttons"));
}

}  // namespace

MouseVariables& SETUP_MouseVariables() {
  return State().mouse;
}

// The mission must be chosen first, as it decides which settings are bound. The strings are the
// names in the configuration, so renaming one cuts it off from values already saved. The mouse
// button variables are not bound here.
void SETUP_BindMouseVariables() {
  CFG_BindInt("use_mouse", &State().mouse.use_mouse);
  CFG_BindInt("novert", &State().mouse.novert);
  CFG_BindInt("grabmouse", &State().mouse.grabmouse);
  CFG_BindInt("mouse_sensitivity", &State().mouse.mouse_sensitivity);
  CFG_BindInt("mouse_threshold", &State().mouse.mouse_threshold);
  CFG_BindFloat("mouse_acceleration", &State().mouse.mouse_acceleration);

  if (SETUP_Mission() == MISSION_MURK) {
    CFG_BindInt("mouse_sensitivity_x2", &State().mouse.mouse_sensitivity_x2);
    CFG_BindInt("mouse_sensitivity_y", &State().mouse.mouse_sensitivity_y);
    CFG_BindInt("mouse_threshold_y", &State().mouse.mouse_threshold_y);
    CFG_BindFloat("mouse_acceleration_y", &State().mouse.mouse_acceleration_y);
    // Rebinding replaces the location, so bind the extra-feature record's own field: the game's
    // menu and this page then edit one value.
    CFG_BindInt("quince_mouselook", &SETUP_ExtraFeatures().quince_mouselook);
  }
}

void SETUP_ConfigMouse() {
  UiWindow* window = UI_NewWindow("Mouse configuration");
  UI_TableSetColumns(window, 2);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, SETUP_TestControlsAction());
  UI_WindowSetHelp(window, HelpUrl());

  AddCheckBoxRow(window, UI_NewCheckBox("Enable mouse", &State().mouse.use_mouse));
  // The box shows the opposite of the variable: with the default novert of 1 it is unticked, and
  // ticking it stores 0.
  AddCheckBoxRow(window,
                 UI_NewInvertedCheckBox("Allow vertical mouse movement", &State().mouse.novert));
  AddCheckBoxRow(window, UI_NewCheckBox("Grab mouse in windowed mode", &State().mouse.grabmouse));
  AddCheckBoxRow(window, UI_NewCheckBox("Double click acts as \"use\"", &controls.dclick_use));
  AddMotionRows(window);

  // Only these two bindings are edited here, but they share the conflict list with the second
  // window, so a capture here can unbind a button shown there.
  AddButtonRow(window, "Fire/Attack", &controls.mouseb_fire);
  AddButtonRow(window, "Use", &controls.mouseb_use);
  UI_TableAdd(window, UI_NewButtonWithCallback("More controls...", OpenAdditionalButtons, nullptr));
}
