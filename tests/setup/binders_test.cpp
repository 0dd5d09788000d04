// The binders attach each variable to the storage its window edits, for the right games, and
// the identity defaults fill in only what is missing.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "config.h"
#include "config_sandbox.h"
#include "controls.h"
#include "game/games.h"
#include "setup/startup.h"

namespace {

using namespace sandbox;
using namespace games;  // the game bits and the games
// Checks that a configuration variable set by name lands in the field the setup windows use, and
// that a name is refused for games that lack it. Two tables pair names with functions returning
// the field's address; the parameterized tests choose a game, bind everything, write through
// CFG_SetValue and read the field directly. The remaining tests cover the player identity: default
// chat macros, and a random name built from two word lists. Fields and identity are shared objects
// reached through accessor functions, so the game has to be chosen and bound before values are
// set.
constexpr unsigned kAll = kAllGames;

// One integer variable. The storage is a function instead of a pointer, so the address is looked
// up when the test runs, not when the table is built. The games mask lists where the name must be
// bound; for the other games setting it must fail.
struct IntCase {
  const char* name;
  std::function<int*()> storage;
  unsigned games;
};

// A new integer variable gets a row here with the games that bind it. The physical button rows are
// samples of a numbered family: 0 and 7 have one digit, while 10 checks that a two-digit number in
// the name reaches index 10.
const std::vector<IntCase>& IntCases() {
  static const std::vector<IntCase> cases = {
      {"aspect_ratio_correct", [] { return &SETUP_DisplayVariables().aspect_ratio_correct; }, kAll},
      {"integer_scaling", [] { return &SETUP_DisplayVariables().integer_scaling; }, kAll},
      {"fullscreen", [] { return &SETUP_DisplayVariables().fullscreen; }, kAll},
      {"fullscreen_width", [] { return &SETUP_DisplayVariables().fullscreen_width; }, kAll},
      {"fullscreen_height", [] { return &SETUP_DisplayVariables().fullscreen_height; }, kAll},
      {"window_width", [] { return &SETUP_DisplayVariables().window_width; }, kAll},
      {"window_height", [] { return &SETUP_DisplayVariables().window_height; }, kAll},
      {"startup_delay", [] { return &SETUP_DisplayVariables().startup_delay; }, kAll},
      {"usegamma", [] { return &SETUP_DisplayVariables().usegamma; }, kAll},
      {"png_screenshots", [] { return &SETUP_DisplayVariables().png_screenshots; }, kAll},
      {"vga_porch_flash", [] { return &SETUP_DisplayVariables().vga_porch_flash; }, kAll},
      {"force_software_renderer", [] { return &SETUP_DisplayVariables().force_software_renderer; },
       kAll},
      {"max_scaling_buffer_pixels",
       [] { return &SETUP_DisplayVariables().max_scaling_buffer_pixels; }, kAll},
      {"show_enmurk", [] { return &SETUP_DisplayVariables().show_enmurk; },
       kMurk | kVeyloth | kTorvin},
      {"show_diskicon", [] { return &SETUP_DisplayVariables().show_diskicon; }, kMurk | kTorvin},
      {"graphical_startup", [] { return &SETUP_DisplayVariables().graphical_startup; },
       kVeyloth | kUlvar | kTorvin},
      {"snd_sfxdevice", [] { return &SETUP_SoundVariables().snd_sfxdevice; }, kAll},
      {"snd_musicdevice", [] { return &SETUP_SoundVariables().snd_musicdevice; }, kAll},
      {"snd_channels", [] { return &SETUP_SoundVariables().snd_channels; }, kAll},
      {"snd_samplerate", [] { return &SETUP_SoundVariables().snd_samplerate; }, kAll},
      {"sfx_volume", [] { return &SETUP_SoundVariables().sfx_volume; }, kAll},
      {"music_volume", [] { return &SETUP_SoundVariables().music_volume; }, kAll},
      {"use_libsamplerate", [] { return &SETUP_SoundVariables().use_libsamplerate; }, kAll},
      {"gus_ram_kb", [] { return &SETUP_SoundVariables().gus_ram_kb; }, kAll},
      {"snd_sbport", [] { return &SETUP_SoundVariables().snd_sbport; }, kAll},
      {"snd_sbirq", [] { return &SETUP_SoundVariables().snd_sbirq; }, kAll},
      {"snd_sbdma", [] { return &SETUP_SoundVariables().snd_sbdma; }, kAll},
      {"snd_mport", [] { return &SETUP_SoundVariables().snd_mport; }, kAll},
      {"snd_maxslicetime_ms", [] { return &SETUP_SoundVariables().snd_maxslicetime_ms; }, kAll},
      {"snd_cachesize", [] { return &SETUP_SoundVariables().snd_cachesize; }, kAll},
      {"opl_io_port", [] { return &SETUP_SoundVariables().opl_io_port; }, kAll},
      {"snd_pitchshift", [] { return &SETUP_SoundVariables().snd_pitchshift; }, kAll},
      {"voice_volume", [] { return &SETUP_SoundVariables().voice_volume; }, kTorvin},
      {"show_talk", [] { return &SETUP_SoundVariables().show_talk; }, kTorvin},
      {"vanilla_keyboard_mapping",
       [] { return &SETUP_KeyboardVariables().vanilla_keyboard_mapping; }, kAll},
      {"use_mouse", [] { return &SETUP_MouseVariables().use_mouse; }, kAll},
      {"novert", [] { return &SETUP_MouseVariables().novert; }, kAll},
      {"grabmouse", [] { return &SETUP_MouseVariables().grabmouse; }, kAll},
      {"mouse_sensitivity", [] { return &SETUP_MouseVariables().mouse_sensitivity; }, kAll},
      {"mouse_threshold", [] { return &SETUP_MouseVariables().mouse_threshold; }, kAll},
      {"mouse_sensitivity_x2", [] { return &SETUP_MouseVariables().mouse_sensitivity_x2; }, kMurk},
      {"mouse_sensitivity_y", [] { return &SETUP_MouseVariables().mouse_sensitivity_y; }, kMurk},
      {"mouse_threshold_y", [] { return &SETUP_MouseVariables().mouse_threshold_y; }, kMurk},
      {"quince_mouselook", [] { return &SETUP_ExtraFeatures().quince_mouselook; }, kMurk},
      {"quince_hires", [] { return &SETUP_ExtraFeatures().quince_hires; }, kMurk},
      {"quince_widescreen", [] { return &SETUP_ExtraFeatures().quince_widescreen; }, kMurk},
      {"quince_uncapped", [] { return &SETUP_ExtraFeatures().quince_uncapped; }, kMurk | kVeyloth},
      {"quince_automapstats", [] { return &SETUP_ExtraFeatures().quince_automapstats; },
       kMurk | kVeyloth},
      {"vanilla_savegame_limit", [] { return &SETUP_CompatVariables().vanilla_savegame_limit; },
       kVeyloth | kUlvar | kTorvin},
      {"vanilla_demo_limit", [] { return &SETUP_CompatVariables().vanilla_demo_limit; },
       kVeyloth | kUlvar | kTorvin},
      {"use_joystick", [] { return &SETUP_JoystickVariables().use_joystick; }, kAll},
      {"joystick_index", [] { return &SETUP_JoystickVariables().joystick_index; }, kAll},
      {"joystick_x_axis", [] { return &SETUP_JoystickVariables().joystick_x_axis; }, kAll},
      {"joystick_y_axis", [] { return &SETUP_JoystickVariables().joystick_y_axis; }, kAll},
      {"joystick_strafe_axis", [] { return &SETUP_JoystickVariables().joystick_strafe_axis; },
       kAll},
      {"joystick_x_invert", [] { return &SETUP_JoystickVariables().joystick_x_invert; }, kAll},
      {"joystick_y_invert", [] { return &SETUP_JoystickVariables().joystick_y_invert; }, kAll},
      {"joystick_strafe_invert", [] { return &SETUP_JoystickVariables().joystick_strafe_invert; },
       kAll},
      {"joystick_look_axis", [] { return &SETUP_JoystickVariables().joystick_look_axis; }, kAll},
      {"joystick_look_invert", [] { return &SETUP_JoystickVariables().joystick_look_invert; },
       kAll},
      {"joystick_physical_button0", [] { return &SETUP_JoystickVariables().PhysicalButtonMap[0]; },
       kAll},
      {"joystick_physical_button7", [] { return &SETUP_JoystickVariables().PhysicalButtonMap[7]; },
       kAll},
      {"joystick_physical_button10",
       [] { return &SETUP_JoystickVariables().PhysicalButtonMap[10]; }, kAll},
  };
  return cases;
}

// One text variable. There is no games mask because these names are expected to be bound for every
// game tested. The optional keeps "no text yet" apart from an empty text, a difference the
// identity defaults depend on.
struct TextCase {
  const char* name;
  std::function<std::optional<std::string>*()> storage;
};

// As with the buttons, chat macros are sampled, here by the lowest and highest index these tests
// use.
const std::vector<TextCase>& TextCases() {
  static const std::vector<TextCase> cases = {
      {"video_driver", [] { return &SETUP_DisplayVariables().video_driver; }},
      {"window_position", [] { return &SETUP_DisplayVariables().window_position; }},
      {"gus_patch_path", [] { return &SETUP_SoundVariables().gus_patch_path; }},
      {"music_pack_path", [] { return &SETUP_SoundVariables().music_pack_path; }},
      {"timidity_cfg_path", [] { return &SETUP_SoundVariables().timidity_cfg_path; }},
      {"snd_musiccmd", [] { return &SETUP_SoundVariables().snd_musiccmd; }},
      {"snd_dmxoption", [] { return &SETUP_SoundVariables().snd_dmxoption; }},
      {"joystick_guid", [] { return &SETUP_JoystickVariables().joystick_guid; }},
      {"player_name", [] { return &MULTI_Identity().player_name; }},
      {"chatmacro0", [] { return &MULTI_Identity().chat_macros[0]; }},
      {"chatmacro9", [] { return &MULTI_Identity().chat_macros[9]; }},
  };
  return cases;
}

class BindersTest : public sandbox::ConfigSandbox, public ::testing::WithParamInterface<TestGame> {
 protected:
  // Selects the game before binding, because the set of names that gets bound depends on it. The
  // mission check confirms that the selection took effect. ASSERT_EQ can be used here because the
  // function returns void.
  void BindFor(const TestGame& game) {
    SETUP_SetGame(SETUP_GameTable()[game.table_index]);
    ASSERT_EQ(SETUP_Mission(), SETUP_GameTable()[game.table_index].mission);
    SETUP_BindAllVariables();
  }
};

TEST_P(BindersTest, EachVariableReachesTheStorageItsWindowEdits) {
  BindFor(GetParam());
  // Rows get 4001, 4002 and so on, with unbound rows using up a number too. As no two rows share a
  // value, a field still holding an earlier row's number cannot pass by chance.
  int value = 4000;
  for (const IntCase& c : IntCases()) {
    SCOPED_TRACE(c.name);
    // For example, show_diskicon has the mask kMurk | kTorvin; with Veyloth's bit the result is
    // zero, so the name must be unknown.
    const bool bound = (c.games & GetParam().bit) != 0;
    ++value;
    // Read before the set, so that for an unbound name the field can be shown to be untouched.
    const int before = *c.storage();
    ASSERT_EQ(CFG_SetValue(c.name, std::to_string(value).c_str()), bound ? 1 : 0);
    EXPECT_EQ(*c.storage(), bound ? value : before);
  }
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.name);
    // Each variable is given its own name as its text, which makes every expected value different.
    ASSERT_EQ(CFG_SetValue(c.name, c.name), 1);
    // A field that still holds no text compares as "(none)" and fails with a readable message,
    // where dereferencing an empty optional would be undefined.
    EXPECT_EQ(c.storage()->value_or("(none)"), c.name);
  }
  ASSERT_EQ(CFG_SetValue("mouse_acceleration", "3.25"), 1);
  // Floating-point variables need checks of their own because the integer table can hold only int
  // addresses.
  EXPECT_FLOAT_EQ(SETUP_MouseVariables().mouse_acceleration, 3.25f);
  ASSERT_EQ(CFG_SetValue("libsamplerate_scale", "0.5"), 1);
  EXPECT_FLOAT_EQ(SETUP_SoundVariables().libsamplerate_scale, 0.5f);
  const bool murk = GetParam().bit == kMurk;
  // Chat keys are bound by the identity step: 4 players for Murk and Veyloth, 8 for Ulvar.
  const bool chat = GetParam().bit != kTorvin;
  const bool eight = GetParam().bit == kUlvar;
  EXPECT_EQ(CFG_SetValue("key_multi_msgplayer1", "30"), chat ? 1 : 0);
  // Keys are translated on the way in: the text "30" ends up as 'a', unlike the integer rows,
  // which store the number as written. Player 1 in the name is index 0 in the array.
  EXPECT_EQ(CTL_Controls().key_multi_msgplayer[0], chat ? 'a' : 0);
  EXPECT_EQ(CFG_SetValue("key_multi_msgplayer4", "31"), chat ? 1 : 0);
  // Players 5 and 8 are the two ends of the range that exists only with eight players, so both
  // must be refused for the four-player games.
  EXPECT_EQ(CFG_SetValue("key_multi_msgplayer5", "30"), eight ? 1 : 0);
  EXPECT_EQ(CFG_SetValue("key_multi_msgplayer8", "31"), eight ? 1 : 0);
  EXPECT_EQ(CFG_SetValue("key_multi_msg", "30"), chat ? 1 : 0);
  ASSERT_EQ(CFG_SetValue("mouse_acceleration_y", "4.5"), murk ? 1 : 0);
  // For the other games the name is refused and the field must still hold its initial 1.0.
  EXPECT_FLOAT_EQ(SETUP_MouseVariables().mouse_acceleration_y, murk ? 4.5f : 1.0f);
}

TEST_P(BindersTest, SoundPathsStartAsEmptyTextsOfTheirOwn) {
  BindFor(GetParam());
  // The three paths must read back as present but empty. A missing text would give an empty
  // optional and fail the comparison.
  for (const char* name : {"gus_patch_path", "music_pack_path", "timidity_cfg_path"}) {
    EXPECT_EQ(CFG_GetString(name), std::optional<std::string>("")) << name;
  }
  // Changing one path shows that the three do not share storage: if they did, the next two reads
  // would return "patches".
  ASSERT_EQ(CFG_SetValue("gus_patch_path", "patches"), 1);
  EXPECT_EQ(CFG_GetString("music_pack_path"), std::optional<std::string>(""));
  EXPECT_EQ(CFG_GetString("timidity_cfg_path"), std::optional<std::string>(""));
}

// Binding alone must leave the identity without text. MULTI_SetDefaults fills whatever holds none,
// so a text put there by binding, even an empty one, would keep the defaults out.
TEST_P(BindersTest, IdentityHoldsNoTextUntilTheDefaultsAreSet) {
  BindFor(GetParam());
  EXPECT_FALSE(MULTI_Identity().player_name.has_value());
  for (const auto& macro : MULTI_Identity().chat_macros) {
    EXPECT_FALSE(macro.has_value());
  }
}

// Runs each TEST_P above once for every entry of kGames, with PatternName supplying the last part
// of each test's name.
INSTANTIATE_TEST_SUITE_P(AllGames, BindersTest, ::testing::ValuesIn(kGames), PatternName);

using IdentityTest = sandbox::ConfigSandbox;

TEST_F(IdentityTest, DefaultsFillOnlyWhatHoldsNoText) {
  // A reference, not a copy: the texts set here and the reset further down must reach the object
  // that MULTI_SetDefaults fills.
  MultiIdentity& identity = MULTI_Identity();
  // An empty text counts as present, so a macro deliberately left blank survives the defaults.
  identity.chat_macros[2] = "";
  identity.chat_macros[7] = "mine";
  identity.player_name = "Kept Name";
  MULTI_SetDefaults();
  EXPECT_EQ(identity.chat_macros[2], std::optional<std::string>(""));
  EXPECT_EQ(identity.chat_macros[7], std::optional<std::string>("mine"));
  EXPECT_EQ(identity.player_name, std::optional<std::string>("Kept Name"));
  std::set<std::string> texts;
  // The slots left after 2 and 7 were given texts, eight out of ten.
  for (int i : {0, 1, 3, 4, 5, 6, 8, 9}) {
    // Stops the test before the lines below dereference an empty optional.
    ASSERT_TRUE(identity.chat_macros[i].has_value()) << i;
    EXPECT_EQ(*identity.chat_macros[i], MULTI_DefaultChatMacro(i));
    EXPECT_FALSE(identity.chat_macros[i]->empty()) << i;
    texts.insert(*identity.chat_macros[i]);
  }
  // The set drops duplicates, so eight entries from eight slots mean that no two default messages
  // are equal.
  EXPECT_EQ(texts.size(), 8u) << "every macro has a message of its own";

  // Empties every text of the shared identity, so the second call has to supply the player name
  // that the first one kept.
  identity = {};
  MULTI_SetDefaults();
  ASSERT_TRUE(identity.player_name.has_value());
  // The blank is the sign of a generated name, which joins two words.
  EXPECT_NE(identity.player_name->find(' '), std::string::npos);
}

// Pins the first 36 adjectives by position. The last 41 - 36 = 5 and all the nouns are held only
// by count, by being distinct and by their form, so replacing one of those passes while adding or
// removing one fails.
TEST(RandomNameTest, WordListsKeepTheirFixedOrderAndSize) {
  const std::vector<std::string_view> leading = {
      "Grumpy",        "Ecstatic",  "Surly",     "Prepared",  "Crafty",     "Alert",
      "Sluggish",      "Testy",     "Reluctant", "Languid",   "Passive",    "Pacifist",
      "Aggressive",    "Hostile",   "Bubbly",    "Giggly",    "Laughing",   "Crying",
      "Frowning",      "Torpid",    "Lethargic", "Manic",     "Patient",    "Protective",
      "Philosophical", "Enquiring", "Debating",  "Furious",   "Laid-Back",  "Easy-Going",
      "Cromulent",     "Excitable", "Tired",     "Exhausted", "Ruminating", "Redundant"};
  const auto& adjectives = MULTI_NameAdjectives();
  const auto& nouns = MULTI_NameNouns();
  // Must stop the test on a wrong size, because the comparison below steps 36 entries into the
  // list.
  ASSERT_EQ(adjectives.size(), 41u);
  ASSERT_EQ(nouns.size(), 25u);
  EXPECT_EQ(std::vector<std::string_view>(adjectives.begin(), adjectives.begin() + 36), leading);
  std::set<std::string_view> distinct(adjectives.begin(), adjectives.end());
  distinct.insert(nouns.begin(), nouns.end());
  // 41 + 25 = 66, so no word may repeat within a list or appear in both.
  EXPECT_EQ(distinct.size(), 66u);
  for (std::string_view word : distinct) {
    EXPECT_FALSE(word.empty());
    // Words may hold a hyphen, as "Laid-Back" does, but no blank, since the blank marks where a
    // generated name splits into its two words.
    EXPECT_EQ(word.find(' '), std::string_view::npos) << word;
  }
}

// The name is drawn at random, so the test checks membership in the lists instead of a fixed
// result and holds for any draw.
TEST(RandomNameTest, NameIsAnAdjectiveOneBlankAndANoun) {
  const std::string name = MULTI_RandomName();
  const std::size_t blank = name.find(' ');
  // Without a blank there is no position to split at, so the test ends here.
  ASSERT_NE(blank, std::string::npos);
  const auto& adjectives = MULTI_NameAdjectives();
  const auto& nouns = MULTI_NameNouns();
  EXPECT_NE(std::find(adjectives.begin(), adjectives.end(), name.substr(0, blank)),
            adjectives.end())
      << name;
  // Everything after the first blank must match one noun. As no noun contains a blank, a doubled
  // blank or a third word would fail here.
  EXPECT_NE(std::find(nouns.begin(), nouns.end(), name.substr(blank + 1)), nouns.end()) << name;
}

}  // namespace
