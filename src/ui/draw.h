// Drawing into the text screen's cell buffer: cursor, colours, text writers, clip stack, frames,
// separators, shadows and scroll bars. Nothing here presents anything on the display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Colour numbers (the 16 text-mode colours).
enum UiColour {
  UI_COLOUR_BLACK = 0,
  UI_COLOUR_BLUE = 1,
  UI_COLOUR_GREEN = 2,
  UI_COLOUR_CYAN = 3,
  UI_COLOUR_RED = 4,
  UI_COLOUR_MAGENTA = 5,
  UI_COLOUR_BROWN = 6,
  UI_COLOUR_GREY = 7,
  UI_COLOUR_DARK_GREY = 8,
  UI_COLOUR_BRIGHT_BLUE = 9,
  UI_COLOUR_BRIGHT_GREEN = 10,
  UI_COLOUR_BRIGHT_CYAN = 11,
  UI_COLOUR_BRIGHT_RED = 12,
  UI_COLOUR_BRIGHT_MAGENTA = 13,
  UI_COLOUR_YELLOW = 14,
  UI_COLOUR_BRIGHT_WHITE = 15,
};

// A saved colour pair: background is the attribute's high nibble (colour 0-7, plus 8 when
// blinking), foreground 0-15.
struct UiColourPair {
  int background = 0;
  int foreground = 7;
};

// One clip rectangle: columns x1..x2-1, rows y1..y2-1. The stack's base is the whole screen.
struct UiClipArea {
  int x1 = 0;
  int x2 = 80;
  int y1 = 0;
  int y2 = 25;
};

// Cursor and colours.
void UI_MoveCursor(int x, int y);
void UI_CursorPosition(int* x, int* y);                 // either pointer may be null
void UI_SetForeground(int colour);                      // 0-15
void UI_SetBackground(int colour, bool blink = false);  // 0-7
void UI_SaveColours(UiColourPair* pair);
UiColourPair UI_SaveColours();
void UI_RestoreColours(const UiColourPair* pair);
void UI_RestoreColours(const UiColourPair& pair);
// The attribute byte written with the next character.
uint8_t UI_CurrentAttribute();

// Unclipped writers. The cursor advances one column per glyph; past column 79, and on byte 10,
// a newline moves it to column 0 of the next row, scrolling the screen up from row 24.
void UI_WriteGlyph(uint8_t byte);
void UI_WriteChar(uint8_t byte);              // 8 = back one column (not below 0), 10 = newline
void UI_WriteLine(const char* bytes);         // every byte through UI_WriteChar, then a newline
void UI_WriteCodePoint(uint32_t code_point);  // mapped to code page 437; unmapped shows as ¿

// Writers clipped to the top clip area. They write on the cursor's row from its column on;
// characters outside the area are skipped but keep their columns, and the cursor ends at the
// start column plus the length in characters.
void UI_WriteText(const char* utf8);
inline void UI_WriteText(const std::string& utf8) {
  UI_WriteText(utf8.c_str());
}
void UI_WriteCodePageText(const char* bytes);
// As many blanks in the current colours as count says (none when it is 0 or less), clipped as
// UI_WriteText writes them: the padding of a widget's width in one call.
void UI_WriteSpaces(int count);
inline void UI_WriteCodePageText(const std::string& bytes) {
  UI_WriteCodePageText(bytes.c_str());
}

// Clip stack.
void UI_ResetClip();                               // back to the base area (the whole screen)
void UI_PushClip(int x1, int x2, int y1, int y2);  // intersected with the current top
void UI_PopClip();                                 // never removes the base
UiClipArea UI_ClipTop();
bool UI_ClipContains(int x, int y);  // whether the cell lies inside the top clip area

// Shapes. Each leaves the caller's colours as they were.
void UI_DrawFrame(const char* title, int x, int y, int w, int h);  // title may be null
void UI_DrawFrame(const std::optional<std::string>& title, int x, int y, int w, int h);
void UI_DrawSeparatorLine(int x, int y, int w);
void UI_DrawShadow(int x, int y, int w, int h);
void UI_DrawHScrollbar(int x, int y, int w, int position, int range);
void UI_DrawVScrollbar(int x, int y, int h, int position, int range);

// The cell buffer (the screen's layout, 4000 bytes) that drawing writes into: the open screen's
// buffer, or, while no screen is open, a detached buffer, so drawing works without a window.
uint8_t* UI_DrawBuffer();
