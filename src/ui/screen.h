// The emulated 80 x 25 text screen: its cell buffer, font and palette, refreshes, and what the
// main loop reads from it (key codes, mouse cells, modifiers, the wait). The video and input
// backends (ui/sdl_video.h, ui/sdl_input.h) do the SDL work; this header names two of SDL's
// types, for the window and for the event an event filter sees.
#pragma once

#include <array>
#include <cstdint>

constexpr int UI_SCREEN_W = 80;  // columns
constexpr int UI_SCREEN_H = 25;  // rows
constexpr int UI_SCREEN_CELLS = UI_SCREEN_W * UI_SCREEN_H;
constexpr int UI_SCREEN_BYTES = UI_SCREEN_CELLS * 2;  // 4000

// The cell buffer: row by row from the top-left cell, two bytes per cell. The cell at column x,
// row y starts at byte (y * 80 + x) * 2: byte 0 the code page 437 character, byte 1 the
// attribute (bits 0-3 foreground, bits 4-6 background, bit 7 blink).
using UiScreen = std::array<uint8_t, UI_SCREEN_BYTES>;

constexpr uint8_t UI_ATTR_BLINK = 0x80;

struct SDL_Window;
union SDL_Event;

enum UiInputMode { UI_INPUT_NORMAL = 0, UI_INPUT_RAW = 1, UI_INPUT_TEXT = 2 };

// Which modifier UI_ModifierDown asks about.
enum UiModifier { UI_MODIFIER_SHIFT = 0, UI_MODIFIER_CTRL = 1, UI_MODIFIER_ALT = 2 };

// Sees every event before UI_ReadKey translates it; non-zero means "consumed, drop it".
using UiEventFilter = int (*)(SDL_Event* event, void* user_data);

// Chooses the font and, through the video backend, opens the window and its drawing surface;
// then the zero-filled buffer. 1 on success; 0 on failure, with everything it made freed again.
int UI_InitScreen();
// Frees the buffer and, through the video backend, the surface, renderer and window; SDL's
// video subsystem is shut down.
void UI_ShutdownScreen();

// The 4000-byte cell buffer (UiScreen's bytes); null while no screen is open.
uint8_t* UI_ScreenBuffer();
// The SDL window; null while no screen is open.
SDL_Window* UI_ScreenWindow();

// Rasterises the cells of the rectangle (clamped to the screen) and presents the whole screen.
// Cells that look as they did at their last refresh are not drawn again, and nothing is
// presented when no pixel changed and the window was not exposed since the last present.
void UI_RefreshArea(int x, int y, int width, int height);
void UI_RefreshScreen();

// Replaces palette entry index (0-15; others are ignored), visible from the next refresh.
void UI_SetPaletteEntry(int index, int red, int green, int blue);
void UI_SetScreenTitle(const char* utf8_title);

// Takes events off the queue until one yields a key code; 0 means "nothing to route, but the
// screen may need redrawing" (the mouse entered another cell); -1 means the queue is empty.
int UI_ReadKey();

// Mouse position in cells, clamped to 0..79 and 0..24; either pointer may be null.
void UI_MouseCell(int* column, int* row);

// 1 while either key of that kind (UiModifier) is held, else 0; other values give 0.
int UI_ModifierDown(int which);

void UI_SetInputMode(UiInputMode mode);
UiInputMode UI_InputMode();

// Installs the filter, or removes it when filter is null.
void UI_SetEventFilter(UiEventFilter filter, void* user_data);

// Sleeps until an event is pending, timeout_ms passes (0 = no timeout) or the blink phase
// changes. Never removes events from the queue.
void UI_WaitForEvents(int timeout_ms);
// Ends a UI_WaitForEvents under way, or the next one, by putting an event without a key code on
// the queue. Safe to call from any thread; does nothing while no screen is open.
void UI_WakeWait();

int UI_AnyBlinkingCell();

// The font in force (after the high-DPI step) and its glyph size in pixels; "" and 0 while
// no screen is open.
const char* UI_ScreenFontName();
int UI_ScreenGlyphWidth();
int UI_ScreenGlyphHeight();

// The window's icon (the built-in one); the system's own stays when SDL cannot take it.
void UI_SetScreenIcon();
// The screen opened, but SDL chose a driver that shows nothing (offscreen, dummy) without being
// asked for it in SDL_VIDEODRIVER: a window nobody can see.
bool UI_ScreenUnseen();
