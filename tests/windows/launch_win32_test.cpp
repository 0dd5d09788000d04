// Launching on Windows: the stand-in game beside this test program (in a directory whose name
// has blanks) started through the response file, the command line the system hands it, clean-up,
// exit statuses, and the controls test with temporary configuration files.
#include "game/launch.h"
#include "setup/launch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "args.h"
#include "config.h"
#include "game/games.h"
#include "platform/platform.h"
#ifdef QUINCE_UI_STANDIN
#include "ui_standin.h"
#endif
#include "state_reset.h"
#include "support/captured_output.h"
#include "win_test_support.h"

namespace {

namespace fs = std::filesystem;
using wintest::ReadBytes;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A scratch working directory, a temporary directory (TEMP) with a blank in its name, the
// stand-in's log and its record of the command lines it was started with.
class LaunchWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    old_cwd_ = fs::current_path();
    fs::current_path(scratch_.path());
    temp_ = scratch_.path() / "temp dir";
    fs::create_directories(temp_);
    PLATFORM_SetEnvironment("TEMP", temp_.string());
    PLATFORM_SetEnvironment("QUINCE_STANDIN_LOG", (scratch_.path() / "standin.log").string());
    PLATFORM_SetEnvironment("QUINCE_STANDIN_COMMAND_LINE",
                            (scratch_.path() / "command-lines.txt").string());
    unsetenv("QUINCE_STANDIN_STATUS");
    SETUP_SetGame(SETUP_GameTable()[0]);
  }

  void TearDown() override {
    fs::current_path(old_cwd_);
    for (const char* name :
         {"TEMP", "QUINCE_STANDIN_LOG", "QUINCE_STANDIN_COMMAND_LINE", "QUINCE_STANDIN_STATUS"}) {
      unsetenv(name);
    }
  }

  void SetArgs(std::vector<std::string> words) {
    args_ = std::move(words);
    wintest::SetArgList(args_);
  }

  std::string ResponseFile() const { return temp_.string() + "\\porcelai.rsp"; }

  std::vector<std::string> Records(const std::string& tag) const {
    std::vector<std::string> texts;
    for (const std::string& line : Lines(ReadBytes(scratch_.path() / "standin.log"))) {
      if (line.rfind(tag + " ", 0) == 0) {
        texts.push_back(line.substr(tag.size() + 1));
      }
    }
    return texts;
  }

  std::vector<std::string> CommandLines() const {
    return Lines(ReadBytes(scratch_.path() / "command-lines.txt"));
  }

  static std::string OwnDirectory() { return PLATFORM_ExecutableDirectory().value_or(""); }

  wintest::ScratchDir scratch_;
  fs::path old_cwd_;
  fs::path temp_;
  std::vector<std::string> args_;
};

TEST_F(LaunchWin32, StandInGameSitsBesideTheTestProgramInADirectoryWithBlanks) {
  EXPECT_EQ(SETUP_GameExecutable(), "quince-murk.exe");
  EXPECT_NE(OwnDirectory().find(' '), std::string::npos) << OwnDirectory();
  EXPECT_TRUE(fs::exists(OwnDirectory() + "\\quince-murk.exe"));
}

TEST_F(LaunchWin32, GameGetsTheResponseFileAndItsStatusIsReturned) {
  SetArgs({"quince-setup.exe", "-game", "murk", "-config", "C:\\Program Files\\my game\\my.cfg",
           "-nogui", "tab\there"});
  PLATFORM_SetEnvironment("QUINCE_STANDIN_STATUS", "7");

  LaunchContext* launch = SETUP_NewLaunch();
  EXPECT_EQ(launch->response_file, ResponseFile());
  SETUP_AddLaunchArg(launch, "-warp %i %i", 2, 5);
  SETUP_PassCommandLine(launch);
  EXPECT_EQ(SETUP_RunLaunch(launch), 7);

  // Quote, own directory, executable, quote, blank, quote, at sign and path, quote.
  EXPECT_EQ(CommandLines(),
            std::vector<std::string>{"\"" + OwnDirectory() + "\\quince-murk.exe\" \"@" +
                                     ResponseFile() + "\""});
  EXPECT_EQ(Records("argc"), std::vector<std::string>{"2"});
  EXPECT_EQ(Records("argv"), std::vector<std::string>{"@" + ResponseFile()});
  const std::vector<std::string> lines = {
      "-warp 2 5", "-game",        "murk", "-config", "\"C:\\Program Files\\my game\\my.cfg\"",
      "-nogui",    "\"tab\there\""};
  EXPECT_EQ(Records("line"), lines);
  EXPECT_EQ(Records("cwd"), std::vector<std::string>{scratch_.str()});
  EXPECT_FALSE(fs::exists(ResponseFile()));
}

TEST_F(LaunchWin32, ResponseFileIsATextFileWithCrLfLineEnds) {
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-one");
  SETUP_AddLaunchArg(launch, "-two %s", "x");
  // The file is not shared while the tool writes it: closed to be read here, then reopened.
  std::fclose(launch->stream);
  EXPECT_EQ(ReadBytes(ResponseFile()), "-one\r\n-two x\r\n");
  launch->stream = std::fopen(ResponseFile().c_str(), "a");
  ASSERT_NE(launch->stream, nullptr);
  SETUP_RunLaunch(launch);
  EXPECT_EQ(Records("line"), (std::vector<std::string>{"-one", "-two x"}));
}

TEST_F(LaunchWin32, WithoutTempTheResponseFileIsInTheWorkingDirectory) {
  unsetenv("TEMP");
  SetArgs({"quince-setup.exe"});
  LaunchContext* launch = SETUP_NewLaunch();
  EXPECT_EQ(launch->response_file, ".\\porcelai.rsp");
  EXPECT_TRUE(fs::exists(scratch_.path() / "porcelai.rsp"));
  SETUP_AddLaunchArg(launch, "-nomonsters");
  EXPECT_EQ(SETUP_RunLaunch(launch), 0);
  EXPECT_EQ(Records("argv"), std::vector<std::string>{"@.\\porcelai.rsp"});
  EXPECT_EQ(Records("line"), std::vector<std::string>{"-nomonsters"});
  EXPECT_FALSE(fs::exists(scratch_.path() / "porcelai.rsp"));
}

TEST_F(LaunchWin32, TempDirectoryWithLettersBeyondAsciiReachesTheGame) {
  // The program's texts are UTF-8 ("\xC3\xA9" is e with an acute accent); the directory is made
  // with the wide call, so the test does not depend on the ANSI code page.
  const std::string dir = scratch_.str() + "\\temp caf\xC3\xA9";
  const int length = MultiByteToWideChar(CP_UTF8, 0, dir.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, dir.c_str(), -1, wide.data(), length);
  ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
  PLATFORM_SetEnvironment("TEMP", dir);
  LaunchContext* launch = SETUP_NewLaunch();
  EXPECT_EQ(launch->response_file, dir + "\\porcelai.rsp");
  SETUP_AddLaunchArg(launch, "-nomonsters");
  EXPECT_EQ(SETUP_RunLaunch(launch), 0);
  // The system hands the game exactly that path; the game's C runtime read the file through it.
  EXPECT_EQ(CommandLines(),
            std::vector<std::string>{"\"" + OwnDirectory() + "\\quince-murk.exe\" \"@" + dir +
                                     "\\porcelai.rsp\""});
  EXPECT_EQ(Records("line"), std::vector<std::string>{"-nomonsters"});
  EXPECT_TRUE(RemoveDirectoryW(wide.c_str())) << "the response file is removed";
}

TEST_F(LaunchWin32, ExitStatusOfTheGameIsReturnedWhole) {
  // 259 doubles as "still running"; a game that ends with it has still ended.
  for (const char* status : {"0", "3", "259", "1000"}) {
    PLATFORM_SetEnvironment("QUINCE_STANDIN_STATUS", status);
    LaunchContext* launch = SETUP_NewLaunch();
    EXPECT_EQ(SETUP_RunLaunch(launch), std::stoi(status)) << status;
    EXPECT_FALSE(fs::exists(ResponseFile()));
  }
}

TEST_F(LaunchWin32, GameThatIsNotInstalledGivesMinusOneAndTheResponseFileIsRemoved) {
  SETUP_SetGame(SETUP_GameTable()[1]);  // Veyloth's game is not built beside the tests
  ASSERT_FALSE(fs::exists(OwnDirectory() + "\\" + SETUP_GameExecutable()));
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-nomonsters");
  ASSERT_TRUE(fs::exists(ResponseFile()));
  EXPECT_EQ(SETUP_RunLaunch(launch), -1);
  EXPECT_FALSE(fs::exists(ResponseFile()));
  EXPECT_TRUE(Records("argc").empty());
}

TEST_F(LaunchWin32, ResponseFileThatCannotBeCreatedIsFatal) {
  PLATFORM_SetEnvironment("TEMP", scratch_.str() + "\\no such dir");
  EXPECT_EXIT(SETUP_NewLaunch(), ::testing::ExitedWithCode(-1), "^Error opening response file\n$");
}

TEST_F(LaunchWin32, StaleResponseFileOfAnEarlierRunIsReplaced) {
  wintest::WriteBytes(ResponseFile(), "-stale\r\n-lines\r\n");
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-fresh");
  SETUP_RunLaunch(launch);
  EXPECT_EQ(Records("line"), std::vector<std::string>{"-fresh"});
}

#ifdef QUINCE_UI_STANDIN
// The controls test with two variables bound and both files loaded from the working directory.
// It draws on the desktop, which only the stand-in has without SDL's screen.
class TestControlsWin32 : public LaunchWin32 {
 protected:
  void SetUp() override {
    LaunchWin32::SetUp();
    UI_StandinLog().clear();
    CFG_BindInt("mouse_sensitivity", &sensitivity_);
    CFG_BindInt("fullscreen", &fullscreen_);
    CFG_SetFileNames("default.cfg", "quince-murk.cfg");
    wintest::WriteBytes(scratch_.path() / "default.cfg", kMainText);
    wintest::WriteBytes(scratch_.path() / "quince-murk.cfg", kExtraText);
    SetArgs({"quince-setup.exe", "-nogui"});
    Quietly([&] { CFG_Load(); });
  }
  void TearDown() override {
    STATE_ResetAll();
    LaunchWin32::TearDown();
  }

  static constexpr const char* kMainText = "mouse_sensitivity   3\r\n";
  static constexpr const char* kExtraText = "fullscreen 0\r\n";
  std::int32_t sensitivity_ = 5;
  std::int32_t fullscreen_ = 1;
};

TEST_F(TestControlsWin32, GameSeesTheUnsavedSettingsAndTheFilesStayUntouched) {
  ASSERT_EQ(sensitivity_, 3);
  sensitivity_ = 9;  // an unsaved edit
  SETUP_TestControls();

  const std::string tmp_main = temp_.string() + "\\tmp.cfg";
  const std::string tmp_extra = temp_.string() + "\\extratmp.cfg";
  EXPECT_EQ(Records("line"),
            (std::vector<std::string>{"-testcontrols", "-config \"" + tmp_main + "\"",
                                      "-extraconfig \"" + tmp_extra + "\""}));
  EXPECT_EQ(Records("config"), (std::vector<std::string>{tmp_main, tmp_extra}));
  const std::vector<std::string> data = Records("data");
  EXPECT_NE(std::find(data.begin(), data.end(), "mouse_sensitivity             9"), data.end());
  EXPECT_NE(std::find(data.begin(), data.end(), "fullscreen                    0"), data.end());

  EXPECT_EQ(ReadBytes(scratch_.path() / "default.cfg"), kMainText);
  EXPECT_EQ(ReadBytes(scratch_.path() / "quince-murk.cfg"), kExtraText);
  for (const std::string& path : {tmp_main, tmp_extra, ResponseFile()}) {
    EXPECT_FALSE(fs::exists(path)) << path;
  }
  // The box was up and drawn while the game ran, and closed afterwards.
  EXPECT_EQ(UI_StandinLog(),
            (std::vector<std::string>{
                "open Starting Murk: Starting Murk to test the\nsettings.  Please wait.", "draw",
                "close Starting Murk"}));
}

// What the stand-in recorded of the "Error" window: its title and its text.
std::vector<std::string> ErrorWindows() {
  std::vector<std::string> shown;
  const std::vector<std::string>& log = UI_StandinLog();
  for (std::size_t i = 0; i + 1 < log.size(); ++i) {
    if (log[i] == "window Error" && log[i + 1].rfind("label ", 0) == 0) {
      shown.push_back(log[i + 1].substr(6));
    }
  }
  return shown;
}

TEST_F(TestControlsWin32, SaveThatFailsNamesTheFileAndTheSystemsReason) {
  const fs::path main = scratch_.path() / "default.cfg";
  SetFileAttributesW(main.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(SETUP_SaveConfigOrReport());
  SetFileAttributesW(main.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ErrorWindows(),
            std::vector<std::string>{"Failed to save the settings:\ndefault.cfg\nAccess denied."});
  EXPECT_EQ(ReadBytes(main), kMainText);
  // The other file was saved.
  EXPECT_NE(ReadBytes(scratch_.path() / "quince-murk.cfg"), kExtraText);

  UI_StandinLog().clear();
  EXPECT_TRUE(SETUP_SaveConfigOrReport());
  EXPECT_TRUE(ErrorWindows().empty());
}

TEST_F(TestControlsWin32, GameThatCannotStartIsReportedAndTheScreenStays) {
  SETUP_SetGame(SETUP_GameTable()[1]);  // Veyloth's executable is not beside the test program
  SETUP_RunLaunchAndExit(SETUP_NewLaunch());
  // A path longer than the window's lines is broken; the text is compared without line ends.
  std::vector<std::string> shown = ErrorWindows();
  for (std::string& text : shown) {
    std::erase(text, '\n');
  }
  EXPECT_EQ(shown, std::vector<std::string>{"Failed to start the game:" + OwnDirectory() +
                                            "\\quince-veyloth.exeFile not found."});
  const std::vector<std::string>& log = UI_StandinLog();
  EXPECT_EQ(std::find(log.begin(), log.end(), "shut down screen"), log.end());
  EXPECT_FALSE(fs::exists(ResponseFile()));

  UI_StandinLog().clear();
  SETUP_TestControls();
  EXPECT_EQ(ErrorWindows().size(), 1u);
}

// The death test runs in a process of its own, with its own scratch folder: only its end is seen.
// A game that did not start would return from the call, which fails the test.
TEST_F(TestControlsWin32, LaunchThatStartsTheGameEndsTheToolWithZero) {
  PLATFORM_SetEnvironment("QUINCE_STANDIN_STATUS", "9");
  EXPECT_EXIT(SETUP_RunLaunchAndExit(SETUP_NewLaunch()), ::testing::ExitedWithCode(0), "");
}

TEST_F(TestControlsWin32, TestActionIsKeyTAndStartsTheGame) {
  UiWindowAction* action = SETUP_TestControlsAction();
  EXPECT_EQ(action->key, 't');
  EXPECT_EQ(action->label, "Test");
  UI_Emit(action, "pressed");
  EXPECT_EQ(Records("line").front(), "-testcontrols");
  delete action;
}
#endif

}  // namespace
