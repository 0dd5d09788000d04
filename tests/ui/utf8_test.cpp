// Tests of the UTF-8 routines, the code page 437 mapping and the bounded string routines.
#include "ui/utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the text routines on tables of inputs chosen around their limits. Decoding and encoding
// are tested apart and then against each other, and the length and skip tests build on the same
// rule that an invalid sequence stops the walk. The code page tests map bytes to code points and
// back. Routines that write are given buffers filled with 'x', so that a write past the permitted
// size shows up as a changed byte.
struct DecodeCase {
  const char* text;
  uint32_t code_point;
  int advance;
};

TEST(Utf8Decode, DecodesEachLengthAndRefusesBrokenSequences) {
  const DecodeCase kCases[] = {
      {"A", 0x41, 1},
      {"\xC3\xA9x", 0xE9, 2},
      {"\xE2\x94\x82x", 0x2502, 3},
      {"\xF0\x9F\x98\x80x", 0x1F600, 4},
      {"\xF7\xBF\xBF\xBF", 0x1FFFFF, 4},  // largest 4-byte form
      {"\xC0\x80", 0, 2},                 // overlong, accepted
      {"\xE0\x81\x81", 0x41, 3},          // overlong 'A', accepted
      {"\x80z", 0, 0},                    // stray continuation byte
      {"\xC3", 0, 0},                     // continuation missing before the end
      {"\xE2\x94"
       "A",
       0, 0},  // third byte not a continuation
      {"\xF0\x9F\x98", 0, 0},
      {"\xF8\x88\x80\x80\x80", 0, 0},  // 11111xxx never leads
      {"\xFF", 0, 0},
  };
  // A broken sequence gives 0 and leaves the pointer where it was, so a caller looping over text
  // must check for that or it will never advance. The overlong zero also gives 0 but advances by
  // 2, so only the pointer tells the two apart.
  for (const DecodeCase& c : kCases) {
    const char* p = c.text;
    EXPECT_EQ(UI_Utf8Decode(&p), c.code_point) << c.text;
    EXPECT_EQ(p - c.text, c.advance) << c.text;
  }
}

// The pointer's address is passed, and a char** does not convert to const char**, so writable text
// has to be accepted separately.
TEST(Utf8Decode, MutablePointerAdvancesToo) {
  char text[] = "\xC3\xA9!";
  char* p = text;
  EXPECT_EQ(UI_Utf8Decode(&p), 0xE9u);
  EXPECT_EQ(p, text + 2);
}

struct EncodeCase {
  uint32_t code_point;
  const char* bytes;
};

// The cases sit on both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// 0x10000. Past the four-byte limit the returned end equals the start.
TEST(Utf8Encode, UsesTheShortestFormUpToTheLimit) {
  const EncodeCase kCases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
      {0x200000, ""},  // beyond what four bytes hold: nothing written
      {0xFFFFFFFF, ""},
  };
  for (const EncodeCase& c : kCases) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    char* end = UI_Utf8Encode(buffer, c.code_point);
    // The encoder adds no terminator, so the string is built from the range between the buffer and
    // the returned end.
    EXPECT_EQ(std::string(buffer, end), std::string(c.bytes)) << std::hex << c.code_point;
    EXPECT_EQ(buffer[end - buffer], 'x') << "wrote past the sequence";
  }
}

// Zero is left out because its encoding would be indistinguishable from the terminator written
// after it.
TEST(Utf8Encode, RoundTripsThroughDecode) {
  for (uint32_t cp : {0x1u, 0x7Fu, 0xE9u, 0x2502u, 0xFFFDu, 0x1F600u, 0x10FFFFu, 0x1FFFFFu}) {
    char buffer[8];
    *UI_Utf8Encode(buffer, cp) = '\0';
    const char* p = buffer;
    EXPECT_EQ(UI_Utf8Decode(&p), cp);
    // Being at the terminator means that decoding used up every byte that encoding wrote.
    EXPECT_EQ(*p, '\0');
  }
}

TEST(Utf8Length, CountsCodePointsUpToTheEndOrTheFirstInvalidSequence) {
  EXPECT_EQ(UI_Utf8Length(""), 0);
  EXPECT_EQ(UI_Utf8Length("h\xC3\xA9llo"), 5);
  // Thirteen bytes but nine code points, as the bar and the bullet take three bytes each.
  EXPECT_EQ(UI_Utf8Length("\xE2\x94\x82 (\xE2\x80\xA2) Yes"), 9);
  // The literal is split because 'c' and 'd' are hex digits and would otherwise be read as part of
  // the escape.
  EXPECT_EQ(UI_Utf8Length("ab\x80"
                          "cd"),
            2);
  EXPECT_EQ(UI_Utf8Length("a\xC3"), 1);
}

// The result points into the text passed in. Skipping two code points moves 1 + 2 = 3 bytes, a
// count beyond the end stops at the terminator, and a negative count does not move.
TEST(Utf8Skip, StopsAtTheCountTheEndOrAnInvalidSequence) {
  const char* text = "h\xC3\xA9llo";
  EXPECT_EQ(UI_Utf8Skip(text, 0), text);
  EXPECT_EQ(UI_Utf8Skip(text, 2), text + 3);
  EXPECT_EQ(UI_Utf8Skip(text, 99), text + std::strlen(text));
  EXPECT_EQ(UI_Utf8Skip(text, -1), text);
  const char* broken =
      "ab\x80"
      "cd";
  EXPECT_EQ(UI_Utf8Skip(broken, 4), broken + 2);
  char mutable_text[] = "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(UI_Utf8Skip(mutable_text, 1), mutable_text + 2);
}

// Getting every byte back also proves that no two bytes share a code point, since a shared one
// could return only one of them.
TEST(CodePage437, EveryByteMapsToADistinctCodePointAndBack) {
  for (int byte = 0; byte < 256; ++byte) {
    const uint32_t cp = UI_CodePageToUnicode(static_cast<uint8_t>(byte));
    EXPECT_EQ(UI_UnicodeToCodePage(cp), byte) << "byte " << byte;
  }
}

// The round trip above would also pass with a shuffled table, so known pairs are pinned here in
// both directions.
TEST(CodePage437, ShowsThePcGraphicsAndTheStandardUpperHalf) {
  struct Case {
    int byte;
    uint32_t code_point;
  };
  const Case kCases[] = {
      {0, 0x0000},   {1, 0x263A},   {7, 0x2022},   {8, 0x25D8},   {10, 0x25D9},  {13, 0x266A},
      {24, 0x2191},  {25, 0x2193},  {26, 0x2192},  {27, 0x2190},  {31, 0x25BC},  {32, 0x0020},
      {65, 0x0041},  {126, 0x007E}, {127, 0x2302}, {128, 0x00C7}, {130, 0x00E9}, {158, 0x20A7},
      {168, 0x00BF}, {174, 0x00AB}, {177, 0x2592}, {179, 0x2502}, {180, 0x2524}, {191, 0x2510},
      {192, 0x2514}, {195, 0x251C}, {196, 0x2500}, {217, 0x2518}, {218, 0x250C}, {219, 0x2588},
      {224, 0x03B1}, {225, 0x00DF}, {240, 0x2261}, {254, 0x25A0}, {255, 0x00A0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(UI_CodePageToUnicode(static_cast<uint8_t>(c.byte)), c.code_point) << c.byte;
    EXPECT_EQ(UI_UnicodeToCodePage(c.code_point), c.byte) << std::hex << c.code_point;
  }
}

// Byte 127, for example, maps to U+2302, which leaves U+007F without a byte. The result must be a
// signed type, because 0 is a valid byte.
TEST(CodePage437, CodePointsWithoutAByteGiveMinusOne) {
  // Tab, newline and other controls are shown as graphics, so their own code points have no byte.
  for (uint32_t cp : {0x09u, 0x0Au, 0x1Bu, 0x7Fu, 0x20ACu, 0x0100u, 0x1F600u, 0x110000u}) {
    EXPECT_EQ(UI_UnicodeToCodePage(cp), -1) << std::hex << cp;
  }
}

// The size counts the terminator, so 5 leaves room for four characters. Shorter text is padded
// with zeros up to the size, and a size of 0 writes nothing, not even a terminator.
TEST(CopyBounded, CutsZeroFillsAndTerminates) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  UI_CopyBounded(buffer, "abcdefghijk", 5);
  // The explicit length keeps the zero byte in the comparison, where a plain literal would end
  // before it.
  EXPECT_EQ(std::string(buffer, 5), std::string("abcd\0", 5));
  EXPECT_EQ(buffer[5], 'x') << "wrote past size";

  std::memset(buffer, 'x', sizeof buffer);
  UI_CopyBounded(buffer, "ab", 6);
  EXPECT_EQ(std::string(buffer, 7), std::string("ab\0\0\0\0x", 7));

  std::memset(buffer, 'x', sizeof buffer);
  UI_CopyBounded(buffer, "abc", 0);
  EXPECT_EQ(buffer[0], 'x');

  UI_CopyBounded(buffer, "abc", 1);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'x');
}

// The result is the length actually stored, unlike snprintf, which reports the length the full
// text would have had. At size 10 both nine and ten characters return 9, so the result alone does
// not reveal a cut.
TEST(FormatBounded, ReturnsTheLengthWhenItFitsAndSizeMinusOneWhenCut) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(UI_FormatBounded(buffer, 10, "%s", "hello world!"), 9);
  EXPECT_STREQ(buffer, "hello wor");
  EXPECT_EQ(buffer[10], 'x');

  EXPECT_EQ(UI_FormatBounded(buffer, 10, "%d-%s", 42, "ab"), 5);
  EXPECT_STREQ(buffer, "42-ab");

  EXPECT_EQ(UI_FormatBounded(buffer, 10, "%s", "123456789"), 9);  // exactly fills
  EXPECT_STREQ(buffer, "123456789");
  EXPECT_EQ(UI_FormatBounded(buffer, 10, "%s", "1234567890"), 9);  // one too many
  EXPECT_STREQ(buffer, "123456789");

  std::memset(buffer, 'x', sizeof buffer);
  // A size of 0 returns 0 rather than minus one, and leaves the buffer untouched.
  EXPECT_EQ(UI_FormatBounded(buffer, 0, "%s", "abc"), 0);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(UI_FormatBounded(buffer, 1, "%s", "abc"), 0);
  EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
