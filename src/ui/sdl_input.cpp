// The text screen's SDL input backend: event translation, text input, mouse, modifiers, key
// names, the clock, the wait and its wake-up.
#include "ui/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

#include "keycodes.h"
#include "state_reset.h"
#include "ui/pad_navigation.h"
#include "ui/sdl_gamepad.h"
#include "ui/sdl_video.h"
#include "ui/utf8.h"
#include "ui/window.h"

namespace {

constexpr int kMouseButtonLimit = 16;

// A pad direction held down repeats as a held key does: after the delay, then at the interval.
constexpr Uint32 kPadRepeatDelayMs = 400;
constexpr Uint32 kPadRepeatIntervalMs = 80;

// The timer that repeats a held pad direction, removed when its holder goes (a test's reset of
// the module state included), so that no repeat outlives its hold.
class RepeatTimer {
 public:
  RepeatTimer() = default;
  explicit RepeatTimer(SDL_TimerID id) : id_(id) {}
  ~RepeatTimer() { reset(); }
  RepeatTimer(RepeatTimer&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  RepeatTimer& operator=(RepeatTimer&& other) noexcept {
    if (this != &other) {
      reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  RepeatTimer(const RepeatTimer&) = delete;
  RepeatTimer& operator=(const RepeatTimer&) = delete;

  void reset() {
    if (id_ != 0) {
      SDL_RemoveTimer(std::exchange(id_, 0));
    }
  }

 private:
  SDL_TimerID id_ = 0;
};

struct InputState {
  int mouse_column = -1;
  int mouse_row = -1;
  // The arrow key a pad direction holds down (0: none), and the timer that repeats it. The
  // generation tells a repeat of the present hold from one queued before it ended.
  int pad_held_key = 0;
  RepeatTimer pad_timer;
  int pad_generation = 0;
};

InputState& Input() {
  return STATE_Module<InputState, ResetOrder::kCore>();
}

// The type of the event that UI_InputWake pushes (no key code); 0 while no screen is open. Read
// on other threads.
std::atomic<Uint32> wake_event_type{0};
// The type of the event that repeats a held pad direction, registered with SDL once, at the
// first hold; read on SDL's timer thread. Both types live outside the module state, which a
// test reset assigns while other threads may read them.
std::atomic<Uint32> pad_repeat_type{0};
// Set by UI_InputWake until the next wait: the wake-up's event may already have been read as
// input by then, and the wait must not sleep past what it announced.
std::atomic<bool> wake_pending{false};

// A key in normal mode: a key whose code is a printable character follows the keyboard layout
// (its key symbol); every other key keeps the code of its physical position.
int LayoutKey(const SDL_Keysym& keysym) {
  const int code = KC_FromScancode(keysym.scancode);
  if (code >= 32 && code <= 126) {
    return keysym.sym;
  }
  return code;
}

std::optional<int> TranslateKey(UiInputMode mode, const SDL_Keysym& keysym) {
  switch (mode) {
    case UI_INPUT_RAW:
      return KC_FromScancode(keysym.scancode);
    case UI_INPUT_TEXT:
      // Typed characters arrive as text input; only the keys that end or edit the text count.
      if (keysym.sym != SDLK_BACKSPACE && keysym.sym != SDLK_RETURN && keysym.sym != SDLK_ESCAPE) {
        return std::nullopt;
      }
      return LayoutKey(keysym);
    case UI_INPUT_NORMAL:
    default:
      return LayoutKey(keysym);
  }
}

std::optional<int> TranslateText(UiInputMode mode, const char* text) {
  if (mode != UI_INPUT_TEXT) {
    return std::nullopt;
  }
  const char* cursor = text;
  const uint32_t code_point = UI_Utf8Decode(&cursor);
  if (code_point < 128) {
    return static_cast<int>(code_point);
  }
  return static_cast<int>(code_point) + KC_CHAR_OFFSET;
}

std::optional<int> TranslateMotion() {
  int column = 0;
  int row = 0;
  UI_MouseCell(&column, &row);
  if (column == Input().mouse_column && row == Input().mouse_row) {
    return std::nullopt;
  }
  Input().mouse_column = column;
  Input().mouse_row = row;
  return KC_NONE;
}

std::optional<int> TranslateButton(int button) {
  // Button 0 does not exist in SDL; taking it would give 255, the Pause key.
  if (button < 1 || button >= kMouseButtonLimit) {
    return std::nullopt;
  }
  switch (button) {
    case SDL_BUTTON_LEFT:
      return KC_MOUSE_LEFT;
    case SDL_BUTTON_MIDDLE:
      return KC_MOUSE_MIDDLE;
    case SDL_BUTTON_RIGHT:
      return KC_MOUSE_RIGHT;
    default:
      return KC_MOUSE_BUTTON_OFFSET + button;
  }
}

std::optional<int> TranslateWheel(const SDL_MouseWheelEvent& wheel) {
  // A purely sideways turn scrolls nothing up or down.
  if (wheel.y == 0) {
    return std::nullopt;
  }
  return wheel.y > 0 ? KC_WHEEL_UP : KC_WHEEL_DOWN;
}

// Runs on SDL's timer thread: it only queues the repeat, tagged with the hold it belongs to.
Uint32 PadRepeat(Uint32, void* param) {
  const Uint32 type = pad_repeat_type.load();
  if (type != 0) {
    SDL_Event event{};
    event.type = type;
    event.user.code = static_cast<Sint32>(reinterpret_cast<intptr_t>(param));
    SDL_PushEvent(&event);
  }
  return kPadRepeatIntervalMs;
}

void StopPadRepeat() {
  InputState& input = Input();
  input.pad_timer.reset();
  input.pad_held_key = 0;
  ++input.pad_generation;
}

void StartPadRepeat(int key) {
  StopPadRepeat();
  if (pad_repeat_type.load() == 0) {
    const Uint32 registered = SDL_RegisterEvents(1);
    pad_repeat_type = registered != static_cast<Uint32>(-1) ? registered : 0;
  }
  InputState& input = Input();
  input.pad_held_key = key;
  if (pad_repeat_type.load() != 0) {
    input.pad_timer = RepeatTimer(SDL_AddTimer(
        kPadRepeatDelayMs, PadRepeat, reinterpret_cast<void*>(intptr_t{input.pad_generation})));
  }
}

int DirectionKey(UiPadControl control) {
  switch (control) {
    case UiPadControl::kUp:
      return KC_UPARROW;
    case UiPadControl::kDown:
      return KC_DOWNARROW;
    case UiPadControl::kLeft:
      return KC_LEFTARROW;
    case UiPadControl::kRight:
      return KC_RIGHTARROW;
    default:
      return 0;
  }
}

// The key a pad button presses: Enter and Escape, or the key the action bar shows in a slot.
int ButtonKey(UiPadControl control) {
  switch (control) {
    case UiPadControl::kSouth:
      return KC_ENTER;
    case UiPadControl::kEast:
      return KC_ESCAPE;
    case UiPadControl::kWest:
      return UI_PadActionKey(UI_ACTION_CENTRE);
    case UiPadControl::kNorth:
    case UiPadControl::kRightShoulder:
      return UI_PadActionKey(UI_ACTION_RIGHT);
    case UiPadControl::kLeftShoulder:
      return UI_PadActionKey(UI_ACTION_LEFT);
    default:
      return 0;
  }
}

// The pad stays silent wherever a key would be taken as a binding or a value: in the captures
// (raw keys, an event filter, a quiet prompt) and in a text being edited, where only the keys
// that end the edit exist.
std::optional<int> TranslatePad(UiInputMode mode, bool filtered, const SDL_Event& event) {
  const Uint32 repeat_type = pad_repeat_type.load();
  const bool silent = filtered || mode == UI_INPUT_RAW || UI_PadQuiet();
  if (repeat_type != 0 && event.type == repeat_type) {
    const InputState& input = Input();
    if (silent || input.pad_held_key == 0 || event.user.code != input.pad_generation) {
      return std::nullopt;
    }
    return input.pad_held_key;
  }
  const std::optional<UiPadInput> pad = UI_PadNavInput(event);
  if (!pad) {
    return std::nullopt;
  }
  const int direction = DirectionKey(pad->control);
  if (!pad->pressed) {
    if (direction != 0 && direction == Input().pad_held_key) {
      StopPadRepeat();
    }
    return std::nullopt;
  }
  if (silent) {
    StopPadRepeat();
    return std::nullopt;
  }
  const int key = direction != 0 ? direction : ButtonKey(pad->control);
  if (key == 0 || (mode == UI_INPUT_TEXT && key != KC_ENTER && key != KC_ESCAPE)) {
    return std::nullopt;
  }
  if (direction != 0) {
    StartPadRepeat(direction);
  }
  UI_PadNavExpectTwin(event);
  return key;
}

std::optional<int> TranslateEvent(UiInputMode mode, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return KC_ESCAPE;
    case SDL_KEYDOWN:
      return TranslateKey(mode, event.key.keysym);
    case SDL_TEXTINPUT:
      return TranslateText(mode, event.text.text);
    case SDL_MOUSEMOTION:
      return TranslateMotion();
    case SDL_MOUSEBUTTONDOWN:
      return TranslateButton(event.button.button);
    case SDL_MOUSEWHEEL:
      return TranslateWheel(event.wheel);
    default:
      return std::nullopt;
  }
}

}  // namespace

int UI_InputReadKey(UiInputMode mode, UiEventFilter filter, void* filter_data) {
  SDL_Event event;
  for (;;) {
    // A pad plugged in or pulled out may close a capture and its filter: the next read, with
    // the filter as it is then, takes the next event.
    if (UI_GamepadPollChanges()) {
      return KC_NONE;
    }
    if (SDL_PollEvent(&event) == 0) {
      break;
    }
    UI_VideoNoteEvent(event);
    UI_GamepadNoteEvent(event);
    if (UI_PadNavTakeTwin(event)) {
      continue;
    }
    if (filter != nullptr && filter(&event, filter_data) != 0) {
      continue;
    }
    if (std::optional<int> key = TranslateEvent(mode, event)) {
      return *key;
    }
    if (std::optional<int> key = TranslatePad(mode, filter != nullptr, event)) {
      return *key;
    }
  }
  // SDL looked at its devices while it read the queue.
  if (UI_GamepadPollChanges()) {
    return KC_NONE;
  }
  UI_PadNavForgetTwin();
  return KC_NO_EVENT;
}

void UI_InputForgetMouseCell() {
  Input().mouse_column = -1;
  Input().mouse_row = -1;
}

void UI_InputSetMode(UiInputMode mode) {
  const bool active = SDL_IsTextInputActive() == SDL_TRUE;
  if (mode == UI_INPUT_TEXT && !active) {
    SDL_StartTextInput();
  } else if (mode != UI_INPUT_TEXT && active) {
    SDL_StopTextInput();
  }
}

void UI_InputMousePosition(int* x, int* y) {
  SDL_GetMouseState(x, y);
}

int UI_InputModifiers() {
  return SDL_GetModState();
}

const char* UI_InputLayoutKeyName(int scancode) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    return nullptr;
  }
  return SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
}

uint64_t UI_InputTicks() {
  return SDL_GetTicks64();
}

void UI_InputWait(int64_t timeout_ms) {
  // SDL sleeps in the window system until an event comes or the time is up; an event pushed
  // from another thread (UI_InputWake) ends the sleep as well, or prevents it.
  if (wake_pending.exchange(false)) {
    return;
  }
  if (timeout_ms == 0) {
    SDL_WaitEvent(nullptr);
  } else {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(timeout_ms, INT32_MAX)));
  }
  // Whatever woke it is handled by the pass that follows.
  wake_pending.store(false);
  // Waiting marks the end of a poll cycle on the queue, and the next read would stop there,
  // leaving the events that woke the wait to the pass after.
  SDL_FlushEvent(SDL_POLLSENTINEL);
}

void UI_InputEnableWake() {
  static const Uint32 registered = SDL_RegisterEvents(1);
  wake_event_type = registered != static_cast<Uint32>(-1) ? registered : 0;
}

void UI_InputDisableWake() {
  wake_event_type = 0;
}

void UI_InputStopPadRepeat() {
  StopPadRepeat();
}

void UI_InputWake() {
  const Uint32 type = wake_event_type.load();
  if (type == 0) {
    return;
  }
  wake_pending.store(true);
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

bool UI_InputModifierHeld(int held, int which) {
  switch (which) {
    case UI_MODIFIER_SHIFT:
      return (held & KMOD_SHIFT) != 0;
    case UI_MODIFIER_CTRL:
      return (held & KMOD_CTRL) != 0;
    case UI_MODIFIER_ALT:
      return (held & KMOD_ALT) != 0;
    default:
      return false;
  }
}
