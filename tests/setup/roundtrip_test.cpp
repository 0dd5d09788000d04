// Every key set to a value other than its default survives loading and saving byte for byte,
// for each game, except the keys that game does not bind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config.h"
#include "config_sandbox.h"
#include "game/games.h"
#include "setup/startup.h"

namespace {

using namespace sandbox;
using namespace games;  // the game bits and the games

// The games that bind each key bound by some games only; every other key is bound by all four.
const std::map<std::string, unsigned>& SomeGamesKeys() {
  // The lambda runs once, on the first call. Later calls return the same map, so BoundFor may
  // compare an iterator from one call with end() from another.
  static const std::map<std::string, unsigned> keys = [] {
    // Each value is a mask of game bits. A mask of 0, as for video_display, means that no game
    // binds the key, so its line must vanish from the saved file for every game.
    std::map<std::string, unsigned> k = {
        // Main file.
        {"mouse_sensitivity_x2", kMurk},
        {"mouse_sensitivity_y", kMurk},
        {"show_talk", kTorvin},
        {"voice_volume", kTorvin},
        {"show_messages", kMurk},
        {"key_useHealth", kTorvin},
        {"key_flyup", kVeyloth | kUlvar},
        {"key_flydown", kVeyloth | kUlvar},
        {"key_flycenter", kVeyloth | kUlvar},
        {"key_invquery", kTorvin},
        {"key_mission", kTorvin},
        {"key_invPop", kTorvin},
        {"key_invKey", kTorvin},
        {"key_invHome", kTorvin},
        {"key_invEnd", kTorvin},
        {"key_invleft", kVeyloth | kUlvar},
        {"key_invright", kVeyloth | kUlvar},
        {"key_invLeft", kTorvin},
        {"key_invRight", kTorvin},
        {"key_useartifact", kVeyloth | kUlvar},
        {"key_invUse", kTorvin},
        {"key_invDrop", kTorvin},
        {"key_lookUp", kTorvin},
        {"key_lookDown", kTorvin},
        {"screenblocks", kMurk | kVeyloth | kUlvar},
        {"screensize", kTorvin},
        {"detaillevel", kMurk},
        {"savedir", kUlvar},
        {"messageson", kUlvar},
        {"back_flat", kTorvin},
        {"nickname", kTorvin},
        {"comport", kTorvin},
        // Extra file.
        {"video_display", 0},
        {"graphical_startup", kVeyloth | kUlvar | kTorvin},
        {"show_enmurk", kMurk | kVeyloth | kTorvin},
        {"show_diskicon", kMurk | kTorvin},
        {"mouse_acceleration_y", kMurk},
        {"mouse_threshold_y", kMurk},
        {"vanilla_savegame_limit", kVeyloth | kUlvar | kTorvin},
        {"vanilla_demo_limit", kVeyloth | kUlvar | kTorvin},
        {"mouseb_invleft", kVeyloth | kUlvar},
        {"mouseb_invright", kVeyloth | kUlvar},
        {"key_multi_msg", kMurk | kVeyloth | kUlvar},
        {"mouse_y_invert", 0},
    };
    for (const char* name : {"quartz", "urn", "bomb", "tome", "ring", "chaosdevice", "shadowsphere",
                             "wings", "torch"}) {
      k[std::string("key_arti_") + name] = kVeyloth | kUlvar;
    }
    for (const char* name : {"all", "health", "poisonbag", "blastradius", "teleport",
                             "teleportother", "egg", "invulnerability"}) {
      k[std::string("key_arti_") + name] = kUlvar;
    }
    // Players 1 to 4 get the three-game mask and players 5 to 8 only kUlvar, so
    // key_multi_msgplayer5 is expected back for that game alone.
    for (int player = 1; player <= 8; ++player) {
      k["key_multi_msgplayer" + std::to_string(player)] =
          player <= 4 ? kMurk | kVeyloth | kUlvar : kUlvar;
    }
    for (const char* name :
         {"automapoverlay",  "automaprotate", "automapstats", "bobfactor",   "brightmaps",
          "centerweapon",    "coloredblood",  "coloredhud",   "crosshair",   "crosshairhealth",
          "crosshairtarget", "crosshairtype", "demobar",      "demotimer",   "demotimerdir",
          "extautomap",      "extsaveg",      "flipcorpses",  "freeaim",     "freelook",
          "hires",           "jump",          "leveltime",    "mouselook",   "neghealth",
          "overunder",       "pitch",         "playercoords", "recoil",      "secretmessage",
          "smoothlight",     "smoothscaling", "soundfix",     "soundfull",   "soundmono",
          "translucency",    "uncapped",      "vsync",        "weaponsquat", "widescreen"}) {
      k[std::string("quince_") + name] = kMurk;
    }
    // These six names are also in the list above, and this assignment replaces their kMurk mask.
    // The loop has to come second: run first, it would be overwritten and Veyloth's six lines
    // would wrongly be left out of the expected text.
    for (const char* name : {"automapstats", "leveltime", "playercoords", "secretmessage",
                             "smoothscaling", "uncapped"}) {
      k[std::string("quince_") + name] = kMurk | kVeyloth;
    }
    return k;
  }();
  return keys;
}

// The key is the text before the first space, or the whole line if it has none. A key absent from
// the table counts as bound by all games, so a key that only some games bind needs an entry there,
// or the test will expect its line back everywhere.
bool BoundFor(const std::string& line, unsigned game) {
  const std::string key = line.substr(0, line.find(' '));
  const auto found = SomeGamesKeys().find(key);
  const unsigned games = found == SomeGamesKeys().end() ? kAllGames : found->second;
  return (games & game) != 0;
}

// The fixture's text less the lines of keys the game does not bind.
std::string KeptLines(const std::string& text, unsigned game) {
  // Order is kept and each kept line gets exactly one newline, the last one included, so the byte
  // comparison also fixes how the saved file must end.
  std::string kept;
  for (const std::string& line : sandbox::SplitLines(text)) {
    if (BoundFor(line, game)) {
      kept += line + "\n";
    }
  }
  return kept;
}

class RoundTripTest : public sandbox::ConfigSandbox,
                      public ::testing::WithParamInterface<TestGame> {};

TEST_P(RoundTripTest, EveryNonDefaultValueSurvivesLoadAndSave) {
  const TestGame& game = GetParam();
  const std::string main_text = sandbox::ReadFile(sandbox::TestData("roundtrip/main.cfg"));
  const std::string extra_text = sandbox::ReadFile(sandbox::TestData("roundtrip/extra.cfg"));
  // The fixtures need one line per key, so their line counts must equal the key counts. A key
  // added without a fixture line stops the test here, before anything is written to the sandbox.
  ASSERT_EQ(sandbox::SplitLines(main_text).size(), CFG_MAIN_COUNT);
  ASSERT_EQ(sandbox::SplitLines(extra_text).size(), CFG_EXTRA_COUNT);
  // Both files must be in place before the game is selected, because the continuation
  // SETUP_GameChosen is what reads them.
  WriteFile(game.main_file, main_text);
  WriteFile(game.extra_file, extra_text);

  // With -game on the command line no chooser window opens. The continuation runs inside
  // SETUP_SelectGame, so the values are already loaded when CFG_Save writes them back over the
  // same two files.
  SetArgs({"quince-setup", "-game", game.pattern});
  SETUP_SelectGame(SETUP_GameChosen);
  CFG_Save();

  // The expectation comes from the fixture text and not from the loaded variables, so a value lost
  // on loading shows up as well as one lost on saving. For Murk, for example, the show_talk line
  // is dropped because its mask is kTorvin.
  const std::string main_kept = KeptLines(main_text, game.bit);
  const std::string extra_kept = KeptLines(extra_text, game.bit);
  const std::string main_written = sandbox::ReadFile(dir() / game.main_file);
  const std::string extra_written = sandbox::ReadFile(dir() / game.extra_file);
  // Line lists first, for a readable difference; then the bytes.
  EXPECT_EQ(sandbox::SplitLines(main_written), sandbox::SplitLines(main_kept));
  EXPECT_EQ(sandbox::SplitLines(extra_written), sandbox::SplitLines(extra_kept));
  EXPECT_EQ(main_written, main_kept);
  EXPECT_EQ(extra_written, extra_kept);
  // A configured music-pack directory is kept, and none is made.
  EXPECT_FALSE(std::filesystem::exists(ExpectedMusicPackDir()));
}

// Each entry of kGames becomes a test of its own, so a failure for one game does not keep the
// others from running.
INSTANTIATE_TEST_SUITE_P(AllGames, RoundTripTest, ::testing::ValuesIn(kGames), PatternName);

}  // namespace
