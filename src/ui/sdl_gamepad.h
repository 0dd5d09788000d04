// The gamepad backend: SDL's joystick subsystem behind a small interface for the setup windows
// (devices, names, GUIDs, axes, buttons, hats, and the button presses an event filter sees).
// The interface shows no SDL type but the event a filter is handed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

union SDL_Event;

// The kind of a device as SDL identifies it across runs.
struct UiGamepadGuid {
  std::array<uint8_t, 16> bytes{};
  bool operator==(const UiGamepadGuid&) const = default;
};

// Positions of a hat, as bits.
inline constexpr uint8_t UI_HAT_CENTRED = 0x00;
inline constexpr uint8_t UI_HAT_UP = 0x01;
inline constexpr uint8_t UI_HAT_RIGHT = 0x02;
inline constexpr uint8_t UI_HAT_DOWN = 0x04;
inline constexpr uint8_t UI_HAT_LEFT = 0x08;

// An open device, closed when its owner goes; empty when it could not be opened.
class UiGamepad {
 public:
  UiGamepad() = default;
  // Opens device `index` (0 to UI_GamepadCount() - 1).
  explicit UiGamepad(int index);
  ~UiGamepad();
  UiGamepad(UiGamepad&& other) noexcept;
  UiGamepad& operator=(UiGamepad&& other) noexcept;
  UiGamepad(const UiGamepad&) = delete;
  UiGamepad& operator=(const UiGamepad&) = delete;

  explicit operator bool() const { return device_ != nullptr; }
  friend bool operator==(const UiGamepad& gamepad, std::nullptr_t) { return !gamepad; }
  void reset();

  const char* Name() const;  // null when SDL has none
  int Axes() const;
  int Buttons() const;
  int Hats() const;
  int Axis(int axis) const;  // -32768 to 32767
  bool Button(int button) const;
  uint8_t Hat(int hat) const;  // UI_HAT_ bits
  // The device's number in the events it sends.
  int32_t InstanceId() const;
  UiGamepadGuid Guid() const;

 private:
  void* device_ = nullptr;
};

// Starts and stops SDL's joystick subsystem; starts and stops nest.
bool UI_GamepadStart();
void UI_GamepadStop();
// Whether SDL delivers the devices' button presses as events (to the event filter).
void UI_GamepadEvents(bool enabled);
int UI_GamepadCount();
UiGamepadGuid UI_GamepadDeviceGuid(int index);
const char* UI_GamepadDeviceName(int index);  // null when SDL has none
// SDL's 32 hexadecimal digits of a GUID, and back (a text that is no GUID gives zeros).
std::string UI_GamepadGuidString(const UiGamepadGuid& guid);
UiGamepadGuid UI_GamepadGuidFromString(const std::string& text);

// A press of a device's button, from the event an event filter is handed; none for any other
// event.
struct UiGamepadPress {
  int32_t instance;
  int button;
};
std::optional<UiGamepadPress> UI_GamepadButtonPress(const SDL_Event* event);
