// The start-up sequence: the game choice hands over to the configuration set-up, which binds
// everything before reading both files and leaves the files unwritten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config.h"
#include "config_sandbox.h"
#include "controls.h"
#include "game/games.h"
#include "setup/startup.h"

namespace {

using StartupTest = sandbox::ConfigSandbox;

TEST_F(StartupTest, GameFromTheCommandLineIsConfiguredWithoutWritingAnything) {
  SetArgs({"quince-setup", "-game", "torvin"});
  testing::internal::CaptureStdout();
  SETUP_Main();
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(SETUP_Mission(), MISSION_TORVIN);
  EXPECT_EQ(CFG_MainFile().path, "torvin.cfg");
  EXPECT_EQ(CFG_ExtraFile().path, "quince-torvin.cfg");
  EXPECT_NE(out.find("saving config in torvin.cfg\n"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir() / "torvin.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "quince-torvin.cfg"));
  // Torvin's own controls ran after the common ones.
  EXPECT_EQ(key_lookup, 201);
  // The music-pack directory was made and recorded.
  EXPECT_TRUE(
      std::filesystem::exists(std::filesystem::path(ExpectedMusicPackDir()) / "README.txt"));
  EXPECT_EQ(CFG_GetString("music_pack_path"), ExpectedMusicPackDir());
}

TEST_F(StartupTest, GameFromTheProgramName) {
  SetArgs({"quince-veyloth-setup"});
  SETUP_Main();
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
  SETUP_Main();

  EXPECT_EQ(SETUP_SoundVariables().sfx_volume, 3);
  EXPECT_EQ(SETUP_SoundVariables().music_volume, 10);
  EXPECT_EQ(SETUP_SoundVariables().snd_pitchshift, 0);
  EXPECT_EQ(CFG_GetString("savedir"), std::optional<std::string>("mysaves"));
  EXPECT_EQ(MULTI_Identity().player_name, std::optional<std::string>("Stored Name"));
  // A macro stored as empty text stays empty; one the file does not mention gets its default.
  EXPECT_EQ(MULTI_Identity().chat_macros[3], std::optional<std::string>(""));
  EXPECT_EQ(MULTI_Identity().chat_macros[4], std::optional<std::string>(MULTI_DefaultChatMacro(4)));
  EXPECT_EQ(key_multi_msgplayer[7], 'a');
  EXPECT_EQ(key_multi_msgplayer[6], 'h');
}

TEST_F(StartupTest, ConfiguredMusicPackDirectoryIsKept) {
  WriteFile("quince-murk.cfg", "music_pack_path               \"my packs\"\n");
  SetArgs({"quince-setup", "-game", "murk"});
  SETUP_Main();
  EXPECT_EQ(CFG_GetString("music_pack_path"), std::optional<std::string>("my packs"));
  EXPECT_FALSE(std::filesystem::exists(ExpectedMusicPackDir()));
}

TEST_F(StartupTest, UnknownGameIsFatal) {
  SetArgs({"quince-setup", "-nogui", "-game", "Ulvar"});
  EXPECT_EXIT(SETUP_Main(), testing::ExitedWithCode(255), "^Invalid parameter - 'Ulvar'\n\n$");
}

// The built program configures the game named on its command line and ends with status 0
// without writing either file.
TEST_F(StartupTest, ProgramEndsWithStatusZeroAndWritesNothing) {
  const std::filesystem::path program = sandbox::BuiltProgram();
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  const std::string command = "'" + program.string() + "' -nogui -game ulvar > out.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(sandbox::ReadFile(dir() / "out.txt"), "saving config in ulvar.cfg\n");
  EXPECT_FALSE(std::filesystem::exists(dir() / "ulvar.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "quince-ulvar.cfg"));
}

}  // namespace
