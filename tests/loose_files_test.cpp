// Tests of the rearrangement of a command line made of dropped files.
#include "loose_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "args.h"
#include "misc.h"
#include "state_reset.h"

namespace {

// Stands in for the data-file table: two of its names.
bool IsKnown(const char* name) {
  // The whole string is compared, so the caller has to pass a bare file name. "/games/MURK2.WAD"
  // is recognised only once its directory has been taken off.
  return M_EqualIgnoringCase(name, "murk.wad") || M_EqualIgnoringCase(name, "murk2.wad");
}

// The what text becomes part of the test's name through CaseName, so it must be unique and made of
// letters, digits and underscores.
struct Case {
  const char* what;
  std::vector<std::string> given;     // after the program path
  std::vector<std::string> expected;  // after the program path
};

class LooseFilesTest : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { STATE_ResetAll(); }
};

TEST_P(LooseFilesTest, Arranges) {
  const Case& c = GetParam();
  std::vector<std::string> storage{"/opt/quince/quince-setup"};
  // All words are stored before any pointer is taken, since a growing vector may move its strings.
  storage.insert(storage.end(), c.given.begin(), c.given.end());
  std::vector<const char*> list;
  for (const auto& word : storage) {
    list.push_back(word.c_str());
  }
  ARG_SetList(list);

  ARG_ArrangeLooseFiles(IsKnown);

  std::vector<std::string> expected{"/opt/quince/quince-setup"};
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  // The program path is compared too and must stay first; ARG_Count includes it as well.
  EXPECT_EQ(std::vector<std::string>(ARG_List().begin(), ARG_List().end()), expected);
  EXPECT_EQ(ARG_Count(), static_cast<int>(expected.size()));
}

// The expected order is unknown kinds first, then -iwad with the first known data file, -merge
// with other WAD and LMP files, and -deh with patches, each group in its given order. Extensions
// match in either case. One relative path, option, response file or two-character argument such as
// "/a" leaves the entire line as it was.
const Case kCases[] = {
    {"AddOnBeforeDataFile",
     {"/games/addon.wad", "/games/MURK2.WAD"},
     {"-iwad", "/games/MURK2.WAD", "-merge", "/games/addon.wad"}},
    {"PatchAddOnAndDataFileInAnyOrder",
     {"/p/fix.deh", "/a/maps.wad", "/d/murk.wad"},
     {"-iwad", "/d/murk.wad", "-merge", "/a/maps.wad", "-deh", "/p/fix.deh"}},
    {"SecondDataFileIsAnAddOn",
     {"/a/murk.wad", "/b/murk2.wad"},
     {"-iwad", "/a/murk.wad", "-merge", "/b/murk2.wad"}},
    {"SingleDataFile", {"/w/murk.wad"}, {"-iwad", "/w/murk.wad"}},
    {"UnknownKindsFirstInGivenOrder",
     {"/p/fix.BEX", "/d/readme.txt", "/w/Murk.wad", "/z/notes", "/m/demo.LMP", "/q/x.teh",
      "/r/y.vhe", "/s/more.wad"},
     {"/d/readme.txt", "/z/notes", "-iwad", "/w/Murk.wad", "-merge", "/m/demo.LMP", "/s/more.wad",
      "-deh", "/p/fix.BEX", "/q/x.teh", "/r/y.vhe"}},
    {"OnlyUnknownKindsAddNoOption", {"/d/a.txt", "/d/b.pk3"}, {"/d/a.txt", "/d/b.pk3"}},
    {"KnownNameOnlyInDirectoryIsNotADataFile", {"/murk.wad/level.txt"}, {"/murk.wad/level.txt"}},
    {"RelativePathLeavesAllUnchanged", {"/p/fix.deh", "addon.wad"}, {"/p/fix.deh", "addon.wad"}},
    {"OptionLeavesAllUnchanged", {"/w/murk.wad", "-nogui"}, {"/w/murk.wad", "-nogui"}},
    {"ResponseFileLeavesAllUnchanged",
     {"@/tmp/args.rsp", "/w/murk.wad"},
     {"@/tmp/args.rsp", "/w/murk.wad"}},
    {"ShortArgumentLeavesAllUnchanged", {"/w/murk.wad", "/a"}, {"/w/murk.wad", "/a"}},
    {"ProgramPathAloneIsUnchanged", {}, {}},
};

// The outer param is googletest's wrapper, and its own param member is the Case.
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, LooseFilesTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
