// The built-in bitmap fonts: generated glyph data (data/fonts) and lookup by name.
#include "ui/fonts.h"

#include <array>

namespace {

constexpr uint8_t kSmallBitmap[] = {
#include "../../data/fonts/font_small.inc"
};
constexpr uint8_t kNormalBitmap[] = {
#include "../../data/fonts/font_normal.inc"
};
constexpr uint8_t kLargeBitmap[] = {
#include "../../data/fonts/font_large.inc"
};

// A 4x8 glyph takes 4 bytes, so 256 of them need 1024. A data file of another size stops the
// build.
static_assert(sizeof(kSmallBitmap) == 256 * 4 * 8 / 8);
static_assert(sizeof(kNormalBitmap) == 256 * 8 * 16 / 8);
static_assert(sizeof(kLargeBitmap) == 256 * 16 * 32 / 8);

// Lookup order matters: names are searched front to back.
const std::array<UiFont, 4> kFonts = {{
    {"small", kSmallBitmap, 4, 8},
    {"normal", kNormalBitmap, 8, 16},
    {"large", kLargeBitmap, 16, 32},
    {"normal-highdpi", {}, 8, 16},
}};

}  // namespace

std::span<const UiFont> UI_BuiltinFonts() {
  return kFonts;
}

// The match is exact, including case. The result points into the static table, so callers must not
// free it.
const UiFont* UI_FindFont(std::string_view name) {
  for (const UiFont& font : kFonts) {
    if (name == font.name) {
      return &font;
    }
  }
  return nullptr;
}

bool UI_GlyphPixel(const UiFont& font, int c, int x, int y) {
  if (c < 0 || c > 255 || x < 0 || y < 0 || x >= font.width || y >= font.height) {
    return false;
  }
  // Glyph 65 of an 8x16 font at x 3, y 2 gives (65 * 16 + 2) * 8 + 3 = 8339: byte 1042, bit 3.
  const size_t bit = (static_cast<size_t>(c) * font.height + y) * font.width + x;
  // An empty bitmap has size 0, so "normal-highdpi" returns false here for every pixel.
  if (bit / 8 >= font.bitmap.size()) {
    return false;
  }
  return (font.bitmap[bit / 8] >> (bit % 8)) & 1;
}
