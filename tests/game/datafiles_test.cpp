// Tests of the data-file table and of the search for data files in real directories.
#include "game/datafiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "args.h"
#include "state_reset.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh scratch directory that is also the working directory, with the
// search variables cleared and the per-user and system data directories pointed inside it.
class DataFileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    std::random_device random;
    root_ = fs::temp_directory_path() / ("quince-df-" + std::to_string(std::random_device()()));
    fs::create_directories(root_ / "tool");
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
    tool_path_ = (root_ / "tool" / "quince-setup").string();
    args_ = {tool_path_.c_str()};
    ARG_SetList(args_);
    for (const char* name : {"MURKWADDIR", "MURKWADPATH"}) {
      unsetenv(name);
    }
    setenv("XDG_DATA_HOME", (root_ / "xdg-home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ / "xdg-sys").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
  }

  void TearDown() override {
    STATE_ResetAll();
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }

  // Takes a path below the scratch root, creates missing parents and returns the absolute path.
  // The temporary stream closes at the end of its statement, so the file is complete before a
  // search runs.
  std::string Touch(const fs::path& relative) {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "IWAD";
    return path.string();
  }

  // Only builds the name and creates nothing, so a test can list directories that do not exist.
  std::string Dir(const fs::path& relative) { return (root_ / relative).string(); }

  fs::path root_;
  fs::path old_cwd_;
  std::string tool_path_;
  std::vector<const char*> args_;
};

TEST_F(DataFileSearch, FindsCapitalisedFileInWorkingDirectory) {
  // A hit in the working directory comes back as the bare name, without "./", and in the spelling
  // found on disk.
  Touch("MURK2.WAD");
  EXPECT_EQ(DF_FindFile("murk2.wad"), std::optional<std::string>("MURK2.WAD"));
  EXPECT_EQ(DF_FindFile("tamarack.wad"), std::nullopt);
}

TEST_F(DataFileSearch, FindsFileBesideTheTool) {
  std::string path = Touch("tool/ulvar.wad");
  EXPECT_EQ(DF_FindFile("ulvar.wad"), path);
}

TEST_F(DataFileSearch, BareProgramNameAsksTheSystemForTheToolDirectory) {
  const char* bare[] = {"quince-setup"};
  // Replaces the full path set by SetUp before the list is first built. With no directory in the
  // program name, entry 1 has to come from the platform call.
  ARG_SetList(std::vector<const char*>(bare, bare + 1));
  ASSERT_GE(DF_SearchList().size(), 2u);
  EXPECT_EQ(DF_SearchList()[1], PLATFORM_ExecutableDirectory().value_or("."));
  // Rules out the "." fallback that the line above would accept, so the two checks together
  // require a real directory from the system.
  EXPECT_NE(DF_SearchList()[1], ".");
}

TEST_F(DataFileSearch, WadDirMayNameTheFileItself) {
  std::string path = Touch("elsewhere/murk.wad");
  setenv("MURKWADDIR", path.c_str(), 1);
  EXPECT_EQ(DF_FindFile("murk.wad"), path);
  // The entry names murk.wad, so other names are looked for below it as a directory.
  EXPECT_EQ(DF_FindFile("murk2.wad"), std::nullopt);
}

// An entry that names the file itself in other letter case than the name looked for still
// names that file, in either variable.
TEST_F(DataFileSearch, AnEntryNamingTheFileInOtherCaseFindsIt) {
  struct Case {
    const char* variable;
    const char* directory;
    const char* file;  // as on disk and as the entry names it
  };
  const Case cases[] = {{"MURKWADDIR", "up", "MURK.WAD"},
                        {"MURKWADDIR", "mixed", "Murk.Wad"},
                        {"MURKWADPATH", "path", "MURK.WAD"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    STATE_ResetAll();
    ARG_SetList(args_);
    for (const char* name : {"MURKWADDIR", "MURKWADPATH"}) {
      unsetenv(name);
    }
    // Joined with the system's own separator, as a user would write the entry.
    const std::string path = Touch(fs::path(c.directory) / c.file);
    setenv(c.variable, path.c_str(), 1);
    EXPECT_EQ(DF_FindFile("murk.wad"), path);
  }
}

TEST_F(DataFileSearch, WadDirAsDirectoryIsSearched) {
  std::string path = Touch("wads/Veyloth.wad");
  // Setting the variable after SetUp's reset is early enough, since the list is not built until
  // the first search.
  setenv("MURKWADDIR", Dir("wads").c_str(), 1);
  EXPECT_EQ(DF_FindFile("veyloth.wad"), path);
}

TEST_F(DataFileSearch, WadPathElementsFollowWadDirInOrder) {
  setenv("MURKWADDIR", Dir("first").c_str(), 1);
  std::string wad_path = Dir("a") + ";" + Dir("b");
  setenv("MURKWADPATH", wad_path.c_str(), 1);
  std::vector<std::string> list = DF_SearchList();
  // Stops the test here if the list is short, as the indexing below would read past its end.
  ASSERT_GE(list.size(), 5u);
  EXPECT_EQ(list[0], ".");
  EXPECT_EQ(list[1], Dir("tool"));
  EXPECT_EQ(list[2], Dir("first"));
  EXPECT_EQ(list[3], Dir("a"));
  EXPECT_EQ(list[4], Dir("b"));

  // Directory b is created only after the list was built, yet its file is found: entries are kept
  // without having to exist, and the disk is consulted on each search.
  std::string in_b = Touch("b/torvin1.wad");
  EXPECT_EQ(DF_FindFile("torvin1.wad"), in_b);
  std::string in_a = Touch("a/torvin1.wad");
  EXPECT_EQ(DF_FindFile("torvin1.wad"), in_a);  // the earlier directory wins
}

TEST_F(DataFileSearch, WadPathKeepsEmptyElementsAndSplitsAtColons) {
  setenv("MURKWADPATH", "x;;y:z", 1);
  std::vector<std::string> list = DF_SearchList();
  ASSERT_GE(list.size(), 6u);
  // Skips "." and the tool's directory. "x;;y:z" then gives four entries: the double semicolon
  // yields the empty one, and the colon separates y from z.
  EXPECT_EQ(std::vector<std::string>(list.begin() + 2, list.begin() + 6),
            (std::vector<std::string>{"x", "", "y", "z"}));
}

TEST_F(DataFileSearch, DirectoriesBeyondTheLimitAreIgnored) {
  std::string wad_path;
  for (int i = 0; i < 200; ++i) {
    wad_path += (i == 0 ? "" : ";") + Dir("d" + std::to_string(i));
  }
  setenv("MURKWADPATH", wad_path.c_str(), 1);
  const std::vector<std::string>& list = DF_SearchList();
  ASSERT_EQ(list.size(), kMaxSearchDirectories);
  // ".", the tool's directory, then elements 0 to 125.
  EXPECT_EQ(list.back(), Dir("d125"));

  std::string kept = Touch("d125/xkr.wad");
  // This file really exists, so the failed search below shows that element 126 was dropped from
  // the list, not that the file was missing.
  Touch("d126/zarn.wad");
  EXPECT_EQ(DF_FindFile("xkr.wad"), kept);
  EXPECT_EQ(DF_FindFile("zarn.wad"), std::nullopt);
}

TEST_F(DataFileSearch, ListIsBuiltOnceOnFirstSearch) {
  EXPECT_EQ(DF_FindFile("gorp.wad"), std::nullopt);
  Touch("late/gorp.wad");
  setenv("MURKWADDIR", Dir("late").c_str(), 1);
  EXPECT_EQ(DF_FindFile("gorp.wad"), std::nullopt);
  STATE_ResetAll();
  ARG_SetList(args_);
  EXPECT_EQ(DF_FindFile("gorp.wad"), Dir("late/gorp.wad"));
}

TEST_F(DataFileSearch, SharedDataDirectoriesComeLast) {
  // The value reads "sys1/:relative:sys2:sys1", with the sys names absolute. The trailing slash is
  // trimmed, the relative element is skipped and the repeated sys1 adds nothing, leaving two
  // directories with two subdirectories each.
  setenv("XDG_DATA_DIRS", (Dir("sys1") + "/:relative:" + Dir("sys2") + ":" + Dir("sys1")).c_str(),
         1);
  std::vector<std::string> list = DF_SearchList();
  std::vector<std::string> expected{
      ".",
      Dir("tool"),
      Dir("xdg-home/games/murk"),
      Dir("xdg-home/games/quince-murk"),
      Dir("sys1/games/murk"),
      Dir("sys1/games/quince-murk"),
      Dir("sys2/games/murk"),
      Dir("sys2/games/quince-murk"),
      "/usr/local/share/games/murk",
      "/usr/local/share/games/quince-murk",
      "/usr/share/games/murk",
      "/usr/share/games/quince-murk",
  };
  EXPECT_EQ(list, expected);

  std::string path = Touch("sys2/games/quince-murk/VEYLOTH1.WAD");
  EXPECT_EQ(DF_FindFile("veyloth1.wad"), path);
}

TEST_F(DataFileSearch, UserDataDirectoryDefaultsUnderHome) {
  // Without these variables the per-user directory falls back to .local/share under HOME, and only
  // the two standard system directories remain.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
  std::vector<std::string> list = DF_SearchList();
  std::vector<std::string> expected{
      ".",
      Dir("tool"),
      Dir("home/.local/share/games/murk"),
      Dir("home/.local/share/games/quince-murk"),
      "/usr/local/share/games/murk",
      "/usr/local/share/games/quince-murk",
      "/usr/share/games/murk",
      "/usr/share/games/quince-murk",
  };
  EXPECT_EQ(list, expected);
}

TEST_F(DataFileSearch, ListAvailableKeepsTableOrderAndMask) {
  const uint32_t murk_mask = 0x3f;
  Touch("freemurk2.wad");
  std::vector<const KnownDataFile*> found = DF_ListAvailable(murk_mask);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_STREQ(found[0]->name, "freemurk2.wad");
  EXPECT_STREQ(found[0]->description, "Freemurk: Phase 2");

  Touch("tool/MURK.WAD");
  Touch("murk2.wad");
  Touch("ulvar.wad");
  found = DF_ListAvailable(murk_mask);
  std::vector<std::string> names;
  for (const KnownDataFile* file : found) {
    names.push_back(file->name);
  }
  // The order is the table's, not that of creation or of the search directories. Names have the
  // table's lower-case spelling although MURK.WAD is on disk, and ulvar.wad is left out because
  // its mission bit is not in the mask.
  EXPECT_EQ(names, (std::vector<std::string>{"murk2.wad", "murk.wad", "freemurk2.wad"}));
  ASSERT_EQ(DF_ListAvailable(1u << MISSION_ULVAR).size(), 1u);
  EXPECT_TRUE(DF_ListAvailable(1u << MISSION_TORVIN).empty());
}

TEST(DataFileTable, DescriptionMatchesModeOrAnyMode) {
  struct Case {
    GameMission mission;
    GameMode mode;
    const char* description;
  };
  // MISSION_MURK shows the mode deciding: shareware has its own text, while an unknown mode gives
  // plain "Murk". A pair with no matching row gets the fallback text, not null.
  const Case cases[] = {
      {MISSION_MURK2, MODE_UNKNOWN, "Murk II"},
      {MISSION_MURK2, MODE_COMMERCIAL, "Murk II"},
      {MISSION_MURK, MODE_SHAREWARE, "Murk Shareware"},
      {MISSION_MURK, MODE_UNKNOWN, "Murk"},
      {MISSION_VEYLOTH, MODE_SHAREWARE, "Veyloth Shareware"},
      {MISSION_ULVAR, MODE_SHAREWARE, "Unknown game?"},
      {MISSION_NONE, MODE_UNKNOWN, "Unknown game?"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(DF_Description(c.mission, c.mode), c.description) << c.mission << "/" << c.mode;
  }
}

TEST(DataFileTable, FileNameNeedsExactModeAndTakesFirstRow) {
  EXPECT_STREQ(DF_FileName(MISSION_MURK, MODE_RETAIL), "murk.wad");
  EXPECT_STREQ(DF_FileName(MISSION_MURK2, MODE_COMMERCIAL), "murk2.wad");
  EXPECT_STREQ(DF_FileName(MISSION_TORVIN, MODE_COMMERCIAL), "torvin1.wad");
  // Unlike the description lookup, an unknown mode does not match the commercial row here, so the
  // placeholder name is returned.
  EXPECT_STREQ(DF_FileName(MISSION_MURK2, MODE_UNKNOWN), "unknown.wad");
  EXPECT_STREQ(DF_FileName(MISSION_ADDON_A, MODE_COMMERCIAL), "unknown.wad");
}

TEST(DataFileTable, KnownNamesIgnoreLetterCase) {
  for (const char* name : {"murk.wad", "MURK.WAD", "Murk.wad", "MURK2.WAD", "Murk2.Wad",
                           "libredm.wad", "TORVIN1.WAD"}) {
    EXPECT_TRUE(DF_IsKnownName(name)) << name;
  }
  // Near misses show that the whole string is compared: one character short, a trailing space or a
  // leading directory is enough to fail.
  for (const char* name : {"murk3.wad", "murk.wa", "murk.wad ", "", "dir/murk.wad"}) {
    EXPECT_FALSE(DF_IsKnownName(name)) << name;
  }
  // Pins the table's size, so adding or removing a row means updating this number.
  EXPECT_EQ(DF_KnownDataFiles().size(), 14u);
}

#ifndef _WIN32
// Built only off Windows, where a registry query must give no value.
TEST(DataFileTable, RegistryFindsNothingOffWindows) {
  EXPECT_EQ(DF_ReadRegistryString({PlatformRegistryRoot::LocalMachine,
                                   "Software\\Wow6432Node\\Valve\\Steam", "InstallPath"}),
            std::nullopt);
}
#endif

}  // namespace
