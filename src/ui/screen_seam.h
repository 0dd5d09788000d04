// Test seams of the text screen: the sources SDL would give, and a look at each frame.
#pragma once

#include <cstdint>

// Pushed SDL key events change no modifier state and the blink phase follows the clock, so both
// sources can be replaced; null restores SDL's own (SDL_GetModState, as its KMOD_ bits, and the
// milliseconds since SDL started).
using UiModifierSource = int (*)();
using UiClockSource = uint64_t (*)();
void UI_SetModifierSource(UiModifierSource source);
void UI_SetClockSource(UiClockSource source);

// Called after every frame the screen presents, for tests and benchmarks that count frames or
// stop at the first one; null removes it.
using UiPresentHook = void (*)(void* user_data);
void UI_SetPresentHook(UiPresentHook hook, void* user_data);
