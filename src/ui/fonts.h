// The built-in bitmap fonts of the text screen: 256 code page 437 glyphs each.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Glyph c starts at byte c * width * height / 8; its pixels follow row by row, left to right,
// one bit each, least significant bit first, rows not padded to a byte. A set bit is drawn in
// the foreground colour. A font without a bitmap is a choice resolved when the window exists.
struct UiFont {
  const char* name;
  std::span<const uint8_t> bitmap;  // empty for "normal-highdpi"
  int32_t width;
  int32_t height;
};

// "small" 4x8, "normal" 8x16, "large" 16x32, "normal-highdpi" 8x16 (no bitmap), in this order.
std::span<const UiFont> UI_BuiltinFonts();
// The built-in font of that name, or null.
const UiFont* UI_FindFont(std::string_view name);
// Whether pixel (x, y) of glyph c is set; false outside the glyph or for a font without bitmap.
bool UI_GlyphPixel(const UiFont& font, int c, int x, int y);
