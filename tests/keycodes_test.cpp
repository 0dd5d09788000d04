// Tests of the key codes: the SDL scan-code table, its reverse search and the PC set-1 codes of
// the configuration files.
#include "keycodes.h"

#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <array>

namespace {

// Key code of every SDL scan code 0..103, written out as the keyboard lays them out.
constexpr std::array<int, 104> kExpected = {
    0,   0,   0,   0,                                            // 0-3: none
    97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108,  // a-l
    109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120,  // m-x
    121, 122,                                                    // y, z
    49,  50,  51,  52,  53,  54,  55,  56,  57,  48,             // 1-9, 0
    13,  27,  127, 9,   32,                                      // Return Esc Bksp Tab Space
    45,  61,  91,  93,  92,  0,                                  // - = [ ] \ non-US #
    59,  39,  96,  44,  46,  47,                                 // ; ' ` , . /
    186,                                                         // Caps Lock
    187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 215, 216,  // F1-F12
    217, 198, 255,                                               // PrtSc ScrLk Pause
    210, 199, 201, 211, 207, 209,                                // Ins Home PgUp Del End PgDn
    174, 172, 175, 173,                                          // Right Left Down Up
    197,                                                         // Num Lock
    47,  42,  45,  43,  13,                                      // keypad / * - + Enter
    207, 175, 209, 172, 204, 174, 199, 173, 201, 210,            // keypad 1-9, 0
    0,   0,   0,   0,                                            // KP . nonUS\ App Power
    61,                                                          // keypad =
};

TEST(KeyCodesTest, ScancodeTableMatchesTheKeyboard) {
  for (int scancode = 0; scancode < 104; ++scancode) {
    EXPECT_EQ(KC_FromScancode(scancode), kExpected[scancode]) << "scan code " << scancode;
  }
}

TEST(KeyCodesTest, NamedKeysAndOutsiders) {
  struct Case {
    int scancode;
    int key;
  };
  const Case cases[] = {
      {SDL_SCANCODE_KP_8, KC_UPARROW},
      {SDL_SCANCODE_KP_ENTER, KC_ENTER},
      {SDL_SCANCODE_LCTRL, KC_CTRL},
      {SDL_SCANCODE_RCTRL, KC_CTRL},
      {SDL_SCANCODE_LSHIFT, KC_SHIFT},
      {SDL_SCANCODE_RSHIFT, KC_SHIFT},
      {SDL_SCANCODE_LALT, KC_ALT},
      {SDL_SCANCODE_RALT, KC_ALT},
      {SDL_SCANCODE_LGUI, 0},
      {SDL_SCANCODE_RGUI, 0},
      {SDL_SCANCODE_NONUSHASH, 0},
      {SDL_SCANCODE_NONUSBACKSLASH, 0},
      {SDL_SCANCODE_KP_PERIOD, 0},
      {SDL_SCANCODE_F13, 0},
      {SDL_SCANCODE_MUTE, 0},
      {SDL_SCANCODE_KP_5, KC_KEYPAD5},
      {-1, 0},
      {SDL_NUM_SCANCODES, 0},
      {100000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KC_FromScancode(c.scancode), c.key) << "scan code " << c.scancode;
  }
}

TEST(KeyCodesTest, FirstScancodeSearchesUpwardsWithinTheTable) {
  EXPECT_EQ(KC_FirstScancode('/'), SDL_SCANCODE_SLASH);  // not the keypad divide key
  EXPECT_EQ(KC_FirstScancode(KC_UPARROW), SDL_SCANCODE_UP);
  EXPECT_EQ(KC_FirstScancode(KC_ENTER), SDL_SCANCODE_RETURN);
  EXPECT_EQ(KC_FirstScancode('a'), SDL_SCANCODE_A);
  EXPECT_EQ(KC_FirstScancode(0), 0);
  // The modifiers lie outside the searchable range.
  EXPECT_EQ(KC_FirstScancode(KC_CTRL), -1);
  EXPECT_EQ(KC_FirstScancode(KC_SHIFT), -1);
  EXPECT_EQ(KC_FirstScancode(KC_MOUSE_LEFT), -1);
  for (int scancode = 0; scancode < KC_SCANCODE_TABLE_SIZE; ++scancode) {
    const int first = KC_FirstScancode(KC_FromScancode(scancode));
    EXPECT_LE(first, scancode);
    EXPECT_EQ(KC_FromScancode(first), KC_FromScancode(scancode));
  }
}

TEST(KeyCodesTest, MouseCodes) {
  EXPECT_FALSE(KC_IsMouse(255));
  EXPECT_TRUE(KC_IsMouse(KC_MOUSE_LEFT));
  EXPECT_TRUE(KC_IsMouse(KC_WHEEL_DOWN));
  EXPECT_TRUE(KC_IsMouse(271));
  EXPECT_FALSE(KC_IsMouse(272));
  EXPECT_FALSE(KC_IsMouse(0x80 + KC_CHAR_OFFSET));
  EXPECT_EQ(KC_MOUSE_BUTTON_OFFSET + 6, 261);
}

TEST(KeyCodesTest, PcScanCodes) {
  struct Case {
    int pc_scancode;
    int key;
  };
  const Case cases[] = {
      {0, 0},
      {1, KC_ESCAPE},
      {12, '-'},
      {74, '-'},
      {42, KC_SHIFT},
      {54, KC_SHIFT},
      {29, KC_CTRL},
      {56, KC_ALT},
      {57, ' '},
      {59, KC_F1},
      {68, KC_F10},
      {87, KC_F11},
      {88, KC_F12},
      {69, KC_PAUSE},
      {70, KC_SCROLLLOCK},
      {72, KC_UPARROW},
      {75, KC_LEFTARROW},
      {77, KC_RIGHTARROW},
      {80, KC_DOWNARROW},
      {76, KC_KEYPAD5},
      {78, '+'},
      {55, '*'},
      {84, 0},
      {126, KC_PRTSCR},
      {127, 0},
      {128, 0},
      {200, 0},
      {-1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KC_FromPcScanCode(c.pc_scancode), c.key) << "PC scan code " << c.pc_scancode;
  }
}

TEST(KeyCodesTest, KeysAreWrittenAsTheirFirstPcScanCode) {
  struct Case {
    int key;
    int pc_scancode;
  };
  const Case cases[] = {
      {KC_SHIFT, 54}, {KC_UPARROW, 72},     {'-', 12},
      {KC_ENTER, 28}, {KC_PRTSCR, 126},     {KC_NUMLOCK, 197},
      {0, 0},         {KC_MOUSE_LEFT, 256}, {'a', 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KC_ToPcScanCode(c.key), c.pc_scancode) << "key " << c.key;
  }
  // Every key a PC scan code gives is written as a scan code that gives it back.
  for (int s = 0; s < KC_PC_SCANCODE_COUNT; ++s) {
    const int key = KC_FromPcScanCode(s);
    EXPECT_EQ(KC_FromPcScanCode(KC_ToPcScanCode(key)), key) << "PC scan code " << s;
  }
}

}  // namespace
