// The gamepad backend over SDL's joystick subsystem.
#include "ui/sdl_gamepad.h"

#include <SDL.h>

#include <cstring>
#include <utility>

namespace {

// Wraps SDL joysticks so that callers hold an owning object instead of an SDL pointer. The object
// stores the joystick as an untyped pointer, which Device casts back for each SDL call.
// UI_GamepadStart comes before any device is counted or opened. Devices are listed by index, but a
// button press names its device by instance number, so a press is matched to an open gamepad
// through InstanceId.
SDL_Joystick* Device(void* device) {
  return static_cast<SDL_Joystick*>(device);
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

UiGamepad::UiGamepad(int index) : device_(SDL_JoystickOpen(index)) {}

UiGamepad::~UiGamepad() {
  reset();
}

// The source is left empty, so the joystick is closed once, by its new owner.
UiGamepad::UiGamepad(UiGamepad&& other) noexcept : device_(std::exchange(other.device_, nullptr)) {}

UiGamepad& UiGamepad::operator=(UiGamepad&& other) noexcept {
  // Without this test, a self-move would close the device it is meant to keep.
  if (this != &other) {
    reset();
    device_ = std::exchange(other.device_, nullptr);
  }
  return *this;
}

void UiGamepad::reset() {
  if (device_ != nullptr) {
    SDL_JoystickClose(Device(device_));
    device_ = nullptr;
  }
}

const char* UiGamepad::Name() const {
  return SDL_JoystickName(Device(device_));
}

int UiGamepad::Axes() const {
  return SDL_JoystickNumAxes(Device(device_));
}

int UiGamepad::Buttons() const {
  return SDL_JoystickNumButtons(Device(device_));
}

int UiGamepad::Hats() const {
  return SDL_JoystickNumHats(Device(device_));
}

int UiGamepad::Axis(int axis) const {
  return SDL_JoystickGetAxis(Device(device_), axis);
}

bool UiGamepad::Button(int button) const {
  return SDL_JoystickGetButton(Device(device_), button) != 0;
}

uint8_t UiGamepad::Hat(int hat) const {
  return SDL_JoystickGetHat(Device(device_), hat);
}

int32_t UiGamepad::InstanceId() const {
  return SDL_JoystickInstanceID(Device(device_));
}

UiGamepadGuid UiGamepad::Guid() const {
  return FromSdl(SDL_JoystickGetGUID(Device(device_)));
}

bool UI_GamepadStart() {
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK) >= 0;
}

void UI_GamepadStop() {
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void UI_GamepadEvents(bool enabled) {
  SDL_JoystickEventState(enabled ? SDL_ENABLE : SDL_DISABLE);
}

int UI_GamepadCount() {
  return SDL_NumJoysticks();
}

UiGamepadGuid UI_GamepadDeviceGuid(int index) {
  return FromSdl(SDL_JoystickGetDeviceGUID(index));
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
