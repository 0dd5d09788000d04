// Tests of the control bindings: what each binding step binds, to which file, with which
// default, and the storage the Torvin and chat steps share or add.
#include "controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "args.h"
#include "config.h"
#include "keycodes.h"
#include "state_reset.h"
#include "support/captured_output.h"

namespace {

// The program's control variables.
CtlControls& controls = CTL_Controls();

namespace fs = std::filesystem;

// ExpectBoundInTheirFiles sends kMain to CFG_MainFile() and anything else to CFG_ExtraFile(), so a
// third file would need a change there too.
enum File { kMain, kExtra };

// A variable a step binds and the file it is bound to. The defaults are held by the golden
// default files (tests/data/defaults), which every game writes out.
struct Expected {
  const char* name;
  File file;
};

// The order of rows is free in these tables, because Names() turns them into a sorted set. A
// variable bound by a step but missing here, or listed here but not bound, fails the equality
// check; a repeated row goes unnoticed.
const Expected kCommon[] = {
    {"key_right", kMain},
    {"key_left", kMain},
    {"key_up", kMain},
    {"key_alt_up", kMain},
    {"key_down", kMain},
    {"key_alt_down", kMain},
    {"key_strafeleft", kMain},
    {"key_alt_strafeleft", kMain},
    {"key_straferight", kMain},
    {"key_alt_straferight", kMain},
    {"key_fire", kMain},
    {"key_use", kMain},
    {"key_strafe", kMain},
    {"key_speed", kMain},
    {"mouseb_fire", kMain},
    {"mouseb_strafe", kMain},
    {"mouseb_forward", kMain},
    {"joyb_fire", kMain},
    {"joyb_strafe", kMain},
    {"joyb_use", kMain},
    {"joyb_speed", kMain},
    {"joyb_menu_activate", kExtra},
    {"joyb_toggle_automap", kExtra},
    {"joyb_strafeleft", kExtra},
    {"joyb_straferight", kExtra},
    {"mouseb_strafeleft", kExtra},
    {"mouseb_straferight", kExtra},
    {"mouseb_use", kExtra},
    {"mouseb_backward", kExtra},
    {"dclick_use", kExtra},
    {"key_pause", kExtra},
    {"key_message_refresh", kExtra},
    {"key_lookup", kMain},
    {"key_lookdown", kMain},
    {"key_lookcenter", kMain},
    {"key_jump", kMain},
    {"mouseb_jump", kMain},
    {"joyb_jump", kMain},
    {"mouseb_mouselook", kMain},
    {"mouseb_reverse", kMain},
    {"key_reverse", kExtra},
    {"key_toggleautorun", kExtra},
    {"key_togglenovert", kExtra},
};

const Expected kWeapons[] = {
    {"key_weapon1", kExtra},       {"key_weapon2", kExtra},       {"key_weapon3", kExtra},
    {"key_weapon4", kExtra},       {"key_weapon5", kExtra},       {"key_weapon6", kExtra},
    {"key_weapon7", kExtra},       {"key_weapon8", kExtra},       {"key_prevweapon", kExtra},
    {"key_nextweapon", kExtra},    {"joyb_prevweapon", kExtra},   {"joyb_nextweapon", kExtra},
    {"mouseb_prevweapon", kExtra}, {"mouseb_nextweapon", kExtra},
};

const Expected kMap[] = {
    {"key_map_north", kExtra},   {"key_map_south", kExtra},   {"key_map_east", kExtra},
    {"key_map_west", kExtra},    {"key_map_zoomin", kExtra},  {"key_map_zoomout", kExtra},
    {"key_map_toggle", kExtra},  {"key_map_maxzoom", kExtra}, {"key_map_follow", kExtra},
    {"key_map_grid", kExtra},    {"key_map_mark", kExtra},    {"key_map_clearmark", kExtra},
    {"key_map_overlay", kExtra}, {"key_map_rotate", kExtra},
};

const Expected kMenu[] = {
    {"key_menu_activate", kExtra},
    {"key_menu_up", kExtra},
    {"key_menu_down", kExtra},
    {"key_menu_left", kExtra},
    {"key_menu_right", kExtra},
    {"key_menu_back", kExtra},
    {"key_menu_forward", kExtra},
    {"key_menu_confirm", kExtra},
    {"key_menu_abort", kExtra},
    {"key_menu_help", kExtra},
    {"key_menu_save", kExtra},
    {"key_menu_load", kExtra},
    {"key_menu_volume", kExtra},
    {"key_menu_detail", kExtra},
    {"key_menu_qsave", kExtra},
    {"key_menu_endgame", kExtra},
    {"key_menu_messages", kExtra},
    {"key_menu_qload", kExtra},
    {"key_menu_quit", kExtra},
    {"key_menu_gamma", kExtra},
    {"key_menu_incscreen", kExtra},
    {"key_menu_decscreen", kExtra},
    {"key_menu_screenshot", kExtra},
    {"key_menu_cleanscreenshot", kExtra},
    {"key_menu_del", kExtra},
    {"key_demo_quit", kExtra},
    {"key_spy", kExtra},
    {"key_menu_nextlevel", kExtra},
    {"key_menu_reloadlevel", kExtra},
};

// The storage of key_invleft and key_invright is also used by Torvin under key_invLeft and
// key_invRight. The names differ in case only, yet they are separate variables with separate bound
// flags.
const Expected kFlight[] = {
    {"key_flyup", kMain},       {"key_flydown", kMain},           {"key_flycenter", kMain},
    {"key_invleft", kMain},     {"key_invright", kMain},          {"key_useartifact", kMain},
    {"mouseb_invleft", kExtra}, {"mouseb_invright", kExtra},      {"key_arti_quartz", kExtra},
    {"key_arti_urn", kExtra},   {"key_arti_bomb", kExtra},        {"key_arti_tome", kExtra},
    {"key_arti_ring", kExtra},  {"key_arti_chaosdevice", kExtra}, {"key_arti_shadowsphere", kExtra},
    {"key_arti_wings", kExtra}, {"key_arti_torch", kExtra},
};

const Expected kUlvar[] = {
    {"key_arti_all", kExtra},       {"key_arti_health", kExtra},
    {"key_arti_poisonbag", kExtra}, {"key_arti_blastradius", kExtra},
    {"key_arti_teleport", kExtra},  {"key_arti_teleportother", kExtra},
    {"key_arti_egg", kExtra},       {"key_arti_invulnerability", kExtra},
};

// Torvin's own keys; the step also rebinds key_jump, mouseb_jump and joyb_jump.
const Expected kTorvin[] = {
    {"key_jump", kMain},     {"key_lookUp", kMain},   {"key_lookDown", kMain},
    {"key_invLeft", kMain},  {"key_invRight", kMain}, {"key_useHealth", kMain},
    {"key_invquery", kMain}, {"key_mission", kMain},  {"key_invPop", kMain},
    {"key_invKey", kMain},   {"key_invHome", kMain},  {"key_invEnd", kMain},
    {"key_invUse", kMain},   {"key_invDrop", kMain},  {"mouseb_jump", kMain},
    {"joyb_jump", kMain},
};

// Gathers the bound names of both files into one set, so it tells which names are bound but not in
// which file. ExpectBoundInTheirFiles checks the file.
std::set<std::string> BoundNames() {
  std::set<std::string> names;
  for (const ConfigFile* file : {&CFG_MainFile(), &CFG_ExtraFile()}) {
    for (const ConfigVariable& variable : file->table) {
      if (variable.bound) {
        names.insert(variable.name);
      }
    }
  }
  return names;
}

// Decides by address: the variable belongs to the file if it points into the half-open range of
// that file's table. The pointer must therefore be to the table entry itself, not to a copy of it.
bool InFile(const ConfigVariable* variable, const ConfigFile& file) {
  return variable >= file.table.data() && variable < file.table.data() + file.table.size();
}

// Returns the address rather than the value, so that two names can be tested for sharing one
// integer. The name must exist in a table, since the lookup result is dereferenced unchecked, and
// std::get throws if the variable is not an int32_t one.
std::int32_t* Storage(const char* name) {
  return std::get<std::int32_t*>(CFG_FindVariable(name)->location);
}

template <std::size_t N>
void ExpectBoundInTheirFiles(const Expected (&expected)[N]) {
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const ConfigVariable* variable = CFG_FindVariable(e.name);
    // A failed ASSERT leaves only this helper, so the remaining rows of this table are skipped
    // while the calling test goes on to its next table.
    ASSERT_TRUE(variable->bound);
    EXPECT_TRUE(InFile(variable, e.file == kMain ? CFG_MainFile() : CFG_ExtraFile()));
  }
}

template <std::size_t N>
std::set<std::string> Names(const Expected (&expected)[N]) {
  std::set<std::string> names;
  for (const Expected& e : expected) {
    names.insert(e.name);
  }
  return names;
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { STATE_ResetAll(); }
  void TearDown() override { STATE_ResetAll(); }
};

TEST_F(ControlsTest, EachStepBindsExactlyItsVariablesInTheirFiles) {
  struct Step {
    const char* label;
    void (*bind)();
    std::set<std::string> names;
  };
  const Step steps[] = {
      {"common", CTL_BindCommonControls, Names(kCommon)},
      {"weapons", CTL_BindWeaponKeys, Names(kWeapons)},
      {"map", CTL_BindMapKeys, Names(kMap)},
      {"menu", CTL_BindMenuKeys, Names(kMenu)},
      {"flight", CTL_BindFlightAndInventory, Names(kFlight)},
      {"ulvar", CTL_BindUlvarArtifacts, Names(kUlvar)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    STATE_ResetAll();
    step.bind();
    EXPECT_EQ(BoundNames(), step.names);
  }
  STATE_ResetAll();
  CTL_BindCommonControls();
  CTL_BindWeaponKeys();
  CTL_BindMapKeys();
  CTL_BindMenuKeys();
  CTL_BindFlightAndInventory();
  CTL_BindUlvarArtifacts();
  ExpectBoundInTheirFiles(kCommon);
  ExpectBoundInTheirFiles(kWeapons);
  ExpectBoundInTheirFiles(kMap);
  ExpectBoundInTheirFiles(kMenu);
  ExpectBoundInTheirFiles(kFlight);
  ExpectBoundInTheirFiles(kUlvar);
}

TEST_F(ControlsTest, TorvinSetsItsDefaultsThroughTheSharedStorage) {
  CTL_BindCommonControls();
  // Must come after the common step: both set the look and jump keys, and the later default stays
  // in the shared storage.
  CTL_BindTorvinControls();
  ExpectBoundInTheirFiles(kTorvin);
  // The common keys that share storage follow the new defaults.
  EXPECT_EQ(Storage("key_lookup"), Storage("key_lookUp"));
  EXPECT_EQ(Storage("key_lookdown"), Storage("key_lookDown"));
  // Read through the common name, although Torvin's step set the value: key_lookup goes from its
  // usual KC_PGDN to KC_PGUP.
  EXPECT_EQ(*Storage("key_lookup"), KC_PGUP);
  EXPECT_EQ(*Storage("key_lookdown"), KC_PGDN);
  EXPECT_EQ(*Storage("key_message_refresh"), '/');
  // The jump key keeps its name and storage, but its default moves from '/' to 'a'.
  EXPECT_EQ(*Storage("key_jump"), 'a');
  EXPECT_EQ(*Storage("key_invLeft"), KC_INSERT);
  EXPECT_EQ(*Storage("key_invRight"), KC_DELETE);
  EXPECT_EQ(Storage("key_jump"), &controls.key_jump);
  // The inventory keys live in the storage the other games bind as key_invleft/right, but
  // those names stay unbound for Torvin.
  EXPECT_EQ(Storage("key_invLeft"), &controls.key_invleft);
  EXPECT_EQ(Storage("key_invRight"), &controls.key_invright);
  // Being bound belongs to the name, not to the storage: the integer is in use through key_invLeft
  // while key_invleft stays unbound.
  EXPECT_FALSE(CFG_FindVariable("key_invleft")->bound);
  EXPECT_FALSE(CFG_FindVariable("key_invright")->bound);
  EXPECT_FALSE(CFG_FindVariable("key_flyup")->bound);
}

TEST_F(ControlsTest, OtherGamesKeepTheirLookDefaults) {
  CTL_BindCommonControls();
  CTL_BindFlightAndInventory();
  // Torvin's default for this key is KC_PGUP, which here belongs to key_flyup. If it leaked into
  // the other games, looking up and flying up would share a key.
  EXPECT_EQ(controls.key_lookup, KC_PGDN);
  EXPECT_EQ(controls.key_flyup, KC_PGUP);
  EXPECT_FALSE(CFG_FindVariable("key_lookUp")->bound);
  EXPECT_FALSE(CFG_FindVariable("key_invLeft")->bound);
}

TEST_F(ControlsTest, ChatKeysBindThePlayersAsked) {
  CTL_BindChatKeys(4);
  EXPECT_EQ(BoundNames(),
            (std::set<std::string>{"key_multi_msg", "key_multi_msgplayer1", "key_multi_msgplayer2",
                                   "key_multi_msgplayer3", "key_multi_msgplayer4"}));
  EXPECT_EQ(controls.key_multi_msg, 't');
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Storage(("key_multi_msgplayer" + std::to_string(i)).c_str()),
              &controls.key_multi_msgplayer[i - 1]);
  }
  STATE_ResetAll();
  CTL_BindChatKeys(8);
  EXPECT_EQ(BoundNames().size(), 9u);
  EXPECT_EQ(Storage("key_multi_msgplayer8"), &controls.key_multi_msgplayer[7]);
}

// Files on disk: Torvin's shared look keys and the chat players a game does not bind.
class ControlsFileTest : public ControlsTest {
 protected:
  void SetUp() override {
    // The base goes first because it resets the arguments; run last, it would discard the list set
    // below.
    ControlsTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's directory.
    // Leftovers from an earlier process with the same id are removed first.
    dir_ = fs::temp_directory_path() / ("quince_controls_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    words_ = {"quince-setup", "-nogui",
              "-config",      (dir_ / "main.cfg").string(),
              "-extraconfig", (dir_ / "extra.cfg").string()};
    // The list holds pointers into the strings of words_, which is a member so that they outlive
    // SetUp. Don't change words_ after this point.
    std::vector<const char*> list;
    for (const std::string& w : words_) {
      list.push_back(w.c_str());
    }
    ARG_SetList(std::move(list));
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing, so the base's TearDown still
    // runs.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    ControlsTest::TearDown();
  }
  void Write(const char* file, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Load() reads it. Earlier contents are replaced.
    std::ofstream(dir_ / file, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so a check that some text is absent
  // also passes when the file is missing.
  std::string Read(const char* file) {
    std::ifstream in(dir_ / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Load() {
    Quietly([&] { CFG_Load(); });
  }

  fs::path dir_;
  std::vector<std::string> words_;
};

TEST_F(ControlsFileTest, TorvinWritesBothLookNamesAndTheLaterLineWins) {
  CTL_BindCommonControls();
  CTL_BindTorvinControls();
  // In table order key_lookup comes first, key_lookUp later.
  Write("main.cfg", "key_lookup 81\nkey_lookUp 71\n");
  Write("extra.cfg", "");
  Load();
  // The file holds 81 and then 71 for the same integer. 71 loads as KC_HOME; had the first line
  // won, the value would be KC_PGDN, which is written as 81 below.
  EXPECT_EQ(controls.key_lookup, KC_HOME);
  CFG_Save();
  const std::string main = Read("main.cfg");
  // One stored value is saved under both names. Names are padded to 30 columns, here 10 letters
  // and 20 spaces, and the newline in the search text rules out a longer number.
  EXPECT_NE(main.find("key_lookup                    71\n"), std::string::npos) << main;
  EXPECT_NE(main.find("key_lookUp                    71\n"), std::string::npos) << main;
  // Neither look-down name was in the loaded file, so both lines come from Torvin's default,
  // KC_PGDN.
  EXPECT_NE(main.find("key_lookdown                  81\n"), std::string::npos) << main;
  EXPECT_NE(main.find("key_lookDown                  81\n"), std::string::npos) << main;
  EXPECT_EQ(Read("extra.cfg").find("key_multi_msg"), std::string::npos);
}

TEST_F(ControlsFileTest, UnboundChatPlayersAreDroppedOnSave) {
  CTL_BindChatKeys(4);
  Write("main.cfg", "");
  Write("extra.cfg",
        "key_multi_msg 20\nkey_multi_msgplayer1 34\nkey_multi_msgplayer5 48\n"
        "key_arti_all 14\n");
  Load();
  EXPECT_EQ(controls.key_multi_msg, 't');
  // This is the check that proves the file was read: 34 becomes 'g', while the 't' above equals
  // the default anyway.
  EXPECT_EQ(controls.key_multi_msgplayer[0], 'g');
  EXPECT_EQ(controls.key_multi_msgplayer[4], 0);  // not read
  CFG_Save();
  const std::string extra = Read("extra.cfg");
  // 'g' is turned back into 34, so a bound key survives loading and saving unchanged.
  EXPECT_NE(extra.find("key_multi_msgplayer1          34\n"), std::string::npos) << extra;
  // Player 4 is bound but had no line in the file, so it is saved with its default of 0.
  EXPECT_NE(extra.find("key_multi_msgplayer4          0\n"), std::string::npos) << extra;
  // Saving rewrites the file from the bound variables alone. The lines for player 5 and
  // key_arti_all are lost, although both names are known to the tables.
  EXPECT_EQ(extra.find("key_multi_msgplayer5"), std::string::npos) << extra;
  EXPECT_EQ(extra.find("key_arti_all"), std::string::npos) << extra;
}

TEST_F(ControlsTest, ResetRestoresEveryDefault) {
  CTL_BindCommonControls();
  CTL_BindTorvinControls();
  // Assigned directly, so the reset has to undo plain edits as well as the defaults set by
  // Torvin's step.
  controls.key_fire = 'x';
  controls.key_multi_msgplayer[2] = 'y';
  // Called without CFG_Reset(), which shows that this call alone restores the values. The other
  // tests rely on it: otherwise Torvin's 'a' for key_jump would carry over into the next game's
  // test.
  STATE_ResetAll();
  EXPECT_EQ(controls.key_lookup, KC_PGDN);
  EXPECT_EQ(controls.key_jump, '/');
  EXPECT_EQ(controls.key_fire, KC_CTRL);
  EXPECT_EQ(controls.key_multi_msgplayer[2], 0);
}

}  // namespace
