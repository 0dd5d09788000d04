// Gamepad button input widget, the virtual button numbering and its normalisation.
#include "setup/joystick_button.h"

#include <string>

#include "controls.h"
#include "system.h"
#include "ui/screen.h"
#include "ui/utf8.h"

namespace {

// The longest text fits: "BUTTON #" is 8 characters and the largest number, 2147483648, has 10, so
// 19 bytes with the terminator.
constexpr size_t kTextSize = 20;

// joyb_speed at this value or above means "always run", which never goes through the map.
constexpr int32_t kAlwaysRunSpeed = 20;

// An entry's position is its virtual number. The list has to be full, because a missing entry
// would be a null pointer that normalisation dereferences, and free of duplicates, because a
// second visit would read the freshly written number through the old map.
const std::array<int32_t*, kPhysicalButtonCount> kVirtualButtons = {
    &CTL_Controls().joyb_fire,           &CTL_Controls().joyb_use,
    &CTL_Controls().joyb_strafe,         &CTL_Controls().joyb_speed,
    &CTL_Controls().joyb_strafeleft,     &CTL_Controls().joyb_straferight,
    &CTL_Controls().joyb_prevweapon,     &CTL_Controls().joyb_nextweapon,
    &CTL_Controls().joyb_jump,           &CTL_Controls().joyb_menu_activate,
    &CTL_Controls().joyb_toggle_automap,
};

bool IsAlwaysRun(const int32_t* variable) {
  return variable == &CTL_Controls().joyb_speed && *variable >= kAlwaysRunSpeed;
}

std::array<int, kPhysicalButtonCount>& Map() {
  return SETUP_JoystickVariables().PhysicalButtonMap;
}

// Matches by address, not by value, so two actions bound to the same button are still told apart.
// Returns -1 for a variable outside the list.
int VirtualNumber(const int32_t* variable) {
  for (int i = 0; i < kPhysicalButtonCount; ++i) {
    if (kVirtualButtons[i] == variable) {
      return i;
    }
  }
  return -1;
}

std::string ButtonText(UiJoystickButtonInput* input) {
  char text[kTextSize];
  if (*input->variable < 0) {
    UI_FormatBounded(text, sizeof text, "(none)");
  } else {
    // Counted from one; widened so that a number read from the file cannot overflow.
    UI_FormatBounded(text, sizeof text, "BUTTON #%lld",
                     static_cast<long long>(UI_PhysicalJoystickButton(*input->variable)) + 1);
  }
  return text;
}

// Normalising first gives each bound action a map entry of its own. Without that, two actions
// could share a number, and changing one map entry would move both. Conflicts are compared by
// physical button, since the stored numbers differ even when the button is the same.
void StoreButton(UiJoystickButtonInput* input, int32_t physical) {
  UI_NormalizeVirtualButtons();
  const int virtual_button = VirtualNumber(input->variable);
  if (virtual_button < 0) {
    I_Error("Couldn't find virtual button");
  }
  if (input->check_conflicts != 0) {
    for (int32_t* other : kVirtualButtons) {
      // Always run is a setting, not a button binding, so no button press takes it away.
      if (*other >= 0 && !IsAlwaysRun(other) && UI_PhysicalJoystickButton(*other) == physical) {
        *other = -1;
      }
    }
  }
  *input->variable = virtual_button;
  Map()[virtual_button] = physical;
}

int CaptureFilter(SDL_Event* event, void* user_data) {
  const std::optional<UiGamepadPress> press = UI_GamepadButtonPress(event);
  if (!press) {
    return 0;
  }
  auto* input = static_cast<UiJoystickButtonInput*>(user_data);
  StoreButton(input, press->button);
  // Its "closed" handler releases the joystick.
  UI_WindowClose(input->prompt_window);
  return 1;
}

void ReleaseCapture(UiWidget*, void* user_data) {
  auto* input = static_cast<UiJoystickButtonInput*>(user_data);
  UI_CaptureGamepadRelease(&input->joystick);
  input->prompt_window = nullptr;
}

void StartCapture(UiJoystickButtonInput* input) {
  if (!UI_CaptureGamepadOpen(&input->joystick, SETUP_JoystickVariables().joystick_index)) {
    return;
  }
  input->prompt_window = UI_MessageBox(nullptr, "Press the new button on the controller...");
  UI_SetEventFilter(CaptureFilter, input);
  UI_Connect(input->prompt_window, "closed", ReleaseCapture, input);
}

constexpr UiCaptureKind kButtonInputKind = {
    .width = 10,
    .text = UI_Slot<ButtonText>,
    .capture = UI_Slot<StartCapture>,
    .unbind = UI_Slot<UI_UnbindTo<&UiJoystickButtonInput::variable, -1>>,
};

}  // namespace

const std::array<int32_t*, kPhysicalButtonCount>& UI_VirtualButtonList() {
  return kVirtualButtons;
}

int32_t UI_PhysicalJoystickButton(int32_t value) {
  if (value < 0) {
    return -1;
  }
  if (value < kPhysicalButtonCount) {
    return Map()[value];
  }
  return value;
}

// For example, with joyb_fire at 12, joyb_use at 0 and old map entry 0 at button 5, the result is
// joyb_fire 0 with map[0] = 12 and joyb_use 1 with map[1] = 5. Writing into the live map would
// have lost the 5 before joyb_use was read. Unbound and always-run entries get their own index as
// a filler.
void UI_NormalizeVirtualButtons() {
  std::array<int, kPhysicalButtonCount> map{};
  for (int i = 0; i < kPhysicalButtonCount; ++i) {
    int32_t* variable = kVirtualButtons[i];
    if (*variable < 0 || IsAlwaysRun(variable)) {
      map[i] = i;
    } else {
      // Read through the old map, which is replaced only once every entry is known.
      map[i] = UI_PhysicalJoystickButton(*variable);
      *variable = i;
    }
  }
  Map() = map;
}

UiJoystickButtonInput* UI_NewJoystickButtonInput(int32_t* variable) {
  UiJoystickButtonInput* input = UI_AllocWidget<UiJoystickButtonInput>();
  UI_CaptureInputInit(input, &kButtonInputKind);
  input->variable = variable;
  return input;
}
