// UTF-8 routines, the Unicode <-> code page 437 mapping and two bounded string routines.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes one code point at *text and advances *text past it. A byte below 128 (including the
// terminating zero) is returned as it is. An invalid sequence (a stray continuation byte, a
// missing continuation byte, a lead byte 11111xxx) returns 0 and leaves *text where it was.
// Overlong forms are accepted.
uint32_t UI_Utf8Decode(const char** text);
uint32_t UI_Utf8Decode(char** text);

// Writes code point in UTF-8 at buffer (1 to 4 bytes, nothing above U+1FFFFF, no terminator)
// and returns the pointer after the bytes written.
char* UI_Utf8Encode(char* buffer, uint32_t code_point);

// Number of code points before the terminating zero or the first invalid sequence.
int UI_Utf8Length(const char* text);

// The pointer after at most count code points, never past the terminating zero or an invalid
// sequence.
const char* UI_Utf8Skip(const char* text, int count);
char* UI_Utf8Skip(char* text, int count);

// The code page 437 byte (0-255) that shows code point, or -1 when there is none. The table is
// searched from byte 0, so the first match wins.
int UI_UnicodeToCodePage(uint32_t code_point);

// The Unicode code point shown by a code page 437 byte (the PC form: 1-31 and 127 are symbols).
uint32_t UI_CodePageToUnicode(uint8_t byte);

// Copies at most size - 1 bytes of source, zero-fills the rest of the first size - 1 bytes and
// always zeroes the last byte. With size 0 nothing is written.
void UI_CopyBounded(char* destination, const char* source, size_t size);

// printf-style formatting that never writes more than size bytes. Returns the number of
// characters written when the whole text fits; otherwise (or when formatting fails) the text is
// cut to size - 1 bytes, terminated, and size - 1 is returned. With size 0 it writes nothing and
// returns 0.
[[gnu::format(printf, 3, 4)]] int UI_FormatBounded(char* destination,
                                                   size_t size,
                                                   const char* format,
                                                   ...);
