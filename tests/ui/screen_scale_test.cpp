// Tests of a window that the window manager gives another size than the one it asked for: the
// picture fills it as far as it fits with its shape kept, centred, and the mouse maps to the
// cells of the scaled picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "desktop_fixture.h"
#include "support/screen_text.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/sdl_video.h"

namespace {

TEST(VideoFitTest, KeepsTheShapeAndCentres) {
  struct Case {
    UiSize outer, inner;
    int x, y, width, height;
  };
  const Case cases[] = {
      {{640, 400}, {640, 400}, 0, 0, 640, 400},       // the size asked for: unscaled
      {{1280, 800}, {640, 400}, 0, 0, 1280, 800},     // twice the size
      {{1920, 1080}, {640, 400}, 96, 0, 1728, 1080},  // a television: bars left and right
      {{1024, 768}, {640, 400}, 0, 64, 1024, 640},    // a 4:3 screen: bars above and below
      {{800, 400}, {640, 400}, 80, 0, 640, 400},      // wider only
      {{640, 500}, {640, 400}, 0, 50, 640, 400},      // higher only
      {{320, 200}, {640, 400}, 0, 0, 320, 200},       // smaller than asked: shrunk
      {{1280, 800}, {1280, 800}, 0, 0, 1280, 800},    // the large font, unscaled
      {{0, 0}, {640, 400}, 0, 0, 640, 400},
      {{1, 100}, {640, 400}, 0, 49, 1, 1},       // no window yet
      {{65535, 1}, {640, 400}, 32767, 0, 1, 1},  // a sliver: no overflow, no zero width
  };
  for (const Case& c : cases) {
    const UiRect fit = UI_VideoFit(c.outer, c.inner);
    EXPECT_EQ(std::make_pair(fit.x, fit.y), std::make_pair(c.x, c.y))
        << c.outer.width << "x" << c.outer.height;
    EXPECT_EQ(std::make_pair(fit.width, fit.height), std::make_pair(c.width, c.height))
        << c.outer.width << "x" << c.outer.height;
  }
}

class ScreenScaleTest : public DesktopTest {
 protected:
  // Colours every cell by its position: the cell at column, row is a full block whose colour is
  // (column + row) mod 16 on black, so the picture's placement shows in its pixels.
  static void PaintCells() {
    uint8_t* cells = UI_ScreenBuffer();
    for (int row = 0; row < UI_SCREEN_H; ++row) {
      for (int column = 0; column < UI_SCREEN_W; ++column) {
        uint8_t* cell = cells + (row * UI_SCREEN_W + column) * 2;
        cell[0] = 219;  // full block
        cell[1] = static_cast<uint8_t>((column + row) % 16);
      }
    }
  }

  // The window resized from outside, as a window manager does, and the event of it read.
  static void Resize(int width, int height) {
    SDL_SetWindowSize(UI_ScreenWindow(), width, height);
    SDL_PumpEvents();
    while (UI_ReadKey() != -1) {
    }
  }

  static RgbPixel Colour(int index) {
    // The default palette's first entries, enough for the cells the tests look at.
    const RgbPixel palette[] = {{0, 0, 0},     {0, 0, 168},    {0, 168, 0},    {0, 168, 168},
                                {168, 0, 0},   {168, 0, 168},  {168, 84, 0},   {168, 168, 168},
                                {84, 84, 84},  {84, 84, 254},  {84, 254, 84},  {84, 254, 254},
                                {254, 84, 84}, {254, 84, 254}, {254, 254, 84}, {254, 254, 254}};
    return palette[index % 16];
  }
};

TEST_F(ScreenScaleTest, TheAskedSizeShowsThePictureUnscaled) {
  PaintCells();
  UI_RefreshScreen();
  const ScreenPixels pixels = ReadScreenPixels();
  ASSERT_EQ(std::make_pair(pixels.width, pixels.height), std::make_pair(640, 400));
  EXPECT_EQ(pixels.At(0, 0), Colour(0));
  EXPECT_EQ(pixels.At(8, 0), Colour(1));   // column 1 starts at pixel 8
  EXPECT_EQ(pixels.At(7, 15), Colour(0));  // still column 0, row 0
  EXPECT_EQ(pixels.At(639, 399), Colour(79 + 24));
}

TEST_F(ScreenScaleTest, ABiggerWindowShowsThePictureScaledAndCentred) {
  PaintCells();
  Resize(1920, 1080);
  UI_RefreshScreen();
  const ScreenPixels pixels = ReadScreenPixels();
  ASSERT_EQ(std::make_pair(pixels.width, pixels.height), std::make_pair(1920, 1080));
  // 640 x 400 scaled by 2.7 to 1728 x 1080 from x = 96: a cell is 21.6 by 43.2 pixels.
  EXPECT_EQ(pixels.At(10, 540), Colour(0)) << "the bar left of the picture is black";
  EXPECT_EQ(pixels.At(1910, 540), Colour(0)) << "the bar right of the picture is black";
  EXPECT_EQ(pixels.At(96 + 10, 20), Colour(0));           // cell 0, 0
  EXPECT_EQ(pixels.At(96 + 21 * 5 + 11, 20), Colour(5));  // cell 5, 0
  EXPECT_EQ(pixels.At(96 + 10, 43 * 7 + 25), Colour(7));  // cell 0, 7
  EXPECT_EQ(pixels.At(96 + 1728 - 10, 1080 - 20), Colour(79 + 24));
}

TEST_F(ScreenScaleTest, TheMouseMapsToTheCellsOfTheScaledPicture) {
  Resize(1920, 1080);
  struct Case {
    int x, y, column, row;
  };
  const Case cases[] = {
      {0, 0, 0, 0},               // in the bar: the nearest edge cell
      {95, 540, 0, 12},           // last pixel of the left bar
      {96, 540, 0, 12},           // first pixel of the picture
      {96 + 22, 44, 1, 1},        // just inside cell 1, 1
      {96 + 1727, 1079, 79, 24},  // last pixel of the picture
      {1919, 0, 79, 0},           // in the right bar
      {960, 540, 40, 12},         // the middle
  };
  for (const Case& c : cases) {
    SDL_WarpMouseInWindow(UI_ScreenWindow(), c.x, c.y);
    SDL_PumpEvents();
    int column = -1;
    int row = -1;
    UI_MouseCell(&column, &row);
    EXPECT_EQ(std::make_pair(column, row), std::make_pair(c.column, c.row)) << c.x << "," << c.y;
  }
}

TEST_F(ScreenScaleTest, AResizeIsPresentedAgainWithoutAChangedCell) {
  PaintCells();
  UI_RefreshScreen();
  int frames = 0;
  UI_SetPresentHook([](void* count) { ++*static_cast<int*>(count); }, &frames);
  UI_RefreshScreen();
  EXPECT_EQ(frames, 0) << "nothing changed, nothing presented";
  Resize(1280, 800);
  UI_RefreshScreen();
  UI_SetPresentHook(nullptr, nullptr);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(ReadScreenPixels().At(1279, 799), Colour(79 + 24));
}

}  // namespace
