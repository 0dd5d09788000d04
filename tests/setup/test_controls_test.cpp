// The controls test: the game runs with temporary copies of the configuration while a message
// box says so, and the files on disk stay as they were.
#include <gtest/gtest.h>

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
#include "support/headless.h"
#include "support/screen_text.h"
#include "ui/desktop_seam.h"
#include "ui/widget.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;
using sandbox::ReadFile;

// A real text screen and a configuration loaded from the working directory, for the controls
// test.
class TestLaunchTest : public sandbox::ConfigSandbox {
 protected:
  void SetUp() override {
    ConfigSandbox::SetUp();
    standin_.emplace(dir());
    SETUP_SetGame(SETUP_GameTable()[0]);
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
    standin_.reset();
    ConfigSandbox::TearDown();
  }

  // Hand-written files, deliberately not in the format the tool writes, so that any rewrite
  // shows.
  static constexpr const char* kMainText = "mouse_sensitivity   3\n# a comment the tool drops\n";
  static constexpr const char* kExtraText = "fullscreen 0\n";

  const StandInLaunch& standin() const { return *standin_; }

 private:
  std::optional<StandInLaunch> standin_;
  std::unique_ptr<ScopedScreen> screen_;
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

}  // namespace
