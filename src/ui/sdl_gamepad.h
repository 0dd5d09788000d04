// The gamepad backend: SDL's joystick subsystem behind a small interface for the setup windows
// (devices, names, GUIDs, axes, buttons, hats, and the button presses an event filter sees).
// The interface shows no SDL type but the event a filter is handed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
  UiGamepad();
  // Opens device `index` (0 to UI_GamepadCount() - 1).
  explicit UiGamepad(int index);
  ~UiGamepad();
  UiGamepad(UiGamepad&& other) noexcept;
  UiGamepad& operator=(UiGamepad&& other) noexcept;
  UiGamepad(const UiGamepad&) = delete;
  UiGamepad& operator=(const UiGamepad&) = delete;

  explicit operator bool() const;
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

  struct Device;  // SDL's joystick in its owner; opaque outside the backend

 private:
  std::unique_ptr<Device> device_;
};

// Starts and stops SDL's joystick subsystem; starts and stops nest.
bool UI_GamepadStart();
void UI_GamepadStop();
// Whether SDL delivers the devices' events (to the event filter). Requests nest: events flow
// while any request to enable them is open, and always while pad navigation runs, whose
// controller SDL drives through those same events.
void UI_GamepadEvents(bool enabled);
int UI_GamepadCount();
UiGamepadGuid UI_GamepadDeviceGuid(int index);
// The device's number in the events it sends, and the device index now of such a number (-1
// when no device has it any more).
int32_t UI_GamepadDeviceInstance(int index);
int UI_GamepadIndexOfInstance(int32_t instance);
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

// A device plugged in (by its index now) or pulled out (by its number in events).
struct UiGamepadChange {
  bool added;
  int index;         // added: the device index
  int32_t instance;  // removed: the number it had in its events
};
// Called once for every device plugged in or pulled out since the hook was set, whether or not
// SDL delivers device events; none removes it. UI_GamepadPollChanges calls it (UI_ReadKey does,
// between events) and tells whether it did: the hook may have closed windows and their event
// filter.
using UiGamepadChangeHook = void (*)(const UiGamepadChange& change, void* user_data);
void UI_GamepadSetChangeHook(UiGamepadChangeHook hook, void* user_data);
bool UI_GamepadPollChanges();

// Where SDL's game-controller mapping puts one of the standard controls on the raw device.
struct UiPadBind {
  enum Kind { kNone, kButton, kAxis, kHat } kind = kNone;
  int index = 0;    // button, axis or hat number
  uint8_t hat = 0;  // UI_HAT_ bit, for a hat
};
// The raw places of the standard controls that a ready-made configuration uses.
struct UiPadLayout {
  UiPadBind south, east, west, north;
  UiPadBind back, start;
  UiPadBind left_shoulder, right_shoulder;
  UiPadBind dpad_up, dpad_down, dpad_left, dpad_right;
  UiPadBind left_x, left_y;
};
// The layout of device `index` by SDL's mapping (its own, SDL_GAMECONTROLLERCONFIG's or a
// loaded mapping file's); none when SDL has no mapping for it.
std::optional<UiPadLayout> UI_GamepadMappedLayout(int index);

// Pad navigation: the first connected device with a game-controller mapping, opened as a game
// controller, whose buttons the input backend turns into key codes. Starting also loads the
// user's mapping file, if there is one. Plugging and pulling are followed by
// UI_GamepadNoteEvent.
bool UI_PadNavStart(const char* user_mapping_file);
void UI_PadNavStop();
bool UI_PadNavRunning();
// Whether a controller drives the desktop now.
bool UI_PadNavConnected();
// Follows the navigation controller coming and going.
void UI_GamepadNoteEvent(const SDL_Event& event);

// The standard controls that navigate.
enum class UiPadControl {
  kSouth,
  kEast,
  kWest,
  kNorth,
  kLeftShoulder,
  kRightShoulder,
  kUp,
  kDown,
  kLeft,
  kRight
};
struct UiPadInput {
  UiPadControl control;
  bool pressed;
};
// A press or release of a navigating control, from the navigation controller's events; the left
// stick counts as the D-pad once pushed past about half its travel. None for any other event.
std::optional<UiPadInput> UI_PadNavInput(const SDL_Event& event);
// SDL queues a mapped press twice, as the controller's and then as the raw device's. Once the
// controller's press has become a key, the raw one is taken off (UI_PadNavTakeTwin is true for
// it), so that a capture the key opened does not bind the very press that opened it.
void UI_PadNavExpectTwin(const SDL_Event& controller_event);
bool UI_PadNavTakeTwin(const SDL_Event& event);
void UI_PadNavForgetTwin();
