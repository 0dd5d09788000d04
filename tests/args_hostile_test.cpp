// Response files far larger than any real one: 10 MB of text, and 10,000 words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "args.h"
#include "state_reset.h"
#include "support/captured_output.h"

namespace {

namespace fs = std::filesystem;

class ArgsHostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    path_ = fs::temp_directory_path() / ("quince-args-hostile-" + std::to_string(getpid()));
  }
  void TearDown() override {
    STATE_ResetAll();
    std::error_code ignored;
    fs::remove(path_, ignored);
  }

  void WriteResponseFile(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
  }

  // Expands "prog @file -last", capturing what the expansion prints.
  void Expand() {
    // Kept in a member because the list stores the pointer, not a copy of the text.
    at_ = "@" + path_.string();
    ARG_SetList({"prog", "-nogui", at_.c_str(), "-last"});
    Quietly([&] { ARG_ExpandResponseFiles(); });
  }

  static std::vector<std::string> Words() { return {ARG_List().begin(), ARG_List().end()}; }

  fs::path path_;
  std::string at_;
};

TEST_F(ArgsHostileTest, TenMegabytesOfBlanksAroundThreeWordsGiveTheThreeWords) {
  // Half of the 10 MB, as the run is used twice.
  const std::string blanks(10 * 1024 * 1024 / 2, ' ');
  WriteResponseFile("-game" + blanks + "murk\n" + blanks + "\"quoted word\"\r\n");
  Expand();
  EXPECT_EQ(Words(),
            (std::vector<std::string>{"prog", "-nogui", "-game", "murk", "quoted word", "-last"}));
}

TEST_F(ArgsHostileTest, WordOfTenMegabytesIsOneArgument) {
  const std::string word(10 * 1024 * 1024, 'w');
  WriteResponseFile("-merge " + word);
  Expand();
  // The program path, "-nogui", "-merge", the long word and "-last". ASSERT stops the test before
  // a shorter list is indexed.
  ASSERT_EQ(ARG_Count(), 5);
  EXPECT_EQ(std::string(ARG_List()[3]), word);
  EXPECT_EQ(std::string(ARG_List()[4]), "-last");
}

TEST_F(ArgsHostileTest, TenThousandWordsEndWithAClearErrorAtTheLimit) {
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    // Ends the line after every tenth word, so both kinds of separator occur.
    text += "w" + std::to_string(i) + (i % 10 == 9 ? "\n" : " ");
  }
  WriteResponseFile(text);
  const std::string path = path_.string();
  // Runs in a child process, whose standard error must match the pattern from start to end.
  EXPECT_EXIT(Expand(), ::testing::ExitedWithCode(255),
              "^Too many arguments in response file '" + path + "'\n\n$");
}

TEST_F(ArgsHostileTest, WordsUpToTheLimitAreAllKept) {
  std::string text;
  // The program path, "-nogui" and "-last" stay: the file may add 97 more.
  for (int i = 0; i < ARG_MAX_EXPANDED - 3; ++i) {
    text += "w" + std::to_string(i) + "\n";
  }
  WriteResponseFile(text);
  Expand();
  ASSERT_EQ(ARG_Count(), ARG_MAX_EXPANDED);
  EXPECT_EQ(std::string(ARG_List()[2]), "w0");
  // The 97 words w0 to w96 fill indexes 2 to 98, which leaves 99 for "-last".
  EXPECT_EQ(std::string(ARG_List()[ARG_MAX_EXPANDED - 2]), "w96");
  EXPECT_EQ(std::string(ARG_List()[ARG_MAX_EXPANDED - 1]), "-last");
}

}  // namespace
