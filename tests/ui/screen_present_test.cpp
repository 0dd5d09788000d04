// Tests that the screen presents only when its picture changes, and that what it presents is
// always what a full rasterisation of every refresh would show: cells, blink phase, palette,
// exposure, partial refreshes and whole passes of the desktop loop.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "desktop_fixture.h"
#include "keycodes.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/fonts.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/window.h"

namespace {

uint64_t fake_now = 0;
uint64_t FakeClock() {
  return fake_now;
}

int presents = 0;
void CountPresent(void*) {
  ++presents;
}

// The PC text-mode colours from their bits: blue 1, green 2, red 4, intensity 8. A component
// is 168 when on and 0 when off, or 254 and 84 with intensity; brown (6) has its green halved.
std::array<SDL_Color, 16> DefaultColours() {
  std::array<SDL_Color, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    const bool bright = (i & 8) != 0;
    const auto component = [&](int bit) {
      const bool on = (i & bit) != 0;
      return static_cast<uint8_t>(bright ? (on ? 254 : 84) : (on ? 168 : 0));
    };
    colours[i] = {component(4), component(2), component(1), 255};
  }
  colours[6].g = 84;
  return colours;
}

// What the window must show: a surface of colour indices that each refresh rasterises in full
// for its rectangle (blinking resolved at that moment), and a texture made from the whole surface
// with the palette of that moment.
class ReferenceScreen {
 public:
  void SetPalette(int index, int r, int g, int b) {
    palette_[index] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                       255};
  }

  void Refresh(int x, int y, int w, int h) {
    const UiFont& font = *UI_FindFont(UI_ScreenFontName());
    const bool visible = (fake_now / 250) % 2 == 1;
    const uint8_t* cells = UI_ScreenBuffer();
    for (int row = std::max(y, 0); row < std::min(y + h, UI_SCREEN_H); ++row) {
      for (int column = std::max(x, 0); column < std::min(x + w, UI_SCREEN_W); ++column) {
        const uint8_t* cell = cells + (row * UI_SCREEN_W + column) * 2;
        const int background = (cell[1] >> 4) & 7;
        int foreground = cell[1] & 15;
        if ((cell[1] & 0x80) != 0 && !visible) {
          foreground = background;
        }
        for (int py = 0; py < font.height; ++py) {
          for (int px = 0; px < font.width; ++px) {
            const bool on = UI_GlyphPixel(font, cell[0], px, py);
            indices_[Index(column * font.width + px, row * font.height + py)] =
                static_cast<uint8_t>(on ? foreground : background);
          }
        }
      }
    }
    shown_ = palette_;
  }

  // Whether both would show the same pixels.
  bool SamePicture(const ReferenceScreen& other) const {
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const SDL_Color& a = shown_[indices_[i]];
      const SDL_Color& b = other.shown_[other.indices_[i]];
      if (a.r != b.r || a.g != b.g || a.b != b.b) {
        return false;
      }
    }
    return true;
  }

  // The first pixel where the window differs from the reference, or "" when none does.
  std::string Mismatch() const {
    const ScreenPixels pixels = ReadScreenPixels();
    if (pixels.width != kWidth || pixels.height != kHeight) {
      return "output is " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height);
    }
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const SDL_Color& c = shown_[indices_[Index(x, y)]];
        const RgbPixel want{c.r, c.g, c.b};
        if (pixels.At(x, y) != want) {
          const RgbPixel got = pixels.At(x, y);
          return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                 std::to_string(got.r) + "/" + std::to_string(got.g) + "/" + std::to_string(got.b) +
                 ", want " + std::to_string(want.r) + "/" + std::to_string(want.g) + "/" +
                 std::to_string(want.b);
        }
      }
    }
    return "";
  }

 private:
  // The offscreen desktop gives the 8 x 16 font, without margins.
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 400;
  static int Index(int x, int y) { return y * kWidth + x; }

  std::array<SDL_Color, 16> palette_ = DefaultColours();
  std::array<SDL_Color, 16> shown_ = DefaultColours();
  std::array<uint8_t, kWidth * kHeight> indices_{};
};

void PutCell(int x, int y, uint8_t character, uint8_t attribute) {
  uint8_t* cell = UI_ScreenBuffer() + (y * UI_SCREEN_W + x) * 2;
  cell[0] = character;
  cell[1] = attribute;
}

void PushWindowEvent(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(id);
  event.window.windowID = SDL_GetWindowID(UI_ScreenWindow());
  SDL_PushEvent(&event);
}

class PresentTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    fake_now = 0;
    presents = 0;
    UI_SetClockSource(FakeClock);
    UI_SetPresentHook(CountPresent, nullptr);
  }
  void TearDown() override {
    UI_SetPresentHook(nullptr, nullptr);
    UI_SetClockSource(nullptr);
    UI_SetTicker(nullptr, nullptr, 0);
    DesktopTest::TearDown();
  }

  void Refresh(int x, int y, int w, int h) {
    UI_RefreshArea(x, y, w, h);
    reference.Refresh(x, y, w, h);
  }

  ReferenceScreen reference;
};

TEST_F(PresentTest, UnchangedScreenIsPresentedOnceAndThenNotAgain) {
  PutCell(1, 1, 'A', 0x1e);
  Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(reference.Mismatch(), "");
  for (int i = 0; i < 5; ++i) {
    Refresh(0, 0, 80, 25);
  }
  EXPECT_EQ(presents, 1);
  // Writing a cell its own value again changes no pixel either.
  PutCell(1, 1, 'A', 0x1e);
  Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 1);
  PutCell(1, 1, 'B', 0x1e);
  Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 2);
  EXPECT_EQ(reference.Mismatch(), "");
}

TEST_F(PresentTest, CellChangedOutsideTheRefreshedRectangleWaitsForItsOwnRefresh) {
  // Each rectangle misses the screen's edge where the changed cell lies by one line.
  struct Case {
    int cell_x, cell_y;
    int x, y, w, h;
  };
  const Case cases[] = {
      {0, 5, 1, 0, 79, 25},   {40, 0, 0, 1, 80, 24},  {79, 5, 0, 0, 79, 25},
      {40, 24, 0, 0, 80, 24}, {50, 20, 0, 0, 40, 25},
  };
  Refresh(0, 0, 80, 25);
  uint8_t glyph = 'a';
  for (const Case& c : cases) {
    const int before = presents;
    PutCell(c.cell_x, c.cell_y, glyph++, 0x0c);
    Refresh(c.x, c.y, c.w, c.h);
    EXPECT_EQ(presents, before) << "the changed cell lies outside the rectangle";
    EXPECT_EQ(reference.Mismatch(), "") << c.cell_x << "," << c.cell_y;
    Refresh(0, 0, 80, 25);
    EXPECT_EQ(presents, before + 1);
    EXPECT_EQ(reference.Mismatch(), "") << c.cell_x << "," << c.cell_y;
  }
}

TEST_F(PresentTest, BlinkPhaseChangePresentsOnlyWhenACellBlinks) {
  Refresh(0, 0, 80, 25);
  fake_now = 300;
  Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 1) << "no cell blinks, so the phase change shows nothing";
  PutCell(7, 3, 219, 0x80 | 0x2e);
  Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 2);
  EXPECT_EQ(reference.Mismatch(), "");
  fake_now = 499;  // same phase
  Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 2);
  fake_now = 500;
  Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 3);
  EXPECT_EQ(reference.Mismatch(), "");
}

TEST_F(PresentTest, PaletteChangeRecoloursCellsOutsideTheRefreshedRectangle) {
  PutCell(70, 20, ' ', 0x17);
  PutCell(0, 0, 'x', 0x1f);
  Refresh(0, 0, 80, 25);
  UI_SetPaletteEntry(1, 4, 20, 64);
  reference.SetPalette(1, 4, 20, 64);
  EXPECT_EQ(presents, 1) << "a new palette entry shows from the next refresh";
  Refresh(0, 0, 1, 1);
  EXPECT_EQ(presents, 2);
  EXPECT_EQ(reference.Mismatch(), "");
}

TEST_F(PresentTest, ExposureAloneBringsTheSamePictureBack) {
  struct Case {
    SDL_WindowEventID event;
    bool presents;
  };
  const Case cases[] = {
      {SDL_WINDOWEVENT_EXPOSED, true},  {SDL_WINDOWEVENT_SHOWN, true},
      {SDL_WINDOWEVENT_RESTORED, true}, {SDL_WINDOWEVENT_SIZE_CHANGED, true},
      {SDL_WINDOWEVENT_MOVED, false},   {SDL_WINDOWEVENT_FOCUS_GAINED, false},
  };
  PutCell(2, 2, 'Q', 0x4f);
  Refresh(0, 0, 80, 25);
  for (const Case& c : cases) {
    const int before = presents;
    PushWindowEvent(c.event);
    EXPECT_EQ(UI_ReadKey(), KC_NO_EVENT);
    Refresh(0, 0, 80, 25);
    EXPECT_EQ(presents - before, c.presents ? 1 : 0) << "window event " << c.event;
    EXPECT_EQ(reference.Mismatch(), "") << "window event " << c.event;
  }
}

TEST_F(PresentTest, ExposureIsNotedEvenWhenTheEventFilterConsumesTheEvent) {
  Refresh(0, 0, 80, 25);
  UI_SetEventFilter([](SDL_Event*, void*) { return 1; }, nullptr);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  EXPECT_EQ(UI_ReadKey(), KC_NO_EVENT);
  UI_SetEventFilter(nullptr, nullptr);
  Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 2);
}

TEST_F(PresentTest, LostRenderDeviceIsRedrawnWhole) {
  PutCell(10, 10, 'z', 0x3e);
  Refresh(0, 0, 80, 25);
  SDL_Event event{};
  event.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&event);
  EXPECT_EQ(UI_ReadKey(), KC_NO_EVENT);
  Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 2);
  EXPECT_EQ(reference.Mismatch(), "");
}

// Random writes, refresh rectangles, clock steps, palette entries and exposures: after every
// refresh the window shows what full rasterisation of each refresh would have shown, and a frame
// is presented exactly when a pixel changed or the window was exposed.
TEST_F(PresentTest, RandomEditsAlwaysShowWhatFullRasterisationShows) {
  std::mt19937 random(20261221);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Refresh(0, 0, 80, 25);
  for (int step = 0; step < 150; ++step) {
    bool exposed = false;
    bool recoloured = false;
    switch (pick(0, 9)) {
      case 0:
        fake_now += static_cast<uint64_t>(pick(1, 400));
        break;
      case 1: {
        const int index = pick(0, 15);
        const int r = pick(0, 255);
        UI_SetPaletteEntry(index, r, 7, 200);
        reference.SetPalette(index, r, 7, 200);
        recoloured = true;
        break;
      }
      case 2:
        PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
        UI_ReadKey();
        exposed = true;
        break;
      default: {
        // A few cells, some blinking, from a small alphabet so that rewrites often change nothing.
        const int count = pick(0, 6);
        for (int i = 0; i < count; ++i) {
          const uint8_t attribute = static_cast<uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : 0x17);
          PutCell(pick(0, 79), pick(0, 24), static_cast<uint8_t>(pick(0, 3) == 0 ? 'a' : 177),
                  attribute);
        }
      }
    }
    const int x = pick(-5, 79);
    const int y = pick(-5, 24);
    const int w = pick(0, 90);
    const int h = pick(0, 30);
    const int before = presents;
    const ReferenceScreen previous = reference;
    Refresh(x, y, w, h);
    ASSERT_EQ(reference.Mismatch(), "") << "step " << step;
    const bool changed = !reference.SamePicture(previous);
    EXPECT_EQ(presents - before, exposed || recoloured || changed ? 1 : 0) << "step " << step;
  }
}

// The server browser's pattern: a ticker every millisecond and the whole desktop redrawn into the
// cell buffer on every pass, with nothing changing on screen.
TEST_F(PresentTest, PassesOfTheLoopWithATickerPresentOnlyWhatChanged) {
  UiWindow* window = UI_NewWindow("Ticking");
  ASSERT_NE(window, nullptr);
  int ticks = 0;
  UI_SetTicker([](void* count) { ++*static_cast<int*>(count); }, &ticks, 1);
  ASSERT_EQ(UI_RunLoopOnce(), 1);
  reference.Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 1);
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(UI_RunLoopOnce(), 1);
  }
  EXPECT_EQ(ticks, 21);
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(reference.Mismatch(), "");

  UI_SetDesktopTitle("Now with a title");
  ASSERT_EQ(UI_RunLoopOnce(), 1);
  reference.Refresh(0, 0, 80, 25);
  EXPECT_EQ(presents, 2);
  EXPECT_EQ(reference.Mismatch(), "");

  PushKey(SDL_SCANCODE_ESCAPE);  // closes the window
  EXPECT_EQ(UI_RunLoopOnce(), 0);
  EXPECT_EQ(presents, 2);
}

}  // namespace
