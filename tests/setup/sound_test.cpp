// The sound window for each game: its rows, the rows shown only for the chosen device, the chip
// type kept in snd_dmxoption, the path selectors, and the "Music Packs" action.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "config.h"
#include "keycodes.h"
#include "menu_fixture.h"
#include "setup/sound.h"
#include "state_reset.h"
#include "support/standin_handler.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/dropdown.h"
#include "ui/file_select.h"
#include "window_rows.h"

namespace {

namespace fs = std::filesystem;

using rows::All;
using rows::Press;

// The row expected for the unlabelled rule above the action bar. InnerRows gives such a rule as a
// single stroke, whatever its width on the screen.
const char kSoundRule[] = "─";

class SoundWindowTest : public menu::MenuSandbox {
 protected:
  // Choosing the game loads its configuration, so a test writes its config files before this call
  // and sets variables directly only after it. The main menu is already open by then; the sound
  // window lies on top of it.
  UiWindow* OpenSound(const std::string& pattern) {
    ChooseGame(pattern);
    SETUP_ConfigSound();
    UiWindow* window = UI_TopWindow();
    UI_DrawDesktop();
    return window;
  }

  // Selects the radio button of that label (the first one from `from` on) and presses Enter.
  static void ChooseDevice(UiWindow* window, const std::string& label, int from = 0) {
    // "Disabled" labels a button in both the effects and the music group, and the first match
    // wins. With the default start index it is therefore the effects button.
    std::vector<UiRadioButton*> radios = All<UiRadioButton>(window);
    for (std::size_t i = static_cast<std::size_t>(from); i < radios.size(); ++i) {
      if (radios[i]->label == label) {
        ASSERT_TRUE(UI_TableSelect(window, radios[i]));
        Press(KC_ENTER);
        return;
      }
    }
    FAIL() << "no radio button " << label;
  }

  // Needs a window with a "Digital sound effects" button, since the loop ends only on that label.
  // For Murk it is at index 2, so the search starts at 3; for the other games it is at index 1 and
  // the search starts at 2. This way "Disabled" finds the music button.
  static void ChooseMusic(UiWindow* window, const std::string& label) {
    // The music buttons follow the effects buttons, which end with "Digital sound effects".
    std::vector<UiRadioButton*> radios = All<UiRadioButton>(window);
    int from = 0;
    while (radios[static_cast<std::size_t>(from)]->label != "Digital sound effects") {
      ++from;
    }
    ChooseDevice(window, label, from + 1);
  }

  // Opens the chip-type pop-up through the window and takes the choice of that label.
  static void ChooseChipType(UiWindow* window, const std::string& label) {
    // Call this only while OPL is the music device, because the chip-type row is shown for that
    // device alone.
    std::vector<UiDropdownList*> lists = All<UiDropdownList>(window);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_TRUE(rows::SelectThrough(window, lists[0]));
    Press(KC_ENTER);
    UiWindow* popup = UI_TopWindow();
    ASSERT_NE(popup, window);
    // The pop-up opens on the current choice; OPL2 is above OPL3.
    Press(label == "OPL2" ? KC_UPARROW : KC_DOWNARROW);
    // A single arrow press is enough, as there are two choices and the callers ask for the one not
    // currently set. Enter takes it and closes the pop-up, which the next check confirms.
    Press(KC_ENTER);
    ASSERT_EQ(UI_TopWindow(), window);
  }
};

TEST_F(SoundWindowTest, WindowIsPlacedWithItsHelpPageAndMusicPacksAction) {
  UiWindow* window = OpenSound("veyloth");
  ASSERT_EQ(window->title, "Sound configuration");
  EXPECT_EQ(window->window_y, 3);
  // The window is centred on column 40: with a width of 44 its left edge falls at 40 - 22 = 18.
  EXPECT_EQ(window->window_x, 40 - window->window_w / 2);
  EXPECT_EQ(window->window_w, 40 + 4);
  EXPECT_EQ(window->help_url, std::string(CFG_HelpBase()) + "setup-sound");
  ASSERT_NE(window->actions[UI_ACTION_CENTRE], nullptr);
  EXPECT_EQ(window->actions[UI_ACTION_CENTRE]->label, "Music Packs");
  EXPECT_EQ(InnerRows(window).back(), " ESC=Close   M=Music Packs   ENTER=Select");
}

TEST_F(SoundWindowTest, RowsPerGame) {
  struct Case {
    const char* pattern;
    std::vector<std::string> effects;
  };
  const Case cases[] = {
      {"murk",
       {" ( ) Disabled", " ( ) PC speaker effects", " (•) Digital sound effects",
        "     ( ) Pitch-shifted sounds"}},
      // Pitch shifting is on by default for Veyloth and Ulvar.
      {"veyloth", {" ( ) Disabled", " (•) Digital sound effects", "     (•) Pitch-shifted sounds"}},
      {"ulvar", {" ( ) Disabled", " (•) Digital sound effects", "     (•) Pitch-shifted sounds"}},
      {"torvin", {" ( ) Disabled", " (•) Digital sound effects", "     ( ) Show text with voices"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    UiWindow* window = OpenSound(c.pattern);
    std::vector<std::string> expected = {"           Sound configuration", "─ Sound effects"};
    expected.insert(expected.end(), c.effects.begin(), c.effects.end());
    expected.insert(expected.end(),
                    {"─ Music", " ( ) Disabled", " (•) OPL (Adlib/Soundblaster)",
                     "     Chip type: OPL3", " ( ) GUS (emulated)", " ( ) MIDI/MP3/OGG/FLAC",
                     kSoundRule, " ESC=Close   M=Music Packs   ENTER=Select"});
    EXPECT_EQ(InnerRows(window), expected);
    STATE_ResetAll();
  }
}

TEST_F(SoundWindowTest, EffectsSwitchShowsOnlyForDigitalEffectsAndEditsItsVariable) {
  struct Case {
    const char* pattern;
    const char* label;
    int32_t* variable;
  };
  const Case cases[] = {
      {"murk", "( ) Pitch-shifted sounds", &SETUP_SoundVariables().snd_pitchshift},
      {"torvin", "( ) Show text with voices", &SETUP_SoundVariables().show_talk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    UiWindow* window = OpenSound(c.pattern);
    const std::string indented = std::string("     ") + c.label;
    EXPECT_EQ(InnerRows(window).at(c.pattern == std::string("murk") ? 5 : 4), indented);

    ChooseDevice(window, "Disabled");
    EXPECT_EQ(SETUP_SoundVariables().snd_sfxdevice, 0);
    for (const std::string& row : InnerRows(window)) {
      EXPECT_NE(row, indented);
    }

    ChooseDevice(window, "Digital sound effects");
    EXPECT_EQ(SETUP_SoundVariables().snd_sfxdevice, 3);
    std::vector<UiCheckBox*> boxes = All<UiCheckBox>(window);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(rows::SelectThrough(window, boxes[0]));
    Press(KC_ENTER);
    EXPECT_EQ(*c.variable, 1);
    STATE_ResetAll();
  }
}

TEST_F(SoundWindowTest, PcSpeakerIsOfferedToMurkOnly) {
  UiWindow* window = OpenSound("murk");
  ChooseDevice(window, "PC speaker effects");
  EXPECT_EQ(SETUP_SoundVariables().snd_sfxdevice, 1);
  EXPECT_EQ(InnerRows(window).at(3), " (•) PC speaker effects");
}

TEST_F(SoundWindowTest, StoredPcSpeakerForAnotherGameMarksNoButtonAndIsSavedUnchanged) {
  // The value must be in the file before the window opens, as no button in Veyloth's window can
  // set it.
  WriteFile("veyloth.cfg", "snd_sfxdevice 1\n");
  UiWindow* window = OpenSound("veyloth");
  const std::vector<std::string> rows = InnerRows(window);
  EXPECT_EQ(rows.at(2), " ( ) Disabled");
  EXPECT_EQ(rows.at(3), " ( ) Digital sound effects");
  // The pitch switch belongs to the digital effects.
  EXPECT_EQ(rows.at(4), "─ Music");
  CFG_Save();
  const std::string main = sandbox::ReadFile(dir() / "veyloth.cfg");
  // The pattern accepts the key on the first line or a later one, with any amount of padding
  // before the value, but nothing after the 1.
  EXPECT_TRUE(std::regex_search(main, std::regex("(^|\n)snd_sfxdevice +1\n"))) << main;
}

TEST_F(SoundWindowTest, EachMusicDeviceShowsOnlyItsOwnSettings) {
  struct Case {
    const char* device;
    int value;
    std::vector<std::string> rows;  // from the first music button on
  };
  const Case cases[] = {
      {"Disabled",
       0,
       {" (•) Disabled", " ( ) OPL (Adlib/Soundblaster)", " ( ) GUS (emulated)",
        " ( ) MIDI/MP3/OGG/FLAC"}},
      {"OPL (Adlib/Soundblaster)",
       3,
       {" ( ) Disabled", " (•) OPL (Adlib/Soundblaster)", "     Chip type: OPL3",
        " ( ) GUS (emulated)", " ( ) MIDI/MP3/OGG/FLAC"}},
      {"GUS (emulated)",
       5,
       {" ( ) Disabled", " ( ) OPL (Adlib/Soundblaster)", " (•) GUS (emulated)",
        "     Path to patch files:", "     ≡ /gus/patches", " ( ) MIDI/MP3/OGG/FLAC"}},
      {"MIDI/MP3/OGG/FLAC",
       8,
       {" ( ) Disabled", " ( ) OPL (Adlib/Soundblaster)", " ( ) GUS (emulated)",
        " (•) MIDI/MP3/OGG/FLAC", "     Timidity configuration file:", "     ≡ /etc/timidity.cfg"}},
  };
  UiWindow* window = OpenSound("ulvar");
  // Set after loading, so that the configuration does not replace them, and before the devices are
  // chosen, so that the path rows have a known text to show.
  SETUP_SoundVariables().gus_patch_path = std::string("/gus/patches");
  SETUP_SoundVariables().timidity_cfg_path = std::string("/etc/timidity.cfg");
  // Each device in turn, and back to the first, so that every row also disappears.
  for (const Case* c : {&cases[2], &cases[3], &cases[0], &cases[1], &cases[2], &cases[1]}) {
    SCOPED_TRACE(c->device);
    ChooseMusic(window, c->device);
    EXPECT_EQ(SETUP_SoundVariables().snd_musicdevice, c->value);
    const std::vector<std::string> rows = InnerRows(window);
    // Cuts out the music buttons and their settings. The six rows skipped are the title, the
    // effects heading, Ulvar's two effects buttons, the pitch switch and the music heading; the
    // two dropped at the end are the rule and the action bar. The count of six holds only while
    // digital effects stay selected.
    const std::vector<std::string> music(rows.begin() + 6, rows.end() - 2);
    EXPECT_EQ(music, c->rows);
  }
}

TEST_F(SoundWindowTest, PathSelectorsAreBoundWideAndAskForTheirKindOfPath) {
  UiWindow* window = OpenSound("torvin");
  std::vector<UiFileSelector*> selectors = All<UiFileSelector>(window);
  // Both selectors are found although the default OPL device shows neither, so All also returns
  // widgets whose rows are hidden.
  ASSERT_EQ(selectors.size(), 2u);
  EXPECT_EQ(selectors[0]->size, 34);
  EXPECT_EQ(selectors[0]->prompt, "Select directory containing GUS patches");
  EXPECT_EQ(selectors[0]->extensions, std::vector<std::string>{UI_DIRECTORY});
  // Comparing addresses shows that the input box edits the configuration variable itself and not a
  // copy.
  EXPECT_EQ(selectors[0]->inputbox->text_variable, &SETUP_SoundVariables().gus_patch_path);

  EXPECT_EQ(selectors[1]->size, 34);
  EXPECT_EQ(selectors[1]->prompt, "Select Timidity config file");
  EXPECT_EQ(selectors[1]->extensions, std::vector<std::string>{"cfg"});
  EXPECT_EQ(selectors[1]->inputbox->text_variable, &SETUP_SoundVariables().timidity_cfg_path);

  // Typed into the shown selector, the path lands in its variable.
  ChooseMusic(window, "GUS (emulated)");
  // The row can be reached only after the GUS device has been chosen. The first Enter starts
  // editing and the last one stores the typed text.
  ASSERT_TRUE(rows::SelectThrough(window, selectors[0]));
  Press(KC_ENTER);
  for (char ch : std::string("/p")) {
    Press(ch);
  }
  Press(KC_ENTER);
  EXPECT_EQ(SETUP_SoundVariables().gus_patch_path, std::optional<std::string>("/p"));
}

TEST_F(SoundWindowTest, ChipTypeComesFromTheOptionText) {
  struct Case {
    std::optional<std::string> option;
    int32_t chip;
  };
  // The text -opl3 selects OPL3 wherever it stands among the options. Anything else, including
  // empty text and no value at all, means OPL2.
  const Case cases[] = {
      {"-opl3", SETUP_OPL_CHIP_OPL3},          {"-opl3 -reverse", SETUP_OPL_CHIP_OPL3},
      {"-reverse -opl3", SETUP_OPL_CHIP_OPL3}, {"", SETUP_OPL_CHIP_OPL2},
      {"-opl2", SETUP_OPL_CHIP_OPL2},          {"-reverse", SETUP_OPL_CHIP_OPL2},
      {std::nullopt, SETUP_OPL_CHIP_OPL2},
  };
  ChooseGame("murk");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option.value_or("(none)"));
    // The option is set before the window opens, because the row has to show the chip type that
    // follows from this text.
    SETUP_SoundVariables().snd_dmxoption = c.option;
    SETUP_ConfigSound();
    UiWindow* window = UI_TopWindow();
    EXPECT_EQ(SETUP_OplChipType(), c.chip);
    const std::string shown = c.chip == SETUP_OPL_CHIP_OPL3 ? "OPL3" : "OPL2";
    EXPECT_EQ(InnerRows(window).at(9), "     Chip type: " + shown);
    // Opening the window alone leaves the option as it was.
    EXPECT_EQ(SETUP_SoundVariables().snd_dmxoption, c.option);
    // Closes just the sound window. The game stays chosen for the next case, and the windows do
    // not pile up.
    UI_WindowClose(window);
  }
}

TEST_F(SoundWindowTest, ChipTypeChoiceReplacesTheWholeOptionAndReachesTheExtraFile) {
  WriteFile("quince-murk.cfg", "snd_dmxoption \"-opl3 -reverse\"\n");
  UiWindow* window = OpenSound("murk");
  ASSERT_EQ(SETUP_SoundVariables().snd_dmxoption, std::optional<std::string>("-opl3 -reverse"));
  EXPECT_EQ(InnerRows(window).at(9), "     Chip type: OPL3");

  ChooseChipType(window, "OPL2");
  EXPECT_EQ(SETUP_OplChipType(), SETUP_OPL_CHIP_OPL2);
  // OPL2 is stored as empty text, not as an absent value, and -reverse is gone too. Choosing OPL3
  // afterwards therefore gives plain -opl3 and does not bring -reverse back.
  EXPECT_EQ(SETUP_SoundVariables().snd_dmxoption, std::optional<std::string>(""));
  EXPECT_EQ(InnerRows(window).at(9), "     Chip type: OPL2");

  ChooseChipType(window, "OPL3");
  EXPECT_EQ(SETUP_SoundVariables().snd_dmxoption, std::optional<std::string>("-opl3"));
  CFG_Save();
  const std::string extra = sandbox::ReadFile(dir() / "quince-murk.cfg");
  EXPECT_TRUE(std::regex_search(extra, std::regex("\nsnd_dmxoption +\"-opl3\"\n"))) << extra;
}

// A stand-in desktop handler first on PATH records what it was asked to open.
class MusicPacksTest : public SoundWindowTest {
 protected:
  void SetUp() override {
    SoundWindowTest::SetUp();
    handler_.emplace(dir());
  }

  void TearDown() override {
    handler_.reset();
    SoundWindowTest::TearDown();
  }

  void InstallHandler() {
    handler_->Install("printf '%s\\n' \"$1\"");
    handler_->PutFirstOnPath();
  }

  static void ExpectErrorBox(UiWindow* sound) {
    UiWindow* box = UI_TopWindow();
    ASSERT_NE(box, sound);
    EXPECT_EQ(box->title, "Error");
    const std::vector<std::string> rows = InnerRows(box);
    // Stops before the index below could run past the end of a shorter box.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2], " Failed to open music pack directory.");
    Press(KC_ESCAPE);
    EXPECT_EQ(UI_TopWindow(), sound);
  }

  std::optional<StandInHandler> handler_;
};

TEST_F(MusicPacksTest, OpensTheConfiguredDirectory) {
  InstallHandler();
  UiWindow* window = OpenSound("veyloth");
  const std::string packs = (dir() / "my packs").string();
  SETUP_SoundVariables().music_pack_path = packs;
  Press('m');
  EXPECT_EQ(handler_->WaitForRecord(), packs + "\n");
  EXPECT_EQ(UI_TopWindow(), window);
}

TEST_F(MusicPacksTest, FailureToOpenShowsAnErrorAndChangesNothing) {
  setenv("PATH", handler_->bin().c_str(), 1);
  UiWindow* window = OpenSound("murk");
  SETUP_SoundVariables().music_pack_path = (dir() / "packs").string();
  Press('m');
  ExpectErrorBox(window);
  EXPECT_EQ(SETUP_SoundVariables().music_pack_path,
            std::optional<std::string>((dir() / "packs").string()));
}

TEST_F(MusicPacksTest, NoDirectoryConfiguredIsAFailureWithoutAskingTheDesktop) {
  InstallHandler();
  UiWindow* window = OpenSound("torvin");
  for (const std::optional<std::string>& path :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    SETUP_SoundVariables().music_pack_path = path;
    Press('m');
    ExpectErrorBox(window);
  }
  usleep(100000);
  EXPECT_FALSE(fs::exists(handler_->record()));
}

}  // namespace
