// Screen-to-text and pixel read-back helpers for UI tests.
#include "screen_text.h"

#include <SDL.h>

#include <utility>

#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/utf8.h"

namespace {

// Turns the text screen's draw buffer into UTF-8 strings and single cell bytes, and the renderer's
// output into pixels. The cell readers check OnScreen before they ask CellOf for an address;
// ScreenLines and ScreenDump are built on ScreenText. The pixel path is separate: ReadScreenPixels
// takes one snapshot, and At and InCell look things up in that copy, so later drawing does not
// change it.
bool OnScreen(int x, int y) {
  return x >= 0 && x < UI_SCREEN_W && y >= 0 && y < UI_SCREEN_H;
}

// Cells lie row by row, two bytes each, character first and attribute second. With 80 columns,
// cell (3, 2) starts at byte (2 * 80 + 3) * 2 = 326. There is no range check here.
const uint8_t* CellOf(int x, int y) {
  return UI_DrawBuffer() + (y * UI_SCREEN_W + x) * 2;
}

}  // namespace

std::string ScreenText(int x, int y, int width) {
  std::string text;
  for (int c = x; c < x + width; ++c) {
    if (!OnScreen(c, y)) {
      continue;
    }
    const uint8_t byte = CellOf(c, y)[0];
    char bytes[4];
    // The encoder returns the end of what it wrote, so the text can hold more bytes than cells.
    char* end = UI_Utf8Encode(bytes, byte == 0 ? ' ' : UI_CodePageToUnicode(byte));
    text.append(bytes, static_cast<size_t>(end - bytes));
  }
  return text;
}

std::vector<std::string> ScreenLines() {
  std::vector<std::string> lines;
  for (int y = 0; y < UI_SCREEN_H; ++y) {
    lines.push_back(ScreenText(0, y, UI_SCREEN_W));
  }
  return lines;
}

std::string ScreenDump() {
  std::string dump;
  for (const std::string& line : ScreenLines()) {
    dump += line;
    dump += '\n';
  }
  return dump;
}

uint8_t AttrAt(int x, int y) {
  return OnScreen(x, y) ? CellOf(x, y)[1] : 0;
}

uint8_t CharAt(int x, int y) {
  return OnScreen(x, y) ? CellOf(x, y)[0] : 0;
}

RgbPixel ScreenPixels::At(int x, int y) const {
  // An empty snapshot has width 0, so every lookup in it ends here as black.
  if (x < 0 || x >= width || y < 0 || y >= height) {
    return {};
  }
  const uint32_t argb_value = argb[static_cast<size_t>(y) * width + x];
  return {static_cast<uint8_t>(argb_value >> 16), static_cast<uint8_t>(argb_value >> 8),
          static_cast<uint8_t>(argb_value)};
}

RgbPixel ScreenPixels::InCell(int column, int row, int px, int py) const {
  return At(origin_x + column * UI_ScreenGlyphWidth() + px,
            origin_y + row * UI_ScreenGlyphHeight() + py);
}

ScreenPixels ReadScreenPixels() {
  ScreenPixels pixels;
  SDL_Window* window = UI_ScreenWindow();
  SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
  int width = 0;
  int height = 0;
  if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
    return pixels;
  }
  std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                           width * static_cast<int>(sizeof(uint32_t))) != 0) {
    return pixels;
  }
  // The fields are filled in after the read has succeeded, which keeps width at 0 on each failure
  // path.
  pixels.width = width;
  pixels.height = height;
  pixels.origin_x = (width - UI_SCREEN_W * UI_ScreenGlyphWidth()) / 2;
  pixels.origin_y = (height - UI_SCREEN_H * UI_ScreenGlyphHeight()) / 2;
  pixels.argb = std::move(argb);
  return pixels;
}
