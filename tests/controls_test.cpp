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

// The control variables the windows edit.
CtlControls& controls = CTL_Controls();

namespace fs = std::filesystem;

enum File { kMain, kExtra };

struct Expected {
  const char* name;
  File file;
  std::int32_t value;
};

const Expected kCommon[] = {
    {"key_right", kMain, 174},
    {"key_left", kMain, 172},
    {"key_up", kMain, 173},
    {"key_alt_up", kMain, 'w'},
    {"key_down", kMain, 175},
    {"key_alt_down", kMain, 's'},
    {"key_strafeleft", kMain, ','},
    {"key_alt_strafeleft", kMain, 'a'},
    {"key_straferight", kMain, '.'},
    {"key_alt_straferight", kMain, 'd'},
    {"key_fire", kMain, 157},
    {"key_use", kMain, ' '},
    {"key_strafe", kMain, 184},
    {"key_speed", kMain, 182},
    {"mouseb_fire", kMain, 0},
    {"mouseb_strafe", kMain, 1},
    {"mouseb_forward", kMain, 2},
    {"joyb_fire", kMain, 0},
    {"joyb_strafe", kMain, 1},
    {"joyb_use", kMain, 3},
    {"joyb_speed", kMain, 2},
    {"joyb_menu_activate", kExtra, -1},
    {"joyb_toggle_automap", kExtra, -1},
    {"joyb_strafeleft", kExtra, -1},
    {"joyb_straferight", kExtra, -1},
    {"mouseb_strafeleft", kExtra, -1},
    {"mouseb_straferight", kExtra, -1},
    {"mouseb_use", kExtra, -1},
    {"mouseb_backward", kExtra, -1},
    {"dclick_use", kExtra, 1},
    {"key_pause", kExtra, 255},
    {"key_message_refresh", kExtra, 13},
    {"key_lookup", kMain, 209},
    {"key_lookdown", kMain, 211},
    {"key_lookcenter", kMain, 207},
    {"key_jump", kMain, '/'},
    {"mouseb_jump", kMain, -1},
    {"joyb_jump", kMain, -1},
    {"mouseb_mouselook", kMain, -1},
    {"mouseb_reverse", kMain, -1},
    {"key_reverse", kExtra, 0},
    {"key_toggleautorun", kExtra, 186},
    {"key_togglenovert", kExtra, 0},
};

const Expected kWeapons[] = {
    {"key_weapon1", kExtra, '1'},     {"key_weapon2", kExtra, '2'},
    {"key_weapon3", kExtra, '3'},     {"key_weapon4", kExtra, '4'},
    {"key_weapon5", kExtra, '5'},     {"key_weapon6", kExtra, '6'},
    {"key_weapon7", kExtra, '7'},     {"key_weapon8", kExtra, '8'},
    {"key_prevweapon", kExtra, 0},    {"key_nextweapon", kExtra, 0},
    {"joyb_prevweapon", kExtra, -1},  {"joyb_nextweapon", kExtra, -1},
    {"mouseb_prevweapon", kExtra, 4}, {"mouseb_nextweapon", kExtra, 3},
};

const Expected kMap[] = {
    {"key_map_north", kExtra, 173},   {"key_map_south", kExtra, 175},
    {"key_map_east", kExtra, 174},    {"key_map_west", kExtra, 172},
    {"key_map_zoomin", kExtra, '='},  {"key_map_zoomout", kExtra, '-'},
    {"key_map_toggle", kExtra, 9},    {"key_map_maxzoom", kExtra, '0'},
    {"key_map_follow", kExtra, 'f'},  {"key_map_grid", kExtra, 'g'},
    {"key_map_mark", kExtra, 'm'},    {"key_map_clearmark", kExtra, 'c'},
    {"key_map_overlay", kExtra, 'o'}, {"key_map_rotate", kExtra, 'r'},
};

const Expected kMenu[] = {
    {"key_menu_activate", kExtra, 27},
    {"key_menu_up", kExtra, 173},
    {"key_menu_down", kExtra, 175},
    {"key_menu_left", kExtra, 172},
    {"key_menu_right", kExtra, 174},
    {"key_menu_back", kExtra, 127},
    {"key_menu_forward", kExtra, 13},
    {"key_menu_confirm", kExtra, 'y'},
    {"key_menu_abort", kExtra, 'n'},
    {"key_menu_help", kExtra, 187},
    {"key_menu_save", kExtra, 188},
    {"key_menu_load", kExtra, 189},
    {"key_menu_volume", kExtra, 190},
    {"key_menu_detail", kExtra, 191},
    {"key_menu_qsave", kExtra, 192},
    {"key_menu_endgame", kExtra, 193},
    {"key_menu_messages", kExtra, 194},
    {"key_menu_qload", kExtra, 195},
    {"key_menu_quit", kExtra, 196},
    {"key_menu_gamma", kExtra, 215},
    {"key_menu_incscreen", kExtra, '='},
    {"key_menu_decscreen", kExtra, '-'},
    {"key_menu_screenshot", kExtra, 0},
    {"key_menu_cleanscreenshot", kExtra, 0},
    {"key_menu_del", kExtra, 211},
    {"key_demo_quit", kExtra, 'q'},
    {"key_spy", kExtra, 216},
    {"key_menu_nextlevel", kExtra, 0},
    {"key_menu_reloadlevel", kExtra, 0},
};

const Expected kFlight[] = {
    {"key_flyup", kMain, 201},
    {"key_flydown", kMain, 210},
    {"key_flycenter", kMain, 199},
    {"key_invleft", kMain, '['},
    {"key_invright", kMain, ']'},
    {"key_useartifact", kMain, 13},
    {"mouseb_invleft", kExtra, -1},
    {"mouseb_invright", kExtra, -1},
    {"key_arti_quartz", kExtra, 0},
    {"key_arti_urn", kExtra, 0},
    {"key_arti_bomb", kExtra, 0},
    {"key_arti_tome", kExtra, 127},
    {"key_arti_ring", kExtra, 0},
    {"key_arti_chaosdevice", kExtra, 0},
    {"key_arti_shadowsphere", kExtra, 0},
    {"key_arti_wings", kExtra, 0},
    {"key_arti_torch", kExtra, 0},
};

const Expected kUlvar[] = {
    {"key_arti_all", kExtra, 127},       {"key_arti_health", kExtra, '\\'},
    {"key_arti_poisonbag", kExtra, '0'}, {"key_arti_blastradius", kExtra, '9'},
    {"key_arti_teleport", kExtra, '8'},  {"key_arti_teleportother", kExtra, '7'},
    {"key_arti_egg", kExtra, '6'},       {"key_arti_invulnerability", kExtra, '5'},
};

// Torvin's own keys; the step also rebinds key_jump, mouseb_jump and joyb_jump.
const Expected kTorvin[] = {
    {"key_jump", kMain, 'a'},     {"key_lookUp", kMain, 201},   {"key_lookDown", kMain, 209},
    {"key_invLeft", kMain, 210},  {"key_invRight", kMain, 211}, {"key_useHealth", kMain, 'h'},
    {"key_invquery", kMain, 'q'}, {"key_mission", kMain, 'w'},  {"key_invPop", kMain, 'z'},
    {"key_invKey", kMain, 'k'},   {"key_invHome", kMain, 199},  {"key_invEnd", kMain, 207},
    {"key_invUse", kMain, 13},    {"key_invDrop", kMain, 127},  {"mouseb_jump", kMain, -1},
    {"joyb_jump", kMain, -1},
};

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

bool InFile(const ConfigVariable* variable, const ConfigFile& file) {
  return variable >= file.table.data() && variable < file.table.data() + file.table.size();
}

std::int32_t* Storage(const char* name) {
  return std::get<std::int32_t*>(CFG_FindVariable(name)->location);
}

template <std::size_t N>
void ExpectBoundWithDefaults(const Expected (&expected)[N]) {
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const ConfigVariable* variable = CFG_FindVariable(e.name);
    ASSERT_TRUE(variable->bound);
    EXPECT_TRUE(InFile(variable, e.file == kMain ? CFG_MainFile() : CFG_ExtraFile()));
    EXPECT_EQ(*Storage(e.name), e.value);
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
  void SetUp() override {
    CFG_Reset();
    STATE_ResetAll();
    ARG_Reset();
  }
  void TearDown() override {
    CFG_Reset();
    STATE_ResetAll();
    ARG_Reset();
  }
};

TEST_F(ControlsTest, EachStepBindsExactlyItsVariablesWithTheirDefaults) {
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
    CFG_Reset();
    step.bind();
    EXPECT_EQ(BoundNames(), step.names);
  }
  CFG_Reset();
  CTL_BindCommonControls();
  CTL_BindWeaponKeys();
  CTL_BindMapKeys();
  CTL_BindMenuKeys();
  CTL_BindFlightAndInventory();
  CTL_BindUlvarArtifacts();
  ExpectBoundWithDefaults(kCommon);
  ExpectBoundWithDefaults(kWeapons);
  ExpectBoundWithDefaults(kMap);
  ExpectBoundWithDefaults(kMenu);
  ExpectBoundWithDefaults(kFlight);
  ExpectBoundWithDefaults(kUlvar);
}

TEST_F(ControlsTest, TorvinSetsItsDefaultsThroughTheSharedStorage) {
  CTL_BindCommonControls();
  CTL_BindTorvinControls();
  ExpectBoundWithDefaults(kTorvin);
  // The common keys that share storage follow the new defaults.
  EXPECT_EQ(Storage("key_lookup"), Storage("key_lookUp"));
  EXPECT_EQ(Storage("key_lookdown"), Storage("key_lookDown"));
  EXPECT_EQ(*Storage("key_lookup"), KC_PGUP);
  EXPECT_EQ(*Storage("key_lookdown"), KC_PGDN);
  EXPECT_EQ(*Storage("key_message_refresh"), '/');
  EXPECT_EQ(Storage("key_jump"), &controls.key_jump);
  // The inventory keys live in the storage the other games bind as key_invleft/right, but
  // those names stay unbound for Torvin.
  EXPECT_EQ(Storage("key_invLeft"), &controls.key_invleft);
  EXPECT_EQ(Storage("key_invRight"), &controls.key_invright);
  EXPECT_FALSE(CFG_FindVariable("key_invleft")->bound);
  EXPECT_FALSE(CFG_FindVariable("key_invright")->bound);
  EXPECT_FALSE(CFG_FindVariable("key_flyup")->bound);
}

TEST_F(ControlsTest, OtherGamesKeepTheirLookDefaults) {
  CTL_BindCommonControls();
  CTL_BindFlightAndInventory();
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
  CFG_Reset();
  CTL_BindChatKeys(8);
  EXPECT_EQ(BoundNames().size(), 9u);
  EXPECT_EQ(Storage("key_multi_msgplayer8"), &controls.key_multi_msgplayer[7]);
}

// Files on disk: Torvin's shared look keys and the chat players a game does not bind.
class ControlsFileTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    dir_ = fs::temp_directory_path() / ("quince_controls_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    words_ = {"quince-setup", "-nogui",
              "-config",      (dir_ / "main.cfg").string(),
              "-extraconfig", (dir_ / "extra.cfg").string()};
    std::vector<const char*> list;
    for (const std::string& w : words_) {
      list.push_back(w.c_str());
    }
    ARG_SetList(std::move(list));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    ControlsTest::TearDown();
  }
  void Write(const char* file, const std::string& text) {
    std::ofstream(dir_ / file, std::ios::binary) << text;
  }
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
  EXPECT_EQ(controls.key_lookup, KC_HOME);
  CFG_Save();
  const std::string main = Read("main.cfg");
  EXPECT_NE(main.find("key_lookup                    71\n"), std::string::npos) << main;
  EXPECT_NE(main.find("key_lookUp                    71\n"), std::string::npos) << main;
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
  EXPECT_EQ(controls.key_multi_msgplayer[0], 'g');
  EXPECT_EQ(controls.key_multi_msgplayer[4], 0);  // not read
  CFG_Save();
  const std::string extra = Read("extra.cfg");
  EXPECT_NE(extra.find("key_multi_msgplayer1          34\n"), std::string::npos) << extra;
  EXPECT_NE(extra.find("key_multi_msgplayer4          0\n"), std::string::npos) << extra;
  EXPECT_EQ(extra.find("key_multi_msgplayer5"), std::string::npos) << extra;
  EXPECT_EQ(extra.find("key_arti_all"), std::string::npos) << extra;
}

TEST_F(ControlsTest, ResetRestoresEveryDefault) {
  CTL_BindCommonControls();
  CTL_BindTorvinControls();
  controls.key_fire = 'x';
  controls.key_multi_msgplayer[2] = 'y';
  STATE_ResetAll();
  EXPECT_EQ(controls.key_lookup, KC_PGDN);
  EXPECT_EQ(controls.key_jump, '/');
  EXPECT_EQ(controls.key_fire, KC_CTRL);
  EXPECT_EQ(controls.key_multi_msgplayer[2], 0);
}

}  // namespace
