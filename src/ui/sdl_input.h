// The text screen's SDL input backend: SDL's events turned into key codes by input mode, text
// input on and off, the mouse position, the modifier keys, the layout's key names, the clock,
// and the main loop's wait with its wake-up from other threads. The interface shows no SDL type
// but the event the filter sees.
#pragma once

#include <cstdint>

#include "ui/screen.h"

// The next key code from SDL's queue (UI_ReadKey): events are translated for `mode`, each after
// the filter (if any) has had its chance to consume it; KC_NO_EVENT once the queue is empty.
int UI_InputReadKey(UiInputMode mode, UiEventFilter filter, void* filter_data);
// Forgets the mouse cell last reported, so that the next motion reports its cell.
void UI_InputForgetMouseCell();
// Starts SDL's text input for UI_INPUT_TEXT and stops it for the other modes.
void UI_InputSetMode(UiInputMode mode);
// The mouse position in window coordinates.
void UI_InputMousePosition(int* x, int* y);
// SDL's modifier state now (KMOD_ bits).
int UI_InputModifiers();
// SDL's name of the key symbol that the current layout puts at the scan code; null without
// SDL's keyboard layer (video not started).
const char* UI_InputLayoutKeyName(int scancode);
// Milliseconds since SDL started.
uint64_t UI_InputTicks();

// Sleeps until an event is pending or `timeout_ms` passes (0: no time limit). Leaves the queue's
// events where they are.
void UI_InputWait(int64_t timeout_ms);
// The wake-up event: registered while a screen is open (UI_InputWake does nothing otherwise).
void UI_InputEnableWake();
void UI_InputDisableWake();
void UI_InputWake();

// Ends the repeat of a pad direction held down (pad navigation stops).
void UI_InputStopPadRepeat();

// Whether SDL's modifier bits `held` (KMOD_) include either key of that kind; false for any
// other value of `which`.
bool UI_InputModifierHeld(int held, int which);
