// Tests of the argument list: option lookups, program name and response-file expansion.
#include "args.h"
#include "state_reset.h"
#include "support/captured_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixtures: QUINCE_TEST_DATA, else the data folder beside this source file.
std::string DataPath(const std::string& name) {
  const char* root = std::getenv("QUINCE_TEST_DATA");
  const std::string data =
      root != nullptr ? root : (fs::path(__FILE__).parent_path() / "data").string();
  return data + "/args/" + name;
}

// Escapes a text for use inside a death-test regular expression.
std::string Quote(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Paths contain dots, which a regular expression would take for any character: "a.rsp" becomes
    // "a\.rsp".
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
      out += '\\';
    }
    out += c;
  }
  return out;
}

// Copies the list into strings, so that comparisons look at the text and not at the addresses of
// the pointers.
std::vector<std::string> Words() {
  return {ARG_List().begin(), ARG_List().end()};
}

class ArgsTest : public ::testing::Test {
 protected:
  void SetUp() override { STATE_ResetAll(); }
  void TearDown() override { STATE_ResetAll(); }

  // Keeps the texts alive for as long as the list points at them.
  void Set(std::vector<std::string> words) {
    // The pointers are taken only after storage_ has its final content. Adding to it later could
    // move the strings and leave the list pointing at freed memory.
    storage_ = std::move(words);
    std::vector<const char*> list;
    for (const auto& w : storage_) {
      list.push_back(w.c_str());
    }
    ARG_SetList(std::move(list));
  }

  // Expands while capturing standard output.
  std::string Expand() {
    return PrintedBy([&] { ARG_ExpandResponseFiles(); });
  }

  std::vector<std::string> storage_;
};

TEST_F(ArgsTest, SetListFromEntryKeepsCountAndStrings) {
  char prog[] = "quince-setup";
  char opt[] = "-nogui";
  char* argv[] = {prog, opt, nullptr};
  ARG_SetList(2, argv);
  EXPECT_EQ(ARG_Count(), 2);
  EXPECT_EQ(ARG_List()[1], opt);  // the very string received, not a copy
}

TEST_F(ArgsTest, FindWithValuesNeedsEnoughFollowingArguments) {
  // Indexes run from 0 to 6, and a match at index i with n values needs i + n to be at most 6.
  // "-GAME" at 2 thus has room for 4 values but not for 5, and "-config" at 4 for 2 but not for 3.
  // Index 0 is the program path, which is not searched, so 0 can stand for "not found".
  Set({"prog", "-nogui", "-GAME", "veyloth", "-config", "a.cfg", "-savedir"});
  struct Case {
    const char* name;
    int values;
    int expected;
  } const cases[] = {
      {"-game", 0, 2},    {"-game", 1, 2},   {"-Game", 4, 2},   {"-game", 5, 0},
      {"-config", 1, 4},  {"-config", 2, 4}, {"-config", 3, 0}, {"-savedir", 0, 6},
      {"-savedir", 1, 0}, {"-nogui", 0, 1},  {"-cdrom", 0, 0},  {"prog", 0, 0},
      {"-nogu", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ARG_FindWithValues(c.name, c.values), c.expected) << c.name << " " << c.values;
  }
  EXPECT_EQ(ARG_Find("-SAVEDIR"), 6);
  EXPECT_TRUE(ARG_Present("-NoGui"));
  EXPECT_FALSE(ARG_Present("-cdrom"));
}

TEST_F(ArgsTest, GameAsLastArgumentHasNoValue) {
  Set({"prog", "-game"});
  EXPECT_EQ(ARG_FindWithValues("-game", 1), 0);
  EXPECT_EQ(ARG_Find("-game"), 1);
}

TEST_F(ArgsTest, FindFirstOccurrence) {
  Set({"prog", "-port", "1", "-PORT", "2"});
  // "-PORT" at 3 matches as well, since case is ignored; the earlier one wins.
  EXPECT_EQ(ARG_FindWithValues("-port", 1), 1);
}

TEST_F(ArgsTest, ProgramNameIsPartAfterLastSeparator) {
  Set({"/opt/quince/bin/quince-veyloth-setup"});
  EXPECT_STREQ(ARG_ProgramName(), "quince-veyloth-setup");
  Set({"quince-setup"});
  EXPECT_STREQ(ARG_ProgramName(), "quince-setup");
  Set({"/opt/dir/"});
  EXPECT_STREQ(ARG_ProgramName(), "");
  STATE_ResetAll();
  EXPECT_STREQ(ARG_ProgramName(), "");
}

TEST_F(ArgsTest, AtFileReplacedByItsWordsQuotesRemoved) {
  const std::string path = DataPath("quoted.rsp");
  Set({"prog", "-before", "@" + path, "-after"});
  const std::string out = Expand();
  EXPECT_EQ(out, "Found response file " + path + "!\n");
  EXPECT_EQ(Words(), (std::vector<std::string>{"prog", "-before", "-config", "my file.cfg",
                                               "-nogui", "-port", "2342", "-after"}));
  // Words from a file can be looked up like typed ones: "-port" now stands at 5, with its value
  // behind it.
  EXPECT_EQ(ARG_FindWithValues("-port", 1), 5);
}

// Notepad saves UTF-8 with a byte-order mark; only a mark at the very start is skipped.
TEST_F(ArgsTest, ByteOrderMarkAtTheStartOfAResponseFileIsNoPartOfAWord) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;
  };
  const std::string mark = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"words", mark + "-game ulvar\r\n", {"-game", "ulvar"}},
      {"quoted first word", mark + "\"my file.wad\" -x", {"my file.wad", "-x"}},
      {"mark alone", mark, {}},
      {"mark and a line end", mark + "\r\n", {}},
      {"no mark", "-game ulvar", {"-game", "ulvar"}},
      {"mark further on", "-game " + mark + "ulvar", {"-game", mark + "ulvar"}},
      {"second mark", mark + mark + "-x", {mark + "-x"}},
  };
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("quince_args_mark_" + std::to_string(std::random_device{}()) + ".rsp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    STATE_ResetAll();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    Set({"prog", "@" + path.string(), "-after"});
    Expand();
    std::vector<std::string> expected = {"prog"};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    expected.push_back("-after");
    EXPECT_EQ(Words(), expected);
  }
  std::filesystem::remove(path);
}

TEST_F(ArgsTest, ResponseOptionInCapitalsIsHonouredAndMarked) {
  const std::string path = DataPath("words.rsp");
  Set({"prog", "-RESPONSE", path, "-x"});
  Expand();
  // The option keeps its place but now reads "-_", so it no longer matches "-response"; only the
  // file name gives way to the words.
  EXPECT_EQ(Words(), (std::vector<std::string>{"prog", "-_", "alpha", "beta", "-x"}));
}

TEST_F(ArgsTest, ResponseOptionWithoutFileIsLeftAlone) {
  Set({"prog", "-response"});
  // No output means that no response file was reported as found.
  EXPECT_EQ(Expand(), "");
  EXPECT_EQ(Words(), (std::vector<std::string>{"prog", "-response"}));
}

TEST_F(ArgsTest, RepeatedResponseOptionsAllExpand) {
  const std::string path = DataPath("words.rsp");
  Set({"prog", "-response", path, "-response", path});
  Expand();
  // The second option starts at index 3 and ends at 4, because two words took the place of one
  // file name.
  EXPECT_EQ(Words(),
            (std::vector<std::string>{"prog", "-_", "alpha", "beta", "-_", "alpha", "beta"}));
}

TEST_F(ArgsTest, EmptyAndBlankFilesRemoveTheArgument) {
  for (const char* name : {"empty.rsp", "blank.rsp"}) {
    Set({"prog", "@" + DataPath(name), "-x"});
    Expand();
    EXPECT_EQ(Words(), (std::vector<std::string>{"prog", "-x"})) << name;
  }
}

TEST_F(ArgsTest, ArgumentAfterEmptyFileIsStillExamined) {
  // Removing the first argument moves the second down to index 1, the place just examined. A scan
  // that simply stepped on would miss it.
  Set({"prog", "@" + DataPath("empty.rsp"), "@" + DataPath("words.rsp")});
  Expand();
  EXPECT_EQ(Words(), (std::vector<std::string>{"prog", "alpha", "beta"}));
}

TEST_F(ArgsTest, FirstWordFromFileIsNotExaminedLaterOnesAre) {
  // The file names inside chain.rsp are relative, so the test has to run in the data directory.
  // The old directory is restored before the check, for the tests that follow.
  const fs::path saved = fs::current_path();
  fs::current_path(fs::path(DataPath("")));
  Set({"prog", "@chain.rsp"});
  Expand();
  fs::current_path(saved);
  EXPECT_EQ(Words(), (std::vector<std::string>{"prog", "@not-examined.rsp", "alpha", "beta"}));
}

TEST_F(ArgsTest, ClosingQuoteEndsTheWordEvenWithoutBlank) {
  Set({"prog", "@" + DataPath("adjacent.rsp")});
  Expand();
  // The closing quote finishes "a b" by itself, so "c" becomes a separate word instead of being
  // joined to it.
  EXPECT_EQ(Words(), (std::vector<std::string>{"prog", "a b", "c"}));
}

TEST_F(ArgsTest, WordsLiveOnAfterLaterExpansions) {
  const std::string path = DataPath("words.rsp");
  Set({"prog", "@" + path});
  Expand();
  // Taken before the second load, which replaces "beta" at index 2 and so changes the list. The
  // text behind the old pointer has to survive that.
  const char* first = ARG_List()[1];
  ARG_LoadResponseFile(2, path.c_str());
  EXPECT_STREQ(first, "alpha");
  EXPECT_EQ(Words(), (std::vector<std::string>{"prog", "alpha", "alpha", "beta"}));
}

TEST_F(ArgsTest, QuotedWordBrokenByLineEndIsFatal) {
  for (const char* name : {"unclosed.rsp", "unclosed_at_end.rsp"}) {
    const std::string path = DataPath(name);
    Set({"prog", "-nogui", "@" + path});
    // Expand captures standard output, while the pattern is matched against standard error, where
    // the fatal message goes.
    EXPECT_EXIT(Expand(), ::testing::ExitedWithCode(255),
                "^" + Quote("Quotes unclosed in response file '" + path + "'") + "\n\n$");
  }
}

TEST_F(ArgsTest, MissingResponseFileExitsWithStatusOne) {
  Set({"prog", "-nogui", "@" + DataPath("no-such-file.rsp")});
  // Status 1 is kept for a missing file; the other response-file errors in these tests exit with
  // 255.
  EXPECT_EXIT(ARG_ExpandResponseFiles(), ::testing::ExitedWithCode(1), "");
}

TEST_F(ArgsTest, UnreadableResponseFileIsFatal) {
  // On Linux a directory can be opened like a file but not read, which leads to the read error and
  // not to the missing-file exit.
  const std::string dir = DataPath("");
  Set({"prog", "-nogui", "@" + dir});
  EXPECT_EXIT(Expand(), ::testing::ExitedWithCode(255),
              "^" + Quote("Failed to read full contents of '" + dir + "'") + "\n\n$");
}

TEST_F(ArgsTest, SelfReferringResponseFileEndsAtTheLimit) {
  const fs::path saved = fs::current_path();
  fs::current_path(fs::path(DataPath("")));
  // The file names itself, so each expansion brings in another "-response" and the list grows
  // until the limit stops it. The child process inherits the working directory set above, where
  // the relative name is found.
  Set({"prog", "-nogui", "-response", "self.rsp"});
  EXPECT_EXIT(Expand(), ::testing::ExitedWithCode(255),
              "^Too many arguments in response file 'self\\.rsp'\n\n$");
  fs::current_path(saved);
}

// Adds response files with a chosen number of words, written to the temporary directory and
// removed after the test.
class ArgsLimitTest : public ArgsTest {
 protected:
  std::string WriteWords(int count) {
    // The random number keeps test runs at the same time from sharing a file.
    path_ = fs::temp_directory_path() / ("core1-args-" + std::to_string(std::random_device()()) +
                                         "-" + std::to_string(count) + ".rsp");
    std::ofstream out(path_);
    for (int i = 0; i < count; ++i) {
      out << "w" << i << "\n";
    }
    // The stream is closed on return, so the file is complete before the caller expands it.
    return path_.string();
  }
  void TearDown() override {
    // Still empty when a test wrote no file.
    if (!path_.empty()) {
      fs::remove(path_);
    }
    ArgsTest::TearDown();
  }
  fs::path path_;
};

TEST_F(ArgsLimitTest, ExpansionMayFillExactlyTheLimit) {
  // Program path, "-nogui", 97 words and one argument after the file: 100 entries.
  const std::string path = WriteWords(ARG_MAX_EXPANDED - 3);
  Set({"prog", "-nogui", "@" + path, "-last"});
  Expand();
  ASSERT_EQ(ARG_Count(), ARG_MAX_EXPANDED);
  EXPECT_STREQ(ARG_List()[2], "w0");
  EXPECT_STREQ(ARG_List()[ARG_MAX_EXPANDED - 1], "-last");
}

TEST_F(ArgsLimitTest, ExpansionPastTheLimitIsFatal) {
  // One word more than fits: 98 words and the three other arguments make 101, against a limit of
  // 100.
  const std::string path = WriteWords(ARG_MAX_EXPANDED - 2);
  Set({"prog", "-nogui", "@" + path, "-last"});
  EXPECT_EXIT(Expand(), ::testing::ExitedWithCode(255),
              "^" + Quote("Too many arguments in response file '" + path + "'") + "\n\n$");
}

}  // namespace
