// The start-up sequence: the game choice hands over to the configuration set-up, which binds
// everything before reading both files and leaves the files unwritten; then the GUI opens with
// the tool's colours and title, and the main loop runs until the last window closes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config.h"
#include "config_sandbox.h"
#include "controls.h"
#include "game/games.h"
#include "menu_fixture.h"
#include "setup/startup.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "ui/desktop.h"
#include "ui/window.h"

namespace {

class StartupTest : public menu::MenuSandbox {
 protected:
  void TearDown() override {
    if (UI_ScreenWindow() != nullptr) {
      UI_ShutdownScreen();
    }
    menu::MenuSandbox::TearDown();
  }

  // The game choice as SETUP_Main starts it, without opening the GUI.
  static void SelectGame() { SETUP_SelectGame(SETUP_GameChosen); }
};

TEST_F(StartupTest, GameFromTheCommandLineIsConfiguredWithoutWritingAnything) {
  SetArgs({"quince-setup", "-game", "torvin"});
  const std::string out = PrintedBy([&] { SelectGame(); });

  EXPECT_EQ(SETUP_Mission(), MISSION_TORVIN);
  EXPECT_EQ(CFG_MainFile().path, "torvin.cfg");
  EXPECT_EQ(CFG_ExtraFile().path, "quince-torvin.cfg");
  EXPECT_NE(out.find("saving config in torvin.cfg\n"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir() / "torvin.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "quince-torvin.cfg"));
  // Torvin's own controls ran after the common ones.
  EXPECT_EQ(CTL_Controls().key_lookup, 201);
  // The music-pack directory was made and recorded.
  EXPECT_TRUE(
      std::filesystem::exists(std::filesystem::path(ExpectedMusicPackDir()) / "README.txt"));
  EXPECT_EQ(CFG_GetString("music_pack_path"), ExpectedMusicPackDir());
}

TEST_F(StartupTest, GameFromTheProgramName) {
  SetArgs({"quince-veyloth-setup"});
  SelectGame();
  EXPECT_EQ(SETUP_Mission(), MISSION_VEYLOTH);
  EXPECT_EQ(CFG_MainFile().path, "veyloth.cfg");
  EXPECT_EQ(SETUP_SoundVariables().sfx_volume, 10);
}

TEST_F(StartupTest, StoredValuesReplaceEveryDefaultSetWhileBinding) {
  WriteFile("ulvar.cfg",
            "sfx_volume                    3\n"
            "savedir                       \"mysaves\"\n"
            "chatmacro3                    \"\"\n");
  WriteFile("quince-ulvar.cfg",
            "snd_pitchshift                0\n"
            "player_name                   \"Stored Name\"\n"
            "key_multi_msgplayer8          30\n");
  SetArgs({"quince-setup", "-game", "ulvar"});
  SelectGame();

  EXPECT_EQ(SETUP_SoundVariables().sfx_volume, 3);
  EXPECT_EQ(SETUP_SoundVariables().music_volume, 10);
  EXPECT_EQ(SETUP_SoundVariables().snd_pitchshift, 0);
  EXPECT_EQ(CFG_GetString("savedir"), std::optional<std::string>("mysaves"));
  EXPECT_EQ(MULTI_Identity().player_name, std::optional<std::string>("Stored Name"));
  // A macro stored as empty text stays empty; one the file does not mention gets its default.
  EXPECT_EQ(MULTI_Identity().chat_macros[3], std::optional<std::string>(""));
  EXPECT_EQ(MULTI_Identity().chat_macros[4], std::optional<std::string>(MULTI_DefaultChatMacro(4)));
  EXPECT_EQ(CTL_Controls().key_multi_msgplayer[7], 'a');
  EXPECT_EQ(CTL_Controls().key_multi_msgplayer[6], 'h');
}

TEST_F(StartupTest, ConfiguredMusicPackDirectoryIsKept) {
  WriteFile("quince-murk.cfg", "music_pack_path               \"my packs\"\n");
  SetArgs({"quince-setup", "-game", "murk"});
  SelectGame();
  EXPECT_EQ(CFG_GetString("music_pack_path"), std::optional<std::string>("my packs"));
  EXPECT_FALSE(std::filesystem::exists(ExpectedMusicPackDir()));
}

TEST_F(StartupTest, UnknownGameIsFatal) {
  SetArgs({"quince-setup", "-nogui", "-game", "Ulvar"});
  EXPECT_EXIT(SETUP_Main(), testing::ExitedWithCode(255), "^Invalid parameter - 'Ulvar'\n\n$");
}

// Feeds one key a pass to the running main loop: the ticker runs after each pass has drawn the
// desktop, as a user types only what is on the screen. A loop still running long after the last
// key has failed: its windows are closed, so that the loop ends and the test fails at once
// instead of running until CTest's time-out.
struct ScriptedKeys {
  std::vector<SDL_Scancode> keys;
  size_t next = 0;
  int idle_ticks = 0;
  static constexpr int kIdleTicksAllowed = 1000;

  static void Tick(void* user_data) {
    auto* script = static_cast<ScriptedKeys*>(user_data);
    if (script->next >= script->keys.size()) {
      if (++script->idle_ticks == kIdleTicksAllowed) {
        ADD_FAILURE() << "the loop still runs " << kIdleTicksAllowed << " ticks after the last key";
        while (UiWindow* top = UI_TopWindow()) {
          UI_WindowClose(top);
        }
      }
      return;
    }
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = script->keys[script->next];
    event.key.keysym.sym = SDL_GetKeyFromScancode(script->keys[script->next]);
    if (SDL_PushEvent(&event) == 1) {
      ++script->next;
    }
  }
};

TEST_F(StartupTest, GameChosenSetsTheTitleThenOpensTheMainMenu) {
  ChooseGame("ulvar");
  UiWindow* menu = UI_TopWindow();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title, std::optional<std::string>("Main Menu"));
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(0, 0, 30), " Quince Ulvar Setup ver 5.7.2 ");
}

TEST_F(StartupTest, GuiGetsTheToolsColoursAndTitle) {
  ChooseGame("torvin");
  SETUP_InitGUI();
  ASSERT_NE(UI_ScreenWindow(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(UI_ScreenWindow()), "Quince Torvin Setup ver 5.7.2");

  struct Colour {
    int index;
    RgbPixel rgb;
  };
  // The four replaced entries, and two neighbours that keep the text screen's defaults.
  const Colour colours[] = {
      {1, {4, 20, 64}},     {10, {249, 227, 0}}, {3, {220, 153, 0}},
      {11, {76, 160, 223}}, {2, {0, 168, 0}},    {9, {84, 84, 254}},
  };
  uint8_t* cells = UI_ScreenBuffer();
  for (int i = 0; i < static_cast<int>(std::size(colours)); ++i) {
    cells[i * 2] = 219;  // full block: every pixel of the cell shows the foreground
    cells[i * 2 + 1] = static_cast<uint8_t>(colours[i].index);
  }
  UI_RefreshScreen();
  const ScreenPixels pixels = ReadScreenPixels();
  ASSERT_GT(pixels.width, 0);
  for (int i = 0; i < static_cast<int>(std::size(colours)); ++i) {
    SCOPED_TRACE(colours[i].index);
    EXPECT_EQ(pixels.InCell(i, 0, UI_ScreenGlyphWidth() / 2, UI_ScreenGlyphHeight() / 2),
              colours[i].rgb);
  }
}

TEST_F(StartupTest, GuiThatCannotOpenIsFatal) {
  ChooseGame("murk");
  EXPECT_EXIT(
      {
        SDL_setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        SETUP_InitGUI();
      },
      testing::ExitedWithCode(255), "^Failed to initialize GUI\n$");
}

TEST_F(StartupTest, StoredVideoDriverIsExportedOnlyWhenTheEnvironmentNamesNone) {
  struct Case {
    const char* name;
    const char* environment;  // null: unset
    const char* stored;
    const char* expected;  // null: unset
  };
  const Case cases[] = {
      {"stored driver exported", nullptr, "dummy", "dummy"},
      {"environment wins", "offscreen", "dummy", "offscreen"},
      {"nothing stored", nullptr, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    STATE_ResetAll();
    if (c.environment != nullptr) {
      SDL_setenv("SDL_VIDEODRIVER", c.environment, 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
    SETUP_DisplayVariables().video_driver = std::string(c.stored);
    SETUP_ApplyVideoDriver();
    const char* now = std::getenv("SDL_VIDEODRIVER");
    if (c.expected == nullptr) {
      EXPECT_EQ(now, nullptr);
    } else {
      ASSERT_NE(now, nullptr);
      EXPECT_STREQ(now, c.expected);
    }
  }
  // The environment is read on the first run only: the tool's own export is not the user's.
  STATE_ResetAll();
  unsetenv("SDL_VIDEODRIVER");
  SETUP_DisplayVariables().video_driver = std::string("dummy");
  SETUP_ApplyVideoDriver();
  SETUP_DisplayVariables().video_driver = std::string("offscreen");
  SETUP_ApplyVideoDriver();
  EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "offscreen");
}

TEST_F(StartupTest, ClosingTheGameChoiceEndsTheLoopWithoutWritingAnything) {
  WriteFile("murk.wad", "IWAD");
  WriteFile("ulvar.wad", "IWAD");
  SetArgs({"quince-setup"});
  ScriptedKeys script{{SDL_SCANCODE_ESCAPE}};
  UI_SetTicker(ScriptedKeys::Tick, &script, 1);
  SETUP_Main();
  EXPECT_EQ(UI_TopWindow(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir() / "default.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "quince-murk.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "ulvar.cfg"));
}

// The whole run in one process: pick Ulvar in the window, Escape, then "  Yes  ".
TEST_F(StartupTest, PickQuitAndSaveInTheRunningLoop) {
  WriteFile("murk.wad", "IWAD");
  WriteFile("ulvar.wad", "IWAD");
  SetArgs({"quince-setup"});
  ScriptedKeys script{
      {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN}};
  UI_SetTicker(ScriptedKeys::Tick, &script, 1);
  EXPECT_EXIT(
      {
        SETUP_Main();
        std::exit(3);  // the loop must not end by itself
      },
      testing::ExitedWithCode(0), "");
  EXPECT_TRUE(std::filesystem::exists(dir() / "ulvar.cfg"));
  EXPECT_TRUE(std::filesystem::exists(dir() / "quince-ulvar.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "default.cfg"));
}

// Runs the built program (or one of its per-game names) under env with the words in
// `environment`; standard output and error land in out.txt and err.txt of the sandbox.
int RunBuilt(const std::string& environment, const std::string& name, const std::string& args) {
  const std::filesystem::path program = sandbox::BuiltProgram().parent_path() / name;
  EXPECT_TRUE(std::filesystem::exists(program)) << program;
  // A GUI that opened after all would wait for input for ever.
  const std::string command = "timeout 60 env " + environment + " '" + program.string() + "' " +
                              args + " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  return WEXITSTATUS(status);
}

TEST_F(StartupTest, ProgramWhoseGuiCannotOpenEndsWithStatusMinusOneAndWritesNothing) {
  EXPECT_EQ(RunBuilt("SDL_VIDEODRIVER=no-such-driver", "quince-setup", "-game ulvar"), 255);
  EXPECT_EQ(sandbox::ReadFile(dir() / "out.txt"), "saving config in ulvar.cfg\n");
  EXPECT_EQ(sandbox::ReadFile(dir() / "err.txt"), "Failed to initialize GUI\n");
  EXPECT_FALSE(std::filesystem::exists(dir() / "ulvar.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "quince-ulvar.cfg"));
}

// With no display and no driver asked for, SDL would fall back to one that draws nowhere.
TEST_F(StartupTest, ProgramWithoutADisplayEndsWithStatusMinusOneInsteadOfAnUnseenWindow) {
  EXPECT_EQ(
      RunBuilt("-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY", "quince-setup", "-game ulvar"),
      255);
  // SDL's own drivers may complain first, as they try.
  const std::string errors = sandbox::ReadFile(dir() / "err.txt");
  const std::string message = "Failed to initialize GUI\n";
  ASSERT_GE(errors.size(), message.size()) << errors;
  EXPECT_EQ(errors.substr(errors.size() - message.size()), message);
  EXPECT_FALSE(std::filesystem::exists(dir() / "ulvar.cfg"));
}

// The stored driver reaches SDL when the GUI opens: the screen runs on it.
TEST_F(StartupTest, GuiOpensOnTheStoredVideoDriverWhenTheEnvironmentNamesNone) {
  WriteFile("quince-ulvar.cfg", "video_driver                  \"dummy\"\n");
  ChooseGame("ulvar");
  unsetenv("SDL_VIDEODRIVER");
  SETUP_InitGUI();
  ASSERT_NE(UI_ScreenWindow(), nullptr);
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
}

TEST_F(StartupTest, DriverNamedByTheEnvironmentWinsOverTheStoredOne) {
  WriteFile("quince-ulvar.cfg", "video_driver                  \"dummy\"\n");
  ChooseGame("ulvar");
  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SETUP_InitGUI();
  ASSERT_NE(UI_ScreenWindow(), nullptr);
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
}

TEST_F(StartupTest, PerGameProgramNamesChooseTheirGame) {
  for (const games::TestGame& game : games::kGames) {
    SCOPED_TRACE(game.pattern);
    const std::string name = std::string("quince-") + game.pattern + "-setup";
    EXPECT_EQ(RunBuilt("SDL_VIDEODRIVER=no-such-driver", name, ""), 255);
    EXPECT_EQ(sandbox::ReadFile(dir() / "out.txt"),
              std::string("saving config in ") + game.main_file + "\n");
  }
}

}  // namespace
