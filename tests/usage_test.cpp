// Tests of "-help": the request itself, the usage text, its agreement with the manual page, and
// the built program answering it before it does anything else.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "args.h"
#include "state_reset.h"
#include "system.h"
#include "usage.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The manual page as the build makes it, as plain text: roff's escaped minus is the option's own
// hyphen.
std::string ManualPage() {
  const fs::path page = fs::path(QUINCE_BUILD_ROOT) / "generated/quince-setup.6";
  std::string text = ReadFile(page);
  EXPECT_FALSE(text.empty()) << page;
  for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) {
    text.replace(at, 2, "-");
  }
  return text;
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1]);
  }
  return found;
}

TEST(Usage, RequestedOnlyByTheTwoHelpOptions) {
  struct Case {
    std::vector<const char*> args;
    bool requested;
  };
  const std::array<Case, 9> cases{{
      {{"quince-setup", "-help"}, true},
      {{"quince-setup", "--help"}, true},
      {{"quince-setup", "-HeLp"}, true},
      {{"quince-setup", "-game", "murk", "--HELP"}, true},
      {{"quince-setup"}, false},
      {{"-help"}, false},  // the program path is never an option
      {{"quince-setup", "-h"}, false},
      {{"quince-setup", "-helpme"}, false},
      {{"quince-setup", "help"}, false},
  }};
  for (const Case& c : cases) {
    ARG_SetList(c.args);
    EXPECT_EQ(USAGE_Requested(), c.requested) << c.args.back();
  }
  STATE_ResetAll();
}

TEST(Usage, NamesTheProgramAsItWasStarted) {
  struct Case {
    const char* program;
    const char* name;
  } const cases[] = {
      {"quince-setup", "quince-setup"},
      {"/usr/games/quince-ulvar-setup", "quince-ulvar-setup"},
      {"./quince-torvin-setup", "quince-torvin-setup"},
      {"quince-murk-setup.exe", "quince-murk-setup"},
      {"QUINCE-SETUP.EXE", "QUINCE-SETUP"},
      {".exe", ".exe"},  // nothing would be left of the name
      {"", "quince-setup"},
      {"/usr/games/", "quince-setup"},
  };
  for (const Case& c : cases) {
    ARG_SetList(std::vector<const char*>{c.program, "-help"});
    EXPECT_EQ(USAGE_ProgramName(), c.name) << c.program;
    const std::string text = USAGE_Text();
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Usage: " + std::string(c.name) + " [OPTION]... [DATA FILE]...")
        << c.program;
  }
  STATE_ResetAll();
}

TEST(Usage, FitsATerminalAndEndsItsLastLine) {
  const std::string text(USAGE_Text());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    EXPECT_LE(line.size(), 79u) << "line " << number << ": " << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "line " << number << ": " << line;
  }
}

// Lines of the section that begins with the line `heading`, up to its first line that is not
// indented.
std::vector<std::string> Section(const std::string& text, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (inside && !line.starts_with("  ")) {
      break;
    }
    if (inside) {
      lines.push_back(line);
    }
    inside = inside || line == heading;
  }
  return lines;
}

// Each entry of the Options, Environment and Files lists says what it is in its list's column,
// whatever the system's names: a name too long for that has a line to itself, and the text goes
// on under the column.
TEST(Usage, ListsSayWhatEachEntryIsInOneColumn) {
  const std::string text(USAGE_Text());
  struct List {
    const char* heading;
    std::size_t column;
  } const lists[] = {
      {"Options (names in any letter case):", 23},
      {"Environment:", 23},
      {"Files:", 36},
  };
  for (const List& list : lists) {
    const std::vector<std::string> lines = Section(text, list.heading);
    EXPECT_GE(lines.size(), 5u) << list.heading;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const auto under_column = [&](const std::string& l) {
        return l.find_first_not_of(' ') == list.column;
      };
      const bool text_under_column = under_column(line);
      // A name, blanks, and the text from the column on, with no other gap before it.
      const bool entry = line.size() > list.column && line[list.column - 1] == ' ' &&
                         line[list.column] != ' ' &&
                         line.find("  ", 2) > line.find_last_not_of(' ', list.column - 1);
      const bool name_alone = line.find("  ", 2) == std::string::npos && i + 1 < lines.size() &&
                              under_column(lines[i + 1]);
      EXPECT_TRUE(text_under_column || entry || name_alone) << list.heading << " '" << line << "'";
    }
  }
}

// The manual page says at length what the usage says briefly: every option, environment
// variable and file the usage names must be in the manual too, and the versions must agree.
TEST(Usage, ManualPageCoversEverythingTheUsageNames) {
  const std::string usage(USAGE_Text());
  const std::string manual = ManualPage();
  std::set<std::string> names = Matches(usage, std::regex(R"((?:^|[\s,(])(--?[a-z]+))"));
  names.merge(Matches(usage, std::regex(R"(\b([A-Z][A-Z0-9]*_[A-Z0-9_]+|[A-Z]{4,}))")));
  names.merge(Matches(usage, std::regex(R"(([a-z0-9-]+\.(?:cfg|rsp|wad)))")));
  names.erase("FILE");
  names.erase("DATA");
  names.erase("GAME");
  names.erase("NUMBER");
  names.erase("PORT");
  names.erase("HOST");
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) {
    EXPECT_NE(manual.find(name), std::string::npos) << name;
  }
  EXPECT_NE(manual.find(std::string("\"") + I_VERSION_TEXT + "\""), std::string::npos)
      << "the manual's header names another version";
}

// ---- The built program ----

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

class HelpRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("QUINCE_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    program_ = fs::path(build) / "quince-setup";
    ASSERT_TRUE(fs::exists(program_)) << "the program is not built: " << program_;
    dir_ =
        fs::temp_directory_path() /
        ("usage-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program in an empty working directory with an empty home, so that anything it
  // writes shows up in `Written`.
  ProgramRun Run(const std::vector<std::string>& arguments) {
    std::string command = "cd " + Quoted(dir_.string()) +
                          " && HOME=" + Quoted((dir_ / "home").string()) +
                          " TEMP=. env -u XDG_DATA_HOME " + Quoted(program_.string());
    for (const std::string& argument : arguments) {
      command += " " + Quoted(argument);
    }
    command += " 2>" + Quoted((dir_ / "home/.err").string());
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      ADD_FAILURE() << "cannot run " << command;
      return run;
    }
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
      run.out.append(buffer.data(), n);
    }
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadFile(dir_ / "home/.err");
    fs::remove(dir_ / "home/.err");
    return run;
  }

  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      if (entry.path() != dir_ / "home") {
        names.push_back(fs::relative(entry.path(), dir_).string());
      }
    }
    return names;
  }

  fs::path program_;
  fs::path dir_;
};

TEST_F(HelpRunTest, PrintsTheUsageAndExitsBeforeDoingAnythingElse) {
  const std::vector<std::vector<std::string>> lines = {
      {"-help"},
      {"--help"},
      {"-HELP"},
      {"-game", "ulvar", "--Help"},
      {"-game", "nosuchgame", "-help"},  // a bad game would be fatal later
      {"@no-such.rsp", "--help"},        // answered before any response file is read
  };
  for (const auto& line : lines) {
    const ProgramRun run = Run(line);
    EXPECT_EQ(run.status, 0) << line.back();
    EXPECT_EQ(run.out, USAGE_Text()) << line.back();
    EXPECT_EQ(run.err, "") << line.back();
    // No configuration file, music-pack directory or response file was made.
    EXPECT_EQ(Written(), std::vector<std::string>()) << line.back();
  }
}

TEST_F(HelpRunTest, EachPerGameNameIsNamedInItsUsage) {
  for (const char* game : {"murk", "veyloth", "ulvar", "torvin"}) {
    const std::string name = std::string("quince-") + game + "-setup";
    program_ = program_.parent_path() / name;
    const ProgramRun run = Run({"--help"});
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "Usage: " + name + " [OPTION]... [DATA FILE]...");
  }
}

TEST_F(HelpRunTest, VersionWinsOverHelp) {
  for (const auto& line :
       std::vector<std::vector<std::string>>{{"-help", "-version"}, {"--version", "--help"}}) {
    const ProgramRun run = Run(line);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(I_VERSION_TEXT) + "\n");
  }
}

TEST_F(HelpRunTest, HelpInsideAResponseFileDoesNotCount) {
  std::ofstream(dir_ / "help.rsp") << "-help\n";
  // The missing second file ends the run right after expansion: the first one was read, and no
  // usage was printed for the -help inside it.
  const ProgramRun run = Run({"@help.rsp", "@no-such.rsp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Found response file help.rsp!\n\nNo such response file!");
}

}  // namespace
