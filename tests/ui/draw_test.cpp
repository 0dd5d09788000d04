// Tests of the drawing primitives: cursor and newline, clipped writers, the clip stack, frames,
// separator lines, shadows and scroll bars.
#include "ui/draw.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "state_reset.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/screen.h"

namespace {

using Draw = DrawingTest;

// Starts from -1, which is no valid cell, so outputs left unset would show up. Returning a pair
// lets a test compare both coordinates at once.
std::pair<int, int> Cursor() {
  int x = -1;
  int y = -1;
  UI_CursorPosition(&x, &y);
  return {x, y};
}

// Stops at 79 glyphs: one in the last column would move the cursor to the next row and, on row 24,
// scroll the screen. Column 79 is therefore left as it was.
void FillRow(int y, char c) {
  UI_MoveCursor(0, y);
  for (int x = 0; x < 79; ++x) {
    UI_WriteGlyph(static_cast<uint8_t>(c));
  }
}

TEST_F(Draw, StartsGreyOnBlackAtTheTopLeft) {
  EXPECT_EQ(Cursor(), std::make_pair(0, 0));
  EXPECT_EQ(UI_CurrentAttribute(), 0x07);
}

TEST_F(Draw, AttributeCombinesBackgroundBlinkAndForeground) {
  UI_SetForeground(UI_COLOUR_YELLOW);
  UI_SetBackground(UI_COLOUR_BLUE, true);
  UI_MoveCursor(3, 4);
  UI_WriteGlyph('Q');
  EXPECT_EQ(CharAt(3, 4), 'Q');
  // Blink is 0x80, the blue background 1 in the upper half gives 0x10 and the yellow foreground is
  // 0x0E, together 0x9E. The restore below must bring back the blink bit as well as both colours.
  EXPECT_EQ(AttrAt(3, 4), 0x9E);

  UiColourPair saved;
  UI_SaveColours(&saved);
  UI_SetForeground(UI_COLOUR_BLACK);
  UI_SetBackground(UI_COLOUR_GREY);
  EXPECT_EQ(UI_CurrentAttribute(), 0x70);
  UI_RestoreColours(&saved);
  EXPECT_EQ(UI_CurrentAttribute(), 0x9E);
}

TEST_F(Draw, GlyphAtTheLastColumnMovesToTheNextRow) {
  UI_MoveCursor(79, 3);
  UI_WriteGlyph('x');
  EXPECT_EQ(CharAt(79, 3), 'x');
  EXPECT_EQ(Cursor(), std::make_pair(0, 4));
  EXPECT_EQ(CharAt(0, 4), 0) << "nothing is written on the new row";
}

TEST_F(Draw, GlyphAtTheLastCellScrollsTheScreenUp) {
  FillRow(0, 'a');
  FillRow(1, 'b');
  FillRow(24, 'z');
  // The colours change only after the rows are filled, which tells the cells apart later: moved
  // ones keep 0x07, while the last glyph and the new bottom row have 0x1F.
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_MoveCursor(79, 24);
  UI_WriteGlyph('!');

  EXPECT_EQ(Cursor(), std::make_pair(0, 24));
  EXPECT_EQ(ScreenText(0, 0, 3), "bbb") << ScreenDump();
  // The '!' has moved up with the rest of row 24, so the glyph is written first and the scroll
  // follows.
  EXPECT_EQ(ScreenText(76, 23, 4), "zzz!");
  EXPECT_EQ(AttrAt(79, 23), 0x1F);
  EXPECT_EQ(AttrAt(0, 23), 0x07);
  EXPECT_EQ(ScreenText(0, 24, 80), std::string(80, ' '));
  for (int x = 0; x < 80; ++x) {
    // The byte itself is checked because ScreenText shows a cell that was never written (0) as a
    // blank too.
    ASSERT_EQ(CharAt(x, 24), ' ');
    ASSERT_EQ(AttrAt(x, 24), 0x1F) << "the new row takes the current colours, column " << x;
  }
}

TEST_F(Draw, CharHandlesBackspaceAndNewline) {
  UI_MoveCursor(5, 2);
  UI_WriteChar('\b');
  EXPECT_EQ(Cursor(), std::make_pair(4, 2));
  // In column 0 a backspace has nowhere to go: the cursor stays and does not climb to the row
  // above.
  UI_MoveCursor(0, 2);
  UI_WriteChar('\b');
  EXPECT_EQ(Cursor(), std::make_pair(0, 2));
  UI_MoveCursor(10, 2);
  UI_WriteChar('\n');
  EXPECT_EQ(Cursor(), std::make_pair(0, 3));
  EXPECT_EQ(CharAt(10, 2), 0);
  // Only the control characters are treated specially; byte 179, a vertical line, is written as a
  // glyph.
  UI_WriteChar(179);
  EXPECT_EQ(CharAt(0, 3), 179);
}

TEST_F(Draw, WriteLineEndsWithANewlineAndNewlineOnTheLastRowScrolls) {
  UI_MoveCursor(3, 2);
  // The backspace moves from column 5 back to 4, where 'c' replaces 'b', leaving "ac".
  UI_WriteLine("ab\bc");
  EXPECT_EQ(ScreenText(3, 2, 3), "ac ");
  EXPECT_EQ(Cursor(), std::make_pair(0, 3));

  // The newline that ends the line scrolls when it is on row 24, so "last" is found on row 23 and
  // the "ac" of row 2 on row 1.
  UI_MoveCursor(0, 24);
  UI_WriteLine("last");
  EXPECT_EQ(Cursor(), std::make_pair(0, 24));
  EXPECT_EQ(ScreenText(0, 23, 4), "last");
  EXPECT_EQ(ScreenText(3, 1, 2), "ac") << "everything moved up one row";
}

TEST_F(Draw, CodePointsAreMappedToCodePage437) {
  UI_MoveCursor(0, 0);
  UI_WriteCodePoint(0x2502);  // │
  UI_WriteCodePoint(0xE9);    // é
  UI_WriteCodePoint(0x20AC);  // € has no byte: ¿
  UI_WriteCodePoint(0x2022);  // •
  EXPECT_EQ(CharAt(0, 0), 179);
  EXPECT_EQ(CharAt(1, 0), 130);
  EXPECT_EQ(CharAt(2, 0), 168);
  EXPECT_EQ(CharAt(3, 0), 7);
  EXPECT_EQ(ScreenText(0, 0, 4), "│é¿•");
  // A newline is obeyed, not looked up as a glyph: the cursor goes from column 4 to the start of
  // row 1.
  UI_WriteCodePoint('\n');
  EXPECT_EQ(Cursor(), std::make_pair(0, 1));
}

TEST_F(Draw, ClippedTextKeepsItsColumns) {
  // The right and bottom limits are exclusive, so columns 10 to 19 can be written. From column 7
  // the letters a to c are dropped and 'd' lands on column 10, yet the cursor advances for all
  // ten, to 17.
  UI_PushClip(10, 20, 0, 25);
  UI_MoveCursor(7, 5);
  UI_WriteText("abcdefghij");
  EXPECT_EQ(ScreenText(7, 5, 10), "   defghij");
  EXPECT_EQ(CharAt(9, 5), 0);
  EXPECT_EQ(Cursor(), std::make_pair(17, 5));

  UI_MoveCursor(15, 6);
  UI_WriteText("0123456789");
  EXPECT_EQ(ScreenText(15, 6, 10), "01234     ");
  EXPECT_EQ(CharAt(20, 6), 0);
  EXPECT_EQ(Cursor(), std::make_pair(25, 6));
}

TEST_F(Draw, SpacesPadLikeBlanksWrittenOneByOne) {
  struct Case {
    int clip_x1, clip_x2, clip_y1, clip_y2;
    int x, y, count;
  };
  const Case cases[] = {
      {0, 80, 0, 25, 3, 2, 5},     // unclipped
      {10, 20, 0, 25, 7, 5, 10},   // starts left of the clip area
      {10, 20, 0, 25, 15, 6, 10},  // ends right of it
      {0, 80, 5, 10, 2, 4, 6},     // on a row outside it
      {0, 80, 0, 25, 76, 24, 9},   // past the last column of the last row: no scrolling
      {0, 80, 0, 25, 4, 3, 0},     // nothing
      {0, 80, 0, 25, 4, 3, -3},    // less than nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.x) + "," + std::to_string(c.y) + " count " +
                 std::to_string(c.count));
    std::vector<uint8_t> expected_cells;
    std::pair<int, int> expected_cursor;
    for (int way = 0; way < 2; ++way) {
      STATE_ResetAll();
      UI_SetBackground(UI_COLOUR_CYAN);
      UI_SetForeground(UI_COLOUR_YELLOW);
      for (int y = 0; y < UI_SCREEN_H; ++y) {
        FillRow(y, 'x');
      }
      UI_PushClip(c.clip_x1, c.clip_x2, c.clip_y1, c.clip_y2);
      UI_MoveCursor(c.x, c.y);
      if (way == 0) {
        for (int i = 0; i < c.count; ++i) {
          UI_WriteText(" ");
        }
        expected_cells.assign(UI_DrawBuffer(), UI_DrawBuffer() + UI_SCREEN_BYTES);
        expected_cursor = Cursor();
      } else {
        UI_WriteSpaces(c.count);
        EXPECT_EQ(std::vector<uint8_t>(UI_DrawBuffer(), UI_DrawBuffer() + UI_SCREEN_BYTES),
                  expected_cells);
        EXPECT_EQ(Cursor(), expected_cursor);
      }
    }
  }
  // And they do write blanks where blanks belong.
  STATE_ResetAll();
  FillRow(5, 'x');
  UI_SetBackground(UI_COLOUR_CYAN);
  UI_PushClip(10, 20, 0, 25);
  UI_MoveCursor(7, 5);
  UI_WriteSpaces(10);
  EXPECT_EQ(ScreenText(7, 5, 14), "xxx       xxxx");
  EXPECT_EQ(AttrAt(10, 5), 0x37);
  EXPECT_EQ(Cursor(), std::make_pair(17, 5));
}

TEST_F(Draw, TextOnARowOutsideTheClipIsSkippedButMovesTheCursor) {
  UI_PushClip(0, 80, 5, 10);
  UI_MoveCursor(2, 4);
  // The é is two bytes but one column, so five characters take the cursor from 2 to 7 although
  // none of them is drawn.
  UI_WriteText("h\xC3\xA9llo");
  EXPECT_EQ(ScreenText(0, 4, 10), std::string(10, ' '));
  EXPECT_EQ(Cursor(), std::make_pair(7, 4));
  // Row 10 equals the lower limit, which is exclusive, so it is the first row outside the area.
  UI_MoveCursor(2, 10);
  UI_WriteCodePageText("abc");
  EXPECT_EQ(CharAt(2, 10), 0);
  EXPECT_EQ(Cursor(), std::make_pair(5, 10));
}

TEST_F(Draw, TextStopsAtAnInvalidSequence) {
  UI_MoveCursor(0, 0);
  // 0x80 is a continuation byte without a lead byte, so writing ends before it and "cd" is not
  // reached. The literal is in two pieces because 'c' and 'd' are hex digits and would become part
  // of the escape.
  UI_WriteText(
      "ab\x80"
      "cd");
  EXPECT_EQ(ScreenText(0, 0, 5), "ab   ");
  EXPECT_EQ(Cursor(), std::make_pair(2, 0));
}

TEST_F(Draw, CodePageTextWritesBytesAsTheyAre) {
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_PushClip(1, 80, 0, 25);
  UI_MoveCursor(0, 3);
  // Bytes below 32 are glyphs here, not controls: 0x1b takes column 0, which the clip area hides,
  // and 0x07 shows as •. The cursor counts all four bytes and ends at 4.
  UI_WriteCodePageText("\x1b\x07\xB3 ");
  EXPECT_EQ(CharAt(0, 3), 0) << "left of the clip area";
  EXPECT_EQ(ScreenText(1, 3, 3), "•│ ");
  EXPECT_EQ(AttrAt(1, 3), 0x0F);
  EXPECT_EQ(Cursor(), std::make_pair(4, 3));
}

TEST_F(Draw, ClippedWritersNeverScrollAtTheLastCell) {
  // Row 0 serves as a marker: a scroll would push its letters off the screen.
  FillRow(0, 'a');
  UI_MoveCursor(78, 24);
  UI_WriteText("xy");
  EXPECT_EQ(ScreenText(78, 24, 2), "xy");
  EXPECT_EQ(ScreenText(0, 0, 3), "aaa");
  // 70 + 10 = 80 and 20 + 5 = 25, so the frame's lower right corner is exactly the last cell of
  // the screen.
  UI_DrawFrame(nullptr, 70, 20, 10, 5);
  EXPECT_EQ(ScreenText(70, 24, 10), "└────────┘");
  EXPECT_EQ(ScreenText(0, 0, 3), "aaa");
}

TEST_F(Draw, ClipStackIntersectsPopsAndKeepsItsBase) {
  UI_PushClip(10, 40, 5, 20);
  // The new area is cut to the one below it: columns max(10, 30) to min(40, 60) and rows max(5, 0)
  // to min(20, 10), which gives 30 to 40 and 5 to 10.
  UI_PushClip(30, 60, 0, 10);
  UiClipArea top = UI_ClipTop();
  EXPECT_EQ(top.x1, 30);
  EXPECT_EQ(top.x2, 40);
  EXPECT_EQ(top.y1, 5);
  EXPECT_EQ(top.y2, 10);
  EXPECT_TRUE(UI_ClipContains(39, 9));
  EXPECT_FALSE(UI_ClipContains(40, 9));
  EXPECT_FALSE(UI_ClipContains(30, 10));

  UI_PopClip();
  EXPECT_EQ(UI_ClipTop().x1, 10);
  UI_PopClip();
  UI_PopClip();  // the base stays
  top = UI_ClipTop();
  EXPECT_EQ(top.x1, 0);
  EXPECT_EQ(top.x2, 80);
  EXPECT_EQ(top.y1, 0);
  EXPECT_EQ(top.y2, 25);
}

TEST_F(Draw, EmptyIntersectionClipsEverything) {
  UI_PushClip(10, 20, 0, 25);
  // Columns 10 to 20 and 30 to 40 have nothing in common, so no cell can be written. Attributes
  // are checked along with characters because a shadow changes only the attributes.
  UI_PushClip(30, 40, 0, 25);
  UI_MoveCursor(0, 3);
  UI_WriteText(std::string(80, 'x'));
  UI_DrawFrame("T", 0, 0, 80, 10);
  UI_DrawSeparatorLine(0, 3, 80);
  UI_DrawShadow(0, 0, 80, 25);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) {
      ASSERT_EQ(CharAt(x, y), 0) << x << "," << y;
      ASSERT_EQ(AttrAt(x, y), 0) << x << "," << y;
    }
  }
}

TEST_F(Draw, ResetClipDropsAreasLeftOnTheStack) {
  UI_PushClip(10, 20, 0, 25);
  UI_ResetClip();
  EXPECT_TRUE(UI_ClipContains(0, 0));
  EXPECT_TRUE(UI_ClipContains(79, 24));
}

TEST_F(Draw, TitledFrameCentresTheTitleOnAGreyBarAboveASeparator) {
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_SetForeground(UI_COLOUR_YELLOW);
  UI_DrawFrame("Title", 10, 2, 20, 6);

  EXPECT_EQ(ScreenText(10, 2, 20), "┌──────────────────┐");
  EXPECT_EQ(ScreenText(10, 3, 20), "│      Title       │");  // starts at 10 + (20 - 5) / 2
  EXPECT_EQ(ScreenText(10, 4, 20), "├──────────────────┤");
  EXPECT_EQ(ScreenText(10, 5, 20), "│                  │");
  EXPECT_EQ(ScreenText(10, 6, 20), "│                  │");
  EXPECT_EQ(ScreenText(10, 7, 20), "└──────────────────┘");

  EXPECT_EQ(AttrAt(10, 2), 0x1B) << "bright cyan on the caller's background";
  EXPECT_EQ(AttrAt(29, 3), 0x1B);
  // The grey bar lies between the side borders, columns 11 to 28. The borders at 10 and 29 keep
  // the frame's own colours.
  EXPECT_EQ(AttrAt(11, 3), 0x71) << "blue on grey bar";
  EXPECT_EQ(AttrAt(17, 3), 0x71);
  EXPECT_EQ(AttrAt(28, 3), 0x71);
  EXPECT_EQ(AttrAt(15, 5), 0x1B);
  EXPECT_EQ(UI_CurrentAttribute(), 0x1E) << "the caller's colours are restored";
}

TEST_F(Draw, FrameCastsAShadowRightAndBelow) {
  UI_DrawFrame(nullptr, 10, 2, 20, 6);
  // Right: two columns, from the row below the top down to the row below the frame.
  for (int y = 3; y <= 8; ++y) {
    EXPECT_EQ(AttrAt(30, y), 0x08) << y;
    EXPECT_EQ(AttrAt(31, y), 0x08) << y;
  }
  // The shadow starts one row below the frame's top and is two columns wide, so neither row 2 nor
  // column 32 is touched.
  EXPECT_EQ(AttrAt(30, 2), 0);
  EXPECT_EQ(AttrAt(32, 5), 0);
  // Below: the frame's width, offset two columns.
  for (int x = 12; x <= 31; ++x) {
    EXPECT_EQ(AttrAt(x, 8), 0x08) << x;
  }
  EXPECT_EQ(AttrAt(11, 8), 0);
  EXPECT_EQ(AttrAt(10, 9), 0);
  // Without a title, row y + 2 is an ordinary middle row.
  EXPECT_EQ(ScreenText(10, 4, 20), "│                  │");
}

TEST_F(Draw, TitleLongerThanTheFrameLeavesTheBarBlank) {
  // The title has 20 characters and the frame 12 columns, so the title is left out altogether
  // instead of being cut, while its grey bar is still drawn.
  UI_DrawFrame("A title far too long", 10, 2, 12, 5);
  EXPECT_EQ(ScreenText(10, 3, 12), "│          │");
  EXPECT_EQ(AttrAt(11, 3), 0x71);
  UI_DrawFrame(std::optional<std::string>("Wide"), 40, 2, 4, 5);  // fits exactly: over the sides
  EXPECT_EQ(ScreenText(40, 3, 4), "Wide");
}

TEST_F(Draw, TitleIsMeasuredInCodePoints) {
  // "Sélection" is 9 characters in 10 bytes. Counting bytes would give (21 - 10) / 2 = 5 and set
  // the title one column too far left.
  UI_DrawFrame(std::optional<std::string>("Sélection"), 0, 0, 21, 5);
  EXPECT_EQ(ScreenText(0, 1, 21), "│     Sélection     │");  // (21 - 9) / 2 = 6
}

TEST_F(Draw, FrameWritesOnlyInsideTheClipArea) {
  UI_PushClip(0, 15, 0, 25);
  UI_DrawFrame("Title", 10, 2, 20, 6);
  EXPECT_EQ(ScreenText(10, 2, 5), "┌────");
  EXPECT_EQ(CharAt(15, 2), 0);
  EXPECT_EQ(CharAt(29, 7), 0);
  EXPECT_EQ(AttrAt(30, 3), 0) << "the shadow is clipped too";
  EXPECT_EQ(AttrAt(12, 8), 0x08);
}

TEST_F(Draw, SeparatorJoinsTheFrameAndLeavesTextAlone) {
  UI_DrawFrame(nullptr, 5, 5, 20, 6);
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_MoveCursor(8, 7);
  UI_WriteText("Hi");
  // The line is drawn after the text and fills only blanks, so "Hi" stays. Where its ends meet the
  // frame's sides, they turn into ├ and ┤.
  UI_DrawSeparatorLine(5, 7, 20);

  EXPECT_EQ(ScreenText(5, 7, 20), "├──Hi──────────────┤");
  EXPECT_EQ(AttrAt(5, 7), 0x1B);
  EXPECT_EQ(AttrAt(6, 7), 0x1B);
  EXPECT_EQ(AttrAt(8, 7), 0x1F) << "text keeps its colours";
  EXPECT_EQ(UI_CurrentAttribute(), 0x1F);

  UI_DrawSeparatorLine(5, 5, 20);  // across the top border: corners and lines stay
  EXPECT_EQ(ScreenText(5, 5, 20), "┌──────────────────┐");
}

TEST_F(Draw, SeparatorInsideAFrameOnlyReplacesMatchingCells) {
  UI_DrawFrame(nullptr, 0, 0, 10, 5);
  UI_DrawSeparatorLine(2, 2, 6);  // inner line: its ends meet spaces, not │, and stay blank
  EXPECT_EQ(ScreenText(0, 2, 10), "│  ────  │");
  UI_PushClip(0, 80, 0, 2);
  UI_DrawSeparatorLine(0, 3, 10);  // row outside the clip area
  EXPECT_EQ(ScreenText(0, 3, 10), "│        │");
  // Areas on the stack intersect, so without this pop rows 0 and 1 would remain the only ones open
  // and the line on row 3 could not appear.
  UI_PopClip();
  UI_PushClip(0, 4, 0, 25);
  UI_DrawSeparatorLine(0, 3, 10);
  EXPECT_EQ(ScreenText(0, 3, 10), "├───     │");
}

TEST_F(Draw, ShadowDarkensAttributesAndKeepsCharacters) {
  UI_SetBackground(UI_COLOUR_CYAN, true);
  UI_MoveCursor(0, 0);
  UI_WriteText("shadow");
  // Covers columns 1 to 3 of rows 0 and 1. Each cell becomes 0x08 whatever it was before, blinking
  // cyan (0xB7) or never written.
  UI_DrawShadow(1, 0, 3, 2);
  EXPECT_EQ(ScreenText(0, 0, 6), "shadow");
  EXPECT_EQ(AttrAt(0, 0), 0xB7);
  EXPECT_EQ(AttrAt(1, 0), 0x08);
  EXPECT_EQ(AttrAt(3, 0), 0x08);
  EXPECT_EQ(AttrAt(4, 0), 0xB7);
  EXPECT_EQ(AttrAt(2, 1), 0x08);
  EXPECT_EQ(CharAt(2, 1), 0);
}

TEST_F(Draw, ShapesOffTheScreenTouchOnlyTheScreen) {
  UI_DrawFrame("Off", 70, 20, 20, 10);
  UI_DrawShadow(-5, -5, 100, 100);
  UI_DrawHScrollbar(-3, 24, 90, 5, 10);
  UI_DrawVScrollbar(79, -2, 30, 5, 10);
  // Column 79 is left out of this check because the vertical scroll bar runs through it.
  EXPECT_EQ(ScreenText(70, 20, 9), "┌────────");
  EXPECT_EQ(AttrAt(0, 0), 0x08);
}

// One scroll bar to draw and the text it should show, arrows included. The position may lie past
// the range, and the range may be zero or negative.
struct ScrollCase {
  int position;
  int range;
  const char* bar;
};

TEST_F(Draw, HorizontalScrollbarPlacesItsThumbOnTheTrack) {
  // Width 12: arrows at 10 and 21, track 11..20, thumb at 11 + position * 9 / range.
  const ScrollCase kCases[] = {
      {0, 10, "←█▒▒▒▒▒▒▒▒▒→"},  {5, 10, "←▒▒▒▒█▒▒▒▒▒→"}, {10, 10, "←▒▒▒▒▒▒▒▒▒█→"},
      {20, 10, "←▒▒▒▒▒▒▒▒▒█→"}, {3, 0, "←█▒▒▒▒▒▒▒▒▒→"},  {3, -4, "←█▒▒▒▒▒▒▒▒▒→"},
      {1, 3, "←▒▒▒█▒▒▒▒▒▒→"},
  };
  // For 5 of 10 the thumb is at 11 + 45 / 10 = 15 in whole numbers, and for 1 of 3 at 11 + 9 / 3 =
  // 14. A position past the range stops at the end of the track, and a range of zero or less puts
  // the thumb at its start.
  for (const ScrollCase& c : kCases) {
    UI_DrawHScrollbar(10, 20, 12, c.position, c.range);
    EXPECT_EQ(ScreenText(10, 20, 12), c.bar) << c.position << "/" << c.range;
  }
  for (int x = 10; x < 22; ++x) {
    EXPECT_EQ(AttrAt(x, 20), 0x70) << x;
  }
  EXPECT_EQ(UI_CurrentAttribute(), 0x07);
}

TEST_F(Draw, HorizontalScrollbarSkipsClippedTrackCells) {
  UI_PushClip(0, 15, 0, 25);
  UI_DrawHScrollbar(10, 20, 12, 0, 10);
  EXPECT_EQ(ScreenText(10, 20, 5), "←█▒▒▒");
  EXPECT_EQ(CharAt(15, 20), 0);
  EXPECT_EQ(CharAt(20, 20), 0);
  EXPECT_EQ(CharAt(21, 20), 26) << "arrow cells are not clipped by column";
  // This area is cut by the one still on the stack. Column 10 is inside both, so only the row, 21
  // against a limit of 20, can keep the arrow away.
  UI_PushClip(0, 80, 0, 20);
  UI_DrawHScrollbar(10, 21, 12, 0, 10);
  EXPECT_EQ(CharAt(10, 21), 0) << "row outside the clip area";
}

// ScreenText reads along a row, so a vertical bar is collected one cell at a time from the top
// down, giving a string that can be compared with the expected bar.
std::string Column(int x, int y, int h) {
  std::string text;
  for (int r = y; r < y + h; ++r) {
    text += ScreenText(x, r, 1);
  }
  return text;
}

TEST_F(Draw, VerticalScrollbarPlacesItsThumbOnTheTrack) {
  // Height 8: arrows at rows 5 and 12, track 6..11, thumb at 6 + position * 5 / range.
  const ScrollCase kCases[] = {
      {0, 0, "↑█▒▒▒▒▒↓"}, {7, 0, "↑█▒▒▒▒▒↓"}, {0, 6, "↑█▒▒▒▒▒↓"},
      {3, 6, "↑▒▒█▒▒▒↓"}, {6, 6, "↑▒▒▒▒▒█↓"}, {5, 6, "↑▒▒▒▒█▒↓"},
  };
  // For 3 of 6 the thumb is at row 6 + 15 / 6 = 8, and for 5 of 6 at 6 + 25 / 6 = 10. With a range
  // of zero it stays at the top of the track, even for position 7.
  for (const ScrollCase& c : kCases) {
    UI_DrawVScrollbar(40, 5, 8, c.position, c.range);
    EXPECT_EQ(Column(40, 5, 8), c.bar) << c.position << "/" << c.range;
  }
  EXPECT_EQ(AttrAt(40, 5), 0x70);
  EXPECT_EQ(AttrAt(40, 9), 0x70);
  EXPECT_EQ(UI_CurrentAttribute(), 0x07);
}

TEST_F(Draw, VerticalScrollbarRespectsTheClipArea) {
  // Rows 5 to 7 remain visible: the upper arrow, the thumb and one track cell. The track below is
  // skipped, but the lower arrow on row 12 is still drawn.
  UI_PushClip(0, 80, 0, 8);
  UI_DrawVScrollbar(40, 5, 8, 0, 0);
  EXPECT_EQ(Column(40, 5, 3), "↑█▒");
  EXPECT_EQ(CharAt(40, 8), 0);
  EXPECT_EQ(CharAt(40, 12), 25) << "arrow cells are not clipped by row";
  // The earlier limit of 8 rows still applies, but arrows ignore the row, so it is column 40, the
  // exclusive right limit, that keeps this one from being drawn.
  UI_PushClip(0, 40, 0, 25);
  UI_DrawVScrollbar(40, 14, 5, 0, 0);
  EXPECT_EQ(CharAt(40, 14), 0) << "column outside the clip area";
}

using DrawOnScreen = HeadlessScreenTest;

TEST_F(DrawOnScreen, DrawingGoesToTheScreenBufferAndReachesTheRenderer) {
  ASSERT_NE(UI_ScreenBuffer(), nullptr);
  EXPECT_EQ(UI_DrawBuffer(), UI_ScreenBuffer());
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  UI_MoveCursor(0, 0);
  // A full block shows only the foreground and a blank only the background, so one pixel from each
  // cell is enough to check both colours.
  UI_WriteCodePageText("\xDB ");  // a full block, then a blank
  EXPECT_EQ(ScreenText(0, 0, 2), "█ ");
  // The cells are in the buffer at once, but they reach the renderer only with this call, so it
  // has to come before the pixels are read.
  UI_RefreshScreen();

  const ScreenPixels pixels = ReadScreenPixels();
  ASSERT_GT(pixels.width, 0) << SDL_GetError();
  const RgbPixel white{254, 254, 254};
  const RgbPixel blue{0, 0, 168};
  const RgbPixel black{0, 0, 0};
  EXPECT_EQ(pixels.InCell(0, 0, 2, 2), white);
  EXPECT_EQ(pixels.InCell(1, 0, 2, 2), blue);
  EXPECT_EQ(pixels.InCell(5, 5, 0, 0), black);  // never written: black on black
}

}  // namespace
