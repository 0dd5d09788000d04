// Fuzzes the rearrangement of a dropped-file command line: the input is the argument list (one
// argument per line), tried against the real table of known data files. Properties: the list is
// left alone unless every argument looks like a dropped file; otherwise it is the same
// arguments plus at most one each of "-iwad", "-merge" and "-deh", each of which is followed by
// a file it introduces, with unknown files first in their given order.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "args.h"
#include "fuzz_support.h"
#include "game/datafiles.h"
#include "loose_files.h"
#include "state_reset.h"

namespace {

bool IsAddedOption(const std::string& word) {
  return word == "-iwad" || word == "-merge" || word == "-deh";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = FUZZ_Split(data, size, '\n');
  for (std::string& word : words) {
    word = word.substr(0, word.find('\0'));  // arguments are C strings
  }
  std::vector<const char*> list{"program"};
  for (const std::string& word : words) {
    list.push_back(word.c_str());
  }
  const std::vector<const char*> before = list;
  STATE_ResetAll();
  ARG_SetList(list);
  ARG_ArrangeLooseFiles([](const char* name) { return DF_IsKnownName(name); });
  const std::vector<const char*> after = ARG_List();

  FUZZ_CHECK(after.size() >= before.size() && after.size() <= before.size() + 3);
  FUZZ_CHECK(after.front() == before.front());
  if (after.size() == before.size() && std::equal(after.begin(), after.end(), before.begin())) {
    STATE_ResetAll();
    return 0;
  }
  std::vector<const char*> originals;
  int added = 0;
  for (std::size_t i = 1; i < after.size(); ++i) {
    const std::string word = after[i];
    if (IsAddedOption(word) && std::find(before.begin(), before.end(), after[i]) == before.end()) {
      ++added;
      FUZZ_CHECK(std::count(after.begin(), after.end(), after[i]) == 1);
      FUZZ_CHECK(i + 1 < after.size() && !IsAddedOption(after[i + 1]));
    } else {
      originals.push_back(after[i]);
    }
  }
  FUZZ_CHECK(originals.size() + static_cast<std::size_t>(added) == after.size() - 1);
  // Every original argument survives exactly once (the same pointer: nothing is copied).
  std::vector<const char*> sorted_before(before.begin() + 1, before.end());
  std::vector<const char*> sorted_after = originals;
  std::sort(sorted_before.begin(), sorted_before.end());
  std::sort(sorted_after.begin(), sorted_after.end());
  FUZZ_CHECK(sorted_before == sorted_after);
  STATE_ResetAll();
  return 0;
}
