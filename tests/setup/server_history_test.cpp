// The recent and favourite servers' file: what it accepts, what it refuses, where it lives, the
// recent list's rules, and a save killed at any moment.
#include "setup/server_history.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "config_sandbox.h"
#include "support/captured_output.h"

namespace {

namespace fs = std::filesystem;
using sandbox::ReadFile;

using List = std::vector<std::string>;

struct ParseCase {
  const char* name;
  std::string text;
  bool accepted;
  List recent;
  List favourites;
};

const std::string kLongest(126, 'a');

const ParseCase kParseCases[] = {
    {"Empty", "", true, {}, {}},
    {"Written",
     "# Quince Murk Setup: recent and favourite servers\nrecent 10.0.0.1:5029\nrecent "
     "host.example\nfavourite 10.0.0.2\n",
     true,
     {"10.0.0.1:5029", "host.example"},
     {"10.0.0.2"}},
    {"CrLfBlankLinesAndNoFinalEnd", "recent a\r\n\r\n\nfavourite b", true, {"a"}, {"b"}},
    {"RepeatedAddressIsKeptOnce", "recent a\nrecent b\nrecent a\n", true, {"a", "b"}, {}},
    {"LongestAddress", "favourite " + kLongest + "\n", true, {}, {kLongest}},
    {"ElevenRecentKeepTheNewestTen",
     "recent 1\nrecent 2\nrecent 3\nrecent 4\nrecent 5\nrecent 6\nrecent 7\nrecent 8\nrecent "
     "9\nrecent 10\nrecent 11\n",
     true,
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
     {}},
    {"UnknownWord", "recent a\nserver b\n", false, {}, {}},
    {"NoAddress", "recent \n", false, {}, {}},
    {"WordWithoutSpace", "recent\n", false, {}, {}},
    {"SpaceInAddress", "recent a b\n", false, {}, {}},
    {"TwoSpaces", "favourite  a\n", false, {}, {}},
    {"ControlByte", std::string("recent a\x01\n"), false, {}, {}},
    {"NulByte", std::string("recent a\0b\n", 11), false, {}, {}},
    {"HighByte", "recent caf\xc3\xa9\n", false, {}, {}},
    {"AddressTooLong", "recent " + kLongest + "b\n", false, {}, {}},
    {"BinaryGarbage", std::string("\x7f\x45\x4c\x46\x02\x01\x01", 7), false, {}, {}},
    {"FileTooLong", "# " + std::string(70 * 1024, 'x') + "\n", false, {}, {}},
};

std::string FavouritesText(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "favourite 10.0.0." + std::to_string(i) + "\n";
  }
  return text;
}

void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.name;
}

class ServerHistoryParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ServerHistoryParseTest, AcceptsOnlyWhatTheToolWrites) {
  const ParseCase& c = GetParam();
  const std::optional<ServerHistory> parsed = MULTI_ParseServerHistory(c.text);
  ASSERT_EQ(parsed.has_value(), c.accepted);
  if (parsed) {
    EXPECT_EQ(parsed->recent, c.recent);
    EXPECT_EQ(parsed->favourites, c.favourites);
    // What the tool writes it reads back as it was.
    const std::optional<ServerHistory> again =
        MULTI_ParseServerHistory(MULTI_FormatServerHistory(*parsed));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->recent, parsed->recent);
    EXPECT_EQ(again->favourites, parsed->favourites);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerHistoryParseTest,
                         ::testing::ValuesIn(kParseCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ServerHistoryParse, AHundredFavouritesAreTheMost) {
  EXPECT_TRUE(MULTI_ParseServerHistory(FavouritesText(100)).has_value());
  EXPECT_FALSE(MULTI_ParseServerHistory(FavouritesText(101)).has_value());
}

class ServerHistoryTest : public sandbox::ConfigSandbox {
 protected:
  static fs::path File() { return MULTI_ServerHistoryPath(); }
  static void Write(const std::string& text) {
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << text;
  }
  // As a new run of the tool: the file is read again on first use.
  static void Restart() { STATE_ResetAll(); }
};

TEST_F(ServerHistoryTest, TheFileIsTheToolsOwnInThePreferenceDirectory) {
  EXPECT_EQ(File(), dir() / "userdata" / "quince-murk" / "setup-servers.txt");
  MULTI_NoteServerConnected("10.0.0.1:5029");
  EXPECT_EQ(ReadFile(File()),
            "# Quince Murk Setup: recent and favourite servers\nrecent 10.0.0.1:5029\n");
  // Nothing lands beside the game's configuration files in the working directory.
  EXPECT_FALSE(fs::exists(dir() / "setup-servers.txt"));
}

TEST_F(ServerHistoryTest, RecentKeepsTheLastTenDistinctAddressesNewestFirst) {
  for (int i = 1; i <= 12; ++i) {
    MULTI_NoteServerConnected("10.0.0." + std::to_string(i));
  }
  MULTI_NoteServerConnected("10.0.0.5");       // again: moves to the front
  MULTI_NoteServerConnected("10.0.0.5:2342");  // as given, port and all: another text
  MULTI_NoteServerConnected("bad address");    // not storable: not kept
  Restart();
  const List expected = {"10.0.0.5:2342", "10.0.0.5", "10.0.0.12", "10.0.0.11", "10.0.0.10",
                         "10.0.0.9",      "10.0.0.8", "10.0.0.7",  "10.0.0.6",  "10.0.0.4"};
  EXPECT_EQ(MULTI_ServerHistory().recent, expected);
}

TEST_F(ServerHistoryTest, FavouritesSurviveARestartAndComeFirstAmongTheKnownServers) {
  MULTI_NoteServerConnected("10.0.0.1");
  MULTI_NoteServerConnected("10.0.0.2");
  MULTI_ToggleFavouriteServer("10.0.0.1");
  MULTI_ToggleFavouriteServer("lan.example:5029");
  MULTI_ToggleFavouriteServer("lan.example:5029");  // unmarked again
  MULTI_ToggleFavouriteServer("10.0.0.9");
  Restart();
  EXPECT_TRUE(MULTI_IsFavouriteServer("10.0.0.1"));
  EXPECT_FALSE(MULTI_IsFavouriteServer("lan.example:5029"));
  EXPECT_EQ(MULTI_KnownServers(), (List{"10.0.0.1", "10.0.0.9", "10.0.0.2"}));
}

TEST_F(ServerHistoryTest, AMissingFileIsAnEmptyListWithoutAWord) {
  CapturedOutput err(CapturedOutput::Stream::kStderr);
  EXPECT_TRUE(MULTI_KnownServers().empty());
  EXPECT_EQ(err.Text(), "");
}

struct BrokenCase {
  const char* name;
  void (*make)(const fs::path& file);
};

const BrokenCase kBrokenCases[] = {
    {"Garbage",
     [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "recent a\n\x01\x02"; }},
    {"Directory", [](const fs::path& file) { fs::create_directories(file); }},
    {"Huge",
     [](const fs::path& file) {
       std::ofstream(file, std::ios::binary) << std::string(1024 * 1024, '#');
     }},
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
  *out << c.name;
}

class ServerHistoryBrokenTest : public ServerHistoryTest,
                                public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(ServerHistoryBrokenTest, GivesEmptyListsAWarningAndIsReplacedByTheNextSave) {
  fs::create_directories(File().parent_path());
  GetParam().make(File());
  {
    CapturedOutput err(CapturedOutput::Stream::kStderr);
    EXPECT_TRUE(MULTI_KnownServers().empty());
    EXPECT_EQ(err.Text(),
              "Warning: ignoring the unreadable list of servers in " + File().string() + "\n");
  }
  if (fs::is_directory(File())) {
    return;  // a directory is left alone by every save
  }
  MULTI_ToggleFavouriteServer("10.0.0.1");
  Restart();
  EXPECT_EQ(MULTI_KnownServers(), List{"10.0.0.1"});
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerHistoryBrokenTest,
                         ::testing::ValuesIn(kBrokenCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A child marks and unmarks a favourite over and over, each change saved, until it is killed at
// a moment of the parent's choosing: the file then holds the list with or without it, in full.
TEST_F(ServerHistoryTest, AKillInTheMiddleOfASaveLeavesTheOldOrTheNewList) {
  // Enough favourites that a save takes a moment, so that kills land inside writes.
  for (int i = 0; i < 99; ++i) {
    MULTI_ToggleFavouriteServer("server-" + std::to_string(i) +
                                ".example:" + kLongest.substr(0, 90));
  }
  const List before = MULTI_ServerHistory().favourites;
  std::mt19937 random(2027);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        MULTI_ToggleFavouriteServer("10.0.0.1");
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    CapturedOutput err(CapturedOutput::Stream::kStderr);
    Restart();
    List with = before;
    with.push_back("10.0.0.1");
    const List now = MULTI_ServerHistory().favourites;
    EXPECT_TRUE(now == before || now == with) << now.size() << " favourites";
    EXPECT_EQ(err.Text(), "");
  }
}

}  // namespace
