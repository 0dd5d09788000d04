// Fuzzes UTF-8 decoding and clipped text output: the input chooses a cursor position and a clip
// rectangle (both may lie partly or wholly off the screen), then the rest is the text. It is
// written both as UTF-8 and as code page 437 bytes. Properties: only cells of the cursor's row
// inside the clip area and inside the text's columns change; the cursor ends behind the text's
// length; the length, skip and decode routines agree; every decoded code point encodes and
// decodes back to itself; the code page mapping is consistent both ways.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "state_reset.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/utf8.h"

namespace {

using Cells = std::array<std::uint8_t, UI_SCREEN_BYTES>;

Cells Snapshot() {
  Cells cells;
  std::memcpy(cells.data(), UI_DrawBuffer(), cells.size());
  return cells;
}

// Cells that may change: the row, inside the clip area, within [first, first + count).
void CheckOnlyTextCellsChanged(const Cells& before,
                               const UiClipArea& clip,
                               int row,
                               int first,
                               int count) {
  const Cells after = Snapshot();
  for (int y = 0; y < UI_SCREEN_H; ++y) {
    for (int x = 0; x < UI_SCREEN_W; ++x) {
      const bool may_change = y == row && x >= clip.x1 && x < clip.x2 && y >= clip.y1 &&
                              y < clip.y2 && x >= first && x < first + count;
      const int at = (y * UI_SCREEN_W + x) * 2;
      if (!may_change) {
        FUZZ_CHECK(before[at] == after[at] && before[at + 1] == after[at + 1]);
      }
    }
  }
}

// Decodes code point by code point as the writers do and checks the other routines against it.
// Returns the number of code points.
int CheckDecoding(const char* text) {
  const char* cursor = text;
  const char* end = text + std::strlen(text);
  int count = 0;
  for (;;) {
    const char* before = cursor;
    const std::uint32_t code_point = UI_Utf8Decode(&cursor);
    if (*before == '\0') {
      FUZZ_CHECK(code_point == 0 && cursor == before + 1);  // the terminator is stepped over
      break;
    }
    if (cursor == before) {
      FUZZ_CHECK(code_point == 0);  // an invalid sequence is not
      break;
    }
    FUZZ_CHECK(cursor <= end);
    FUZZ_CHECK(cursor > before && cursor - before <= 4);
    FUZZ_CHECK(code_point <= 0x1FFFFF);
    char encoded[8] = {};
    const char* encoded_end = UI_Utf8Encode(encoded, code_point);
    FUZZ_CHECK(encoded_end > encoded && encoded_end - encoded <= 4);
    const char* reread = encoded;
    FUZZ_CHECK(UI_Utf8Decode(&reread) == code_point && reread == encoded_end);
    const int byte = UI_UnicodeToCodePage(code_point);
    FUZZ_CHECK(byte >= -1 && byte <= 255);
    if (byte >= 0) {
      FUZZ_CHECK(UI_CodePageToUnicode(static_cast<std::uint8_t>(byte)) == code_point);
    }
    ++count;
  }
  FUZZ_CHECK(UI_Utf8Length(text) == count);
  FUZZ_CHECK(UI_Utf8Skip(text, count) == UI_Utf8Skip(text, count + 1));
  FUZZ_CHECK(UI_Utf8Skip(text, count) <= end);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Positions come from layout code, not from outside; they are kept to a few screens around the
  // real one, which is where layouts put them.
  const int x = static_cast<std::int8_t>(FUZZ_TakeNumber(data, size, 1)) * 2;
  const int y = static_cast<std::int8_t>(FUZZ_TakeNumber(data, size, 1)) / 4;
  const int clip_x1 = static_cast<std::int8_t>(FUZZ_TakeNumber(data, size, 1));
  const int clip_x2 = static_cast<std::int8_t>(FUZZ_TakeNumber(data, size, 1)) + 40;
  const int clip_y1 = static_cast<std::int8_t>(FUZZ_TakeNumber(data, size, 1)) / 4;
  const int clip_y2 = static_cast<std::int8_t>(FUZZ_TakeNumber(data, size, 1)) / 4 + 12;
  const std::string text(reinterpret_cast<const char*>(data), size);

  STATE_ResetAll();
  UI_ResetClip();
  // Something other than blanks everywhere, so that any stray write shows.
  for (int row = 0; row < UI_SCREEN_H; ++row) {
    UI_MoveCursor(0, row);
    for (int column = 0; column < UI_SCREEN_W - 1; ++column) {
      UI_WriteGlyph(static_cast<std::uint8_t>('A' + (row + column) % 26));
    }
  }
  UI_PushClip(clip_x1, clip_x2, clip_y1, clip_y2);
  const UiClipArea clip = UI_ClipTop();
  FUZZ_CHECK(clip.x1 >= 0 && clip.x2 <= UI_SCREEN_W && clip.y1 >= 0 && clip.y2 <= UI_SCREEN_H);

  const int length = CheckDecoding(text.c_str());

  Cells before = Snapshot();
  UI_MoveCursor(x, y);
  UI_WriteText(text.c_str());
  int cursor_x = 0;
  int cursor_y = 0;
  UI_CursorPosition(&cursor_x, &cursor_y);
  FUZZ_CHECK(cursor_x == x + length && cursor_y == y);
  CheckOnlyTextCellsChanged(before, clip, y, x, length);

  before = Snapshot();
  UI_MoveCursor(x, y);
  UI_WriteCodePageText(text.c_str());
  UI_CursorPosition(&cursor_x, &cursor_y);
  const int bytes = static_cast<int>(std::strlen(text.c_str()));
  FUZZ_CHECK(cursor_x == x + bytes && cursor_y == y);
  CheckOnlyTextCellsChanged(before, clip, y, x, bytes);
  UI_PopClip();
  return 0;
}
