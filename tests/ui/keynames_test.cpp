// Tests of key names: the layout's names, the six-character and code page 437 rules, the table.
#include "ui/keynames.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "keycodes.h"
#include "support/headless.h"
#include "ui/keynames_seam.h"

namespace {

// One table row: the key code handed to UI_DescribeKey and the exact UTF-8 text expected back.
struct NameCase {
  int key;
  const char* described;
};

// The default size leaves room for more than the longest expected text, which takes eight bytes,
// so the tables compare uncut descriptions.
std::string Describe(int key, size_t size = 20) {
  return UI_DescribeKey(key, size);
}

// A real screen: SDL's keyboard layer with its US layout (the only one offscreen has).
using KeyNamesUs = HeadlessScreenTest;

TEST_F(KeyNamesUs, LayoutNamesThatFitAreUsedAndLongOnesFallBack) {
  // A layout name is used up to six characters: "PageUp" fits and becomes PAGEUP, while "PageDown"
  // has eight and gives way to the table's PGDN. Escape is fixed as ESC although its layout name
  // would fit.
  const NameCase kCases[] = {
      {KC_ENTER, "ENTER"},
      {KC_ESCAPE, "ESC"},
      {KC_PGUP, "PAGEUP"},
      {KC_PGDN, "PGDN"},
      {KC_BACKSPACE, "BACKSP"},
      {KC_TAB, "TAB"},
      {KC_INSERT, "INSERT"},
      {KC_DELETE, "DELETE"},
      {KC_HOME, "HOME"},
      {KC_END, "END"},
      {KC_CAPSLOCK, "CAPS"},
      {KC_NUMLOCK, "NUMLCK"},
      {KC_SCROLLLOCK, "SCRLCK"},
      {KC_PRTSCR, "PRTSC"},
      {KC_PAUSE, "PAUSE"},
      {KC_KEYPAD5, "NUM5"},
      {KC_UPARROW, "UP"},
      {KC_RIGHTARROW, "RIGHT"},
      {KC_F1, "F1"},
      {KC_F12, "F12"},
      {KC_SPACE, "SPACE"},
      {'a', "A"},
      {'z', "Z"},
      {'0', "0"},
      {'/', "/"},
      {'\\', "\\"},
      {'\'', "'"},
      {'`', "`"},
      {'-', "-"},
      {'=', "="},
      {KC_CTRL, "CTRL"},
      {KC_SHIFT, "SHIFT"},
      {KC_ALT, "ALT"},
      {KC_MOUSE_LEFT, "??256"},
      {'*', "??42"},
      {-1, "?\?-1"},
  };
  for (const NameCase& c : kCases) {
    EXPECT_EQ(Describe(c.key), c.described) << "key " << c.key;
  }
}

// Unlike the description, the name is not turned to capitals, and a code with no name gives
// nullopt instead of question marks.
TEST_F(KeyNamesUs, KeyNameKeepsTheLayoutsOwnCase) {
  EXPECT_EQ(UI_KeyName(KC_PGUP), std::optional<std::string>("PageUp"));
  EXPECT_EQ(UI_KeyName(KC_PGDN), std::optional<std::string>("PGDN"));
  EXPECT_EQ(UI_KeyName(KC_MOUSE_LEFT), std::nullopt);
}

TEST_F(KeyNamesUs, KeyCodeZeroIsTheEmptyNameOfScanCodeZero) {
  EXPECT_EQ(UI_KeyName(0), std::optional<std::string>(""));
  EXPECT_EQ(Describe(0), "");
}

TEST_F(KeyNamesUs, DescriptionIsCutToTheBuffer) {
  char buffer[10];
  // The filler makes any write past the given size visible.
  std::memset(buffer, 'x', sizeof buffer);
  // The size includes the terminator, so 4 leaves three characters of PAGEUP.
  UI_DescribeKey(KC_PGUP, buffer, 4);
  EXPECT_STREQ(buffer, "PAG");
  EXPECT_EQ(buffer[4], 'x');
  UI_DescribeKey(KC_MOUSE_LEFT, buffer, 4);
  EXPECT_STREQ(buffer, "??2");
  // Filled again because the calls above overwrote the first byte, which size 0 must leave alone.
  std::memset(buffer, 'x', sizeof buffer);
  UI_DescribeKey(KC_ENTER, buffer, 0);
  EXPECT_EQ(buffer[0], 'x');
  UI_DescribeKey(KC_ENTER, buffer, 1);
  EXPECT_EQ(buffer[0], '\0');
}

// Stand-in layouts, scan code in, the layout's name out.
const char* FrenchLayout(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_Q:
      return "A";
    case SDL_SCANCODE_A:
      return "Q";
    case SDL_SCANCODE_RETURN:
      // Six characters, all in code page 437, so it would pass the rules; ENTER is still expected
      // because that key ignores the layout.
      return "Entrée";
    case SDL_SCANCODE_ESCAPE:
      return "Échap";
    case SDL_SCANCODE_PAGEUP:
      return "Pg\xE2\x86\x91";  // Pg↑: the arrow is in code page 437
    case SDL_SCANCODE_PAGEDOWN:
      return "Pg\xE2\x87\x93";  // Pg⇓: the double arrow is not
    case SDL_SCANCODE_SEMICOLON:
      return "m";
    case SDL_SCANCODE_APOSTROPHE:
      return "\xC3\xB9";  // ù has no capital in ASCII and stays
    case SDL_SCANCODE_TAB:
      return "Tabulat";  // seven characters
    case SDL_SCANCODE_INSERT:
      return "Ins\xC3\xA9r\xC3\xA9";  // six characters in eight bytes
    case SDL_SCANCODE_HOME:
      return "Hom\x80";  // broken UTF-8
    default:
      return nullptr;
  }
}

// The name passes every rule, so any description other than ZZ shows that the layout was not used
// for that key.
const char* EverythingNamedZz(int) {
  return "zz";
}

class KeyNamesLayout : public ::testing::Test {
 protected:
  void TearDown() override { UI_SetKeyLayoutSource(nullptr); }
};

TEST_F(KeyNamesLayout, FollowsTheLayoutWithinTheRules) {
  UI_SetKeyLayoutSource(FrenchLayout);
  // Length is counted in characters, so the insert key's eight bytes are accepted, and only its
  // ASCII letters become capitals. Names that are too long, broken or outside code page 437 fall
  // back to the table, as does 'b', for which the layout returns null.
  const NameCase kCases[] = {
      {'q', "A"},
      {'a', "Q"},
      {KC_ENTER, "ENTER"},
      {KC_ESCAPE, "ESC"},
      {KC_PGUP, "PG\xE2\x86\x91"},
      {KC_PGDN, "PGDN"},
      {';', "M"},
      {'\'', "\xC3\xB9"},
      {KC_TAB, "TAB"},
      {KC_INSERT, "INS\xC3\xA9R\xC3\xA9"},
      {KC_HOME, "HOME"},
      {'b', "B"},
      {KC_MOUSE_LEFT, "??256"},
  };
  for (const NameCase& c : kCases) {
    EXPECT_EQ(Describe(c.key), c.described) << "key " << c.key;
  }
  EXPECT_EQ(UI_KeyName(KC_PGUP), std::optional<std::string>("Pg\xE2\x86\x91"));
}

TEST_F(KeyNamesLayout, EnterEscapeAndModifiersKeepTheirNamesUnderAnyLayout) {
  UI_SetKeyLayoutSource(EverythingNamedZz);
  EXPECT_EQ(Describe(KC_ENTER), "ENTER");
  EXPECT_EQ(Describe(KC_ESCAPE), "ESC");
  EXPECT_EQ(Describe(KC_CTRL), "CTRL");
  EXPECT_EQ(Describe(KC_SHIFT), "SHIFT");
  EXPECT_EQ(Describe(KC_ALT), "ALT");
  EXPECT_EQ(Describe('a'), "ZZ");
  EXPECT_EQ(Describe(KC_PGDN), "ZZ");
  EXPECT_EQ(Describe(KC_MOUSE_RIGHT), "??257");
}

TEST_F(KeyNamesLayout, SlashIsNamedThroughTheMainKeyNotTheKeypad) {
  // Two scan codes lead to '/', and each gets its own name here, so the result tells which one was
  // asked.
  UI_SetKeyLayoutSource([](int scancode) -> const char* {
    if (scancode == SDL_SCANCODE_SLASH) {
      return "!";
    }
    return scancode == SDL_SCANCODE_KP_DIVIDE ? "KP/" : nullptr;
  });
  EXPECT_EQ(Describe('/'), "!");
  // Only the first scan code of a key code is asked: the keypad's End (scan code 89) is not.
  UI_SetKeyLayoutSource(
      [](int scancode) -> const char* { return scancode == SDL_SCANCODE_KP_1 ? "KP1" : nullptr; });
  EXPECT_EQ(Describe(KC_END), "END");
}

TEST(KeyNamesWithoutVideo, TheTableNamesEveryKey) {
  // With video running, SDL's layout would answer first and give PAGEUP where the table has PGUP,
  // so the test stops if an earlier one left it open.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  const NameCase kCases[] = {
      {KC_BACKSPACE, "BACKSP"},
      {KC_PGUP, "PGUP"},
      {KC_PGDN, "PGDN"},
      {KC_INSERT, "INS"},
      {KC_DELETE, "DEL"},
      {KC_F11, "F11"},
      {'m', "M"},
      {'9', "9"},
      {'[', "["},
      {0, "??0"},
      {KC_MOUSE_LEFT, "??256"},
  };
  for (const NameCase& c : kCases) {
    EXPECT_EQ(Describe(c.key, 10), c.described) << "key " << c.key;
  }
}

}  // namespace
