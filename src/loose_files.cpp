// Turns a command line made only of dropped files into "-iwad", "-merge" and "-deh" options.
#include "loose_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "args.h"
#include "misc.h"
#include "platform/platform.h"

namespace {

// Sort keys: added options sit just before the files they introduce.
enum LooseClass {
  // Lowest key, so unrecognised files come straight after the program path, ahead of every option.
  kUnknown = 0,
  kIwadOption = 1,
  kDataFile = 2,
  kMergeOption = 3,
  kAddOn = 4,
  kDehOption = 7,
  kPatch = 8,
};

struct LooseEntry {
  const char* text;
  int key;
  // Position in the original list. It breaks ties between equal keys, since std::sort does not
  // keep their order by itself.
  int index;
};

bool LooksDropped(const char* arg) {
  const std::string_view text(arg);
  return text.size() >= 3 && text.front() != '-' && text.front() != '@' &&
         PLATFORM_IsAbsolutePath(text);
}

bool EndsWithAny(const std::string& name, std::initializer_list<std::string_view> suffixes) {
  return std::any_of(suffixes.begin(), suffixes.end(),
                     [&](std::string_view suffix) { return M_HasSuffix(name, suffix); });
}

}  // namespace

void ARG_ArrangeLooseFiles(ArgKnownDataFileTest is_known_data_file) {
  const std::vector<const char*>& args = ARG_List();
  if (ARG_Count() < 2) {
    return;
  }
  // All or nothing: a single ordinary option or relative path leaves the whole command line as it
  // was.
  if (!std::all_of(args.begin() + 1, args.end(), LooksDropped)) {
    return;
  }
  std::vector<LooseEntry> entries;
  bool have_data_file = false;
  bool have_add_on = false;
  bool have_patch = false;
  for (int i = 1; i < ARG_Count(); ++i) {
    std::string name(M_BaseName(args[i]));
    M_ToLower(name);
    int key = kUnknown;
    // Only the first known data file is taken here; a later one falls through and counts as an
    // add-on if its suffix fits.
    if (!have_data_file && is_known_data_file != nullptr && is_known_data_file(name.c_str())) {
      key = kDataFile;
      have_data_file = true;
    } else if (EndsWithAny(name, {".wad", ".lmp"})) {
      key = kAddOn;
      have_add_on = true;
    } else if (EndsWithAny(name, {".deh", ".bex", ".vhe", ".teh"})) {
      key = kPatch;
      have_patch = true;
    }
    entries.push_back({args[i], key, i});
  }
  // Each option is added once at most, so its index of 0 never has to break a tie.
  if (have_data_file) {
    entries.push_back({"-iwad", kIwadOption, 0});
  }
  if (have_add_on) {
    entries.push_back({"-merge", kMergeOption, 0});
  }
  if (have_patch) {
    entries.push_back({"-deh", kDehOption, 0});
  }
  // For fix.deh, extra.wad and a known murk.wad the keys are 8, 4 and 2, giving -iwad murk.wad
  // -merge extra.wad -deh fix.deh.
  std::sort(entries.begin(), entries.end(), [](const LooseEntry& a, const LooseEntry& b) {
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  });
  std::vector<const char*> arranged{args[0]};
  for (const LooseEntry& entry : entries) {
    arranged.push_back(entry.text);
  }
  // The new list reuses the old argument pointers and adds string literals, so no text is copied
  // here.
  ARG_SetList(std::move(arranged));
}
