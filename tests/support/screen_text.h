// Reading the text screen back in tests: cells as UTF-8 text, attributes, characters, and the
// rendered pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The characters of width cells from column x on row y, code page 437 mapped to Unicode, as
// UTF-8. A zero byte (a cell never written) reads as a space. Cells off the screen are left out.
std::string ScreenText(int x, int y, int width);

// All 25 rows, 80 cells each, as ScreenText gives them.
std::vector<std::string> ScreenLines();

// The whole screen, one row a line, for failure messages.
std::string ScreenDump();

// The attribute byte and the code page 437 byte of a cell; 0 for cells off the screen.
uint8_t AttrAt(int x, int y);
uint8_t CharAt(int x, int y);

// The renderer's output as read back by SDL_RenderReadPixels after a refresh. The character area
// (80 x 25 glyphs) is centred in the output; origin_x/origin_y give its top-left pixel.
struct RgbPixel {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const RgbPixel&) const = default;
};

struct ScreenPixels {
  int width = 0;
  int height = 0;
  int origin_x = 0;
  int origin_y = 0;
  std::vector<uint32_t> argb;  // row by row, SDL_PIXELFORMAT_ARGB8888

  RgbPixel At(int x, int y) const;
  // The pixel at (px, py) inside the glyph cell at column, row of the character area.
  RgbPixel InCell(int column, int row, int px, int py) const;
};

// Reads the whole renderer output of the open screen. Empty (width 0) when no screen is open or
// the read fails. Call UI_RefreshScreen (or UI_RefreshArea) first.
ScreenPixels ReadScreenPixels();
