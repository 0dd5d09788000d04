// The two configuration files each game writes when started without any: every line as the
// variable tables and their defaults give it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config.h"
#include "config_sandbox.h"
#include "game/games.h"
#include "misc.h"
#include "platform/platform.h"
#include "setup/multi_identity.h"
#include "setup/startup.h"

namespace {

bool IsOneOf(std::string_view word, const std::vector<std::string_view>& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A random player name is an adjective, one blank and a noun of the name lists.
void ExpectRandomName(const std::string& quoted) {
  ASSERT_GE(quoted.size(), 2u);
  ASSERT_EQ(quoted.front(), '"');
  ASSERT_EQ(quoted.back(), '"');
  const std::string name = quoted.substr(1, quoted.size() - 2);
  const std::size_t blank = name.find(' ');
  ASSERT_NE(blank, std::string::npos) << name;
  EXPECT_TRUE(IsOneOf(name.substr(0, blank), MULTI_NameAdjectives())) << name;
  EXPECT_TRUE(IsOneOf(name.substr(blank + 1), MULTI_NameNouns())) << name;
}

class DefaultFilesTest : public sandbox::ConfigSandbox,
                         public ::testing::WithParamInterface<games::TestGame> {
 protected:
  // Compares the written file with the expected one line by line. In the expected text
  // @PATH_SEP@ stands for the platform's path separator, @MUSIC_PACK_DIR@ for the music-pack
  // directory below SDL's per-user directory, and a player_name of @PLAYER_NAME@ for any
  // random name.
  void ExpectSameLines(const std::string& file) {
    SCOPED_TRACE(file);
    const std::string sep(1, PLATFORM_PATH_SEPARATOR);
    std::string expected_text = sandbox::ReadFile(
        sandbox::TestData(std::string("defaults/") + GetParam().pattern + "/" + file));
    ASSERT_FALSE(expected_text.empty());
    expected_text = M_StringReplace(expected_text, "@PATH_SEP@", sep);
    expected_text = M_StringReplace(expected_text, "@MUSIC_PACK_DIR@", ExpectedMusicPackDir());
    const std::vector<std::string> expected = sandbox::SplitLines(expected_text);
    const std::vector<std::string> written = sandbox::SplitLines(sandbox::ReadFile(dir() / file));

    for (std::size_t i = 0; i < std::max(expected.size(), written.size()); ++i) {
      const std::string want = i < expected.size() ? expected[i] : "(no line)";
      const std::string got = i < written.size() ? written[i] : "(no line)";
      if (want.find("@PLAYER_NAME@") != std::string::npos) {
        const std::string key = want.substr(0, want.find('"'));
        ASSERT_EQ(got.substr(0, key.size()), key) << "line " << i + 1;
        ExpectRandomName(got.substr(key.size()));
        continue;
      }
      EXPECT_EQ(got, want) << "line " << i + 1;
    }
    EXPECT_EQ(written.size(), expected.size());
  }
};

TEST_P(DefaultFilesTest, WrittenFromNoFilesHoldExactlyTheDefaults) {
  SetArgs({"quince-setup", "-game", GetParam().pattern});
  SETUP_SelectGame(SETUP_GameChosen);
  ASSERT_FALSE(std::filesystem::exists(dir() / GetParam().main_file));
  CFG_Save();

  ExpectSameLines(GetParam().main_file);
  ExpectSameLines(GetParam().extra_file);
  EXPECT_TRUE(std::filesystem::is_directory(ExpectedMusicPackDir()));
}

INSTANTIATE_TEST_SUITE_P(AllGames,
                         DefaultFilesTest,
                         ::testing::ValuesIn(games::kGames),
                         games::PatternName);

}  // namespace
