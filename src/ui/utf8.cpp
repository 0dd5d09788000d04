// UTF-8 decoding and encoding, the code page 437 table, and the bounded string routines.
#include "ui/utf8.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The IBM PC form of code page 437: the control range and 127 are shown as the PC's graphic
// symbols, so every byte of the cell buffer has a glyph with a Unicode equivalent.
constexpr std::array<uint32_t, 256> kCodePage437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Number of bytes of the sequence led by byte, or 0 when byte cannot lead one.
int SequenceLength(unsigned char byte) {
  if (byte < 0x80) {
    return 1;
  }
  if ((byte & 0xE0) == 0xC0) {
    return 2;
  }
  if ((byte & 0xF0) == 0xE0) {
    return 3;
  }
  if ((byte & 0xF8) == 0xF0) {
    return 4;
  }
  return 0;
}

// Decodes the sequence at text into *code_point and returns its length, or 0 when invalid. A
// missing continuation byte includes the terminating zero, so nothing past it is read.
int DecodeSequence(const char* text, uint32_t* code_point) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const int length = SequenceLength(bytes[0]);
  if (length == 0) {
    return 0;
  }
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  uint32_t value = bytes[0] & kLeadMask[length];
  for (int i = 1; i < length; ++i) {
    if (!IsContinuation(bytes[i])) {
      return 0;
    }
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  *code_point = value;
  return length;
}

}  // namespace

uint32_t UI_Utf8Decode(const char** text) {
  uint32_t code_point = 0;
  const int length = DecodeSequence(*text, &code_point);
  if (length == 0) {
    return 0;
  }
  *text += length;
  return code_point;
}

uint32_t UI_Utf8Decode(char** text) {
  const char* cursor = *text;
  const uint32_t code_point = UI_Utf8Decode(&cursor);
  *text += cursor - *text;
  return code_point;
}

char* UI_Utf8Encode(char* buffer, uint32_t code_point) {
  auto put = [&buffer](uint32_t byte) { *buffer++ = static_cast<char>(byte); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point <= 0x1FFFFF) {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
  return buffer;
}

int UI_Utf8Length(const char* text) {
  int count = 0;
  // Bytes 1 to 127 are sequences of their own; most texts are nothing else.
  while (static_cast<unsigned char>(*text) - 1u < 0x7Fu) {
    ++text;
    ++count;
  }
  uint32_t code_point = 0;
  while (*text != '\0') {
    const int length = DecodeSequence(text, &code_point);
    if (length == 0) {
      break;
    }
    text += length;
    ++count;
  }
  return count;
}

const char* UI_Utf8Skip(const char* text, int count) {
  uint32_t code_point = 0;
  for (int i = 0; i < count && *text != '\0'; ++i) {
    const int length = DecodeSequence(text, &code_point);
    if (length == 0) {
      break;
    }
    text += length;
  }
  return text;
}

char* UI_Utf8Skip(char* text, int count) {
  return text + (UI_Utf8Skip(static_cast<const char*>(text), count) - text);
}

int UI_UnicodeToCodePage(uint32_t code_point) {
  // Printable ASCII is the same in code page 437; everything else is looked up by code point.
  if (code_point >= 32 && code_point < 127) {
    return static_cast<int>(code_point);
  }
  static const auto kByCodePoint = [] {
    std::array<std::pair<uint32_t, uint8_t>, 256> table{};
    for (size_t byte = 0; byte < kCodePage437.size(); ++byte) {
      table[byte] = {kCodePage437[byte], static_cast<uint8_t>(byte)};
    }
    std::sort(table.begin(), table.end());
    return table;
  }();
  const auto found = std::lower_bound(kByCodePoint.begin(), kByCodePoint.end(),
                                      std::pair<uint32_t, uint8_t>{code_point, 0});
  if (found == kByCodePoint.end() || found->first != code_point) {
    return -1;
  }
  return found->second;
}

uint32_t UI_CodePageToUnicode(uint8_t byte) {
  return kCodePage437[byte];
}

void UI_CopyBounded(char* destination, const char* source, size_t size) {
  if (size == 0) {
    return;
  }
  // strncpy's zero fill is wanted: callers keep fixed-size records whose tails must be clean.
  std::strncpy(destination, source, size - 1);
  destination[size - 1] = '\0';
}

int UI_FormatBounded(char* destination, size_t size, const char* format, ...) {
  if (size == 0) {
    return 0;
  }
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(destination, size, format, args);
  va_end(args);
  if (written < 0 || static_cast<size_t>(written) >= size) {
    destination[size - 1] = '\0';
    return static_cast<int>(size - 1);
  }
  return written;
}
