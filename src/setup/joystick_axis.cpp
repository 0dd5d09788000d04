// Gamepad axis widget: the binding's text, unbinding, and the interactive calibration that
// detects an axis, a pair of buttons or a hat.
#include "setup/joystick_axis.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "setup/joystick.h"
#include "ui/screen.h"
#include "ui/strut.h"
#include "ui/utf8.h"

namespace {

// Shows one axis binding as text and lets the user rebind it through a guided calibration.
// Starting it opens the configured device and a prompt window, and installs an event filter that
// moves config_stage on with each accepted button press. The binding is one integer: a plain axis
// number, or a flagged value that packs two buttons or a hat. An axis or a hat is settled by the
// first direction, while a button pair needs the second one too. However the window closes,
// ReleaseCalibration gives back the device, the filter and the subsystem.
constexpr size_t kTextSize = 21;  // at most 20 characters
constexpr int kWidth = 20;

// An axis resting further out than this is taken for uncentred and never chosen.
constexpr int kUncentredLimit = 6553;
// A held axis must be further out than a quarter of the range to count as pushed.
constexpr int kPushedLimit = 8192;

// A calibration starts at kCentre or, when the confirming button is already known, at
// kFirstDirection; kSecondDirection is reached only for button pairs.
enum Stage { kCentre = 0, kFirstDirection = 1, kSecondDirection = 2 };

const char* Prompt(const UiJoystickAxis* widget) {
  const bool vertical = widget->direction == JOYSTICK_AXIS_VERTICAL;
  switch (widget->config_stage) {
    case kFirstDirection:
      return vertical ? "Push the D-pad or joystick up,\nand press the button."
                      : "Push the D-pad or joystick to the\nleft, and press the button.";
    case kSecondDirection:
      return vertical ? "Push the D-pad or joystick down,\nand press the button."
                      : "Push the D-pad or joystick to the\nright, and press the button.";
    default:
      return "Center the D-pad or joystick,\nand press a button.";
  }
}

void ShowPrompt(UiJoystickAxis* widget) {
  UI_SetLabel(widget->config_label, Prompt(widget));
}

// Must run while the user leaves the stick alone. An axis resting at -32768 is marked and later
// passed over; otherwise it would beat the axis really being pushed. One resting at 6553 still
// counts as centred.
void RecordUncentredAxes(UiJoystickAxis* widget) {
  const UiGamepad& joystick = widget->joystick;
  const int axes = joystick.Axes();
  // Replaces the marks of an earlier calibration, and turns a negative axis count into an empty
  // list.
  widget->bad_axis.assign(axes > 0 ? axes : 0, 0);
  for (int i = 0; i < axes; ++i) {
    const int value = joystick.Axis(i);
    if (std::abs(value) > kUncentredLimit) {
      widget->bad_axis[i] = 1;
      std::printf("Ignoring uncentered joystick axis #%i: %i\n", i, value);
    }
  }
}

// The lowest-numbered held button other than the one confirming the step; only buttons that
// fit the eight bits of a button pair count.
int HeldButton(const UiJoystickAxis* widget) {
  const UiGamepad& joystick = widget->joystick;
  const int buttons = joystick.Buttons();
  for (int i = 0; i < buttons && i <= 0xff; ++i) {
    // The confirming button is down at the moment of the check, so without this exclusion it could
    // be taken for a direction.
    if (i != widget->config_button && joystick.Button(i)) {
      return i;
    }
  }
  return -1;
}

// Tries axes, then buttons, then hats, and takes the first kind that gives a result. The binding
// is written only on success, so a failed attempt leaves it as it was.
bool DetectAxis(UiJoystickAxis* widget) {
  const UiGamepad& joystick = widget->joystick;
  const int axes = joystick.Axes();
  int best = -1;
  int best_magnitude = 0;
  bool positive = false;
  for (int i = 0; i < axes; ++i) {
    if (i < static_cast<int>(widget->bad_axis.size()) && widget->bad_axis[i] != 0) {
      continue;
    }
    const int value = joystick.Axis(i);
    // The first usable axis is always taken; later ones must be strictly further out, so the
    // lowest number wins a tie.
    if (best < 0 || std::abs(value) > best_magnitude) {
      best = i;
      best_magnitude = std::abs(value);
      positive = value > 0;
    }
  }
  // The first prompt asks for up or left, which an uninverted axis reports as negative: -32000
  // gives invert 0, while 32000 gives invert 1.
  if (best >= 0 && best_magnitude > kPushedLimit) {
    *widget->axis = best;
    *widget->invert = positive ? 1 : 0;
    return true;
  }

  const int button = HeldButton(widget);
  // The first button goes into the low eight bits, and DetectSecondButton adds the other one above
  // it. Invert stays 0, as the order of the two buttons already gives the direction.
  if (button >= 0) {
    *widget->axis = UI_JOYSTICK_BUTTON_AXIS + button;
    *widget->invert = 0;
    return true;
  }

  const int hats = joystick.Hats();
  for (int i = 0; i < hats && i <= 0xff; ++i) {
    const uint8_t hat = joystick.Hat(i);
    // Exact comparison accepts a single direction only, so a centred or diagonal hat is passed
    // over. The prompt asked for up or left, so down or right here means that the hat is inverted.
    if (hat == UI_HAT_UP || hat == UI_HAT_DOWN) {
      *widget->axis = UI_JOYSTICK_HAT_AXIS + (UI_JOYSTICK_HAT_VERTICAL << 8) + i;
      *widget->invert = hat == UI_HAT_DOWN ? 1 : 0;
      return true;
    }
    if (hat == UI_HAT_RIGHT || hat == UI_HAT_LEFT) {
      *widget->axis = UI_JOYSTICK_HAT_AXIS + (UI_JOYSTICK_HAT_HORIZONTAL << 8) + i;
      *widget->invert = hat == UI_HAT_RIGHT ? 1 : 0;
      return true;
    }
  }
  return false;
}

// Replaces bits 8 to 15 and keeps the flag and the first button: with first button 4 and second
// button 6 the low sixteen bits become 0x0604, shown as "BUTTONS #4+#6".
bool DetectSecondButton(UiJoystickAxis* widget) {
  const int button = HeldButton(widget);
  if (button < 0) {
    return false;
  }
  *widget->axis = (*widget->axis & ~0xff00) | (button << 8);
  return true;
}

void FinishCalibration(UiJoystickAxis* widget) {
  // Taken out and cleared before closing, then called last, because the callback may start another
  // calibration, which needs the filter and the device released by this one.
  UiJoystickAxisCallback callback = widget->callback;
  widget->callback = nullptr;
  // Its "closed" handler releases the joystick, the filter and the subsystem.
  UI_WindowClose(widget->config_window);
  if (callback != nullptr) {
    callback();
  }
}

int CalibrationFilter(SDL_Event* event, void* user_data) {
  const std::optional<UiGamepadPress> press = UI_GamepadButtonPress(event);
  if (!press) {
    return 0;
  }
  auto* widget = static_cast<UiJoystickAxis*>(user_data);
  if (widget->config_stage == kCentre) {
    // This button confirms all later steps, and the centred stick is measured at the same press.
    widget->config_button = press->button;
    RecordUncentredAxes(widget);
    widget->config_stage = kFirstDirection;
    ShowPrompt(widget);
    return 1;
  }
  // Presses of other buttons are not steps, so a D-pad that reports its directions as buttons can
  // be held without moving the calibration on.
  if (press->instance != widget->joystick.InstanceId() || press->button != widget->config_button) {
    return 0;
  }
  if (widget->config_stage == kSecondDirection) {
    // With no second button held the stage stays as it is, and the user can simply press again.
    if (!DetectSecondButton(widget)) {
      return 0;
    }
    FinishCalibration(widget);
    return 1;
  }
  if (!DetectAxis(widget)) {
    return 0;
  }
  // The flag shows that DetectAxis found a button, which covers one direction only, so the
  // opposite one is asked for next.
  if ((*widget->axis & UI_JOYSTICK_BUTTON_AXIS) != 0) {
    widget->config_stage = kSecondDirection;
    ShowPrompt(widget);
  } else {
    FinishCalibration(widget);
  }
  return 1;
}

void ReleaseCalibration(UiWidget*, void* user_data) {
  auto* widget = static_cast<UiJoystickAxis*>(user_data);
  widget->bad_axis.clear();
  UI_CaptureGamepadRelease(&widget->joystick);
  widget->config_window = nullptr;
  widget->config_label = nullptr;
}

std::string AxisText(UiJoystickAxis* widget) {
  return UI_JoystickAxisText(*widget->axis);
}

void StartCalibration(UiJoystickAxis* widget) {
  UI_CalibrateJoystickAxis(widget, -1, nullptr);
}

constexpr UiCaptureKind kAxisKind = {
    .width = kWidth,
    .pads_to_cell = true,
    .text = UI_Slot<AxisText>,
    .capture = UI_Slot<StartCalibration>,
    .unbind = UI_Slot<UI_UnbindTo<&UiJoystickAxis::axis, -1>>,
};

}  // namespace

std::string UI_JoystickAxisText(int32_t value) {
  char text[kTextSize];
  // Negative values must be tested first: -1 has all bits set and would also pass both flag tests
  // below.
  if (value < 0) {
    UI_FormatBounded(text, sizeof text, "(none)");
  } else if ((value & UI_JOYSTICK_BUTTON_AXIS) != 0) {
    // Unpacks the pair from the two low bytes; until the second button is detected the upper one
    // reads 0.
    UI_FormatBounded(text, sizeof text, "BUTTONS #%i+#%i", value & 0xff, (value >> 8) & 0xff);
  } else if ((value & UI_JOYSTICK_HAT_AXIS) != 0) {
    const bool horizontal = ((value >> 8) & 0xff) == UI_JOYSTICK_HAT_HORIZONTAL;
    UI_FormatBounded(text, sizeof text, "HAT #%i (%s)", value & 0xff,
                     horizontal ? "horizontal" : "vertical");
  } else {
    UI_FormatBounded(text, sizeof text, "AXIS #%i", value);
  }
  return text;
}

UiJoystickAxis* UI_NewJoystickAxis(int32_t* axis,
                                   int32_t* invert,
                                   JoystickAxisDirection direction) {
  UiJoystickAxis* widget = UI_AllocWidget<UiJoystickAxis>();
  UI_CaptureInputInit(widget, &kAxisKind);
  widget->axis = axis;
  widget->invert = invert;
  widget->direction = direction;
  return widget;
}

void UI_CalibrateJoystickAxis(UiJoystickAxis* widget,
                              int calibration_button,
                              UiJoystickAxisCallback callback) {
  if (!UI_CaptureGamepadOpen(&widget->joystick, SETUP_JoystickVariables().joystick_index)) {
    return;
  }

  UiWindow* window = UI_NewWindow("Gamepad/Joystick calibration");
  widget->config_window = window;
  widget->config_label = UI_NewLabel("");
  UI_TableAddAll(window, UI_NewStrut(0, 1), widget->config_label, UI_NewStrut(0, 1), nullptr);
  UI_WindowSetAction(window, UI_ACTION_LEFT, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, UI_AbortAction(window));
  UI_WindowSetAction(window, UI_ACTION_RIGHT, nullptr);

  if (calibration_button < 0) {
    widget->config_stage = kCentre;
  } else {
    widget->config_stage = kFirstDirection;
    widget->config_button = calibration_button;
    RecordUncentredAxes(widget);
  }
  ShowPrompt(widget);

  UI_Connect(window, "closed", ReleaseCalibration, widget);
  UI_SetEventFilter(CalibrationFilter, widget);
  widget->callback = callback;
}
