// Fuzzes the response-file splitter: the input is the file named by the argument at position 1
// of a three-word command line. The words must be those of a plain reading of the format (blank
// separated, double quotes around words with blanks, no line break inside quotes), in place of
// the file's argument and with the arguments around it kept. Inputs the format makes fatal (an
// unclosed quote, more than ARG_MAX_EXPANDED arguments) end the program by design and are
// covered by the unit tests instead; this target predicts them and leaves them out.
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "fuzz_support.h"
#include "state_reset.h"

namespace {

// The words of the file, or none when reading it must be fatal.
std::optional<std::vector<std::string>> ExpectedWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    }
    if (i == text.size()) {
      return words;
    }
    std::string word;
    if (text[i] == '"') {
      const std::size_t close = text.find_first_of("\"\n", i + 1);
      if (close == std::string::npos || text[close] == '\n') {
        return std::nullopt;
      }
      word = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
        word += text[i++];
      }
      if (i < text.size()) {
        ++i;  // the separator becomes the word's terminator
      }
    }
    // The words are C strings inside the buffer: a NUL inside one ends it there.
    words.push_back(word.substr(0, word.find('\0')));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // A UTF-8 byte-order mark at the very start (as Notepad writes one) is no part of the first
  // word; anywhere else its bytes are a word's like any other.
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.erase(0, 3);
  }
  const std::optional<std::vector<std::string>> words = ExpectedWords(text);
  if (!words || words->size() + 2 > static_cast<std::size_t>(ARG_MAX_EXPANDED)) {
    return 0;
  }
  const std::string path = FUZZ_ScratchPath("response.txt");
  FUZZ_WriteFile(path, data, size);

  const std::string at_path = "@" + path;
  STATE_ResetAll();
  ARG_SetList({"program", at_path.c_str(), "-last"});
  ARG_LoadResponseFile(1, path.c_str());

  FUZZ_CHECK(static_cast<std::size_t>(ARG_Count()) == words->size() + 2);
  FUZZ_CHECK(std::string(ARG_List().front()) == "program");
  FUZZ_CHECK(std::string(ARG_List().back()) == "-last");
  for (std::size_t i = 0; i < words->size(); ++i) {
    FUZZ_CHECK(ARG_List()[i + 1] == (*words)[i]);
  }
  STATE_ResetAll();
  return 0;
}
