// Tests of the program entry, run as the built program: version query and response-file errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status;
  std::string out;
};

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

// The built program: in QUINCE_BUILD_DIR, else one level above this test executable.
std::string Program() {
  const char* build = std::getenv("QUINCE_BUILD_DIR");
  const std::string dir =
      build != nullptr ? build
                       : fs::read_symlink("/proc/self/exe").parent_path().parent_path().string();
  return dir + "/quince-setup";
}

// Runs the built program with fixed arguments and collects its standard output.
ProgramRun RunProgram(const std::vector<std::string>& arguments) {
  // Named for the test, so that tests running side by side never share a file.
  static int runs = 0;
  const fs::path out =
      fs::temp_directory_path() /
      ("core1-entry-" +
       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
       std::to_string(++runs));
  std::string command = ShellQuote(Program());
  for (const auto& argument : arguments) {
    command += " " + ShellQuote(argument);
  }
  command += " > " + ShellQuote(out.string()) + " 2>/dev/null";
  const int raw = std::system(command.c_str());
  std::ifstream in(out, std::ios::binary);
  ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                 {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
  fs::remove(out);
  return run;
}

// The fixtures: QUINCE_TEST_DATA, else the data folder beside this source file.
std::string DataPath(const std::string& name) {
  const char* root = std::getenv("QUINCE_TEST_DATA");
  const std::string data =
      root != nullptr ? root : (fs::path(__FILE__).parent_path() / "data").string();
  return data + "/args/" + name;
}

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Program())) {
      GTEST_FAIL() << "the program is not built: " << Program();
    }
  }
};

TEST_F(EntryTest, VersionQueryInAnyCaseAndPosition) {
  const std::vector<std::vector<std::string>> lines = {
      {"-version"},
      {"--version"},
      {"-VERSION"},
      {"--VeRsIoN"},
      {"-game", "ulvar", "-Version"},
      {"@" + DataPath("no-such.rsp"), "--version"},  // answered before any file is read
  };
  for (const auto& line : lines) {
    const ProgramRun run = RunProgram(line);
    EXPECT_EQ(run.status, 0) << line.back();
    EXPECT_EQ(run.out, "Quince Murk 5.7.2\n") << line.back();
  }
}

TEST_F(EntryTest, VersionInsideResponseFileDoesNotCount) {
  // The missing second file ends the run right after expansion, proving no version was printed.
  const std::string version_file = DataPath("version.rsp");
  const ProgramRun run = RunProgram({"@" + version_file, "@" + DataPath("no-such.rsp")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Found response file " + version_file + "!\n\nNo such response file!");
}

TEST_F(EntryTest, MissingResponseFileExitsWithOne) {
  for (const auto& line : std::vector<std::vector<std::string>>{
           {"@" + DataPath("no-such.rsp")}, {"-RESPONSE", DataPath("no-such.rsp")}}) {
    const ProgramRun run = RunProgram(line);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "\nNo such response file!");
  }
}

}  // namespace
