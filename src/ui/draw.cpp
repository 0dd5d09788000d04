// Drawing into the cell buffer: cursor and colours, unclipped and clipped writers, the clip
// stack, frames, separator lines, shadows and scroll bars.
#include "ui/draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "state_reset.h"
#include "ui/screen.h"
#include "ui/utf8.h"

namespace {

// Box glyphs, code page 437.
constexpr uint8_t kTopLeft = 218;
constexpr uint8_t kTopRight = 191;
constexpr uint8_t kBottomLeft = 192;
constexpr uint8_t kBottomRight = 217;
constexpr uint8_t kHorizontal = 196;
constexpr uint8_t kVertical = 179;
constexpr uint8_t kTeeRight = 195;  // ├
constexpr uint8_t kTeeLeft = 180;   // ┤
constexpr uint8_t kSpace = 32;
constexpr uint8_t kInvertedQuestion = 168;  // ¿: shown for what code page 437 lacks
constexpr uint8_t kArrowUp = 24;
constexpr uint8_t kArrowDown = 25;
constexpr uint8_t kArrowRight = 26;
constexpr uint8_t kArrowLeft = 27;
constexpr uint8_t kTrack = 177;  // ▒
constexpr uint8_t kThumb = 219;  // █
constexpr uint8_t kShadowAttribute = 0x08;

struct RowGlyphs {
  uint8_t left;
  uint8_t inside;
  uint8_t right;
};
constexpr RowGlyphs kTopRow = {kTopLeft, kHorizontal, kTopRight};
constexpr RowGlyphs kMiddleRow = {kVertical, kSpace, kVertical};
constexpr RowGlyphs kSeparatorRow = {kTeeRight, kHorizontal, kTeeLeft};
constexpr RowGlyphs kBottomRow = {kBottomLeft, kHorizontal, kBottomRight};

struct DrawState {
  int cursor_x = 0;
  int cursor_y = 0;
  int foreground = UI_COLOUR_GREY;
  int background = UI_COLOUR_BLACK;  // attribute high nibble: colour plus 8 when blinking
  // clip[0] is the base (the whole screen) and is never removed.
  std::vector<UiClipArea> clip{UiClipArea{}};
  UiScreen detached{};
};

DrawState& State() {
  return STATE_Module<DrawState, ResetOrder::kWindows>();
}

uint8_t Attribute() {
  return static_cast<uint8_t>(State().background * 16 + State().foreground);
}

bool OnScreen(int x, int y) {
  return x >= 0 && x < UI_SCREEN_W && y >= 0 && y < UI_SCREEN_H;
}

uint8_t* Cell(int x, int y) {
  return UI_DrawBuffer() + (y * UI_SCREEN_W + x) * 2;
}

// Stores one cell without moving the cursor. Positions off the screen are dropped so that no
// caller can reach memory outside the buffer.
void PutCell(int x, int y, uint8_t character, uint8_t attribute) {
  if (OnScreen(x, y)) {
    uint8_t* cell = Cell(x, y);
    cell[0] = character;
    cell[1] = attribute;
  }
}

void ScrollUp() {
  uint8_t* buffer = UI_DrawBuffer();
  std::memmove(buffer, buffer + UI_SCREEN_W * 2, (UI_SCREEN_H - 1) * UI_SCREEN_W * 2);
  for (int x = 0; x < UI_SCREEN_W; ++x) {
    PutCell(x, UI_SCREEN_H - 1, kSpace, Attribute());
  }
}

void NewLine() {
  State().cursor_x = 0;
  if (State().cursor_y >= UI_SCREEN_H - 1) {
    State().cursor_y = UI_SCREEN_H - 1;
    ScrollUp();
  } else {
    ++State().cursor_y;
  }
}

uint8_t GlyphFor(uint32_t code_point) {
  const int byte = UI_UnicodeToCodePage(code_point);
  return byte < 0 ? kInvertedQuestion : static_cast<uint8_t>(byte);
}

bool InsideClip(int x, int y) {
  const UiClipArea& top = State().clip.back();
  return x >= top.x1 && x < top.x2 && y >= top.y1 && y < top.y2;
}

bool RowInsideClip(int y) {
  const UiClipArea& top = State().clip.back();
  return y >= top.y1 && y < top.y2;
}

bool ColumnInsideClip(int x) {
  const UiClipArea& top = State().clip.back();
  return x >= top.x1 && x < top.x2;
}

// Clipped cell store in the current colours. The clipped writers place each character at its
// own column instead of going through the cursor, so a string or box that touches the last
// cell of the screen never scrolls it.
void PutClipped(int x, int y, uint8_t character) {
  if (InsideClip(x, y)) {
    PutCell(x, y, character, Attribute());
  }
}

// Keeps the caller's colours across a shape, on every return path.
class ColourGuard {
 public:
  ColourGuard() : saved_(UI_SaveColours()) {}
  ~ColourGuard() { UI_RestoreColours(saved_); }
  ColourGuard(const ColourGuard&) = delete;
  ColourGuard& operator=(const ColourGuard&) = delete;

 private:
  UiColourPair saved_;
};

// The columns of row y from x to x + w (end exclusive) that lie inside the clip and on the
// screen, and a pointer to the row's first cell; false when none does.
bool ClippedSpan(int x, int y, int w, int* first, int* last, uint8_t** row) {
  const UiClipArea& top = State().clip.back();
  if (y < top.y1 || y >= top.y2 || y < 0 || y >= UI_SCREEN_H) {
    return false;
  }
  // The clip areas lie inside the screen: the base is the screen, and every other area is
  // an intersection with the one below.
  *first = std::max(x, top.x1);
  *last = std::min(x + w, top.x2);
  *row = UI_DrawBuffer() + y * UI_SCREEN_W * 2;
  return *first < *last;
}

// Stores one character and attribute in the cells first..last-1 of a row.
void FillCells(uint8_t* row, int first, int last, uint8_t character, uint8_t attribute) {
  const uint8_t cell[2] = {character, attribute};
  for (int c = first; c < last; ++c) {
    std::memcpy(row + c * 2, cell, sizeof cell);
  }
}

void DrawRow(const RowGlyphs& glyphs, int x, int y, int w) {
  int first = 0;
  int last = 0;
  uint8_t* row = nullptr;
  if (!ClippedSpan(x, y, w, &first, &last, &row)) {
    return;
  }
  const uint8_t attribute = Attribute();
  FillCells(row, first, last, glyphs.inside, attribute);
  // The left glyph wins when the frame is one column wide.
  const int right = x + w - 1;
  if (right != x && right >= first && right < last) {
    row[right * 2] = glyphs.right;
  }
  if (x >= first && x < last) {
    row[x * 2] = glyphs.left;
  }
}

const RowGlyphs& FrameRowKind(int r, int y, int h, bool titled) {
  if (r == y) {
    return kTopRow;
  }
  if (titled && r == y + 2) {
    return kSeparatorRow;
  }
  if (r == y + h - 1) {
    return kBottomRow;
  }
  return kMiddleRow;
}

void DrawTitleBar(const char* title, int x, int y, int w) {
  UI_SetBackground(UI_COLOUR_GREY);
  UI_SetForeground(UI_COLOUR_BLUE);
  int first = 0;
  int last = 0;
  uint8_t* row = nullptr;
  if (ClippedSpan(x + 1, y + 1, w - 2, &first, &last, &row)) {
    FillCells(row, first, last, kSpace, Attribute());
  }
  const int length = UI_Utf8Length(title);
  if (length <= w) {
    UI_MoveCursor(x + (w - length) / 2, y + 1);
    UI_WriteText(title);
  }
}

// Track position of the thumb: position * track / range with the multiplication first, in 64
// bits so that large ranges cannot overflow.
int ThumbOffset(int position, int track, int range) {
  if (range <= 0) {
    return 0;
  }
  return static_cast<int>(static_cast<long long>(position) * track / range);
}

}  // namespace

uint8_t* UI_DrawBuffer() {
  uint8_t* screen = UI_ScreenBuffer();
  return screen != nullptr ? screen : State().detached.data();
}

void UI_MoveCursor(int x, int y) {
  State().cursor_x = x;
  State().cursor_y = y;
}

void UI_CursorPosition(int* x, int* y) {
  if (x != nullptr) {
    *x = State().cursor_x;
  }
  if (y != nullptr) {
    *y = State().cursor_y;
  }
}

void UI_SetForeground(int colour) {
  State().foreground = colour & 0x0F;
}

void UI_SetBackground(int colour, bool blink) {
  State().background = (colour & 0x07) | (blink ? 0x08 : 0);
}

void UI_SaveColours(UiColourPair* pair) {
  pair->background = State().background;
  pair->foreground = State().foreground;
}

UiColourPair UI_SaveColours() {
  UiColourPair pair;
  UI_SaveColours(&pair);
  return pair;
}

void UI_RestoreColours(const UiColourPair* pair) {
  State().background = pair->background & 0x0F;
  State().foreground = pair->foreground & 0x0F;
}

void UI_RestoreColours(const UiColourPair& pair) {
  UI_RestoreColours(&pair);
}

uint8_t UI_CurrentAttribute() {
  return Attribute();
}

void UI_WriteGlyph(uint8_t byte) {
  PutCell(State().cursor_x, State().cursor_y, byte, Attribute());
  ++State().cursor_x;
  if (State().cursor_x >= UI_SCREEN_W) {
    NewLine();
  }
}

void UI_WriteChar(uint8_t byte) {
  switch (byte) {
    case '\b':
      State().cursor_x = std::max(State().cursor_x - 1, 0);
      break;
    case '\n':
      NewLine();
      break;
    default:
      UI_WriteGlyph(byte);
      break;
  }
}

void UI_WriteLine(const char* bytes) {
  for (; *bytes != '\0'; ++bytes) {
    UI_WriteChar(static_cast<uint8_t>(*bytes));
  }
  NewLine();
}

void UI_WriteCodePoint(uint32_t code_point) {
  if (code_point == '\b' || code_point == '\n') {
    UI_WriteChar(static_cast<uint8_t>(code_point));
  } else {
    UI_WriteGlyph(GlyphFor(code_point));
  }
}

void UI_WriteText(const char* utf8) {
  const int start = State().cursor_x;
  const int row = State().cursor_y;
  int first = 0;
  int last = 0;
  uint8_t* cells = nullptr;
  // Most of what widgets write is printable ASCII, whose bytes are their own glyphs: such a
  // string needs no decoding and no table.
  const char* end = utf8;
  while (static_cast<uint8_t>(*end) >= 32 && static_cast<uint8_t>(*end) < 127) {
    ++end;
  }
  if (*end == '\0') {
    const int length = static_cast<int>(end - utf8);
    if (ClippedSpan(start, row, length, &first, &last, &cells)) {
      const uint8_t attribute = Attribute();
      for (int column = first; column < last; ++column) {
        cells[column * 2] = static_cast<uint8_t>(utf8[column - start]);
        cells[column * 2 + 1] = attribute;
      }
    }
    UI_MoveCursor(start + length, row);
    return;
  }
  const int length = UI_Utf8Length(utf8);
  if (ClippedSpan(start, row, length, &first, &last, &cells)) {
    const uint8_t attribute = Attribute();
    const char* text = utf8;
    for (int column = start; column < last; ++column) {
      const uint32_t code_point = UI_Utf8Decode(&text);
      // Backspace and newline move a cursor rather than show anything; in a clipped string
      // they only take their column.
      if (column >= first && code_point != '\b' && code_point != '\n') {
        cells[column * 2] = GlyphFor(code_point);
        cells[column * 2 + 1] = attribute;
      }
    }
  }
  UI_MoveCursor(start + length, row);
}

void UI_WriteSpaces(int count) {
  if (count <= 0) {
    return;
  }
  const int start = State().cursor_x;
  const int row = State().cursor_y;
  int first = 0;
  int last = 0;
  uint8_t* cells = nullptr;
  if (ClippedSpan(start, row, count, &first, &last, &cells)) {
    FillCells(cells, first, last, kSpace, Attribute());
  }
  UI_MoveCursor(start + count, row);
}

void UI_WriteCodePageText(const char* bytes) {
  const int start = State().cursor_x;
  const int row = State().cursor_y;
  const int length = static_cast<int>(std::strlen(bytes));
  if (RowInsideClip(row)) {
    for (int i = 0; i < length; ++i) {
      const auto byte = static_cast<uint8_t>(bytes[i]);
      if (byte != '\b' && byte != '\n') {
        PutClipped(start + i, row, byte);
      }
    }
  }
  UI_MoveCursor(start + length, row);
}

void UI_ResetClip() {
  State().clip.resize(1);
}

void UI_PushClip(int x1, int x2, int y1, int y2) {
  const UiClipArea& top = State().clip.back();
  UiClipArea area;
  area.x1 = std::max(top.x1, x1);
  area.x2 = std::min(top.x2, x2);
  area.y1 = std::max(top.y1, y1);
  area.y2 = std::min(top.y2, y2);
  State().clip.push_back(area);
}

void UI_PopClip() {
  if (State().clip.size() > 1) {
    State().clip.pop_back();
  }
}

UiClipArea UI_ClipTop() {
  return State().clip.back();
}

bool UI_ClipContains(int x, int y) {
  return InsideClip(x, y);
}

void UI_DrawFrame(const char* title, int x, int y, int w, int h) {
  ColourGuard guard;
  UI_SetForeground(UI_COLOUR_BRIGHT_CYAN);
  for (int r = y; r < y + h; ++r) {
    DrawRow(FrameRowKind(r, y, h, title != nullptr), x, r, w);
  }
  if (title != nullptr) {
    DrawTitleBar(title, x, y, w);
  }
  UI_DrawShadow(x + w, y + 1, 2, h);
  UI_DrawShadow(x + 2, y + h, w, 1);
}

void UI_DrawFrame(const std::optional<std::string>& title, int x, int y, int w, int h) {
  UI_DrawFrame(title ? title->c_str() : nullptr, x, y, w, h);
}

void UI_DrawSeparatorLine(int x, int y, int w) {
  // Cells off the screen hold no character to join, so the span ends at the screen's edges.
  int first = 0;
  int last = 0;
  uint8_t* row = nullptr;
  if (!ClippedSpan(x, y, w, &first, &last, &row)) {
    return;
  }
  ColourGuard guard;
  UI_SetForeground(UI_COLOUR_BRIGHT_CYAN);
  const uint8_t attribute = Attribute();
  const int right = x + w - 1;
  for (int c = first; c < last; ++c) {
    uint8_t* cell = row + c * 2;
    if (c == x || c == right) {
      if (cell[0] == kMiddleRow.left) {
        cell[0] = c == x ? kSeparatorRow.left : kSeparatorRow.right;
        cell[1] = attribute;
      }
    } else if (cell[0] == kMiddleRow.inside) {
      cell[0] = kSeparatorRow.inside;
      cell[1] = attribute;
    }
  }
}

void UI_DrawShadow(int x, int y, int w, int h) {
  for (int r = y; r < y + h; ++r) {
    int first = 0;
    int last = 0;
    uint8_t* row = nullptr;
    if (ClippedSpan(x, r, w, &first, &last, &row)) {
      for (int c = first; c < last; ++c) {
        row[c * 2 + 1] = kShadowAttribute;
      }
    }
  }
}

void UI_DrawHScrollbar(int x, int y, int w, int position, int range) {
  if (!RowInsideClip(y)) {
    return;
  }
  ColourGuard guard;
  UI_SetForeground(UI_COLOUR_BLACK);
  UI_SetBackground(UI_COLOUR_GREY);
  PutCell(x, y, kArrowLeft, Attribute());
  PutCell(x + w - 1, y, kArrowRight, Attribute());
  const int thumb = std::min(x + 1 + ThumbOffset(position, w - 3, range), x + w - 2);
  for (int c = x + 1; c <= x + w - 2; ++c) {
    PutClipped(c, y, c == thumb ? kThumb : kTrack);
  }
}

void UI_DrawVScrollbar(int x, int y, int h, int position, int range) {
  if (!ColumnInsideClip(x)) {
    return;
  }
  ColourGuard guard;
  UI_SetForeground(UI_COLOUR_BLACK);
  UI_SetBackground(UI_COLOUR_GREY);
  PutCell(x, y, kArrowUp, Attribute());
  PutCell(x, y + h - 1, kArrowDown, Attribute());
  const int thumb = std::min(y + 1, y + h - 2) + ThumbOffset(position, h - 3, range);
  for (int r = y + 1; r <= y + h - 2; ++r) {
    PutClipped(x, r, r == thumb ? kThumb : kTrack);
  }
}
