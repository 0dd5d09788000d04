// The cell buffer's rasteriser with its change tracking.
#include "ui/raster.h"

#include <cstddef>
#include <span>

namespace {

// No cell has this look (the blink bit is always cleared), so a cell marked with it is drawn at
// its next rasterisation.
constexpr UiCellLook kUnknownLook = 0xffff;

// Packs the character in the low byte and the resolved attribute in the high one. Character 0x41
// with attribute 0x9f gives 0x1f41 while blinking cells show, and 0x1141 while they are hidden,
// the foreground then being a copy of background 1.
UiCellLook LookOf(const uint8_t* cell, bool blink_visible) {
  uint8_t attribute = cell[1] & 0x7f;
  if ((cell[1] & UI_ATTR_BLINK) != 0 && !blink_visible) {
    attribute = static_cast<uint8_t>((attribute & 0x70) | ((attribute >> 4) & 0x07));
  }
  return static_cast<UiCellLook>(cell[0] | (attribute << 8));
}

void DrawCell(const UiFont& font, UiPixels pixels, int column, int row, UiCellLook look) {
  const int character = look & 0xff;
  const uint8_t attribute = static_cast<uint8_t>(look >> 8);
  const uint8_t background = (attribute >> 4) & 0x07;
  const uint8_t foreground = attribute & 0x0f;
  const std::span<const uint8_t> bitmap = font.bitmap;
  // Glyphs are packed bit after bit, lowest bit first, with no padding between rows, so one
  // running counter serves the whole glyph. In an 8 x 16 font character 65 starts at bit 65 * 128
  // = 8320, byte 1040.
  size_t bit = static_cast<size_t>(character) * font.width * font.height;
  uint8_t* line =
      pixels.data + static_cast<ptrdiff_t>(row) * font.height * pixels.pitch + column * font.width;
  for (int y = 0; y < font.height; ++y, line += pixels.pitch) {
    for (int x = 0; x < font.width; ++x, ++bit) {
      const bool set = (bitmap[bit / 8] >> (bit % 8)) & 1;
      line[x] = set ? foreground : background;
    }
  }
}

}  // namespace

// Both steps are needed: with settled left true, UI_RasterSettled could still report that there is
// nothing to draw.
void UI_RasterForget(UiRaster& raster) {
  raster.shown.fill(kUnknownLook);
  raster.settled = false;
}

bool UI_RasterSettled(const UiRaster& raster, const UiScreen& cells, bool blink_visible) {
  // The phase matters only if some cell blinked. The comparison of the whole buffer comes last
  // because it costs the most.
  return raster.settled && (blink_visible == raster.settled_visible || !raster.settled_blinks) &&
         cells == raster.settled_cells;
}

// The area must lie within the screen, as indices are not checked here, and pixels must still hold
// what raster.shown describes.
UiCellBox UI_Rasterise(UiRaster& raster,
                       const UiScreen& cells,
                       UiPixels pixels,
                       const UiCellBox& area,
                       bool blink_visible) {
  UiCellBox changed;
  bool blinks = false;
  for (int row = area.y1; row < area.y2; ++row) {
    for (int column = area.x1; column < area.x2; ++column) {
      const int index = row * UI_SCREEN_W + column;
      const uint8_t* cell = cells.data() + index * 2;
      // Noted before the look is compared, so that blinking cells which need no drawing count too.
      blinks = blinks || (cell[1] & UI_ATTR_BLINK) != 0;
      const UiCellLook look = LookOf(cell, blink_visible);
      if (look != raster.shown[index]) {
        DrawCell(*raster.font, pixels, column, row, look);
        raster.shown[index] = look;
        changed.Add(column, row);
      }
    }
  }
  // Only a rasterisation of every cell brings the whole picture in line with the buffer.
  raster.settled = area.x1 == 0 && area.y1 == 0 && area.x2 == UI_SCREEN_W && area.y2 == UI_SCREEN_H;
  if (raster.settled) {
    raster.settled_cells = cells;
    raster.settled_visible = blink_visible;
    raster.settled_blinks = blinks;
  }
  return changed;
}
