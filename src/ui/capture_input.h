// The input widgets that show one binding and capture a new one (a key, a mouse button, a
// gamepad button, a gamepad axis): the shared skeleton, each kind bringing its text and prompt.
#pragma once

#include <cstdint>
#include <string>

#include "ui/sdl_gamepad.h"
#include "ui/widget.h"

struct UiWindow;

// What a kind adds to the skeleton. Its functions take the kind's own record through UI_Slot:
//   .text = UI_Slot<KeyText>,  // std::string KeyText(UiKeyInput*)
struct UiCaptureKind {
  int width = 0;                                   // the measured width; the text is padded to it
  bool pads_to_cell = false;                       // pads to the width the layout gave instead
  std::string (*text)(UiWidget* input) = nullptr;  // the binding as shown
  void (*capture)(UiWidget* input) = nullptr;      // opens the prompt
  void (*unbind)(UiWidget* input) = nullptr;
};

namespace ui_detail {

template <typename Member>
struct MemberOwner;

template <typename Owner, typename Type>
struct MemberOwner<Type Owner::*> {
  using type = Owner;
};

}  // namespace ui_detail

// The unbind of a kind whose binding is the one variable its record's `Field` points to: the
// value that means "not bound" is stored there.
//   .unbind = UI_Slot<UI_UnbindTo<&UiMouseButtonInput::variable, -1>>,
template <auto Field, int32_t kUnbound>
void UI_UnbindTo(typename ui_detail::MemberOwner<decltype(Field)>::type* input) {
  *(input->*Field) = kUnbound;
}

struct UiCaptureInput : UiWidget {
  const UiCaptureKind* kind = nullptr;
  int check_conflicts = 0;  // recorded when a capture starts
};

// Enter or a left click starts a capture: whether Shift is held is recorded (held, the new
// binding is not taken away from other actions), then the kind's prompt opens. Backspace and
// Delete unbind, and are left for others to see.
void UI_CaptureInputInit(UiCaptureInput* input, const UiCaptureKind* kind);

// A key or mouse prompt got its binding, already stored: "set" is emitted unless Shift was held
// when the capture started, and the prompt closes.
void UI_CaptureStored(UiCaptureInput* input, UiWindow* prompt);

// A gamepad capture opens the configured controller (device `index`) with the joystick subsystem
// started and its events delivered; when there is none, "Please configure a controller first!"
// is shown instead and false returned. The release undoes it all and removes the event filter.
bool UI_CaptureGamepadOpen(UiGamepad* gamepad, int index);
void UI_CaptureGamepadRelease(UiGamepad* gamepad);
