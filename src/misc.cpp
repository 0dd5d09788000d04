// Support library: string building, bounded copies, and file and directory operations.
#include "misc.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/files.h"
#include "platform/platform.h"
#include "system.h"

namespace {

// Provides stateless helpers for building and comparing strings, copying into fixed buffers,
// splitting paths and checking or saving files. The functions that build strings turn allocation
// failures into I_Error, which they rely on not to return. The bounded functions terminate the
// buffer they write and cut text that does not fit. File access goes through the platform layer,
// and M_FindFileAnyCase builds on M_PathExists to try several spellings of a name.
constexpr char kSeparator = PLATFORM_PATH_SEPARATOR;

// Length of `text`, but no more than `limit` bytes are looked at.
std::size_t BoundedLength(const char* text, std::size_t limit) {
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') {
    ++length;
  }
  return length;
}

char Lower(char c) {
  // std::tolower is undefined for negative values other than EOF, and a plain char above 127 may
  // be negative, hence the cast to unsigned char.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

std::string M_StringJoin(std::initializer_list<std::string_view> parts) {
  try {
    // The sizes are summed first so that the result is allocated once and not regrown for each
    // part.
    std::size_t total = 0;
    for (std::string_view part : parts) {
      total += part.size();
    }
    std::string result;
    result.reserve(total);
    for (std::string_view part : parts) {
      result.append(part);
    }
    return result;
  } catch (const std::bad_alloc&) {
    I_Error("M_StringJoin: Failed to allocate new string.");
  } catch (const std::length_error&) {
    I_Error("M_StringJoin: Failed to allocate new string.");
  }
}

std::string M_StringReplace(std::string_view text,
                            std::string_view pattern,
                            std::string_view replacement) {
  try {
    // An empty pattern matches everywhere without moving the position forward, so the loop below
    // would never end.
    if (pattern.empty()) {
      return std::string(text);
    }
    std::string result;
    std::size_t position = 0;
    // The search runs over the original text and resumes behind each match, so replacements are
    // not searched again. Replacing "aa" by "b" in "aaa" gives "ba".
    for (std::size_t match; (match = text.find(pattern, position)) != std::string_view::npos;
         position = match + pattern.size()) {
      result.append(text.substr(position, match - position));
      result.append(replacement);
    }
    // Adds what follows the last match, or the whole text when nothing matched.
    result.append(text.substr(position));
    return result;
  } catch (const std::bad_alloc&) {
    I_Error("M_StringReplace: Failed to allocate new string");
  } catch (const std::length_error&) {
    I_Error("M_StringReplace: Failed to allocate new string");
  }
}

std::string M_DuplicateString(std::string_view text) {
  try {
    return std::string(text);
  } catch (const std::bad_alloc&) {
    I_Error("Failed to duplicate string (length %llu)\n",
            static_cast<unsigned long long>(text.size()));
  } catch (const std::length_error&) {
    I_Error("Failed to duplicate string (length %llu)\n",
            static_cast<unsigned long long>(text.size()));
  }
}

// Returns true only when the whole source fitted. With size 4, "abcd" is stored as "abc" and the
// result is false. Size 0 writes nothing, not even a terminator.
bool M_CopyBounded(char* dest, const char* source, std::size_t size) {
  if (size == 0) {
    return false;
  }
  // Looks at no more than size bytes, so a long source is not scanned to its end.
  const std::size_t length = BoundedLength(source, size);
  const std::size_t copied = length < size ? length : size - 1;
  std::memcpy(dest, source, copied);
  dest[copied] = '\0';
  return length < size;
}

bool M_AppendBounded(char* dest, const char* source, std::size_t size) {
  // If dest has no terminator within size, the length equals size and the copy gets no room:
  // nothing is written and the result is false.
  const std::size_t length = BoundedLength(dest, size);
  // The remaining room includes the terminator. With size 8, "abc" leaves 5, so "defgh" is cut to
  // "defg" and the result is false.
  return M_CopyBounded(dest + length, source, size - length);
}

int M_FormatBounded(char* buffer, std::size_t size, const char* format, ...) {
  if (size == 0) {
    return 0;
  }
  std::va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  buffer[size - 1] = '\0';
  // std::vsnprintf returns the length the full text would have had. On truncation the stored
  // length is returned instead: 12345 with size 4 leaves "123" and gives 3.
  if (written < 0 || static_cast<std::size_t>(written) >= size) {
    return static_cast<int>(size - 1);
  }
  return written;
}

bool M_HasSuffix(std::string_view text, std::string_view suffix) {
  return text.ends_with(suffix);
}

bool M_HasPrefix(std::string_view text, std::string_view prefix) {
  return text.starts_with(prefix);
}

std::size_t M_Utf8MarkLength(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.starts_with(kMark) ? kMark.size() : 0;
}

bool M_EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths are required, which also keeps b[i] in range in the loop.
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) {
      return false;
    }
  }
  return true;
}

void M_ToLower(char* text) {
  for (; *text != '\0'; ++text) {
    *text = Lower(*text);
  }
}

void M_ToUpper(char* text) {
  for (; *text != '\0'; ++text) {
    *text = Upper(*text);
  }
}

void M_ToLower(std::string& text) {
  for (char& c : text) {
    c = Lower(c);
  }
}

void M_ToUpper(std::string& text) {
  for (char& c : text) {
    c = Upper(c);
  }
}

// The result points into path, so it lives only as long as path does. A path ending in a separator
// gives an empty name.
const char* M_BaseName(const char* path) {
  const char* separator = std::strrchr(path, kSeparator);
  return separator != nullptr ? separator + 1 : path;
}

std::string_view M_BaseName(std::string_view path) {
  const std::size_t separator = path.rfind(kSeparator);
  return separator != std::string_view::npos ? path.substr(separator + 1) : path;
}

std::string M_DirectoryOf(std::string_view path) {
  const std::size_t separator = path.rfind(kSeparator);
  // A bare file name belongs to the working directory.
  if (separator == std::string_view::npos) {
    return ".";
  }
  // A file in the root of a POSIX tree lives in "/", not in "".
  if (separator == 0 && kSeparator == '/') {
    return "/";
  }
  return std::string(path.substr(0, separator));
}

// A FIFO or device never "opens" here: looking for a file must not wait on one.
bool M_PathExists(const std::string& path) {
  // Cleared so that an EISDIR left by an earlier call cannot make a missing path look like a
  // directory.
  errno = 0;
  if (std::FILE* file = PLATFORM_OpenForReading(path, PlatformFileMode::Binary)) {
    std::fclose(file);
    return true;
  }
  // A directory that refuses to be opened as a file still counts as existing.
  return errno == EISDIR;
}

long M_OpenFileLength(std::FILE* file) {
  // The position is saved and restored, so a caller in the middle of reading can ask for the
  // length.
  const long saved = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fseek(file, saved, SEEK_SET);
  return length;
}

bool M_SaveBuffer(const std::string& path, const void* bytes, std::size_t length) {
  // A null pointer becomes empty content. With a nonzero length the size check below then fails
  // before any write; with length 0 an empty file is saved.
  const std::string_view content(static_cast<const char*>(bytes), bytes == nullptr ? 0 : length);
  return content.size() == length && PLATFORM_SaveFile(path, content, PlatformFileMode::Binary);
}

bool M_CreateDirectory(const std::string& path) {
  return PLATFORM_CreateDirectory(path);
}

std::string M_TempPath(std::string_view file_name) {
  return M_StringJoin(PLATFORM_TempDirectory(), std::string_view(&kSeparator, 1), file_name);
}

// Tries the name as given, then lower case, upper case, upper case with a lower-case extension,
// and a capital first letter with the rest in lower case. "Murk.Wad" is tried as murk.wad,
// MURK.WAD, MURK.wad and Murk.wad. The directory part keeps its spelling.
std::optional<std::string> M_FindFileAnyCase(const std::string& path) {
  std::string candidate = path;
  if (M_PathExists(candidate)) {
    return candidate;
  }
  const std::size_t separator = candidate.rfind(kSeparator);
  const std::size_t name_start = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = candidate.rfind('.');
  // A dot before the name belongs to a directory, as in "a.b/murk", and is not an extension.
  const bool has_extension = dot != std::string::npos && dot >= name_start;
  auto name_range = [&](std::size_t from, std::size_t to, char (*map)(char)) {
    for (std::size_t i = from; i < to; ++i) {
      candidate[i] = map(candidate[i]);
    }
  };
  const std::size_t end = candidate.size();

  name_range(name_start, end, Lower);
  if (M_PathExists(candidate)) {
    return candidate;
  }
  // The two later steps build on this upper-case form: they lower only part of it, so the order of
  // the attempts matters.
  name_range(name_start, end, Upper);
  if (M_PathExists(candidate)) {
    return candidate;
  }
  if (has_extension) {
    name_range(dot + 1, end, Lower);
    if (M_PathExists(candidate)) {
      return candidate;
    }
  }
  // A one-character name has nothing after its first letter to change.
  if (end - name_start > 1) {
    name_range(name_start + 1, end, Lower);
    if (M_PathExists(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}
