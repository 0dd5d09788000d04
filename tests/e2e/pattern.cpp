// Test pattern for the end-to-end screen checks: every glyph, every colour and a titled frame in
// the real window, with the cells written to a file so a screenshot can be compared against them.
//
// usage: pattern CELLS_FILE [palette]
// Opens the text screen (TEXTSCREEN_FONT picks the font), draws the pattern, writes the 4000
// cell bytes to CELLS_FILE once they are on screen, and runs until Escape or the window closes.
// With "palette" as second argument the setup tool's four palette overrides are applied too.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "ui/draw.h"
#include "ui/screen.h"

namespace {

void PutCell(int x, int y, int character, int foreground, int background) {
  uint8_t* cell = UI_ScreenBuffer() + (y * UI_SCREEN_W + x) * 2;
  cell[0] = static_cast<uint8_t>(character);
  cell[1] = static_cast<uint8_t>((background << 4) | foreground);
}

void PutText(int x, int y, const char* text, int foreground, int background) {
  for (; *text != '\0'; ++text, ++x) {
    PutCell(x, y, static_cast<unsigned char>(*text), foreground, background);
  }
}

// All 256 glyphs, 32 per row. A bright foreground on a dark background fixes which colour is
// which, since a background is never bright.
void DrawGlyphGrid(int x, int y) {
  for (int c = 0; c < 256; ++c) {
    const int row = c / 32;
    PutCell(x + c % 32, y + row, c, 15 - row, row);
  }
}

// Each foreground on a contrasting background, then each background behind a white mark.
void DrawColours(int x, int y) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    PutCell(x + 2 * i, y, kDigits[i], i, i == 0 ? 7 : 0);
    PutCell(x + 2 * i + 1, y, kDigits[i], i, i == 7 ? 1 : 7);
  }
  for (int i = 0; i < 8; ++i) {
    PutCell(x + 4 * i, y + 1, ' ', 15, i);
    PutCell(x + 4 * i + 1, y + 1, '0' + i, 15, i);
    PutCell(x + 4 * i + 2, y + 1, 219, 8 + i, i);
    PutCell(x + 4 * i + 3, y + 1, ' ', 15, i);
  }
}

void DrawPattern() {
  uint8_t* buffer = UI_ScreenBuffer();
  for (int i = 0; i < UI_SCREEN_CELLS; ++i) {
    buffer[i * 2] = 177;  // the desktop's shaded backdrop
    buffer[i * 2 + 1] = 0x17;
  }
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  // The frame's title bar is its second row and the separator under it its third.
  UI_DrawFrame("Test pattern", 2, 1, 36, 16);
  UI_DrawShadow(2, 1, 36, 16);
  for (int y = 4; y < 14; ++y) {
    for (int x = 3; x < 37; ++x) {
      PutCell(x, y, ' ', 15, 1);
    }
  }
  DrawGlyphGrid(4, 4);
  PutText(3, 12, " Code page 437, 256 glyphs.      ", 14, 1);
  UI_DrawSeparatorLine(2, 13, 36);
  PutText(3, 14, " Esc closes.                      ", 7, 1);
  DrawColours(42, 2);
  PutText(42, 5, "The quick brown fox jumps over", 15, 0);
  PutText(42, 6, "the lazy dog. 0123456789 !?@#$%", 11, 1);
  PutText(42, 7, "[{(<|\\/>)}] `~^_&*+-=;:'\",.", 0, 7);
  PutText(0, 24, " Quince Murk text screen test pattern", 0, 7);
  for (int x = 37; x < UI_SCREEN_W; ++x) {
    PutCell(x, 24, ' ', 0, 7);
  }
}

bool WriteCells(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    return false;
  }
  const size_t written = std::fwrite(UI_ScreenBuffer(), 1, UI_SCREEN_BYTES, file);
  return std::fclose(file) == 0 && written == UI_SCREEN_BYTES;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CELLS_FILE [palette]\n", argv[0]);
    return 2;
  }
  if (UI_InitScreen() == 0) {
    std::fprintf(stderr, "Failed to initialize GUI\n");
    return 1;
  }
  if (argc > 2 && std::strcmp(argv[2], "palette") == 0) {
    UI_SetPaletteEntry(1, 4, 20, 64);
    UI_SetPaletteEntry(10, 249, 227, 0);
    UI_SetPaletteEntry(3, 220, 153, 0);
    UI_SetPaletteEntry(11, 76, 160, 223);
  }
  UI_SetScreenTitle("Quince text screen pattern");
  DrawPattern();
  UI_RefreshScreen();
  if (!WriteCells(argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  for (;;) {
    UI_WaitForEvents(100);
    int key;
    while ((key = UI_ReadKey()) != -1) {
      if (key == 27) {
        UI_ShutdownScreen();
        return 0;
      }
    }
    // Exposure after mapping may have cleared the window; drawing again keeps it current.
    UI_RefreshScreen();
  }
}
