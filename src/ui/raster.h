// The cell buffer's rasteriser: glyphs drawn into a picture of palette indices, only where a
// cell looks different from when it was last drawn. Knows nothing of SDL or any display.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "ui/fonts.h"
#include "ui/screen.h"

// A rectangle of cells, end exclusive; empty while x1 >= x2.
struct UiCellBox {
  int x1 = UI_SCREEN_W;
  int y1 = UI_SCREEN_H;
  int x2 = 0;
  int y2 = 0;
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
  void Add(int column, int row) {
    x1 = std::min(x1, column);
    y1 = std::min(y1, row);
    x2 = std::max(x2, column + 1);
    y2 = std::max(y2, row + 1);
  }
};

// An 8-bit picture of palette indices: 80 x 25 glyphs of the font, `pitch` bytes per row.
struct UiPixels {
  uint8_t* data;
  int pitch;
};

// What a cell looks like once rasterised: its character and its attribute with the blink bit
// resolved (a hidden blinking glyph takes the background colour). Two cells with the same look
// give the same pixels, so a cell whose look has not changed need not be drawn again.
using UiCellLook = uint16_t;

// What the picture shows, cell by cell, and whether it is known to match the buffer as a whole.
struct UiRaster {
  const UiFont* font = nullptr;
  std::array<UiCellLook, UI_SCREEN_CELLS> shown{};
  // After a rasterisation of the whole screen: the cells it showed, its blink phase and whether
  // any of them blinked. While the buffer still holds the same bytes and the phase does not
  // matter, the next one has nothing to draw, which one comparison of the buffer tells.
  bool settled = false;
  UiScreen settled_cells{};
  bool settled_visible = false;
  bool settled_blinks = false;
};

// Forgets what the picture shows: every cell is drawn at its next rasterisation.
void UI_RasterForget(UiRaster& raster);
// Whether rasterising the whole screen now would change no pixel (a quick test before the
// picture is made ready for drawing).
bool UI_RasterSettled(const UiRaster& raster, const UiScreen& cells, bool blink_visible);
// Draws the cells of the rectangle whose look differs from what the picture shows, and answers
// the box around them. Blinking glyphs show while `blink_visible`.
UiCellBox UI_Rasterise(UiRaster& raster,
                       const UiScreen& cells,
                       UiPixels pixels,
                       const UiCellBox& area,
                       bool blink_visible);
