// Tests of the text screen: input translation, mouse cells, blinking, rasterisation, palette,
// font choice and the built-in font data.
#include "ui/screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "keycodes.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/screen_seam.h"

namespace {

// Sets an environment variable for the scope and puts the old value back afterwards.
class ScopedEnv {
 public:
  // The old value is copied before Set runs, because changing the variable can invalidate the
  // pointer that SDL_getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = SDL_getenv(name)) {
      old_ = old;
    }
    Set(value);
  }
  // A variable that did not exist before is removed again, not left behind as an empty string.
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  // A copy would restore the old value a second time, at the end of its own lifetime.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Null means unset, which lets a test ask for the behaviour without the variable.
  void Set(const char* value) {
    if (value != nullptr) {
      setenv(name_.c_str(), value, 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  std::string name_;
  // Empty optional means the variable was unset, which is different from being set to an empty
  // string.
  std::optional<std::string> old_;
};

// Drops whatever SDL queued while the window was created (window events, a first motion).
void DrainEvents() {
  // Pumping first moves events still held by the video driver into the queue, where the flush can
  // remove them.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Scan code and symbol are given separately so that a test can imitate a layout the offscreen
// driver lacks. A failed ASSERT leaves only this helper, and the calling test goes on.
void PushKey(SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.windowID = SDL_GetWindowID(UI_ScreenWindow());
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A key of the US layout (the only one the offscreen driver knows).
void PushKey(SDL_Scancode scancode) {
  PushKey(scancode, SDL_GetKeyFromScancode(scancode));
}

void PushText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = SDL_GetWindowID(UI_ScreenWindow());
  // The event starts zeroed and the last byte is never written, so the text stays terminated even
  // when a long string is cut.
  std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushButton(Uint32 type, int button) {
  SDL_Event event{};
  event.type = type;
  event.button.button = static_cast<Uint8>(button);
  // The pressed state is derived from the event type, so the two cannot contradict each other.
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// In SDL a positive y scrolls up, away from the user, and a negative y scrolls down; x is the
// sideways movement.
void PushWheel(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.x = x;
  event.wheel.y = y;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Every key code UI_ReadKey yields until the queue is empty.
std::vector<int> ReadAll() {
  // Only KC_NO_EVENT ends the loop. KC_NONE is collected like any key, since it reports that
  // something happened without a usable code.
  std::vector<int> keys;
  for (int key = UI_ReadKey(); key != KC_NO_EVENT; key = UI_ReadKey()) {
    keys.push_back(key);
  }
  return keys;
}

// A cell is two bytes, character then attribute, stored row by row: cell 3,2 starts at (2 * 80 +
// 3) * 2 = 326. Coordinates are not checked, so x must stay within 0-79 and y within 0-24. Pixels
// change only at the next refresh.
void PutCell(int x, int y, uint8_t character, uint8_t attribute) {
  uint8_t* cell = UI_ScreenBuffer() + (y * UI_SCREEN_W + x) * 2;
  cell[0] = character;
  cell[1] = attribute;
}

RgbPixel Rgb(int r, int g, int b) {
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// Gives each test an open screen with an empty event queue, and afterwards takes out whatever
// clock, modifier source or event filter the test installed.
class ScreenTest : public HeadlessScreenTest {
 protected:
  void SetUp() override {
    // The screen must be opened before draining, because creating the window is what queues the
    // unwanted events.
    HeadlessScreenTest::SetUp();
    DrainEvents();
  }
  void TearDown() override {
    // These hooks are set through free functions and are not tied to the fixture, so without the
    // reset a fake clock or filter would still act in the next test.
    UI_SetModifierSource(nullptr);
    UI_SetClockSource(nullptr);
    UI_SetEventFilter(nullptr, nullptr);
    HeadlessScreenTest::TearDown();
  }
};

// --- Input translation -------------------------------------------------------------------------

TEST_F(ScreenTest, ClosingTheWindowReadsAsEscape) {
  PushQuit();
  EXPECT_EQ(ReadAll(), std::vector<int>{KC_ESCAPE});
}

TEST_F(ScreenTest, EmptyQueueGivesMinusOne) {
  EXPECT_EQ(UI_ReadKey(), KC_NO_EVENT);
}

TEST_F(ScreenTest, MouseButtonsGiveMouseCodes) {
  struct Case {
    int button;
    std::optional<int> key;
  };
  // From button 6 on, the code is 255 plus the button number: 6 gives 261 and 15 gives 270. Button
  // 16 is already past the range and yields no key at all, like 0 and 255.
  const Case cases[] = {
      {1, KC_MOUSE_LEFT},  {2, KC_MOUSE_MIDDLE}, {3, KC_MOUSE_RIGHT},
      {4, KC_WHEEL_UP},    {5, KC_WHEEL_DOWN},   {6, 261},
      {15, 270},           {16, std::nullopt},   {0, std::nullopt},
      {255, std::nullopt},
  };
  for (const Case& c : cases) {
    PushButton(SDL_MOUSEBUTTONDOWN, c.button);
    PushButton(SDL_MOUSEBUTTONUP, c.button);  // releases are never keys
    // No expected key means an empty list, not a KC_NONE entry.
    const std::vector<int> expected = c.key ? std::vector<int>{*c.key} : std::vector<int>{};
    EXPECT_EQ(ReadAll(), expected) << "button " << c.button;
  }
}

TEST_F(ScreenTest, WheelUpAndDownShareCodesWithButtonsFourAndFive) {
  PushWheel(0, 1);
  // A movement of three steps in one event still counts as a single key.
  PushWheel(0, 3);
  PushWheel(0, -1);
  PushWheel(2, 0);  // sideways only: neither up nor down
  EXPECT_EQ(ReadAll(), (std::vector<int>{KC_WHEEL_UP, KC_WHEEL_UP, KC_WHEEL_DOWN}));
}

TEST_F(ScreenTest, NormalModeKeysFollowTheirCodesAndTheLayout) {
  struct Case {
    SDL_Scancode scancode;
    int key;
  };
  // The last two rows are keys without a code of their own. They read as KC_NONE, so the caller
  // still learns of the press, whereas KC_NO_EVENT would mean an empty queue.
  const Case cases[] = {
      {SDL_SCANCODE_A, 'a'},
      {SDL_SCANCODE_1, '1'},
      {SDL_SCANCODE_RETURN, KC_ENTER},
      {SDL_SCANCODE_KP_ENTER, KC_ENTER},
      {SDL_SCANCODE_ESCAPE, KC_ESCAPE},
      {SDL_SCANCODE_BACKSPACE, KC_BACKSPACE},
      {SDL_SCANCODE_TAB, KC_TAB},
      {SDL_SCANCODE_F1, KC_F1},
      {SDL_SCANCODE_UP, KC_UPARROW},
      {SDL_SCANCODE_KP_8, KC_UPARROW},
      {SDL_SCANCODE_LSHIFT, KC_SHIFT},
      {SDL_SCANCODE_RCTRL, KC_CTRL},
      {SDL_SCANCODE_NONUSBACKSLASH, KC_NONE},
      {SDL_SCANCODE_KP_PERIOD, KC_NONE},
  };
  for (const Case& c : cases) {
    PushKey(c.scancode);
    EXPECT_EQ(ReadAll(), std::vector<int>{c.key}) << SDL_GetScancodeName(c.scancode);
  }
}

TEST_F(ScreenTest, KeypadOperatorsGiveLayoutSymbolsInNormalModeAndCodesInRawMode) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    int raw;
  };
  const Case cases[] = {
      {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, '/'},
      {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, '*'},
      {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, '-'},
      {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, '+'},
      {SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS, '='},
  };
  for (const Case& c : cases) {
    // Checks the assumption behind the table: the offscreen layout must give the keypad symbol, or
    // the normal mode result below would prove nothing.
    ASSERT_EQ(SDL_GetKeyFromScancode(c.scancode), c.sym);
    // Set on every round because the previous one ended in raw mode.
    UI_SetInputMode(UI_INPUT_NORMAL);
    PushKey(c.scancode);
    const std::vector<int> normal = ReadAll();
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(normal[0], c.sym);
    // SDL marks symbols derived from scan codes with bit 30, so these values lie far above any
    // character code and cannot be mistaken for '/' or '*'.
    EXPECT_GE(normal[0], 1 << 30);
    UI_SetInputMode(UI_INPUT_RAW);
    PushKey(c.scancode);
    EXPECT_EQ(ReadAll(), std::vector<int>{c.raw}) << SDL_GetScancodeName(c.scancode);
  }
}

TEST_F(ScreenTest, FrenchLayoutLettersFollowTheLayoutOnlyInNormalMode) {
  // On AZERTY the key at the position of Q carries the symbol 'a', and the key at the position
  // of the digit 2 carries 'é'; F1 keeps its own code whatever symbol it carries.
  UI_SetInputMode(UI_INPUT_NORMAL);
  PushKey(SDL_SCANCODE_Q, 'a');
  // In normal mode the symbol 0xe9 comes through unchanged, without the offset that text mode adds
  // to characters beyond ASCII.
  PushKey(SDL_SCANCODE_2, 0xe9);
  PushKey(SDL_SCANCODE_F1, 'x');
  EXPECT_EQ(ReadAll(), (std::vector<int>{'a', 0xe9, KC_F1}));

  UI_SetInputMode(UI_INPUT_RAW);
  // The same presses again: raw mode ignores the symbol and goes by position, so they read as 'q'
  // and '2'.
  PushKey(SDL_SCANCODE_Q, 'a');
  PushKey(SDL_SCANCODE_2, 0xe9);
  EXPECT_EQ(ReadAll(), (std::vector<int>{'q', '2'}));
}

TEST_F(ScreenTest, TextModeTakesTypedCharactersAndOnlyTheEditingKeys) {
  UI_SetInputMode(UI_INPUT_TEXT);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_TEXT);
  EXPECT_TRUE(SDL_IsTextInputActive());
  // The press of A is dropped because its character arrives as a separate text event; passing both
  // on would enter the letter twice. The keypad's Enter is dropped too, although the main one is
  // kept.
  for (SDL_Scancode dropped :
       {SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_TAB, SDL_SCANCODE_F1, SDL_SCANCODE_F12,
        SDL_SCANCODE_A, SDL_SCANCODE_KP_ENTER}) {
    PushKey(dropped);
    EXPECT_EQ(ReadAll(), std::vector<int>{}) << SDL_GetScancodeName(dropped);
  }
  PushKey(SDL_SCANCODE_BACKSPACE);
  PushKey(SDL_SCANCODE_RETURN);
  PushKey(SDL_SCANCODE_ESCAPE);
  PushText("a");
  PushText("\xc3\xa9");       // é: U+00E9 + 384
  PushText("\xe2\x82\xac!");  // € and a second character that is dropped
  // Order of arrival is kept across key and text events. ASCII stays as it is, while é becomes 233
  // + 384 = 617.
  EXPECT_EQ(ReadAll(), (std::vector<int>{KC_BACKSPACE, KC_ENTER, KC_ESCAPE, 'a', 233 + 384,
                                         0x20ac + KC_CHAR_OFFSET}));
}

TEST_F(ScreenTest, TextInputOutsideTextModeIsDropped) {
  for (UiInputMode mode : {UI_INPUT_NORMAL, UI_INPUT_RAW}) {
    UI_SetInputMode(mode);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // SDL sends no text events while text input is stopped, but a pushed one still reaches the
    // queue, so this exercises the screen's own check of the mode.
    PushText("a");
    EXPECT_EQ(ReadAll(), std::vector<int>{}) << "mode " << mode;
  }
}

TEST_F(ScreenTest, KeyReleasesAndWindowEventsAreDropped) {
  SDL_Event release{};
  release.type = SDL_KEYUP;
  release.key.keysym.scancode = SDL_SCANCODE_A;
  release.key.keysym.sym = SDLK_a;
  ASSERT_EQ(SDL_PushEvent(&release), 1);
  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.event = SDL_WINDOWEVENT_EXPOSED;
  ASSERT_EQ(SDL_PushEvent(&window), 1);
  // The key is queued behind two ignored events. A read must skip them within the same call; if it
  // returned KC_NO_EVENT for them, ReadAll would stop before reaching 'b'.
  PushKey(SDL_SCANCODE_B);
  EXPECT_EQ(ReadAll(), std::vector<int>{'b'});
}

// Returns 1 to consume an event and 0 to let it through, and counts every call in the integer
// behind user_data.
int ConsumeKeys(SDL_Event* event, void* user_data) {
  ++*static_cast<int*>(user_data);
  return event->type == SDL_KEYDOWN ? 1 : 0;
}

TEST_F(ScreenTest, EventFilterSeesEveryEventAndDropsWhatItConsumes) {
  int seen = 0;
  UI_SetEventFilter(ConsumeKeys, &seen);
  PushKey(SDL_SCANCODE_A);
  PushWheel(0, 1);
  PushKey(SDL_SCANCODE_B);
  EXPECT_EQ(ReadAll(), std::vector<int>{KC_WHEEL_UP});
  // The two consumed keys count as seen as well: the filter runs before translation, on events
  // that never become key codes.
  EXPECT_EQ(seen, 3);

  // A null filter switches filtering off even when user data is passed along, so the count stays
  // at 3.
  UI_SetEventFilter(nullptr, &seen);
  PushKey(SDL_SCANCODE_A);
  EXPECT_EQ(ReadAll(), std::vector<int>{'a'});
  EXPECT_EQ(seen, 3);
}

// --- Modifiers -------------------------------------------------------------------------------

int ShiftAndRightCtrl() {
  // The mask mixes a left and a right key, since either side must count as the modifier being
  // down.
  return KMOD_LSHIFT | KMOD_RCTRL;
}
int RightAlt() {
  return KMOD_RALT;
}

TEST_F(ScreenTest, ModifiersComeFromTheModifierSource) {
  UI_SetModifierSource(ShiftAndRightCtrl);
  EXPECT_EQ(UI_ModifierDown(UI_MODIFIER_SHIFT), 1);
  EXPECT_EQ(UI_ModifierDown(UI_MODIFIER_CTRL), 1);
  EXPECT_EQ(UI_ModifierDown(UI_MODIFIER_ALT), 0);
  // Numbers that stand for no modifier answer 0.
  EXPECT_EQ(UI_ModifierDown(3), 0);
  EXPECT_EQ(UI_ModifierDown(-1), 0);
  UI_SetModifierSource(RightAlt);
  EXPECT_EQ(UI_ModifierDown(UI_MODIFIER_SHIFT), 0);
  EXPECT_EQ(UI_ModifierDown(UI_MODIFIER_ALT), 1);
}

TEST_F(ScreenTest, PushedKeysChangeNoModifierState) {
  // The reason for the seam: SDL's own state ignores pushed events.
  PushKey(SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(ReadAll(), std::vector<int>{KC_SHIFT});
  EXPECT_EQ(UI_ModifierDown(UI_MODIFIER_SHIFT), 0);
}

// --- Mouse cells -----------------------------------------------------------------------------

void WarpMouse(int x, int y) {
  // Takes pixels relative to the window. SDL also queues a motion event for the move, which the
  // motion test relies on.
  SDL_WarpMouseInWindow(UI_ScreenWindow(), x, y);
}

std::pair<int, int> MouseCell() {
  // The start value is no valid cell, so a call that wrote nothing would show up in the
  // comparison.
  int column = -1;
  int row = -1;
  UI_MouseCell(&column, &row);
  return {column, row};
}

TEST_F(ScreenTest, MouseCellWithoutMargins) {
  ASSERT_EQ(UI_ScreenGlyphWidth(), 8);
  WarpMouse(0, 0);
  EXPECT_EQ(MouseCell(), std::make_pair(0, 0));
  // The last pixel of cell 10,3, at 87,63. One pixel further in both directions, at 88,64, begins
  // cell 11,4.
  WarpMouse(8 * 10 + 7, 16 * 3 + 15);
  EXPECT_EQ(MouseCell(), std::make_pair(10, 3));
  WarpMouse(8 * 10 + 8, 16 * 3 + 16);
  EXPECT_EQ(MouseCell(), std::make_pair(11, 4));
  WarpMouse(639, 399);
  EXPECT_EQ(MouseCell(), std::make_pair(79, 24));
}

TEST_F(ScreenTest, MouseInTheMarginMapsToTheNearestEdgeCell) {
  // A window of another shape than the character area shows it as large as fits, centred: an
  // 800 x 400 one keeps margins of 80 pixels left and right, a 640 x 500 one 50 above and below.
  struct Case {
    int width, height, x, y, column, row;
  };
  const Case cases[] = {
      {800, 400, 0, 0, 0, 0},
      {800, 400, 79, 399, 0, 24},
      {800, 400, 80, 0, 0, 0},
      {800, 400, 799, 399, 79, 24},
      {800, 400, 719, 200, 79, 12},
      {800, 400, 720, 200, 79, 12},
      {800, 400, 10, 250, 0, 15},
      {800, 400, 790, 250, 79, 15},
      {800, 400, 80 + 8 * 10, 16 * 3, 10, 3},
      {640, 500, 0, 0, 0, 0},
      {640, 500, 320, 49, 40, 0},
      {640, 500, 320, 50, 40, 0},
      {640, 500, 320, 450, 40, 24},
      {640, 500, 639, 499, 79, 24},
      {640, 500, 8 * 10, 50 + 16 * 3, 10, 3},
  };
  for (const Case& c : cases) {
    SDL_SetWindowSize(UI_ScreenWindow(), c.width, c.height);
    WarpMouse(c.x, c.y);
    EXPECT_EQ(MouseCell(), std::make_pair(c.column, c.row))
        << c.width << "x" << c.height << " at " << c.x << "," << c.y;
  }
}

TEST_F(ScreenTest, MotionReportsOnlyWhenTheMouseEntersAnotherCell) {
  WarpMouse(20, 20);  // cell 2, 1
  // Entering a cell has no key code of its own; it reads as KC_NONE, which tells the caller to
  // look at the mouse position again.
  EXPECT_EQ(ReadAll(), std::vector<int>{KC_NONE});
  // 23 / 8 is still 2 and 30 / 16 is still 1, so both moves stay in the cell and yield nothing. At
  // x = 24 the column becomes 3.
  WarpMouse(21, 21);  // same cell
  WarpMouse(23, 30);  // same cell
  EXPECT_EQ(ReadAll(), std::vector<int>{});
  WarpMouse(24, 30);  // cell 3, 1
  WarpMouse(25, 31);  // same again
  EXPECT_EQ(ReadAll(), std::vector<int>{KC_NONE});
}

// --- Rasterisation ---------------------------------------------------------------------------

const UiFont& ScreenFont() {
  // Looks up the font the screen settled on, so the tests compare pixels with the same glyph data
  // and not with a fixed font name.
  const UiFont* font = UI_FindFont(UI_ScreenFontName());
  EXPECT_NE(font, nullptr);
  return *font;
}

TEST_F(ScreenTest, GlyphIsDrawnInPaletteColours) {
  // The low four bits choose the glyph colour (14, yellow) and the next three the background (1,
  // blue).
  PutCell(3, 2, 'A', 0x1e);  // yellow on blue
  UI_RefreshScreen();
  const ScreenPixels pixels = ReadScreenPixels();
  ASSERT_EQ(pixels.width, 640);
  const UiFont& font = ScreenFont();
  int set = 0;
  for (int y = 0; y < font.height; ++y) {
    for (int x = 0; x < font.width; ++x) {
      const bool on = UI_GlyphPixel(font, 'A', x, y);
      set += on ? 1 : 0;
      EXPECT_EQ(pixels.InCell(3, 2, x, y), on ? Rgb(254, 254, 84) : Rgb(0, 0, 168))
          << x << "," << y;
    }
  }
  // Guards the loop above: with a blank glyph every comparison would pass on background colour
  // alone.
  EXPECT_GT(set, 10);
  // The untouched neighbour is a zero cell: glyph 0 in black on black.
  EXPECT_EQ(pixels.InCell(4, 2, 3, 8), Rgb(0, 0, 0));
}

TEST_F(ScreenTest, LeftHalfBlockShowsTheBitOrder) {
  // Byte 221 is the left half block: least significant bits are the leftmost pixels.
  PutCell(0, 0, 221, 0x4f);  // bright white on red
  UI_RefreshScreen();
  const ScreenPixels pixels = ReadScreenPixels();
  // The two samples are opposite corners, so a reversed bit order would swap their colours.
  EXPECT_EQ(pixels.InCell(0, 0, 0, 0), Rgb(254, 254, 254));
  EXPECT_EQ(pixels.InCell(0, 0, 7, 15), Rgb(168, 0, 0));
}

TEST_F(ScreenTest, PaletteEntryReplacementShowsFromTheNextRefresh) {
  // A space draws only its background, so the sampled pixel is palette entry 1.
  PutCell(0, 0, ' ', 0x17);  // grey on blue
  UI_RefreshScreen();
  UI_SetPaletteEntry(1, 10, 20, 30);
  // Changing the entry touches no pixels by itself; the old blue stays until the refresh.
  EXPECT_EQ(ReadScreenPixels().InCell(0, 0, 1, 1), Rgb(0, 0, 168));
  UI_RefreshScreen();
  EXPECT_EQ(ReadScreenPixels().InCell(0, 0, 1, 1), Rgb(10, 20, 30));
  // Out-of-range indices are ignored; components are kept within a byte.
  UI_SetPaletteEntry(16, 255, 0, 0);
  UI_SetPaletteEntry(-1, 255, 0, 0);
  // 300 is limited to 255 and -5 to 0, giving magenta. Keeping only the low byte would give 44 and
  // 251 instead.
  UI_SetPaletteEntry(1, 300, -5, 255);
  UI_RefreshScreen();
  EXPECT_EQ(ReadScreenPixels().InCell(0, 0, 1, 1), Rgb(255, 0, 255));
}

TEST_F(ScreenTest, RefreshRasterisesOnlyTheRequestedCells) {
  PutCell(10, 5, 219, 0x0f);  // full block
  // Covers columns 0 to 9, so the block in column 10 lies just outside and must stay undrawn until
  // its own refresh.
  UI_RefreshArea(0, 0, 10, 25);
  EXPECT_EQ(ReadScreenPixels().InCell(10, 5, 4, 8), Rgb(0, 0, 0));
  UI_RefreshArea(10, 5, 1, 1);
  EXPECT_EQ(ReadScreenPixels().InCell(10, 5, 4, 8), Rgb(254, 254, 254));
}

TEST_F(ScreenTest, RefreshClampsRectanglesOffTheScreen) {
  PutCell(79, 24, 219, 0x0e);
  PutCell(0, 0, 219, 0x0c);
  UI_RefreshArea(70, 20, 1000, 1000);
  // Starting at -5 with a size of 6 leaves exactly one cell on the screen, 0,0.
  UI_RefreshArea(-5, -5, 6, 6);
  // Position plus size is 4,000,000,000 here, more than a 32-bit int can hold, so clamping must
  // not depend on that sum fitting.
  UI_RefreshArea(2000000000, 2000000000, 2000000000, 2000000000);
  UI_RefreshArea(-2000000000, -2000000000, -5, -5);
  const ScreenPixels pixels = ReadScreenPixels();
  EXPECT_EQ(pixels.InCell(79, 24, 7, 15), Rgb(254, 254, 84));
  EXPECT_EQ(pixels.InCell(0, 0, 0, 0), Rgb(254, 84, 84));
}

// Time in milliseconds as FakeClock reports it. It keeps its value between tests, so a test that
// installs the clock sets the time itself before relying on it.
uint64_t fake_now = 0;
uint64_t FakeClock() {
  return fake_now;
}

TEST_F(ScreenTest, BlinkingCellsShowTheirGlyphOnlyInOddPhases) {
  UI_SetClockSource(FakeClock);
  // Bit 7 of the attribute turns blinking on, which leaves three bits for the background: 0xae is
  // blink, green (2) and yellow (14).
  PutCell(5, 5, 219, 0x80 | 0x2e);  // blinking yellow on green
  PutCell(6, 5, 219, 0x2e);         // the same, steady
  struct Case {
    uint64_t now;
    bool visible;
  };
  // The phase is the time divided by 250, and the glyph shows when it is odd: 499 / 250 = 1 is
  // visible, 500 / 250 = 2 is not. The large value gives 4000, an even phase.
  const Case cases[] = {{0, false},   {249, false}, {250, true},     {499, true},
                        {500, false}, {750, true},  {1000001, false}};
  for (const Case& c : cases) {
    fake_now = c.now;
    UI_RefreshScreen();
    const ScreenPixels pixels = ReadScreenPixels();
    // In the hidden phase the whole cell takes its background colour, green here, not black.
    EXPECT_EQ(pixels.InCell(5, 5, 3, 3), c.visible ? Rgb(254, 254, 84) : Rgb(0, 168, 0))
        << "at " << c.now;
    EXPECT_EQ(pixels.InCell(6, 5, 3, 3), Rgb(254, 254, 84)) << "at " << c.now;
  }
}

TEST_F(ScreenTest, AnyBlinkingCellLooksAtEveryAttribute) {
  EXPECT_EQ(UI_AnyBlinkingCell(), 0);
  PutCell(0, 0, 0x80, 0x07);  // a character byte with bit 7 is no blink
  EXPECT_EQ(UI_AnyBlinkingCell(), 0);
  // The very last cell catches a search that stops early, and a space counts as blinking although
  // its two phases look the same.
  PutCell(79, 24, ' ', 0x87);
  EXPECT_EQ(UI_AnyBlinkingCell(), 1);
}

// --- Waiting ---------------------------------------------------------------------------------

int PendingEvents() {
  // With a null array SDL_PeepEvents only counts, so looking at the queue removes nothing.
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(ScreenTest, WaitingReturnsForAPendingEventAndLeavesItQueued) {
  PushKey(SDL_SCANCODE_A);
  // Zero means no time limit. Like the long timeout after it, it returns at once because a key is
  // already waiting.
  UI_WaitForEvents(0);
  UI_WaitForEvents(1000000);
  EXPECT_EQ(PendingEvents(), 1);
  EXPECT_EQ(ReadAll(), std::vector<int>{'a'});
}

TEST_F(ScreenTest, AnEventArrivingWhileTheWaitSleepsEndsIt) {
  // The first look finds nothing; the event comes between the sleeps.
  std::thread pusher([] {
    // Gives the main thread time to begin its wait, so that the event arrives during it and not
    // before.
    SDL_Delay(20);
    PushKey(SDL_SCANCODE_A);
  });
  const uint64_t start = SDL_GetTicks64();
  UI_WaitForEvents(5000);
  const uint64_t waited = SDL_GetTicks64() - start;
  // The thread must have ended before its object is destroyed, and joining also ensures that its
  // push is complete before the queue is read.
  pusher.join();
  // The limit lies far above the 20 ms delay, to allow for a slow machine, and far below the 5000
  // ms timeout, so passing means the event ended the wait.
  EXPECT_LT(waited, 2000u);
  EXPECT_EQ(ReadAll(), std::vector<int>{'a'});
}

TEST_F(ScreenTest, AWakeFromAnotherThreadEndsTheWaitAndYieldsNoKey) {
  std::thread waker([] {
    SDL_Delay(20);
    UI_WakeWait();
  });
  const uint64_t start = SDL_GetTicks64();
  UI_WaitForEvents(5000);
  const uint64_t waited = SDL_GetTicks64() - start;
  waker.join();
  EXPECT_LT(waited, 2000u);
  // The wake is itself an event and stays queued after the wait. The next read removes it without
  // turning it into a key.
  EXPECT_EQ(PendingEvents(), 1);
  EXPECT_EQ(UI_ReadKey(), KC_NO_EVENT);
  EXPECT_EQ(PendingEvents(), 0);
}

TEST_F(ScreenTest, TheFirstReadAfterAWaitFindsTheEventsThatEndedIt) {
  // Waiting marks an end of SDL's poll cycle on the queue; a read that stopped there would leave
  // the key to a later pass of the loop.
  std::thread pusher([] {
    SDL_Delay(20);
    UI_WakeWait();
    PushKey(SDL_SCANCODE_ESCAPE);
  });
  UI_WaitForEvents(5000);
  pusher.join();
  SDL_Delay(5);
  // One single read must get past the wake event and return the key behind it.
  EXPECT_EQ(UI_ReadKey(), KC_ESCAPE);
}

TEST_F(ScreenTest, WaitingWithATimeoutReturnsWithoutEvents) {
  UI_WaitForEvents(3);
  EXPECT_EQ(PendingEvents(), 0);
}

TEST_F(ScreenTest, ABlinkingCellEndsAnEndlessWaitAtThePhaseChange) {
  // Without the blinking cell this wait would block until an event came.
  UI_SetClockSource(FakeClock);
  // Two milliseconds before the phase changes at 250. The fake clock stands still, so the wait has
  // to end without ever seeing it reach 250.
  fake_now = 248;
  PutCell(0, 0, 'x', 0x87);
  // Zero sets no time limit, so only the blinking cell can end this wait.
  UI_WaitForEvents(0);
  EXPECT_EQ(PendingEvents(), 0);
}

// --- Start-up, font choice and shutdown -------------------------------------------------------

struct FontCase {
  // Value of TEXTSCREEN_FONT for the case; null leaves the variable unset.
  const char* env;
  const char* font;
  // The window is 80 glyphs wide and 25 high: the large font's 16 x 32 pixels give 1280 x 800.
  int window_w;
  int window_h;
};

// Opens no screen itself, because each case must set the environment first.
class FontChoiceTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontChoiceTest, TextscreenFontChoosesTheFont) {
  const FontCase& c = GetParam();
  ScopedEnv env("TEXTSCREEN_FONT", c.env);
  ScopedScreen screen;
  ASSERT_TRUE(screen.ok()) << SDL_GetError();
  EXPECT_STREQ(UI_ScreenFontName(), c.font);
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(UI_ScreenWindow(), &w, &h);
  EXPECT_EQ(w, c.window_w);
  EXPECT_EQ(h, c.window_h);
  // Resizable, so that a window manager can give it the size of its full screen or its tile.
  EXPECT_NE(SDL_GetWindowFlags(UI_ScreenWindow()) & SDL_WINDOW_RESIZABLE, 0u);
  // The surface follows the font: a glyph in the last cell ends at the output's last pixel.
  PutCell(79, 24, 219, 0x0f);
  UI_RefreshScreen();
  const ScreenPixels pixels = ReadScreenPixels();
  EXPECT_EQ(pixels.At(pixels.width - 1, pixels.height - 1), Rgb(254, 254, 254));
  EXPECT_EQ(pixels.At(pixels.width - 1 - UI_ScreenGlyphWidth(), pixels.height - 1), Rgb(0, 0, 0));
}

// The offscreen desktop is 1024 x 768 and reports no DPI, so the automatic choice is
// "normal-highdpi", which settles on "normal" in a 640 x 400 output.
INSTANTIATE_TEST_SUITE_P(Names,
                         FontChoiceTest,
                         ::testing::Values(FontCase{"large", "large", 1280, 800},
                                           FontCase{"small", "small", 320, 200},
                                           FontCase{"normal", "normal", 640, 400},
                                           FontCase{"normal-highdpi", "normal", 640, 400},
                                           FontCase{"Large", "normal", 640, 400},
                                           FontCase{"huge", "normal", 640, 400},
                                           FontCase{nullptr, "normal", 640, 400}),
                         [](const ::testing::TestParamInfo<FontCase>& param_info) {
                           // A std::string must not be built from null, so the unset case gets a
                           // word of its own.
                           std::string name =
                               param_info.param.env != nullptr ? param_info.param.env : "unset";
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names: "normal-highdpi" becomes normal_highdpi, and the index added
                           // at the end keeps every name unique.
                           for (char& c : name) {
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name + "_" + std::to_string(param_info.index);
                         });

TEST(ScreenStartTest, OnlyTheHighDpiChoiceAllowsHighDpiDrawing) {
  UseHeadlessSdl();
  {
    // Unsetting the variable brings the automatic choice, which here is the high-DPI one. Each
    // block closes its screen before the next opens, since the flag is fixed when the window is
    // created.
    ScopedEnv env("TEXTSCREEN_FONT", nullptr);
    ScopedScreen screen;
    ASSERT_TRUE(screen.ok());
    EXPECT_NE(SDL_GetWindowFlags(UI_ScreenWindow()) & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
  }
  {
    ScopedEnv env("TEXTSCREEN_FONT", "normal");
    ScopedScreen screen;
    ASSERT_TRUE(screen.ok());
    EXPECT_EQ(SDL_GetWindowFlags(UI_ScreenWindow()) & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
  }
}

TEST(ScreenStartTest, BufferStartsZeroedAndModeNormal) {
  ScopedScreen screen;
  ASSERT_TRUE(screen.ok());
  const uint8_t* buffer = UI_ScreenBuffer();
  ASSERT_NE(buffer, nullptr);
  // The buffer is compared whole: a zero cell is glyph 0 in black on black, so a new screen starts
  // out black.
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + UI_SCREEN_BYTES),
            std::vector<uint8_t>(UI_SCREEN_BYTES, 0));
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);
  EXPECT_FALSE(SDL_IsTextInputActive());
  UI_SetScreenTitle("Quince \xc3\xa9");
  EXPECT_STREQ(SDL_GetWindowTitle(UI_ScreenWindow()), "Quince \xc3\xa9");
}

TEST(ScreenStartTest, FailedVideoStartReturnsZeroAndLeavesNothingOpen) {
  UseHeadlessSdl();
  {
    // An unknown driver name makes SDL's video start fail. The variable goes back to its former
    // value at the end of the block, before the second start.
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    EXPECT_EQ(UI_InitScreen(), 0);
    EXPECT_EQ(UI_ScreenBuffer(), nullptr);
    EXPECT_EQ(UI_ScreenWindow(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
  // A failed start must not block a later one in the same process.
  ASSERT_EQ(UI_InitScreen(), 1) << SDL_GetError();
  EXPECT_NE(UI_ScreenBuffer(), nullptr);
  UI_ShutdownScreen();
}

TEST(ScreenStartTest, ShutdownClosesEverythingAndCallsAfterItAreHarmless) {
  UseHeadlessSdl();
  ASSERT_EQ(UI_InitScreen(), 1) << SDL_GetError();
  UI_ShutdownScreen();
  EXPECT_EQ(UI_ScreenBuffer(), nullptr);
  EXPECT_EQ(UI_ScreenWindow(), nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // With no window or buffer left, these calls must do nothing, and the queries must still give
  // defined answers.
  UI_RefreshScreen();
  UI_SetPaletteEntry(3, 1, 2, 3);
  UI_SetScreenTitle("closed");
  EXPECT_EQ(UI_AnyBlinkingCell(), 0);
  // MouseCell starts from -1, so 0,0 shows that both results are written even without a screen.
  EXPECT_EQ(MouseCell(), std::make_pair(0, 0));
  // A second screen opens with the default palette again.
  ASSERT_EQ(UI_InitScreen(), 1);
  // The background is colour 3, the entry changed while the screen was closed. Cyan shows that the
  // change was not carried into the new screen.
  PutCell(0, 0, ' ', 0x30);
  UI_RefreshScreen();
  EXPECT_EQ(ReadScreenPixels().InCell(0, 0, 0, 0), Rgb(0, 168, 168));
  UI_ShutdownScreen();
}

// --- Font data -------------------------------------------------------------------------------

TEST(FontDataTest, FontsAreLookedUpByExactName) {
  const auto fonts = UI_BuiltinFonts();
  ASSERT_EQ(fonts.size(), 4u);
  const char* names[] = {"small", "normal", "large", "normal-highdpi"};
  const int sizes[][2] = {{4, 8}, {8, 16}, {16, 32}, {8, 16}};
  for (size_t i = 0; i < fonts.size(); ++i) {
    EXPECT_STREQ(fonts[i].name, names[i]);
    EXPECT_EQ(fonts[i].width, sizes[i][0]);
    EXPECT_EQ(fonts[i].height, sizes[i][1]);
    // 256 glyphs at one bit per pixel: 1024 bytes for small, 4096 for normal and 16384 for large.
    // The fourth entry has a name and a size but no bitmap, so it cannot be drawn from directly.
    EXPECT_EQ(fonts[i].bitmap.size(), i < 3 ? 256u * sizes[i][0] * sizes[i][1] / 8 : 0u);
    // Compares addresses: the lookup returns the entry of the built-in list, not a copy.
    EXPECT_EQ(UI_FindFont(names[i]), &fonts[i]);
  }
  EXPECT_EQ(UI_FindFont("Normal"), nullptr);
  EXPECT_EQ(UI_FindFont(""), nullptr);
}

TEST(FontDataTest, RowsArePackedLeastSignificantBitFirst) {
  // The left half block (221) has its left half set on every row.
  const auto glyph = [](const char* name) {
    const UiFont& font = *UI_FindFont(name);
    // Bytes per glyph, 8 * 16 / 8 = 16 for the normal font, so glyph 221 occupies bytes 3536 to
    // 3551.
    const size_t size = static_cast<size_t>(font.width) * font.height / 8;
    return std::vector<uint8_t>(font.bitmap.begin() + 221 * size, font.bitmap.begin() + 222 * size);
  };
  // 0x33 is 0011 0011 in binary: in each four-pixel row the two low bits are set, and these are
  // the two left pixels.
  EXPECT_EQ(glyph("small"), std::vector<uint8_t>(4, 0x33));  // two 4-pixel rows per byte
  EXPECT_EQ(glyph("normal"), std::vector<uint8_t>(16, 0x0f));
  std::vector<uint8_t> large;
  // A row is 16 pixels in two bytes, and the left eight come first.
  for (int row = 0; row < 32; ++row) {
    large.push_back(0xff);
    large.push_back(0x00);
  }
  EXPECT_EQ(glyph("large"), large);
}

// Number of set pixels in a glyph, read through UI_GlyphPixel so that it does not depend on how
// the rows are packed.
int Count(const UiFont& font, int c) {
  int n = 0;
  for (int y = 0; y < font.height; ++y) {
    for (int x = 0; x < font.width; ++x) {
      n += UI_GlyphPixel(font, c, x, y) ? 1 : 0;
    }
  }
  return n;
}

// All pixels row by row from the top left, so two glyphs of one font are equal exactly when they
// look the same.
std::vector<bool> GlyphBits(const UiFont& font, int c) {
  std::vector<bool> bits;
  for (int y = 0; y < font.height; ++y) {
    for (int x = 0; x < font.width; ++x) {
      bits.push_back(UI_GlyphPixel(font, c, x, y));
    }
  }
  return bits;
}

class FontGlyphTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The parameter is the font's name; it has to be one of the built-in fonts, since the result is
  // dereferenced.
  const UiFont& font() const { return *UI_FindFont(GetParam()); }
};

TEST_P(FontGlyphTest, BlankWhereBlankAndDistinctWhereDrawn) {
  EXPECT_EQ(Count(font(), 0), 0);
  EXPECT_EQ(Count(font(), ' '), 0);
  EXPECT_EQ(Count(font(), 255), 0);  // no-break space
  EXPECT_EQ(Count(font(), 219), font().width * font().height);
  // Every other glyph, the PC's symbols at 1-31 and 127 included, draws something, and no two
  // of the printable ASCII characters look alike.
  for (int c = 1; c < 255; ++c) {
    if (c != ' ') {
      EXPECT_GT(Count(font(), c), 0) << "glyph " << c;
    }
  }
  // Compares each pair once, 94 characters in 4371 pairs. The space is left out because it is
  // blank and was checked above.
  for (int a = 33; a < 127; ++a) {
    for (int b = a + 1; b < 127; ++b) {
      EXPECT_NE(GlyphBits(font(), a), GlyphBits(font(), b)) << a << " vs " << b;
    }
  }
}

// Arms of the box-drawing glyphs 179-218: up, down, left, right; 1 single, 2 double.
struct BoxArms {
  int up, down, left, right;
};
// Entry i describes glyph 179 + i. The first, 1 1 0 0, is the single vertical line, and the last,
// glyph 218, has single arms down and right, a top left corner.
constexpr BoxArms kBoxArms[40] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},
    {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},
    {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};

// The set pixels along one edge of a glyph: the top or bottom row, the left or right column.
enum class Edge { Top, Bottom, Left, Right };
std::vector<bool> EdgeBits(const UiFont& font, int c, Edge edge) {
  std::vector<bool> bits;
  // Top and bottom edges are as long as the glyph is wide, left and right edges as long as it is
  // high. Results can therefore be compared only between edges of the same direction.
  const bool horizontal = edge == Edge::Top || edge == Edge::Bottom;
  const int length = horizontal ? font.width : font.height;
  for (int i = 0; i < length; ++i) {
    switch (edge) {
      case Edge::Top:
        bits.push_back(UI_GlyphPixel(font, c, i, 0));
        break;
      case Edge::Bottom:
        bits.push_back(UI_GlyphPixel(font, c, i, font.height - 1));
        break;
      case Edge::Left:
        bits.push_back(UI_GlyphPixel(font, c, 0, i));
        break;
      case Edge::Right:
        bits.push_back(UI_GlyphPixel(font, c, font.width - 1, i));
        break;
    }
  }
  return bits;
}

TEST_P(FontGlyphTest, BoxDrawingJoinsFromCellToCell) {
  // An arm meets the cell's edge exactly where the straight line of its kind does (│ ║ for
  // up and down, ─ ═ for left and right), and a glyph without that arm leaves the edge clear.
  const std::vector<bool> none_v(font().width, false);
  const std::vector<bool> none_h(font().height, false);
  // Indexed by the numbers in BoxArms: 0 no arm, 1 single line, 2 double line.
  const std::vector<bool> vertical[3] = {none_v, EdgeBits(font(), 179, Edge::Top),
                                         EdgeBits(font(), 186, Edge::Top)};
  const std::vector<bool> horizontal[3] = {none_h, EdgeBits(font(), 196, Edge::Left),
                                           EdgeBits(font(), 205, Edge::Left)};
  // If single and double lines met the edge in the same pixels, the comparisons below could not
  // tell them apart.
  ASSERT_NE(vertical[1], vertical[2]);
  ASSERT_NE(horizontal[1], horizontal[2]);
  for (int c = 179; c <= 218; ++c) {
    // Glyph 181, for example, is entry 2 with arms 1 1 2 0: top and bottom must match the single
    // line, the left edge the double one, and the right edge must be clear.
    const BoxArms& arms = kBoxArms[c - 179];
    EXPECT_EQ(EdgeBits(font(), c, Edge::Top), vertical[arms.up]) << "glyph " << c;
    EXPECT_EQ(EdgeBits(font(), c, Edge::Bottom), vertical[arms.down]) << "glyph " << c;
    EXPECT_EQ(EdgeBits(font(), c, Edge::Left), horizontal[arms.left]) << "glyph " << c;
    EXPECT_EQ(EdgeBits(font(), c, Edge::Right), horizontal[arms.right]) << "glyph " << c;
  }
}

TEST_P(FontGlyphTest, HalfBlocksAndShadesCoverTheirShare) {
  const int area = font().width * font().height;
  EXPECT_EQ(Count(font(), 220), area / 2);  // lower half
  EXPECT_EQ(Count(font(), 221), area / 2);  // left half
  EXPECT_EQ(Count(font(), 222), area / 2);  // right half
  EXPECT_EQ(Count(font(), 223), area / 2);  // upper half
  // Upper and lower half cover the same number of pixels, so the top left corner decides which is
  // which.
  EXPECT_FALSE(UI_GlyphPixel(font(), 220, 0, 0));
  EXPECT_TRUE(UI_GlyphPixel(font(), 223, 0, 0));
  // The shades have no fixed share; each must only be denser than the one before, and the densest
  // must not fill the cell.
  EXPECT_LT(Count(font(), 176), Count(font(), 177));
  EXPECT_LT(Count(font(), 177), Count(font(), 178));
  EXPECT_LT(Count(font(), 178), area);
}

// The "normal-highdpi" entry is left out because it has no bitmap to test.
INSTANTIATE_TEST_SUITE_P(Fonts, FontGlyphTest, ::testing::Values("small", "normal", "large"));

TEST(FontDataTest, GlyphPixelOutsideTheGlyphIsClear) {
  // The small font is 4 x 8, so x = 4 and y = 8 are each one past the end. Glyph 219 is completely
  // set, so a clear pixel can only come from the range check.
  const UiFont& font = *UI_FindFont("small");
  EXPECT_FALSE(UI_GlyphPixel(font, 219, 4, 0));
  EXPECT_FALSE(UI_GlyphPixel(font, 219, 0, 8));
  EXPECT_FALSE(UI_GlyphPixel(font, 219, -1, 0));
  // Glyph numbers end at 255.
  EXPECT_FALSE(UI_GlyphPixel(font, 256, 0, 0));
  EXPECT_FALSE(UI_GlyphPixel(*UI_FindFont("normal-highdpi"), 219, 0, 0));
}

// --- Window icon -----------------------------------------------------------------------------

TEST(IconTest, IconIsOpaqueInsideAndMakesAnSdlSurface) {
  const UiIcon& icon = UI_WindowIcon();
  ASSERT_EQ(icon.width, 128);
  ASSERT_EQ(icon.height, 128);
  // The pitch is in bytes: 128 pixels of four bytes each.
  EXPECT_EQ(icon.pitch, 512);
  ASSERT_EQ(icon.pixels.size(), 128u * 128u);
  // Pixels are indexed as y * 128 + x, and a masked value of 0xff means fully opaque, with alpha
  // in the lowest byte.
  EXPECT_EQ(icon.pixels[64 * 128 + 64] & UI_ICON_AMASK, 0xffu);  // the fruit's middle
  EXPECT_EQ(icon.pixels[0] & UI_ICON_AMASK, 0u);                 // rounded corner
  // SDL uses the icon's own pixels without copying them, so they must outlive the surface. The
  // const_cast is needed because SDL takes a non-const pointer.
  SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(
      const_cast<uint32_t*>(icon.pixels.data()), icon.width, icon.height, 32, icon.pitch,
      UI_ICON_RMASK, UI_ICON_GMASK, UI_ICON_BMASK, UI_ICON_AMASK);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  Uint8 r = 0, g = 0, b = 0, a = 0;
  // Reading the colour through the surface's format also checks the masks: swapped channels would
  // break the yellow expected below.
  SDL_GetRGBA(icon.pixels[64 * 128 + 64], surface->format, &r, &g, &b, &a);
  EXPECT_GT(r, 150);  // golden yellow: red and green high, blue low
  EXPECT_GT(g, 100);
  EXPECT_LT(b, 100);
  // Frees only the surface, since its pixels belong to the icon.
  SDL_FreeSurface(surface);
}

}  // namespace
