// Launching the game: the response file and its lines, the stand-in game started beside the test
// program, clean-up, exclusive creation, the controls test and the Windows command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config.h"
#include "config_sandbox.h"
#include "game/games.h"
#include "game/launch.h"
#include "platform/platform.h"
#include "setup/launch.h"
#include "setup/mouse.h"
#include "setup/startup.h"
#include "support/captured_output.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/desktop_seam.h"
#include "ui/widget.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;
using sandbox::ReadFile;
using sandbox::SplitLines;

// Runs in a scratch working directory with its own temporary directory (TEMP) and a log for the
// stand-in game, which CMake builds beside the test program under Murk's executable name.
class LaunchTest : public sandbox::ConfigSandbox {
 protected:
  // The temporary directory is made before TEMP points at it, because the tool does not create a
  // missing one: ResponseFileThatCannotBeCreatedIsFatal shows that such a TEMP ends the process.
  void SetUp() override {
    ConfigSandbox::SetUp();
    temp_ = dir() / "temp";
    fs::create_directories(temp_);
    log_ = dir() / "standin.log";
    setenv("TEMP", temp_.c_str(), 1);
    setenv("QUINCE_STANDIN_LOG", log_.c_str(), 1);
    unsetenv("QUINCE_STANDIN_STATUS");
    SETUP_SetGame(SETUP_GameTable()[0]);
  }

  void TearDown() override {
    unsetenv("TEMP");
    unsetenv("QUINCE_STANDIN_LOG");
    unsetenv("QUINCE_STANDIN_STATUS");
    ConfigSandbox::TearDown();
  }

  fs::path ResponseFile() const { return temp_ / "porcelai.rsp"; }

  // Reads the file anew on each call, so it shows only what the game had logged by then; call it
  // after the launch has returned. Tests that expect no start check that the log file does not
  // exist, rather than looking for empty records.
  std::vector<std::string> Log() const { return SplitLines(ReadFile(log_)); }

  // The log's records with the given tag, their texts in order.
  std::vector<std::string> Records(const std::string& tag) const {
    std::vector<std::string> texts;
    for (const std::string& line : Log()) {
      // Searching backwards from position 0 can match only at the start of the line, so this is a
      // prefix test. The space belongs to the prefix and keeps a tag from matching a longer tag
      // that begins with it: with the tag "line", the record "line -warp 2 5" yields "-warp 2 5".
      if (line.rfind(tag + " ", 0) == 0) {
        texts.push_back(line.substr(tag.size() + 1));
      }
    }
    return texts;
  }

  const fs::path& temp() const { return temp_; }
  const fs::path& log() const { return log_; }

 private:
  fs::path temp_;
  fs::path log_;
};

TEST_F(LaunchTest, StandInGameSitsBesideTheTestProgram) {
  const auto self_dir = PLATFORM_ExecutableDirectory();
  ASSERT_TRUE(self_dir.has_value());
  EXPECT_EQ(SETUP_GameExecutable(), "quince-murk");
  EXPECT_TRUE(fs::exists(fs::path(*self_dir) / "quince-murk"));
}

TEST_F(LaunchTest, ResponseFileHoldsTheCallersLinesThenTheToolsArguments) {
  // The arguments mix plain words with one that holds a space and one that holds a tab. Only those
  // two may come out in quotes; the rest must be written bare, each on its own line.
  SetArgs({"quince-setup", "-game", "murk", "-config", "/home/some user/my.cfg", "-nogui",
           "tab\there", "-extraconfig", "x.cfg"});
  // A value other than 0 and -1 shows that the game's own exit status is returned, not a fixed
  // success or failure code.
  setenv("QUINCE_STANDIN_STATUS", "7", 1);

  // The order of calls matters: creating the launch opens the response file, each added argument
  // becomes one line in call order, and running it ends its use. The tests do not touch the
  // pointer after SETUP_RunLaunch.
  LaunchContext* launch = SETUP_NewLaunch();
  EXPECT_EQ(launch->response_file, (temp() / "porcelai.rsp").string());
  SETUP_AddLaunchArg(launch, "-warp %i %i", 2, 5);
  SETUP_AddLaunchArg(launch, "-connect %s", "127.0.0.1:2342");
  // Appends the tool's own arguments behind the lines already added, without the program name:
  // "quince-setup" is absent from the expected lines.
  SETUP_PassCommandLine(launch);
  const int status = SETUP_RunLaunch(launch);

  EXPECT_EQ(status, 7);
  // The count includes the program name, so 2 means a single real argument: the "@" reference to
  // the response file. Everything else travels inside that file.
  EXPECT_EQ(Records("argc"), std::vector<std::string>{"2"});
  EXPECT_EQ(Records("argv"), std::vector<std::string>{"@" + ResponseFile().string()});
  EXPECT_EQ(Records("response"), std::vector<std::string>{ResponseFile().string()});
  const std::vector<std::string> expected = {
      "-warp 2 5",    "-connect 127.0.0.1:2342",
      "-game",        "murk",
      "-config",      "\"/home/some user/my.cfg\"",
      "-nogui",       "\"tab\there\"",
      "-extraconfig", "x.cfg",
  };
  EXPECT_EQ(Records("line"), expected);
  EXPECT_EQ(Records("cwd"), std::vector<std::string>{dir().string()});
  EXPECT_FALSE(fs::exists(ResponseFile()));
  // fs::exists follows links and reports false for a dangling one, so the second check is needed
  // to show that no entry at all is left under the name.
  EXPECT_FALSE(fs::is_symlink(ResponseFile()));
}

TEST_F(LaunchTest, ToolWithoutArgumentsWritesAnEmptyResponseFile) {
  SetArgs({"quince-setup"});
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_PassCommandLine(launch);
  EXPECT_EQ(SETUP_RunLaunch(launch), 0);
  EXPECT_EQ(Records("response"), std::vector<std::string>{ResponseFile().string()});
  EXPECT_TRUE(Records("line").empty());
}

TEST_F(LaunchTest, WithoutTempTheResponseFileIsInTheWorkingDirectory) {
  // Undoes what SetUp set. The response file then lands in the sandbox, which is the working
  // directory.
  unsetenv("TEMP");
  SetArgs({"quince-setup"});
  LaunchContext* launch = SETUP_NewLaunch();
  EXPECT_EQ(launch->response_file, std::string(".") + PLATFORM_PATH_SEPARATOR + "porcelai.rsp");
  EXPECT_TRUE(fs::exists(dir() / "porcelai.rsp"));
  SETUP_AddLaunchArg(launch, "-nomonsters");
  SETUP_RunLaunch(launch);
  // The path is relative, so the game can open it only because it is started in the tool's working
  // directory, which the "cwd" record of the first launch test confirms.
  EXPECT_EQ(Records("argv"), std::vector<std::string>{"@./porcelai.rsp"});
  EXPECT_EQ(Records("line"), std::vector<std::string>{"-nomonsters"});
  EXPECT_FALSE(fs::exists(dir() / "porcelai.rsp"));
}

TEST_F(LaunchTest, GameThatCannotBeStartedGivesMinusOneAndTheResponseFileIsRemoved) {
  // Veyloth's executable is not built beside the test program.
  SETUP_SetGame(SETUP_GameTable()[1]);
  const auto self_dir = PLATFORM_ExecutableDirectory();
  ASSERT_TRUE(self_dir.has_value());
  // Guards the premise: if such an executable were present, the test would start it and prove
  // nothing about a failed start.
  ASSERT_FALSE(fs::exists(fs::path(*self_dir) / SETUP_GameExecutable()));

  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-nomonsters");
  // The file exists from SETUP_NewLaunch on, before anything runs, so its absence at the end
  // proves a removal and not that it was never made.
  ASSERT_TRUE(fs::exists(ResponseFile()));
  EXPECT_EQ(SETUP_RunLaunch(launch), -1);
  EXPECT_FALSE(fs::exists(ResponseFile()));
  EXPECT_FALSE(fs::exists(log()));
}

TEST_F(LaunchTest, ResponseFileThatCouldNotBeWrittenWholeDoesNotStartTheGame) {
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-nomonsters");
  // A stream opened for reading fails every write, as a full disk would.
  std::fclose(launch->stream);
  launch->stream = std::fopen(ResponseFile().c_str(), "r");
  ASSERT_NE(launch->stream, nullptr);
  // This line is the one that gets lost. The call gives the test no result to check, so the failed
  // write has to come to light in SETUP_RunLaunch, which must refuse to start the game with an
  // incomplete file and still remove it.
  SETUP_AddLaunchArg(launch, "-warp 1");
  EXPECT_EQ(SETUP_RunLaunch(launch), -1);
  EXPECT_FALSE(fs::exists(log()));
  EXPECT_FALSE(fs::exists(ResponseFile()));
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
  EXPECT_EQ(Records("argv").size(), 1u);

  // Veyloth's executable is not built beside the test program.
  SETUP_SetGame(SETUP_GameTable()[1]);
  LaunchResult missing = SETUP_RunLaunchReporting(SETUP_NewLaunch(), count);
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.path, self_dir + "/quince-veyloth");
  EXPECT_EQ(missing.reason, "No such file or directory");
  EXPECT_EQ(calls, 1);  // never for a game that did not run
  EXPECT_FALSE(fs::exists(ResponseFile()));

  // A response file that was not written whole names itself.
  LaunchContext* cut = SETUP_NewLaunch();
  std::fclose(cut->stream);
  cut->stream = std::fopen(ResponseFile().c_str(), "r");
  SETUP_AddLaunchArg(cut, "-warp 1");
  LaunchResult unwritten = SETUP_RunLaunchReporting(cut, count);
  EXPECT_FALSE(unwritten.started);
  EXPECT_EQ(unwritten.path, ResponseFile().string());
  EXPECT_FALSE(unwritten.reason.empty());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(fs::exists(ResponseFile()));
}

TEST_F(LaunchTest, AbandonedLaunchLeavesNoResponseFile) {
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-nomonsters");
  ASSERT_TRUE(fs::exists(ResponseFile()));
  SETUP_AbandonLaunch(launch);
  EXPECT_FALSE(fs::exists(ResponseFile()));
  EXPECT_FALSE(fs::exists(log()));
}

TEST_F(LaunchTest, FailureTextBreaksLongPathsAndKeepsLettersWhole) {
  const std::string path = "/" + std::string(30, 'a') + "/\u00e9" + std::string(20, 'b');
  const std::string text =
      SETUP_FailureText("Heading:", {{path, "Permission denied"}, {"/x", "Gone"}}, 16);
  EXPECT_EQ(text,
            "Heading:\n/aaaaaaaaaaaaaaa\naaaaaaaaaaaaaaa/\n\u00e9bbbbbbbbbbbbbbb\nbbbbb\n"
            "Permission denie\nd\n/x\nGone");
}

TEST_F(LaunchTest, StaleResponseFileOfAnEarlierRunIsReplaced) {
  // The unnamed stream is closed at the end of the statement, so the stale text is on disk before
  // the launch is made. Lines surviving from it would show up as extra "line" records.
  std::ofstream(ResponseFile()) << "-stale\n-lines\n";
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-fresh");
  SETUP_RunLaunch(launch);
  EXPECT_EQ(Records("line"), std::vector<std::string>{"-fresh"});
}

TEST_F(LaunchTest, PlantedLinkDoesNotRedirectTheResponseFile) {
  const fs::path victim = dir() / "victim.txt";
  std::ofstream(victim) << "precious\n";
  // Opening the name for writing in the ordinary way would follow this link and empty the victim.
  // The tool has to remove the link and create a new file under the name.
  fs::create_symlink(victim, ResponseFile());

  LaunchContext* launch = SETUP_NewLaunch();
  // Both checks are needed: is_regular_file follows links, so a link still pointing at the victim
  // would pass it alone.
  EXPECT_FALSE(fs::is_symlink(ResponseFile()));
  EXPECT_TRUE(fs::is_regular_file(ResponseFile()));
  SETUP_AddLaunchArg(launch, "-fresh");
  SETUP_RunLaunch(launch);

  EXPECT_EQ(ReadFile(victim), "precious\n");
  EXPECT_EQ(Records("line"), std::vector<std::string>{"-fresh"});
}

TEST_F(LaunchTest, DanglingLinkDoesNotCreateItsTarget) {
  const fs::path target = dir() / "created-through-link";
  // The target does not exist, so an ordinary open for writing would create it through the link.
  // Its absence after the launch shows that the link itself was replaced.
  fs::create_symlink(target, ResponseFile());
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
  fs::create_symlink(victim, ResponseFile());
  // lchown changes the owner of the link itself, where chown would follow it and change the
  // victim. Giving an entry to another user takes root, hence the skip above.
  ASSERT_EQ(lchown(ResponseFile().c_str(), 65534, 65534), 0);

  // The call runs in a child process, so the exit leaves this test running and the disk can be
  // inspected afterwards. An exit status keeps only its low eight bits, which turns -1 into 255.
  // The anchored pattern demands that the message is the whole of the error output.
  EXPECT_EXIT(SETUP_NewLaunch(), ::testing::ExitedWithCode(255), "^Error opening response file\n$");
  EXPECT_TRUE(fs::is_symlink(ResponseFile()));
  EXPECT_EQ(ReadFile(victim), "precious\n");
}

TEST_F(LaunchTest, ResponseFileThatCannotBeCreatedIsFatal) {
  std::ofstream(dir() / "plain-file") << "x";
  // Two ways for the path to fail: a directory that does not exist, and a plain file standing
  // where a directory is needed.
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
  // Removing a stale entry works for files and links but not for a directory, so the name cannot
  // be claimed and the tool must give up, leaving the directory in place.
  fs::create_directories(ResponseFile());
  EXPECT_EXIT(SETUP_NewLaunch(), ::testing::ExitedWithCode(255), "^Error opening response file\n$");
  EXPECT_TRUE(fs::is_directory(ResponseFile()));
}

// A real text screen and a configuration loaded from the working directory, for the controls
// test.
class TestLaunchTest : public LaunchTest {
 protected:
  // The game is chosen by the base class and both files are written before the configuration is
  // initialised, since that step reads them: the first test expects the 3 from kMainText to be
  // loaded.
  void SetUp() override {
    LaunchTest::SetUp();
    UI_ResetDesktop();
    screen_ = std::make_unique<ScopedScreen>();
    ASSERT_TRUE(screen_->ok());
    SetArgs({"quince-setup", "-game", "murk", "-nogui"});
    WriteFile("default.cfg", kMainText);
    WriteFile("quince-murk.cfg", kExtraText);
    InitConfigQuietly();
  }

  void TearDown() override {
    UI_ResetDesktop();
    screen_.reset();
    LaunchTest::TearDown();
  }

  // Hand-written files, deliberately not in the format the tool writes, so that any rewrite
  // shows.
  static constexpr const char* kMainText = "mouse_sensitivity   3\n# a comment the tool drops\n";
  static constexpr const char* kExtraText = "fullscreen 0\n";

 private:
  std::unique_ptr<ScopedScreen> screen_;
};

TEST_F(TestLaunchTest, TestRunsTheGameWithTemporaryCopiesAndLeavesTheFilesUntouched) {
  ASSERT_EQ(SETUP_MouseVariables().mouse_sensitivity, 3);
  // Changed only in memory. The files on disk still say 3, so a 9 seen by the game can come only
  // from the temporary copies.
  SETUP_MouseVariables().mouse_sensitivity = 9;  // an unsaved edit
  // Gives the desktop a window below the message box, so that the test can tell afterwards that
  // the box, and nothing else, was taken away.
  UiWindow* keyboard = UI_NewWindow("Keyboard configuration");
  UI_DesktopPush(keyboard);

  SETUP_TestControls();

  const std::string tmp_main = (temp() / "tmp.cfg").string();
  const std::string tmp_extra = (temp() / "extratmp.cfg").string();
  EXPECT_EQ(Records("argv"), std::vector<std::string>{"@" + ResponseFile().string()});
  // These paths are always written in quotes, unlike the arguments of SETUP_PassCommandLine, which
  // are quoted only when they contain blanks.
  const std::vector<std::string> lines = {"-testcontrols", "-config \"" + tmp_main + "\"",
                                          "-extraconfig \"" + tmp_extra + "\""};
  EXPECT_EQ(Records("line"), lines);
  // The game read both temporary files while it ran; they hold the unsaved edit.
  EXPECT_EQ(Records("config"), (std::vector<std::string>{tmp_main, tmp_extra}));
  EXPECT_TRUE(Records("missing").empty());
  bool saw_edit = false;
  for (const std::string& data : Records("data")) {
    // The tool pads a key with blanks up to its value, so the value is what follows the last
    // space: "mouse_sensitivity             9" gives "9". The space in the prefix keeps a longer
    // key name from matching.
    saw_edit = saw_edit || (data.rfind("mouse_sensitivity ", 0) == 0 &&
                            data.substr(data.find_last_of(' ') + 1) == "9");
  }
  EXPECT_TRUE(saw_edit);

  EXPECT_EQ(ReadFile(dir() / "default.cfg"), kMainText);
  EXPECT_EQ(ReadFile(dir() / "quince-murk.cfg"), kExtraText);
  EXPECT_FALSE(fs::exists(tmp_main));
  EXPECT_FALSE(fs::exists(tmp_extra));
  EXPECT_FALSE(fs::exists(ResponseFile()));
  // The copies are made by pointing the configuration at other paths for a while. If the real
  // paths were not put back, the next save would go to files that have already been removed.
  EXPECT_EQ(CFG_MainFile().path, "default.cfg");
  EXPECT_EQ(CFG_ExtraFile().path, "quince-murk.cfg");

  // The message box was drawn while the game ran and is gone: the window beneath is on top.
  EXPECT_NE(ScreenDump().find("Starting Murk to test the"), std::string::npos) << ScreenDump();
  EXPECT_EQ(UI_TopWindow(), keyboard);
  // A later save writes the real files again.
  CFG_Save();
  // A rewrite changes the spacing and drops the comment line, so a difference from the
  // hand-written text proves that the real file was written.
  EXPECT_NE(ReadFile(dir() / "default.cfg"), kMainText);
}

TEST_F(TestLaunchTest, TestActionIsKeyTLabelledTestAndStartsTheGame) {
  UiWindowAction* action = SETUP_TestControlsAction();
  EXPECT_EQ(action->key, 't');
  EXPECT_EQ(action->label, "Test");
  // Emits the signal that pressing the key would cause. The action belongs to no window here, so
  // the test has to free it itself.
  UI_Emit(action, "pressed");
  EXPECT_EQ(Records("line").front(), "-testcontrols");
  UI_WidgetFree(action);
}

TEST_F(TestLaunchTest, TestIsNotStartedWhenATemporaryFileCannotBeClaimed) {
  fs::create_directories(temp() / "extratmp.cfg");
  SETUP_TestControls();
  EXPECT_FALSE(fs::exists(log()));
  EXPECT_FALSE(fs::exists(temp() / "tmp.cfg"));
  EXPECT_TRUE(fs::is_directory(temp() / "extratmp.cfg"));
  EXPECT_FALSE(fs::exists(ResponseFile()));
  ASSERT_NE(UI_TopWindow(), nullptr);
  EXPECT_EQ(UI_TopWindow()->title, "Error");
  // The window names the file that stood in the way and the system's reason.
  UI_DrawDesktop();
  const std::string screen = ScreenDump();
  EXPECT_NE(screen.find("Failed to create the temporary configuration files:"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find((temp() / "extratmp.cfg").string()), std::string::npos) << screen;
  EXPECT_NE(screen.find("File exists"), std::string::npos) << screen;
}

TEST_F(TestLaunchTest, GameThatCannotStartIsReportedAndTheTestReturns) {
  SETUP_SetGame(SETUP_GameTable()[1]);  // not built beside the test program
  UiWindow* keyboard = UI_NewWindow("Keyboard configuration");
  UI_DesktopPush(keyboard);
  SETUP_TestControls();
  ASSERT_NE(UI_TopWindow(), keyboard);
  EXPECT_EQ(UI_TopWindow()->title, "Error");
  UI_DrawDesktop();
  const std::string screen = ScreenDump();
  EXPECT_NE(screen.find("Failed to start the game:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("quince-veyloth"), std::string::npos) << screen;
  EXPECT_NE(screen.find("No such file or directory"), std::string::npos) << screen;
  EXPECT_FALSE(fs::exists(temp() / "tmp.cfg"));
  EXPECT_FALSE(fs::exists(ResponseFile()));
  UI_WindowClose(UI_TopWindow());
  EXPECT_EQ(UI_TopWindow(), keyboard);
}

TEST_F(TestLaunchTest, PlantedLinksUnderTheTemporaryNamesAreNotFollowed) {
  const fs::path victim = dir() / "victim.txt";
  std::ofstream(victim) << "precious\n";
  fs::create_symlink(victim, temp() / "tmp.cfg");
  fs::create_symlink(victim, temp() / "extratmp.cfg");
  SETUP_TestControls();
  EXPECT_EQ(ReadFile(victim), "precious\n");
  // Two records mean that the game could read both copies, so the links were replaced by real
  // files and not merely avoided.
  EXPECT_EQ(Records("config").size(), 2u);
  EXPECT_FALSE(fs::exists(temp() / "tmp.cfg"));
  EXPECT_FALSE(fs::is_symlink(temp() / "tmp.cfg"));
}

// A fake desktop handler first on PATH records its arguments, one per line.
class OpenWithShellTest : public sandbox::ConfigSandbox {
 protected:
  void SetUp() override {
    ConfigSandbox::SetUp();
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    bin_ = dir() / "bin";
    fs::create_directories(bin_);
    record_ = dir() / "opened.txt";
  }

  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    ConfigSandbox::TearDown();
  }

  // The script writes to a ".part" file and then renames it. The record therefore appears complete
  // or not at all, and WaitForRecord can take its existence as the sign that the handler has
  // finished.
  void InstallHandler() {
    const fs::path handler = bin_ / "xdg-open";
    std::ofstream(handler) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                           << record_.string() << ".part\nmv " << record_.string() << ".part "
                           << record_.string() << "\n";
    fs::permissions(handler, fs::perms::owner_all);
  }

  // The handler runs on its own; its record appears once it has finished.
  std::string WaitForRecord() {
    // Waits at most 500 times 10 ms, about five seconds. If the record never appears the read goes
    // ahead anyway, and the comparison in the test fails.
    for (int i = 0; i < 500 && !fs::exists(record_); ++i) {
      usleep(10000);
    }
    return ReadFile(record_);
  }

  fs::path bin_;
  fs::path record_;
  std::string saved_path_;
};

TEST_F(OpenWithShellTest, PathReachesTheHandlerAsOneArgumentUntouchedByAShell) {
  InstallHandler();
  // The fake handler must come first to be found before a real one. The system directories stay in
  // the path because the script itself needs mv.
  setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
  // Passed through a shell, this text would be split at its blanks, expanded at the star and cut
  // at the semicolon, and it would create "pwned" in the working directory. The handler must
  // receive it as a single argument.
  const std::string target = dir().string() + "/music packs/$(touch pwned); echo `id` *";
  EXPECT_EQ(I_OpenWithShell(target.c_str()), 1);
  EXPECT_EQ(WaitForRecord(), target + "\n");
  EXPECT_FALSE(fs::exists(dir() / "pwned"));
}

TEST_F(OpenWithShellTest, MissingHandlerGivesZero) {
  // The directory exists but is empty, since InstallHandler was not called, so the search for the
  // handler finds nothing.
  setenv("PATH", bin_.c_str(), 1);
  EXPECT_EQ(I_OpenWithShell("/tmp"), 0);
}

}  // namespace
