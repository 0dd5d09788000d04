// Texts wider than the screen, as stored texts can be: a window title and a label of 300
// characters. Drawing keeps to the screen and to the window's clip area, and a title that does not
// fit leaves its bar blank.
#include <gtest/gtest.h>

#include <string>

#include "desktop_fixture.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/label.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

using WideTextTest = DesktopTest;

std::string Digits(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += static_cast<char>('0' + i % 10);
  }
  return text;
}

// The window is wider than the screen, so it is cut at both edges: the label shows the part
// that falls on the screen, at the columns it would have unclipped, and the title, longer still
// than the window, is not drawn at all.
TEST_F(WideTextTest, WindowWiderThanTheScreenShowsItsMiddlePart) {
  const std::string title = "T" + Digits(399);
  const std::string label = "L" + Digits(299);
  UiWindow* window = UI_NewWindow(title.c_str());
  UI_TableAdd(window, UI_NewLabel(label.c_str()));
  UI_DrawDesktop();

  ASSERT_LT(window->window_x, 0);
  ASSERT_GT(window->window_x + window->window_w, 80);
  ASSERT_GE(window->window_y, 0);
  EXPECT_EQ(ScreenText(0, window->window_y + 1, 80), std::string(80, ' '));  // the title bar
  const int label_start = window->window_x + 2;  // the frame, then a blank
  EXPECT_EQ(ScreenText(0, window->window_y + 3, 80),
            label.substr(static_cast<std::size_t>(-label_start), 80));
  std::string border;
  for (int i = 0; i < 80; ++i) {
    border += "\u2500";  // the top border runs across the whole screen, no corner in sight
  }
  EXPECT_EQ(ScreenText(0, window->window_y, 80), border);
}

TEST_F(WideTextTest, LongTitleOfANarrowFrameLeavesItsBarBlank) {
  UI_ResetClip();
  UI_DrawFrame(Digits(300).c_str(), 10, 3, 20, 6);
  EXPECT_EQ(ScreenText(11, 4, 18), std::string(18, ' '));
  EXPECT_EQ(AttrAt(11, 4), 0x71);  // blue on grey: the bar is there, blank
}

TEST_F(WideTextTest, TextStartingFarLeftOrRightOfTheScreenWritesOnlyItsVisiblePart) {
  UI_ResetClip();
  const std::string text = Digits(300);
  UI_MoveCursor(-250, 5);
  UI_WriteText(text.c_str());
  EXPECT_EQ(ScreenText(0, 5, 50), text.substr(250, 50));
  int x = 0;
  int y = 0;
  UI_CursorPosition(&x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 5);
  UI_MoveCursor(70, 6);
  UI_WriteText(text.c_str());
  EXPECT_EQ(ScreenText(70, 6, 10), text.substr(0, 10));
  EXPECT_EQ(ScreenText(0, 7, 80), std::string(80, ' '));  // nothing wrapped onto the next row
}

}  // namespace
