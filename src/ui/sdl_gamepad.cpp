// The gamepad backend over SDL's joystick subsystem.
#include "ui/sdl_gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "sdl_owners.h"
#include "state_reset.h"

struct UiGamepad::Device {
  SdlJoystick joystick;
};

namespace {

// Past this the left stick counts as a pushed D-pad; back inside the smaller one it is let go,
// so that a stick resting near the line does not chatter.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 8192;

// A reference on SDL's game-controller subsystem, given back when its holder goes (a test's
// reset of the module state included).
class ControllerSubsystem {
 public:
  ControllerSubsystem() = default;
  ~ControllerSubsystem() { Release(); }
  ControllerSubsystem(ControllerSubsystem&& other) noexcept
      : held_(std::exchange(other.held_, false)) {}
  ControllerSubsystem& operator=(ControllerSubsystem&& other) noexcept {
    if (this != &other) {
      Release();
      held_ = std::exchange(other.held_, false);
    }
    return *this;
  }
  ControllerSubsystem(const ControllerSubsystem&) = delete;
  ControllerSubsystem& operator=(const ControllerSubsystem&) = delete;

  bool Take() {
    held_ = held_ || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return held_;
  }
  void Release() {
    if (std::exchange(held_, false)) {
      SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
  }
  explicit operator bool() const { return held_; }

 private:
  bool held_ = false;
};

struct GamepadState {
  int event_requests = 0;
  // Declared before the controller, so that the controller is closed first.
  ControllerSubsystem nav_running;
  SdlGameController nav_controller;
  SDL_JoystickID nav_instance = -1;
  int stick_x = 0;  // -1, 0 or 1: the direction the left stick holds
  int stick_y = 0;
  UiGamepadChangeHook change_hook = nullptr;
  void* change_data = nullptr;
  // The devices there when the hook last looked, by their numbers in events.
  std::vector<SDL_JoystickID> seen_devices;
  // The raw button press that SDL queues just after a controller press it mapped; set once that
  // press has become a key, so that a capture the key opened does not take the same press.
  int twin_button = -1;
};

GamepadState& State() {
  return STATE_Module<GamepadState, ResetOrder::kCore>();
}

SDL_Joystick* Handle(const std::unique_ptr<UiGamepad::Device>& device) {
  return device ? device->joystick.get() : nullptr;
}

UiGamepadGuid FromSdl(const SDL_JoystickGUID& guid) {
  UiGamepadGuid result;
  // Covers the copy in ToSdl too: both directions move the same 16 bytes.
  static_assert(sizeof guid.data == sizeof result.bytes);
  std::memcpy(result.bytes.data(), guid.data, sizeof guid.data);
  return result;
}

SDL_JoystickGUID ToSdl(const UiGamepadGuid& guid) {
  SDL_JoystickGUID result;
  std::memcpy(result.data, guid.bytes.data(), sizeof result.data);
  return result;
}

}  // namespace

UiGamepad::UiGamepad() = default;

UiGamepad::UiGamepad(int index) {
  SdlJoystick joystick(SDL_JoystickOpen(index));
  if (joystick) {
    device_ = std::make_unique<Device>(Device{std::move(joystick)});
  }
}

UiGamepad::~UiGamepad() = default;
UiGamepad::UiGamepad(UiGamepad&& other) noexcept = default;
UiGamepad& UiGamepad::operator=(UiGamepad&& other) noexcept = default;

UiGamepad::operator bool() const {
  return device_ != nullptr;
}

void UiGamepad::reset() {
  device_.reset();
}

const char* UiGamepad::Name() const {
  return SDL_JoystickName(Handle(device_));
}

int UiGamepad::Axes() const {
  return SDL_JoystickNumAxes(Handle(device_));
}

int UiGamepad::Buttons() const {
  return SDL_JoystickNumButtons(Handle(device_));
}

int UiGamepad::Hats() const {
  return SDL_JoystickNumHats(Handle(device_));
}

int UiGamepad::Axis(int axis) const {
  return SDL_JoystickGetAxis(Handle(device_), axis);
}

bool UiGamepad::Button(int button) const {
  return SDL_JoystickGetButton(Handle(device_), button) != 0;
}

uint8_t UiGamepad::Hat(int hat) const {
  return SDL_JoystickGetHat(Handle(device_), hat);
}

int32_t UiGamepad::InstanceId() const {
  return SDL_JoystickInstanceID(Handle(device_));
}

UiGamepadGuid UiGamepad::Guid() const {
  return FromSdl(SDL_JoystickGetGUID(Handle(device_)));
}

bool UI_GamepadStart() {
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK) >= 0;
}

void UI_GamepadStop() {
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void UI_GamepadEvents(bool enabled) {
  GamepadState& state = State();
  state.event_requests = enabled ? state.event_requests + 1 : std::max(0, state.event_requests - 1);
  const bool flowing = enabled || state.event_requests > 0 || UI_PadNavRunning();
  SDL_JoystickEventState(flowing ? SDL_ENABLE : SDL_DISABLE);
}

int UI_GamepadCount() {
  return SDL_NumJoysticks();
}

UiGamepadGuid UI_GamepadDeviceGuid(int index) {
  return FromSdl(SDL_JoystickGetDeviceGUID(index));
}

int32_t UI_GamepadDeviceInstance(int index) {
  return SDL_JoystickGetDeviceInstanceID(index);
}

int UI_GamepadIndexOfInstance(int32_t instance) {
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
      return i;
    }
  }
  return -1;
}

const char* UI_GamepadDeviceName(int index) {
  return SDL_JoystickNameForIndex(index);
}

std::string UI_GamepadGuidString(const UiGamepadGuid& guid) {
  // 32 hexadecimal digits and the terminating null.
  char text[33];
  SDL_JoystickGetGUIDString(ToSdl(guid), text, sizeof text);
  return text;
}

UiGamepadGuid UI_GamepadGuidFromString(const std::string& text) {
  return FromSdl(SDL_JoystickGetGUIDFromString(text.c_str()));
}

std::optional<UiGamepadPress> UI_GamepadButtonPress(const SDL_Event* event) {
  // The type is tested before jbutton is read, because SDL_Event is a union.
  if (event == nullptr || event->type != SDL_JOYBUTTONDOWN) {
    return std::nullopt;
  }
  return UiGamepadPress{event->jbutton.which, event->jbutton.button};
}

namespace {

std::vector<SDL_JoystickID> DevicesNow() {
  std::vector<SDL_JoystickID> devices;
  const int count = SDL_WasInit(SDL_INIT_JOYSTICK) != 0 ? SDL_NumJoysticks() : 0;
  for (int i = 0; i < count; ++i) {
    devices.push_back(SDL_JoystickGetDeviceInstanceID(i));
  }
  return devices;
}

}  // namespace

void UI_GamepadSetChangeHook(UiGamepadChangeHook hook, void* user_data) {
  GamepadState& state = State();
  state.change_hook = hook;
  state.change_data = hook != nullptr ? user_data : nullptr;
  state.seen_devices = DevicesNow();
}

bool UI_GamepadPollChanges() {
  GamepadState& state = State();
  if (state.change_hook == nullptr) {
    return false;
  }
  // SDL's own device events are off while no page asks for events, so the list is compared
  // instead; SDL updates it whenever it reads its events.
  const std::vector<SDL_JoystickID> now = DevicesNow();
  if (now == state.seen_devices) {
    return false;
  }
  const std::vector<SDL_JoystickID> before = std::exchange(state.seen_devices, now);
  const auto contains = [](const std::vector<SDL_JoystickID>& list, SDL_JoystickID id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  for (SDL_JoystickID id : before) {
    if (!contains(now, id) && state.change_hook != nullptr) {
      state.change_hook(UiGamepadChange{false, -1, id}, state.change_data);
    }
  }
  for (size_t i = 0; i < now.size(); ++i) {
    if (!contains(before, now[i]) && state.change_hook != nullptr) {
      state.change_hook(UiGamepadChange{true, static_cast<int>(i), now[i]}, state.change_data);
    }
  }
  return true;
}

namespace {

UiPadBind FromSdl(const SDL_GameControllerButtonBind& bind) {
  switch (bind.bindType) {
    case SDL_CONTROLLER_BINDTYPE_BUTTON:
      return {UiPadBind::kButton, bind.value.button, 0};
    case SDL_CONTROLLER_BINDTYPE_AXIS:
      return {UiPadBind::kAxis, bind.value.axis, 0};
    case SDL_CONTROLLER_BINDTYPE_HAT:
      return {UiPadBind::kHat, bind.value.hat.hat, static_cast<uint8_t>(bind.value.hat.hat_mask)};
    default:
      return {};
  }
}

UiPadBind ButtonBind(SDL_GameController* controller, SDL_GameControllerButton button) {
  return FromSdl(SDL_GameControllerGetBindForButton(controller, button));
}

UiPadBind AxisBind(SDL_GameController* controller, SDL_GameControllerAxis axis) {
  return FromSdl(SDL_GameControllerGetBindForAxis(controller, axis));
}

void OpenFirstMappedController() {
  GamepadState& state = State();
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count && !state.nav_controller; ++i) {
    if (SDL_IsGameController(i) == SDL_TRUE) {
      state.nav_controller.reset(SDL_GameControllerOpen(i));
    }
  }
  state.nav_instance =
      state.nav_controller
          ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(state.nav_controller.get()))
          : -1;
  state.stick_x = 0;
  state.stick_y = 0;
}

// The stick's move on one axis as a press of the direction it reached or a release of the one it
// left; none while it stays on the same side.
std::optional<UiPadInput> StickInput(int value,
                                     int* held,
                                     UiPadControl negative,
                                     UiPadControl positive) {
  int now = *held;
  if (value <= -kStickPress) {
    now = -1;
  } else if (value >= kStickPress) {
    now = 1;
  } else if (std::abs(value) < kStickRelease) {
    now = 0;
  }
  if (now == *held) {
    return std::nullopt;
  }
  const int before = *held;
  *held = now;
  if (now == 0) {
    return UiPadInput{before < 0 ? negative : positive, false};
  }
  return UiPadInput{now < 0 ? negative : positive, true};
}

std::optional<UiPadControl> ControlOfButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return UiPadControl::kSouth;
    case SDL_CONTROLLER_BUTTON_B:
      return UiPadControl::kEast;
    case SDL_CONTROLLER_BUTTON_X:
      return UiPadControl::kWest;
    case SDL_CONTROLLER_BUTTON_Y:
      return UiPadControl::kNorth;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return UiPadControl::kLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return UiPadControl::kRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return UiPadControl::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return UiPadControl::kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return UiPadControl::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return UiPadControl::kRight;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<UiPadLayout> UI_GamepadMappedLayout(int index) {
  if (SDL_IsGameController(index) != SDL_TRUE) {
    return std::nullopt;
  }
  SdlGameController controller(SDL_GameControllerOpen(index));
  if (!controller) {
    return std::nullopt;
  }
  SDL_GameController* c = controller.get();
  UiPadLayout layout;
  layout.south = ButtonBind(c, SDL_CONTROLLER_BUTTON_A);
  layout.east = ButtonBind(c, SDL_CONTROLLER_BUTTON_B);
  layout.west = ButtonBind(c, SDL_CONTROLLER_BUTTON_X);
  layout.north = ButtonBind(c, SDL_CONTROLLER_BUTTON_Y);
  layout.back = ButtonBind(c, SDL_CONTROLLER_BUTTON_BACK);
  layout.start = ButtonBind(c, SDL_CONTROLLER_BUTTON_START);
  layout.left_shoulder = ButtonBind(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  layout.right_shoulder = ButtonBind(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  layout.dpad_up = ButtonBind(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
  layout.dpad_down = ButtonBind(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  layout.dpad_left = ButtonBind(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  layout.dpad_right = ButtonBind(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  layout.left_x = AxisBind(c, SDL_CONTROLLER_AXIS_LEFTX);
  layout.left_y = AxisBind(c, SDL_CONTROLLER_AXIS_LEFTY);
  return layout;
}

bool UI_PadNavStart(const char* user_mapping_file) {
  GamepadState& state = State();
  if (state.nav_running) {
    return true;
  }
  if (!state.nav_running.Take()) {
    return false;
  }
  // A missing or unreadable file leaves SDL's own mappings and SDL_GAMECONTROLLERCONFIG's.
  if (user_mapping_file != nullptr) {
    SDL_GameControllerAddMappingsFromFile(user_mapping_file);
  }
  SDL_JoystickEventState(SDL_ENABLE);
  OpenFirstMappedController();
  return true;
}

void UI_PadNavStop() {
  GamepadState& state = State();
  if (!state.nav_running) {
    return;
  }
  state.nav_controller.reset();
  state.nav_instance = -1;
  state.nav_running.Release();
}

bool UI_PadNavRunning() {
  return static_cast<bool>(State().nav_running);
}

bool UI_PadNavConnected() {
  return static_cast<bool>(State().nav_controller);
}

void UI_GamepadNoteEvent(const SDL_Event& event) {
  GamepadState& state = State();
  if (state.nav_running) {
    if (event.type == SDL_CONTROLLERDEVICEADDED && !state.nav_controller) {
      OpenFirstMappedController();
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED &&
               event.cdevice.which == state.nav_instance) {
      state.nav_controller.reset();
      OpenFirstMappedController();  // the next mapped pad takes over, if there is one
    }
  }
}

std::optional<UiPadInput> UI_PadNavInput(const SDL_Event& event) {
  GamepadState& state = State();
  if (!state.nav_controller) {
    return std::nullopt;
  }
  switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (event.cbutton.which != state.nav_instance) {
        return std::nullopt;
      }
      const std::optional<UiPadControl> control = ControlOfButton(event.cbutton.button);
      if (!control) {
        return std::nullopt;
      }
      return UiPadInput{*control, event.type == SDL_CONTROLLERBUTTONDOWN};
    }
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.which != state.nav_instance) {
        return std::nullopt;
      }
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        return StickInput(event.caxis.value, &state.stick_x, UiPadControl::kLeft,
                          UiPadControl::kRight);
      }
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        return StickInput(event.caxis.value, &state.stick_y, UiPadControl::kUp,
                          UiPadControl::kDown);
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void UI_PadNavExpectTwin(const SDL_Event& event) {
  GamepadState& state = State();
  state.twin_button = -1;
  if (event.type != SDL_CONTROLLERBUTTONDOWN || !state.nav_controller) {
    return;
  }
  const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(
      state.nav_controller.get(), static_cast<SDL_GameControllerButton>(event.cbutton.button));
  if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON) {
    state.twin_button = bind.value.button;
  }
}

bool UI_PadNavTakeTwin(const SDL_Event& event) {
  GamepadState& state = State();
  if (state.twin_button < 0 || event.type != SDL_JOYBUTTONDOWN ||
      event.jbutton.which != state.nav_instance || event.jbutton.button != state.twin_button) {
    return false;
  }
  state.twin_button = -1;
  return true;
}

void UI_PadNavForgetTwin() {
  State().twin_button = -1;
}
