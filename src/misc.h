// Support library: string building, bounded copies, and file and directory operations.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Concatenation of all parts. Fatal "M_StringJoin: Failed to allocate new string." when out of
// memory.
std::string M_StringJoin(std::initializer_list<std::string_view> parts);
template <typename... Parts>
std::string M_StringJoin(std::string_view first, const Parts&... rest) {
  return M_StringJoin({first, std::string_view(rest)...});
}

// `text` with every non-overlapping occurrence of `pattern` (searched left to right) replaced.
// An empty pattern matches nowhere: the result is an unchanged copy.
std::string M_StringReplace(std::string_view text,
                            std::string_view pattern,
                            std::string_view replacement);

// Copy of `text`; fatal "Failed to duplicate string (length %llu)\n" when out of memory.
std::string M_DuplicateString(std::string_view text);

// Copies at most size - 1 bytes of `source` into `dest` and terminates it; true when the whole
// source fitted. A size of 0 copies nothing and gives false.
bool M_CopyBounded(char* dest, const char* source, std::size_t size);
// M_CopyBounded at the end of `dest` with the size less dest's current length.
bool M_AppendBounded(char* dest, const char* source, std::size_t size);
// Formatted print into `buffer` that never writes past `size` and always terminates. Returns
// the number of characters written; size - 1 when cut or when formatting failed; 0 for size 0.
int M_FormatBounded(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Byte-exact ends-with and starts-with tests.
bool M_HasSuffix(std::string_view text, std::string_view suffix);
bool M_HasPrefix(std::string_view text, std::string_view prefix);
// Length of the UTF-8 byte-order mark that `text` starts with: 3, or 0 when it has none.
std::size_t M_Utf8MarkLength(std::string_view text);

// Whether the two texts are equal without regard to letter case (C library case mapping).
bool M_EqualIgnoringCase(std::string_view a, std::string_view b);

// Changes every character in place with the C library's case mapping.
void M_ToLower(char* text);
void M_ToUpper(char* text);
void M_ToLower(std::string& text);
void M_ToUpper(std::string& text);

// The part of `path` after its last path separator, or the whole path.
const char* M_BaseName(const char* path);
std::string_view M_BaseName(std::string_view path);
// `path` up to (not including) its last path separator; "." when it has none.
std::string M_DirectoryOf(std::string_view path);

// True when the file opens for reading, or when opening fails because it is a directory. A FIFO,
// socket or device counts as absent.
bool M_PathExists(const std::string& path);
// Length of an open file; the position is left where it was.
long M_OpenFileLength(std::FILE* file);
// Writes the bytes as the file `path` in binary mode, saved as the configuration files are (the
// old content or the new, never a part, where the target allows); false when it cannot be
// written or not every byte was written.
bool M_SaveBuffer(const std::string& path, const void* bytes, std::size_t length);
// Creates one directory; false when it failed (for instance because it exists).
bool M_CreateDirectory(const std::string& path);
// The temporary directory (TEMP; on Linux TMPDIR when TEMP is unset or empty; else "."), a
// separator, and `file_name`.
std::string M_TempPath(std::string_view file_name);
// `path` if it exists, else the first existing variant of its file name in lower case, upper
// case, upper case with a lower-case extension, or capitalised; none when no variant exists.
std::optional<std::string> M_FindFileAnyCase(const std::string& path);
