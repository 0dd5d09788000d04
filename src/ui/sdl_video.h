// The text screen's SDL video backend: video start and stop, the desktop's size and resolution,
// the window with its renderer, the 8-bit paletted surface the rasteriser draws into, the
// texture that shows it (present-on-change), the palette, the title and the icon. Only this unit
// and the input backend touch SDL's video; the interface shows no SDL type but the window's.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/icon.h"
#include "ui/raster.h"

struct SDL_Window;
union SDL_Event;

struct UiColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

struct UiSize {
  int width;
  int height;
};

// A rectangle in pixels or window coordinates.
struct UiRect {
  int x;
  int y;
  int width;
  int height;
};

// Where a picture of size `inner` shows in an area of size `outer`: as large as fits with its
// aspect ratio kept, centred. An area of the picture's own size shows it unscaled at 0, 0.
UiRect UI_VideoFit(UiSize outer, UiSize inner);

// SDL's video subsystem: false when it cannot start. Stopping frees the window, renderer,
// surface and texture first, and closes the window with the subsystem.
bool UI_VideoStart();
void UI_VideoStop();

// The current display mode of display 0; none when SDL cannot report it.
std::optional<UiSize> UI_VideoDesktopSize();
// SDL's horizontal resolution of display 0 in dots per inch; 0 when it cannot be read.
float UI_VideoDesktopDpi();
// The size of the part of display 0 that windows may use (without task bars and docks); none
// when SDL cannot report it.
std::optional<UiSize> UI_VideoUsableSize();
// The video driver SDL chose ("x11", "offscreen", ...); null before video starts.
const char* UI_VideoDriverName();
// The driver SDL chose is one that shows nothing (offscreen, dummy) and was not asked for in
// SDL_VIDEODRIVER.
bool UI_VideoOnlyUnseenDisplay();

// An untitled window of that size, placed by the system, resizable by the window manager
// (the picture is scaled to fit), with high-DPI drawing when asked, and a renderer for it (first
// suitable driver). False when either fails.
bool UI_VideoOpenWindow(UiSize size, bool high_dpi);
// The renderer's output size in pixels; none when it cannot be read.
std::optional<UiSize> UI_VideoOutputSize();
// The window's size in window coordinates; 0 x 0 without a window.
UiSize UI_VideoWindowSize();
// The 8-bit surface of that size, with the palette's 16 colours; false when it cannot be made.
bool UI_VideoMakeSurface(UiSize size, const UiColour (&palette)[16]);
bool UI_VideoReady();
SDL_Window* UI_VideoWindow();

// Replaces one palette entry; every pixel of that colour changes at the next present.
void UI_VideoSetPaletteEntry(int index, UiColour colour);
void UI_VideoSetTitle(const char* utf8_title);
// The window's icon; the window keeps the system's icon when SDL cannot take it.
void UI_VideoSetIcon(const UiIcon& icon);

// The surface's pixels for the rasteriser, between a lock and its unlock; false when the surface
// cannot be locked (nothing is drawn then).
bool UI_VideoLockPixels(UiPixels* pixels);
void UI_VideoUnlockPixels();
// Shows the picture: the cells of `changed` are converted into the texture and the whole screen
// is presented, scaled to fit the window as the window manager sized it (UI_VideoFit), unless
// nothing changed and the window still shows the last present. True when a frame was presented.
bool UI_VideoShow(const UiCellBox& changed, int glyph_width, int glyph_height);

// Notes an event that says the window's picture was lost (exposed, restored, device reset),
// which no key code reports.
void UI_VideoNoteEvent(const SDL_Event& event);
