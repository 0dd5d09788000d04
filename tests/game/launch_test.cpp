// Launching the game: the response file and its lines, the stand-in game started beside the test
// program, clean-up, exclusive creation and the desktop's opener.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "args.h"
#include "game/games.h"
#include "game/launch.h"
#include "game/standin_launch.h"
#include "platform/platform.h"
#include "state_reset.h"
#include "support/arg_words.h"
#include "support/scratch_files.h"
#include "support/standin_handler.h"

namespace {

namespace fs = std::filesystem;
using scratch::ReadBytes;

// A fresh program state in an empty scratch directory that is the working directory.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() /
           ("quince-launch-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    fs::create_directories(dir_);
    previous_dir_ = fs::current_path();
    fs::current_path(dir_);
    STATE_ResetAll();
  }

  void TearDown() override {
    STATE_ResetAll();
    fs::current_path(previous_dir_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The argument list; the words live as long as the fixture.
  void SetArgs(std::vector<std::string> words) { args_.Set(std::move(words)); }

  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  fs::path previous_dir_;
  ArgWords args_;
};

// Runs in a scratch working directory with its own temporary directory (TEMP) and a log for the
// stand-in game.
class LaunchTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    standin_.emplace(dir());
    SETUP_SetGame(SETUP_GameTable()[0]);
  }

  void TearDown() override {
    standin_.reset();
    ScratchDirTest::TearDown();
  }

  const StandInLaunch& standin() const { return *standin_; }

 private:
  std::optional<StandInLaunch> standin_;
};

TEST_F(LaunchTest, StandInGameSitsBesideTheTestProgram) {
  const auto self_dir = PLATFORM_ExecutableDirectory();
  ASSERT_TRUE(self_dir.has_value());
  EXPECT_EQ(SETUP_GameExecutable(), "quince-murk");
  EXPECT_TRUE(fs::exists(fs::path(*self_dir) / "quince-murk"));
}

TEST_F(LaunchTest, ResponseFileHoldsTheCallersLinesThenTheToolsArguments) {
  SetArgs({"quince-setup", "-game", "murk", "-config", "/home/some user/my.cfg", "-nogui",
           "tab\there", "-extraconfig", "x.cfg"});
  setenv("QUINCE_STANDIN_STATUS", "7", 1);

  LaunchContext* launch = SETUP_NewLaunch();
  EXPECT_EQ(launch->response_file, (standin().temp() / "porcelai.rsp").string());
  SETUP_AddLaunchArg(launch, "-warp %i %i", 2, 5);
  SETUP_AddLaunchArg(launch, "-connect %s", "127.0.0.1:2342");
  SETUP_PassCommandLine(launch);
  const int status = SETUP_RunLaunch(launch);

  EXPECT_EQ(status, 7);
  EXPECT_EQ(standin().Records("argc"), std::vector<std::string>{"2"});
  EXPECT_EQ(standin().Records("argv"),
            std::vector<std::string>{"@" + standin().ResponseFile().string()});
  EXPECT_EQ(standin().Records("response"),
            std::vector<std::string>{standin().ResponseFile().string()});
  const std::vector<std::string> expected = {
      "-warp 2 5",    "-connect 127.0.0.1:2342",
      "-game",        "murk",
      "-config",      "\"/home/some user/my.cfg\"",
      "-nogui",       "\"tab\there\"",
      "-extraconfig", "x.cfg",
  };
  EXPECT_EQ(standin().Records("line"), expected);
  EXPECT_EQ(standin().Records("cwd"), std::vector<std::string>{dir().string()});
  EXPECT_FALSE(fs::exists(standin().ResponseFile()));
  EXPECT_FALSE(fs::is_symlink(standin().ResponseFile()));
}

TEST_F(LaunchTest, ToolWithoutArgumentsWritesAnEmptyResponseFile) {
  SetArgs({"quince-setup"});
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_PassCommandLine(launch);
  EXPECT_EQ(SETUP_RunLaunch(launch), 0);
  EXPECT_EQ(standin().Records("response"),
            std::vector<std::string>{standin().ResponseFile().string()});
  EXPECT_TRUE(standin().Records("line").empty());
}

TEST_F(LaunchTest, WithoutTempTheResponseFileIsInTheWorkingDirectory) {
  unsetenv("TEMP");
  SetArgs({"quince-setup"});
  LaunchContext* launch = SETUP_NewLaunch();
  EXPECT_EQ(launch->response_file, std::string(".") + PLATFORM_PATH_SEPARATOR + "porcelai.rsp");
  EXPECT_TRUE(fs::exists(dir() / "porcelai.rsp"));
  SETUP_AddLaunchArg(launch, "-nomonsters");
  SETUP_RunLaunch(launch);
  EXPECT_EQ(standin().Records("argv"), std::vector<std::string>{"@./porcelai.rsp"});
  EXPECT_EQ(standin().Records("line"), std::vector<std::string>{"-nomonsters"});
  EXPECT_FALSE(fs::exists(dir() / "porcelai.rsp"));
}

TEST_F(LaunchTest, GameThatCannotBeStartedGivesMinusOneAndTheResponseFileIsRemoved) {
  // Veyloth's executable is not built beside the test program.
  SETUP_SetGame(SETUP_GameTable()[1]);
  const auto self_dir = PLATFORM_ExecutableDirectory();
  ASSERT_TRUE(self_dir.has_value());
  ASSERT_FALSE(fs::exists(fs::path(*self_dir) / SETUP_GameExecutable()));

  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-nomonsters");
  ASSERT_TRUE(fs::exists(standin().ResponseFile()));
  EXPECT_EQ(SETUP_RunLaunch(launch), -1);
  EXPECT_FALSE(fs::exists(standin().ResponseFile()));
  EXPECT_FALSE(fs::exists(standin().log()));
}

TEST_F(LaunchTest, ResponseFileThatCouldNotBeWrittenWholeDoesNotStartTheGame) {
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-nomonsters");
  // A stream opened for reading fails every write, as a full disk would.
  std::fclose(launch->stream);
  launch->stream = std::fopen(standin().ResponseFile().c_str(), "r");
  ASSERT_NE(launch->stream, nullptr);
  SETUP_AddLaunchArg(launch, "-warp 1");
  EXPECT_EQ(SETUP_RunLaunch(launch), -1);
  EXPECT_FALSE(fs::exists(standin().log()));
  EXPECT_FALSE(fs::exists(standin().ResponseFile()));
}

TEST_F(LaunchTest, ReportingLaunchSaysWhyTheGameDidNotStartAndWhenItRuns) {
  const std::string self_dir = PLATFORM_ExecutableDirectory().value_or("?");
  int calls = 0;
  const auto count = [&calls] { ++calls; };

  setenv("QUINCE_STANDIN_STATUS", "4", 1);
  LaunchResult ran = SETUP_RunLaunchReporting(SETUP_NewLaunch(), count);
  EXPECT_TRUE(ran.started);
  EXPECT_EQ(ran.status, 4);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(standin().Records("argv").size(), 1u);

  // Veyloth's executable is not built beside the test program.
  SETUP_SetGame(SETUP_GameTable()[1]);
  LaunchResult missing = SETUP_RunLaunchReporting(SETUP_NewLaunch(), count);
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.path, self_dir + "/quince-veyloth");
  EXPECT_EQ(missing.reason, "No such file or directory");
  EXPECT_EQ(calls, 1);  // never for a game that did not run
  EXPECT_FALSE(fs::exists(standin().ResponseFile()));

  // A response file that was not written whole names itself.
  LaunchContext* cut = SETUP_NewLaunch();
  std::fclose(cut->stream);
  cut->stream = std::fopen(standin().ResponseFile().c_str(), "r");
  SETUP_AddLaunchArg(cut, "-warp 1");
  LaunchResult unwritten = SETUP_RunLaunchReporting(cut, count);
  EXPECT_FALSE(unwritten.started);
  EXPECT_EQ(unwritten.path, standin().ResponseFile().string());
  EXPECT_FALSE(unwritten.reason.empty());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(fs::exists(standin().ResponseFile()));
}

TEST_F(LaunchTest, AbandonedLaunchLeavesNoResponseFile) {
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-nomonsters");
  ASSERT_TRUE(fs::exists(standin().ResponseFile()));
  SETUP_AbandonLaunch(launch);
  EXPECT_FALSE(fs::exists(standin().ResponseFile()));
  EXPECT_FALSE(fs::exists(standin().log()));
}

TEST_F(LaunchTest, StaleResponseFileOfAnEarlierRunIsReplaced) {
  std::ofstream(standin().ResponseFile()) << "-stale\n-lines\n";
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-fresh");
  SETUP_RunLaunch(launch);
  EXPECT_EQ(standin().Records("line"), std::vector<std::string>{"-fresh"});
}

TEST_F(LaunchTest, PlantedLinkDoesNotRedirectTheResponseFile) {
  const fs::path victim = dir() / "victim.txt";
  std::ofstream(victim) << "precious\n";
  fs::create_symlink(victim, standin().ResponseFile());

  LaunchContext* launch = SETUP_NewLaunch();
  EXPECT_FALSE(fs::is_symlink(standin().ResponseFile()));
  EXPECT_TRUE(fs::is_regular_file(standin().ResponseFile()));
  SETUP_AddLaunchArg(launch, "-fresh");
  SETUP_RunLaunch(launch);

  EXPECT_EQ(ReadBytes(victim), "precious\n");
  EXPECT_EQ(standin().Records("line"), std::vector<std::string>{"-fresh"});
}

TEST_F(LaunchTest, DanglingLinkDoesNotCreateItsTarget) {
  const fs::path target = dir() / "created-through-link";
  fs::create_symlink(target, standin().ResponseFile());
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_RunLaunch(launch);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(LaunchTest, AnotherUsersEntryIsNeitherFollowedNorRemoved) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to plant a link owned by another user";
  }
  const fs::path victim = dir() / "victim.txt";
  std::ofstream(victim) << "precious\n";
  fs::create_symlink(victim, standin().ResponseFile());
  ASSERT_EQ(lchown(standin().ResponseFile().c_str(), 65534, 65534), 0);

  EXPECT_EXIT(SETUP_NewLaunch(), ::testing::ExitedWithCode(255), "^Error opening response file\n$");
  EXPECT_TRUE(fs::is_symlink(standin().ResponseFile()));
  EXPECT_EQ(ReadBytes(victim), "precious\n");
}

TEST_F(LaunchTest, ResponseFileThatCannotBeCreatedIsFatal) {
  std::ofstream(dir() / "plain-file") << "x";
  const std::string unusable[] = {(dir() / "no-such-dir").string(),
                                  (dir() / "plain-file").string()};
  for (const std::string& temp_dir : unusable) {
    SCOPED_TRACE(temp_dir);
    setenv("TEMP", temp_dir.c_str(), 1);
    EXPECT_EXIT(SETUP_NewLaunch(), ::testing::ExitedWithCode(255),
                "^Error opening response file\n$");
  }
}

TEST_F(LaunchTest, ResponseFileThatIsADirectoryIsFatal) {
  fs::create_directories(standin().ResponseFile());
  EXPECT_EXIT(SETUP_NewLaunch(), ::testing::ExitedWithCode(255), "^Error opening response file\n$");
  EXPECT_TRUE(fs::is_directory(standin().ResponseFile()));
}

// A fake desktop handler first on PATH records its arguments, one per line.
class OpenWithShellTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    handler_.emplace(dir());
  }

  void TearDown() override {
    handler_.reset();
    ScratchDirTest::TearDown();
  }

  void InstallHandler() { handler_->Install("for a in \"$@\"; do printf '%s\\n' \"$a\"; done"); }

  std::optional<StandInHandler> handler_;
};

TEST_F(OpenWithShellTest, PathReachesTheHandlerAsOneArgumentUntouchedByAShell) {
  InstallHandler();
  handler_->PutFirstOnPath();
  const std::string target = dir().string() + "/music packs/$(touch pwned); echo `id` *";
  EXPECT_EQ(I_OpenWithShell(target.c_str()), 1);
  EXPECT_EQ(handler_->WaitForRecord(), target + "\n");
  EXPECT_FALSE(fs::exists(dir() / "pwned"));
}

TEST_F(OpenWithShellTest, MissingHandlerGivesZero) {
  setenv("PATH", handler_->bin().c_str(), 1);
  EXPECT_EQ(I_OpenWithShell("/tmp"), 0);
}

}  // namespace
