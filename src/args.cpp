// The program's argument list, option lookups and response-file expansion.
#include "args.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "misc.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "state_reset.h"
#include "system.h"

namespace {

struct ArgState {
  std::vector<const char*> list;
  // Response-file contents; the words of the list point into them for the whole run.
  std::vector<std::unique_ptr<char[]>> buffers;
};

ArgState& Args() {
  return STATE_Module<ArgState, ResetOrder::kCore>();
}

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void Append(std::vector<const char*>& list, const char* word, const char* path) {
  if (list.size() >= static_cast<std::size_t>(ARG_MAX_EXPANDED)) {
    I_Error("Too many arguments in response file '%s'", path);
  }
  list.push_back(word);
}

// Reads the whole file into a terminated buffer that is kept for the rest of the run. The bytes
// are read before the buffer is made, so a length that no read delivers (a directory reports an
// absurd one) is an error before any memory is asked for.
char* ReadWhole(std::FILE* file, const char* path, long& length) {
  length = M_OpenFileLength(file);
  if (length < 0) {
    I_Error("Failed to read full contents of '%s'", path);
  }
  std::string content;
  std::unique_ptr<char[]> buffer;
  try {
    char chunk[65536];
    while (content.size() < static_cast<std::size_t>(length)) {
      const std::size_t wanted =
          std::min(sizeof chunk, static_cast<std::size_t>(length) - content.size());
      const std::size_t got = std::fread(chunk, 1, wanted, file);
      if (got == 0) {
        I_Error("Failed to read full contents of '%s'", path);
      }
      content.append(chunk, got);
    }
    buffer = std::make_unique<char[]>(content.size() + 1);
  } catch (const std::bad_alloc&) {
    // More than memory holds: no response file is that large.
    I_Error("Failed to read full contents of '%s'", path);
  }
  std::memcpy(buffer.get(), content.data(), content.size());
  buffer[content.size()] = '\0';
  Args().buffers.push_back(std::move(buffer));
  return Args().buffers.back().get();
}

// Splits `data` in place into words, appending each to `list`.
void SplitWords(char* data, long length, const char* path, std::vector<const char*>& list) {
  long i = 0;
  while (true) {
    while (i < length && IsSpace(data[i])) {
      ++i;
    }
    if (i >= length) {
      return;
    }
    if (data[i] == '"') {
      const long start = ++i;
      while (i < length && data[i] != '"' && data[i] != '\n') {
        ++i;
      }
      if (i >= length || data[i] == '\n') {
        I_Error("Quotes unclosed in response file '%s'", path);
      }
      data[i++] = '\0';
      Append(list, data + start, path);
    } else {
      const long start = i;
      while (i < length && !IsSpace(data[i])) {
        ++i;
      }
      if (i < length) {
        data[i++] = '\0';
      }
      Append(list, data + start, path);
    }
  }
}

}  // namespace

int ARG_Count() {
  return static_cast<int>(Args().list.size());
}

const std::vector<const char*>& ARG_List() {
  return Args().list;
}

void ARG_SetList(int argc, char** argv) {
  Args().list.assign(argv, argv + (argc > 0 ? argc : 0));
}

void ARG_SetList(std::vector<const char*> list) {
  Args().list = std::move(list);
}

int ARG_FindWithValues(const char* name, int n) {
  for (int i = 1; i < ARG_Count() - n; ++i) {
    if (M_EqualIgnoringCase(Args().list[i], name)) {
      return i;
    }
  }
  return 0;
}

int ARG_Find(const char* name) {
  return ARG_FindWithValues(name, 0);
}

bool ARG_Present(const char* name) {
  return ARG_Find(name) != 0;
}

void ARG_ExpandResponseFiles() {
  for (int i = 1; i < ARG_Count(); ++i) {
    if (Args().list[i][0] != '@') {
      continue;
    }
    const int before = ARG_Count();
    ARG_LoadResponseFile(i, Args().list[i] + 1);
    // An empty file leaves the next argument at this index; it must be examined too. Otherwise
    // the walk goes on behind the first word taken from the file, which is not examined.
    if (ARG_Count() < before) {
      --i;
    }
  }
  for (int i; (i = ARG_FindWithValues("-response", 1)) != 0;) {
    Args().list[i] = "-_";
    ARG_LoadResponseFile(i + 1, Args().list[i + 1]);
  }
}

// A file that cannot be read without waiting (a FIFO, a device) counts as missing.
void ARG_LoadResponseFile(int position, const char* path) {
  std::FILE* file = PLATFORM_OpenForReading(path, PlatformFileMode::Binary);
  if (file == nullptr) {
    std::printf("\nNo such response file!");
    std::fflush(stdout);
    std::exit(1);
  }
  std::printf("Found response file %s!\n", path);
  long length = 0;
  char* data = ReadWhole(file, path, length);
  std::fclose(file);

  // Editors such as Notepad start a UTF-8 file with a byte-order mark; it is no part of the
  // first word.
  const long mark =
      static_cast<long>(M_Utf8MarkLength(std::string_view(data, static_cast<std::size_t>(length))));

  std::vector<const char*> list;
  list.reserve(ARG_MAX_EXPANDED);
  for (int i = 0; i < position; ++i) {
    Append(list, Args().list[i], path);
  }
  SplitWords(data + mark, length - mark, path, list);
  for (int i = position + 1; i < ARG_Count(); ++i) {
    Append(list, Args().list[i], path);
  }
  Args().list = std::move(list);
}

const char* ARG_ProgramName() {
  if (Args().list.empty()) {
    return "";
  }
  const char* program = Args().list[0];
  const char* separator = std::strrchr(program, PLATFORM_PATH_SEPARATOR);
  return separator != nullptr ? separator + 1 : program;
}
