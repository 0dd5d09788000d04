// Tests of the game table, the choice of game and the per-game variables in the written file.
#include "game/games.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "args.h"
#include "config.h"
#include "config_seam.h"
#include "state_reset.h"
#include "support/arg_words.h"

namespace fs = std::filesystem;

namespace {

// A scratch working directory holding whatever data files a test creates; the search list is
// kept inside it so that data files installed on the machine do not count.
class GameChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    root_ = fs::temp_directory_path() / ("quince-games-" + std::to_string(std::random_device()()));
    fs::create_directories(root_ / "tool");
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
    unsetenv("MURKWADDIR");
    unsetenv("MURKWADPATH");
    setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ / "xdg").c_str(), 1);
    STATE_ResetAll();
    SetArgs({(root_ / "tool" / "quince-setup").string()});
  }

  void TearDown() override {
    STATE_ResetAll();
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }

  // The argument words must outlive the list, so the fixture keeps them.
  void SetArgs(std::vector<std::string> words) { args_.Set(std::move(words)); }

  // The file lands in root_, which is also the working directory, so a data file created here
  // counts as present for the game that lists it.
  void Touch(const std::string& name) { std::ofstream(root_ / name) << "IWAD"; }

  // The count shows whether a selection went through (one more) or is still waiting for a pick
  // (unchanged). It runs on for the whole test, because resetting the game choice does not touch
  // it.
  std::function<void()> Continuation() {
    return [this] { ++continued_; };
  }

  // Binds the chosen game's variables, optionally loads a main file, and writes the main file.
  std::map<std::string, std::string> SavedMainFile(const std::string& stored = "") {
    SETUP_BindGameVariables();
    std::string main_path = (root_ / "main.cfg").string();
    std::string extra_path = (root_ / "extra.cfg").string();
    if (!stored.empty()) {
      std::ofstream(main_path) << stored;
      std::vector<std::string> words = args_.words();
      words.insert(words.end(), {"-config", main_path, "-extraconfig", extra_path});
      SetArgs(words);
      CFG_Load();
    }
    CFG_SaveAs(main_path, extra_path);
    std::ifstream in(main_path);
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string key;
      std::string value;
      fields >> key >> value;
      values[key] = value;
    }
    return values;
  }

  fs::path root_;
  fs::path old_cwd_;
  ArgWords args_;
  int continued_ = 0;
};

TEST_F(GameChoiceTest, GameOptionChoosesByExactPattern) {
  Touch("murk.wad");
  Touch("veyloth.wad");
  SetArgs({args_.words()[0], "-game", "ulvar"});
  bool asked = false;
  SETUP_SetGameChooser([&asked](const auto&, auto) { asked = true; });
  SETUP_SelectGame(Continuation());
  EXPECT_FALSE(asked);
  EXPECT_EQ(continued_, 1);
  EXPECT_EQ(SETUP_Mission(), MISSION_ULVAR);
  EXPECT_EQ(SETUP_GameName(), "Ulvar");
  EXPECT_EQ(SETUP_GameExecutable(), "quince-ulvar");
  EXPECT_TRUE(SETUP_AvailableDataFiles().empty());
}

TEST_F(GameChoiceTest, GameOptionIsCaseSensitiveAndFatal) {
  SetArgs({args_.words()[0], "-nogui", "-game", "Ulvar"});
  EXPECT_EXIT(SETUP_SelectGame(Continuation()), ::testing::ExitedWithCode(255),
              "Invalid parameter - 'Ulvar'");
}

TEST_F(GameChoiceTest, GameOptionWithoutValueFallsToProgramName) {
  // Here -game is the last word, so it has no value to read. The torvin in the program name then
  // decides, with no data file needed.
  SetArgs({(root_ / "quince-torvin-setup").string(), "-game"});
  SETUP_SelectGame(Continuation());
  EXPECT_EQ(continued_, 1);
  EXPECT_EQ(SETUP_Mission(), MISSION_TORVIN);
  EXPECT_EQ(SETUP_GameName(), "Torvin");
}

TEST_F(GameChoiceTest, ProgramNameChoosesGameCaseSensitively) {
  Touch("murk.wad");
  Touch("ulvar.wad");
  std::vector<std::string> offered;
  SETUP_SetGameChooser([&offered](const std::vector<const GameEntry*>& games, auto) {
    for (const GameEntry* game : games) {
      offered.push_back(game->name);
    }
  });

  SetArgs({(root_ / "tool" / "quince-veyloth-setup.exe").string()});
  SETUP_SelectGame(Continuation());
  EXPECT_EQ(SETUP_Mission(), MISSION_VEYLOTH);
  EXPECT_EQ(continued_, 1);
  EXPECT_TRUE(offered.empty());

  STATE_ResetAll();
  SETUP_SetGameChooser([&offered](const std::vector<const GameEntry*>& games, auto) {
    for (const GameEntry* game : games) {
      offered.push_back(game->name);
    }
  });
  SetArgs({(root_ / "tool" / "QUINCE-VEYLOTH-SETUP.EXE").string()});
  SETUP_SelectGame(Continuation());
  EXPECT_EQ(offered, (std::vector<std::string>{"Murk", "Ulvar"}));
  EXPECT_EQ(continued_, 1);  // waits for the user's pick
}

// Ulvar's file is created first but Murk is offered first, so the order comes from the game table.
// FREEMURK1.WAD shows that a game can be offered for a data file not named after it alone.
TEST_F(GameChoiceTest, ChooserOffersGamesWithDataInTableOrder) {
  Touch("ulvar.wad");
  Touch("FREEMURK1.WAD");
  std::vector<const GameEntry*> offered;
  std::function<void()> later;
  // The continuation is kept instead of called, as a window would do while it waits for a button
  // press.
  SETUP_SetGameChooser([&](const std::vector<const GameEntry*>& games, std::function<void()> c) {
    offered = games;
    later = std::move(c);
  });
  SETUP_SelectGame(Continuation());
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_STREQ(offered[0]->name, "Murk");
  EXPECT_STREQ(offered[1]->name, "Ulvar");
  EXPECT_EQ(continued_, 0);
  EXPECT_EQ(SETUP_GameName(), "Murk");  // the initial choice until the user picks

  // What a button press does.
  SETUP_SetGame(*offered[1]);
  later();
  EXPECT_EQ(continued_, 1);
  EXPECT_EQ(SETUP_Mission(), MISSION_ULVAR);
  // Picking Ulvar replaces the list recorded for Murk, so FREEMURK1.WAD is no longer in it.
  ASSERT_EQ(SETUP_AvailableDataFiles().size(), 1u);
  EXPECT_STREQ(SETUP_AvailableDataFiles()[0]->name, "ulvar.wad");
}

TEST_F(GameChoiceTest, AtMostOneGameWithDataIsChosenWithoutAsking) {
  bool asked = false;
  SETUP_SetGameChooser([&asked](const auto&, auto) { asked = true; });
  SETUP_SelectGame(Continuation());
  EXPECT_EQ(SETUP_Mission(), MISSION_MURK);
  EXPECT_EQ(SETUP_GameExecutable(), "quince-murk");
  EXPECT_EQ(continued_, 1);

  STATE_ResetAll();
  SETUP_SetGameChooser([&asked](const auto&, auto) { asked = true; });
  Touch("torvin1.wad");
  SETUP_SelectGame(Continuation());
  EXPECT_EQ(SETUP_Mission(), MISSION_TORVIN);
  EXPECT_EQ(continued_, 2);
  EXPECT_FALSE(asked);
}

// Veyloth stands at index 1 of the table and Torvin at index 3, so Veyloth is taken although
// Torvin's file was created first.
TEST_F(GameChoiceTest, WithoutChooserTheFirstGameWithDataIsTaken) {
  Touch("torvin1.wad");
  Touch("veyloth1.wad");
  SETUP_SelectGame(Continuation());
  EXPECT_EQ(SETUP_Mission(), MISSION_VEYLOTH);
  EXPECT_EQ(continued_, 1);
}

TEST_F(GameChoiceTest, SetGameRecordsDataFilesAndFileNames) {
  Touch("murk2.wad");
  Touch("murk1.wad");
  Touch("veyloth.wad");
  // Veyloth is set first to show that a second SETUP_SetGame replaces the recorded files instead
  // of adding to them: veyloth.wad must not appear below.
  SETUP_SetGame(SETUP_GameTable()[1]);
  SETUP_SetGame(SETUP_GameTable()[0]);
  EXPECT_EQ(SETUP_GameExecutable(), "quince-murk");
  ASSERT_EQ(SETUP_AvailableDataFiles().size(), 2u);
  // murk2.wad comes before murk1.wad, so the list is not sorted by name.
  EXPECT_STREQ(SETUP_AvailableDataFiles()[0]->name, "murk2.wad");
  EXPECT_STREQ(SETUP_AvailableDataFiles()[1]->name, "murk1.wad");

  // The configuration directory is used as a plain prefix: "cfg-" followed by "default.cfg" gives
  // cfg-default.cfg. The extra file's name is built from the chosen game's executable name.
  CFG_SetConfigDirForTests((root_ / "cfg-").string());
  CFG_Load();
  EXPECT_EQ(CFG_MainFile().path, (root_ / "cfg-default.cfg").string());
  EXPECT_EQ(CFG_ExtraFile().path, (root_ / "cfg-quince-murk.cfg").string());
}

TEST(GameTable, MasksCoverEveryMissionOnce) {
  uint32_t seen = 0;
  for (const GameEntry& game : SETUP_GameTable()) {
    EXPECT_NE(game.mission_mask & (1u << game.mission), 0u) << game.name;
    // No bit may appear in two rows. Masks 0b011 and 0b110, for example, would fail at the second
    // row, because bit 1 has already been seen.
    EXPECT_EQ(seen & game.mission_mask, 0u) << game.name;
    seen |= game.mission_mask;
  }
  // 0x1ff is the nine lowest bits, so the masks together must cover missions 0 to 8 and nothing
  // above.
  EXPECT_EQ(seen, 0x1ffu);
}

using Values = std::map<std::string, std::string>;

TEST_F(GameChoiceTest, MurkCarriesDetailAndMessages) {
  SETUP_SetGame(SETUP_GameTable()[0]);
  // The whole map is compared, so a missing variable fails the test just as an unexpected one
  // does.
  EXPECT_EQ(SavedMainFile(),
            (Values{{"show_messages", "1"}, {"screenblocks", "10"}, {"detaillevel", "0"}}));
}

TEST_F(GameChoiceTest, VeylothCarriesOnlyScreenBlocks) {
  SETUP_SetGame(SETUP_GameTable()[1]);
  // show_messages and savedir are not bound for Veyloth, so their stored lines are dropped on
  // saving, while screenblocks keeps the stored 7.
  EXPECT_EQ(SavedMainFile("screenblocks 7\nshow_messages 0\nsavedir \"x\"\n"),
            (Values{{"screenblocks", "7"}}));
}

TEST_F(GameChoiceTest, UlvarSaveDirDefaultsToItsOwnDirectory) {
  SETUP_SetGame(SETUP_GameTable()[2]);
  EXPECT_EQ(SavedMainFile(),
            (Values{{"screenblocks", "10"}, {"savedir", "\"ulvrdata/\""}, {"messageson", "1"}}));
}

TEST_F(GameChoiceTest, UlvarStoredValuesReplaceDefaults) {
  SETUP_SetGame(SETUP_GameTable()[2]);
  // screenblocks is not in the stored text and keeps its default of 10. show_messages is not an
  // Ulvar variable and disappears.
  EXPECT_EQ(SavedMainFile("messageson 0\nsavedir \"saves/\"\nshow_messages 1\n"),
            (Values{{"screenblocks", "10"}, {"savedir", "\"saves/\""}, {"messageson", "0"}}));
}

TEST_F(GameChoiceTest, UlvarSaveDirFollowsSaveDirOption) {
  std::string dir = (root_ / "mysaves").string();
  SetArgs({args_.words()[0], "-savedir", dir});
  SETUP_SetGame(SETUP_GameTable()[2]);
  Values values = SavedMainFile();
  EXPECT_EQ(values["savedir"], "\"" + dir + "/\"");
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(GameChoiceTest, TorvinCarriesItsOwnScreenSizeAndNoScreenBlocks) {
  SETUP_SetGame(SETUP_GameTable()[3]);
  EXPECT_EQ(SavedMainFile(), (Values{{"screensize", "10"},
                                     {"back_flat", "\"F_PAVE01\""},
                                     {"nickname", "\"\""},
                                     {"comport", "0"}}));
}

TEST_F(GameChoiceTest, TorvinScreenSizeIsReadBack) {
  SETUP_SetGame(SETUP_GameTable()[3]);
  // The stored screenblocks 9 must neither survive nor leak into screensize, which keeps its own
  // 5.
  Values values = SavedMainFile("screensize 5\nscreenblocks 9\nnickname \"Kel\"\ncomport 2\n");
  EXPECT_EQ(values["screensize"], "5");
  EXPECT_EQ(values["nickname"], "\"Kel\"");
  EXPECT_EQ(values["comport"], "2");
  // count is used because values["screenblocks"] would itself insert the key.
  EXPECT_EQ(values.count("screenblocks"), 0u);
}

}  // namespace
