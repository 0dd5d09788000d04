// The controls test: the game runs with temporary copies of the configuration while a message
// box says so, and the files on disk stay as they were.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "config_sandbox.h"
#include "game/games.h"
#include "game/standin_launch.h"
#include "setup/launch.h"
#include "setup/mouse.h"
#include "state_reset.h"
#include "support/headless.h"
#include "support/scratch_files.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/widget.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;
using sandbox::ReadFile;

// A real text screen, for the controls test.
class ScreenLaunchTest : public sandbox::ConfigSandbox {
 protected:
  void SetUp() override {
    ConfigSandbox::SetUp();
    standin_.emplace(dir());
    SETUP_SetGame(SETUP_GameTable()[0]);
    screen_ = std::make_unique<ScopedScreen>();
    ASSERT_TRUE(screen_->ok());
    SetArgs({"quince-setup", "-game", "murk", "-nogui"});
  }

  void TearDown() override {
    STATE_ResetAll();
    screen_.reset();
    standin_.reset();
    ConfigSandbox::TearDown();
  }

  const StandInLaunch& standin() const { return *standin_; }

 private:
  std::optional<StandInLaunch> standin_;
  std::unique_ptr<ScopedScreen> screen_;
};

// With a configuration loaded from the working directory.
class TestLaunchTest : public ScreenLaunchTest {
 protected:
  void SetUp() override {
    ScreenLaunchTest::SetUp();
    WriteFile("default.cfg", kMainText);
    WriteFile("quince-murk.cfg", kExtraText);
    InitConfigQuietly();
  }

  // Hand-written files, deliberately not in the format the tool writes, so that any rewrite
  // shows.
  static constexpr const char* kMainText = "mouse_sensitivity   3\n# a comment the tool drops\n";
  static constexpr const char* kExtraText = "fullscreen 0\n";
};

TEST_F(TestLaunchTest, TestRunsTheGameWithTemporaryCopiesAndLeavesTheFilesUntouched) {
  ASSERT_EQ(SETUP_MouseVariables().mouse_sensitivity, 3);
  SETUP_MouseVariables().mouse_sensitivity = 9;  // an unsaved edit
  UiWindow* keyboard = UI_NewWindow("Keyboard configuration");
  UI_DesktopPush(keyboard);

  SETUP_TestControls();

  const std::string tmp_main = (standin().temp() / "tmp.cfg").string();
  const std::string tmp_extra = (standin().temp() / "extratmp.cfg").string();
  EXPECT_EQ(standin().Records("argv"),
            std::vector<std::string>{"@" + standin().ResponseFile().string()});
  const std::vector<std::string> lines = {"-testcontrols", "-config \"" + tmp_main + "\"",
                                          "-extraconfig \"" + tmp_extra + "\""};
  EXPECT_EQ(standin().Records("line"), lines);
  // The game read both temporary files while it ran; they hold the unsaved edit.
  EXPECT_EQ(standin().Records("config"), (std::vector<std::string>{tmp_main, tmp_extra}));
  EXPECT_TRUE(standin().Records("missing").empty());
  bool saw_edit = false;
  for (const std::string& data : standin().Records("data")) {
    saw_edit = saw_edit || (data.rfind("mouse_sensitivity ", 0) == 0 &&
                            data.substr(data.find_last_of(' ') + 1) == "9");
  }
  EXPECT_TRUE(saw_edit);

  EXPECT_EQ(ReadFile(dir() / "default.cfg"), kMainText);
  EXPECT_EQ(ReadFile(dir() / "quince-murk.cfg"), kExtraText);
  EXPECT_FALSE(fs::exists(tmp_main));
  EXPECT_FALSE(fs::exists(tmp_extra));
  EXPECT_FALSE(fs::exists(standin().ResponseFile()));
  EXPECT_EQ(CFG_MainFile().path, "default.cfg");
  EXPECT_EQ(CFG_ExtraFile().path, "quince-murk.cfg");

  // The message box was drawn while the game ran and is gone: the window beneath is on top.
  EXPECT_NE(ScreenDump().find("Starting Murk to test the"), std::string::npos) << ScreenDump();
  EXPECT_EQ(UI_TopWindow(), keyboard);
  // A later save writes the real files again.
  CFG_Save();
  EXPECT_NE(ReadFile(dir() / "default.cfg"), kMainText);
}

TEST_F(TestLaunchTest, TestActionIsKeyTLabelledTestAndStartsTheGame) {
  UiWindowAction* action = SETUP_TestControlsAction();
  EXPECT_EQ(action->key, 't');
  EXPECT_EQ(action->label, "Test");
  UI_Emit(action, "pressed");
  EXPECT_EQ(standin().Records("line").front(), "-testcontrols");
  UI_WidgetFree(action);
}

TEST_F(TestLaunchTest, TestIsNotStartedWhenATemporaryFileCannotBeClaimed) {
  fs::create_directories(standin().temp() / "extratmp.cfg");
  SETUP_TestControls();
  EXPECT_FALSE(fs::exists(standin().log()));
  EXPECT_FALSE(fs::exists(standin().temp() / "tmp.cfg"));
  EXPECT_TRUE(fs::is_directory(standin().temp() / "extratmp.cfg"));
  EXPECT_FALSE(fs::exists(standin().ResponseFile()));
  ASSERT_NE(UI_TopWindow(), nullptr);
  EXPECT_EQ(UI_TopWindow()->title, "Error");
  // The window names the file that stood in the way and the system's reason.
  UI_DrawDesktop();
  const std::string screen = ScreenDump();
  EXPECT_NE(screen.find("Failed to create the temporary configuration files:"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find((standin().temp() / "extratmp.cfg").string()), std::string::npos) << screen;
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
  EXPECT_FALSE(fs::exists(standin().temp() / "tmp.cfg"));
  EXPECT_FALSE(fs::exists(standin().ResponseFile()));
  UI_WindowClose(UI_TopWindow());
  EXPECT_EQ(UI_TopWindow(), keyboard);
}

TEST(LaunchFailureText, FailureTextBreaksLongPathsAndKeepsLettersWhole) {
  const std::string path = "/" + std::string(30, 'a') + "/\u00e9" + std::string(20, 'b');
  const std::string text =
      SETUP_FailureText("Heading:", {{path, "Permission denied"}, {"/x", "Gone"}}, 16);
  EXPECT_EQ(text,
            "Heading:\n/aaaaaaaaaaaaaaa\naaaaaaaaaaaaaaa/\n\u00e9bbbbbbbbbbbbbbb\nbbbbb\n"
            "Permission denie\nd\n/x\nGone");
}

TEST_F(TestLaunchTest, PlantedLinksUnderTheTemporaryNamesAreNotFollowed) {
  const fs::path victim = dir() / "victim.txt";
  std::ofstream(victim) << "precious\n";
  fs::create_symlink(victim, standin().temp() / "tmp.cfg");
  fs::create_symlink(victim, standin().temp() / "extratmp.cfg");
  SETUP_TestControls();
  EXPECT_EQ(ReadFile(victim), "precious\n");
  EXPECT_EQ(standin().Records("config").size(), 2u);
  EXPECT_FALSE(fs::exists(standin().temp() / "tmp.cfg"));
  EXPECT_FALSE(fs::is_symlink(standin().temp() / "tmp.cfg"));
}

// --- The controls test's copies as the game gets them ---------------------------------------
// Never a copy that was cut short, even when only the last flush of the last copy fails; never
// readable by other users, whatever the umask.

// The controls test with one variable bound in each file: both copies are a few bytes, so that
// writing them only fills their streams' buffers and every byte reaches the disk at the final
// flush.
class LaunchCopiesTest : public ScreenLaunchTest {
 protected:
  void SetUp() override {
    ScreenLaunchTest::SetUp();
    CFG_BindInt("mouse_sensitivity", &sensitivity_);
    CFG_BindInt("fullscreen", &fullscreen_);
  }

  void TearDown() override {
    if (mounted_) {
      umount2(standin().temp().c_str(), MNT_DETACH);
    }
    unsetenv("QUINCE_STANDIN_MODES");
    ScreenLaunchTest::TearDown();
  }

  bool mounted_ = false;
  std::int32_t sensitivity_ = 4;
  std::int32_t fullscreen_ = 0;
};

struct FlushCase {
  const char* name;
  int free_pages;  // room left on the temporary directory's file system, in 4 KiB pages
};

void PrintTo(const FlushCase& c, std::ostream* out) {
  *out << c.name;
}

class LaunchFlushTest : public LaunchCopiesTest, public ::testing::WithParamInterface<FlushCase> {};

// The temporary directory is a small tmpfs with room for the first copy or for none: the copies
// are created and written into their buffers, and the disk refuses them only when they are
// flushed. The game is not started, the user is told, and nothing is left behind.
TEST_P(LaunchFlushTest, CopyCutShortAtItsFinalFlushIsNotHandedToTheGame) {
  if (!scratch::PrivateMounts()) {
    GTEST_SKIP() << "needs root to mount a file system of its own";
  }
  ASSERT_EQ(mount("tmpfs", standin().temp().c_str(), "tmpfs", 0, "size=32k,mode=0777"), 0);
  mounted_ = true;
  const std::string page(4096, 'r');
  for (int i = 0; i < GetParam().free_pages; ++i) {
    std::ofstream(standin().temp() / ("room" + std::to_string(i)), std::ios::binary) << page;
  }
  {
    std::ofstream filler(standin().temp() / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  for (int i = 0; i < GetParam().free_pages; ++i) {
    fs::remove(standin().temp() / ("room" + std::to_string(i)));
  }

  SETUP_TestControls();
  EXPECT_FALSE(fs::exists(standin().log())) << "the game was started";
  EXPECT_EQ(scratch::Entries(standin().temp()), std::vector<std::string>{"filler"});
  ASSERT_NE(UI_TopWindow(), nullptr);
  EXPECT_EQ(UI_TopWindow()->title, "Error");
}

INSTANTIATE_TEST_SUITE_P(Room,
                         LaunchFlushTest,
                         ::testing::Values(FlushCase{"NoneForEither", 0},
                                           FlushCase{"OnlyForTheFirst", 1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// With the umask letting everyone read new files, the copies and the response file the game
// reads are still its user's alone.
TEST_F(LaunchCopiesTest, TemporaryFilesOfALaunchArePrivateToTheUser) {
  setenv("QUINCE_STANDIN_MODES", "1", 1);
  const mode_t previous = umask(0);
  SETUP_TestControls();
  umask(previous);
  const std::vector<std::string> modes = standin().Records("mode");
  ASSERT_EQ(modes.size(), 3u) << "the response file and both copies";
  for (const std::string& mode : modes) {
    EXPECT_EQ(mode.substr(0, 4), "600 ") << mode;
  }
  EXPECT_EQ(standin().Records("data"), (std::vector<std::string>{"mouse_sensitivity             4",
                                                       "fullscreen                    0"}));
  EXPECT_EQ(scratch::Entries(standin().temp()), std::vector<std::string>{});
}

}  // namespace
