// The main menu: its entries per game, the quit prompt, the key sequence and its alternate
// defaults, quitting with and without saving, and save-and-launch.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "config.h"
#include "controls.h"
#include "menu_fixture.h"
#include "platform/platform.h"
#include "setup/compat.h"
#include "setup/keyboard.h"
#include "setup/mouse.h"
#include "setup/sound.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "support/window_text.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"

namespace {

// The program's control variables.
CtlControls& controls = CTL_Controls();

// Keys are pressed directly in the test's own process. Where a press would end the tool, the test
// runs it in a child through EXPECT_EXIT: files written there remain, but changes in memory, such
// as a closed window or a moved selection, are lost with the child.
class MainMenuTest : public menu::MenuSandbox {
 protected:
  // The chosen game's main menu, drawn once as the user first sees it.
  UiWindow* OpenMenu(const std::string& pattern) {
    ChooseGame(pattern);
    UiWindow* window = UI_TopWindow();
    EXPECT_NE(window, nullptr);
    // Tests that read rows or positions depend on this draw, since the text helpers look at what
    // is on the screen.
    UI_DrawDesktop();
    return window;
  }

  // The keys come from the program, so these tests keep working if the sequence changes within the
  // form that KeySequenceHasItsForm checks.
  void TypeSequence() {
    for (int key : SETUP_MainMenuKeySequence()) {
      menu::Press(key);
    }
  }

  static std::string SelectedLabel(UiWindow* window) {
    // The cast also accepts a null selection and then gives null, so "(none)" stands both for
    // nothing selected and for a selected widget that is not a button.
    auto* button = dynamic_cast<UiButton*>(UI_TableSelected(window));
    return button != nullptr ? button->label : "(none)";
  }

  static std::string FileText(const std::string& name) {
    return sandbox::ReadFile(std::filesystem::current_path() / name);
  }

  // The value written for a key in a configuration file, or "" when the key is absent.
  static std::string StoredValue(const std::string& file_text, const std::string& key) {
    // The key must stand at the start of a line and be followed by at least one space, so "key_up"
    // does not match inside a longer name. The second group is the rest of the line, so a quoted
    // string keeps its quotes.
    const std::regex line("(^|\n)" + key + " +([^\n]*)");
    std::smatch match;
    return std::regex_search(file_text, match, line) ? match[2].str() : "";
  }
};

// Points TEMP, where the response file goes, at the sandbox for as long as it lives; the
// sandbox is removed afterwards, and later tests look for their own scratch space through TEMP.
class TempInSandbox {
 public:
  explicit TempInSandbox(const std::filesystem::path& dir) {
    // An absent variable and an empty one are kept apart: the optional stays unset only when TEMP
    // did not exist, and the destructor then removes it rather than setting it to "".
    if (const char* previous = std::getenv("TEMP")) {
      previous_ = previous;
    }
    SDL_setenv("TEMP", dir.c_str(), 1);
  }
  ~TempInSandbox() {
    if (previous_) {
      SDL_setenv("TEMP", previous_->c_str(), 1);
    } else {
      unsetenv("TEMP");
    }
  }
  // A copy would restore TEMP when it was destroyed, while the original was still meant to be in
  // force.
  TempInSandbox(const TempInSandbox&) = delete;
  TempInSandbox& operator=(const TempInSandbox&) = delete;

 private:
  std::optional<std::string> previous_;
};

struct MenuCase {
  const char* pattern;
  const char* compatibility;
  const char* launch;
};

TEST_F(MainMenuTest, EntriesActionsAndLabelsPerGame) {
  const MenuCase cases[] = {
      {"murk", "Tartness", "Save parameters and launch MURK"},
      {"veyloth", "Compatibility", "Save parameters and launch Veyloth"},
      {"ulvar", "Compatibility", "Save parameters and launch Ulvar"},
      {"torvin", "Compatibility", "Save parameters and launch TORVIN!"},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    sandbox::ResetProgramState();
    UiWindow* window = OpenMenu(c.pattern);
    ASSERT_NE(window, nullptr);
    // nullptr: a separator line.
    const std::vector<const char*> expected = {
        "Main Menu",
        nullptr,
        "Configure Display",
        "Configure Sound",
        "Configure Keyboard",
        "Configure Mouse",
        "Configure Gamepad/Joystick",
        c.compatibility,
        c.launch,
        "",
        "Start a Network Game",
        "Join a Network Game",
        "Multiplayer Configuration",
        nullptr,
    };
    std::vector<std::string> rows = InnerRows(window, RowText::kTrimmed);
    ASSERT_EQ(rows.size(), expected.size() + 1) << ScreenDump();
    // Quit on the left, Warp in the centre, the default Select on the right.
    EXPECT_TRUE(std::regex_match(rows.back(), std::regex("ESC=Quit +F2=Warp +ENTER=Select")))
        << rows.back();
    for (size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] != nullptr) {
        EXPECT_EQ(rows[i], expected[i]) << "row " << i << "\n" << ScreenDump();
      }
    }
    EXPECT_EQ(SelectedLabel(window), "Configure Display");
    EXPECT_EQ(window->help_url, std::string(CFG_HelpBase()) + "setup");
    STATE_ResetAll();
  }
}

TEST_F(MainMenuTest, EscapeOpensTheQuitPromptAndEscapeThereClosesIt) {
  UiWindow* menu_window = OpenMenu("ulvar");
  // Moves away from the first entry, so that a menu which was rebuilt or reset behind the prompt
  // would show itself by a changed selection.
  menu::Press(KC_DOWNARROW);
  menu::Press(KC_DOWNARROW);
  ASSERT_EQ(SelectedLabel(menu_window), "Configure Keyboard");
  const std::vector<std::string> before = InnerRows(menu_window, RowText::kTrimmed);

  menu::Press(KC_ESCAPE);
  UiWindow* prompt = UI_TopWindow();
  ASSERT_NE(prompt, menu_window);
  EXPECT_FALSE(prompt->title.has_value());

  menu::Press(KC_ESCAPE);
  EXPECT_EQ(UI_TopWindow(), menu_window);
  EXPECT_EQ(SelectedLabel(menu_window), "Configure Keyboard");
  EXPECT_EQ(InnerRows(menu_window, RowText::kTrimmed), before);
}

TEST_F(MainMenuTest, QuitPromptCentresItsQuestionAndAnswersOverTheStrutsWidth) {
  OpenMenu("murk");
  menu::Press(KC_ESCAPE);
  UiWindow* prompt = UI_TopWindow();
  UI_DrawDesktop();
  // 24 columns of content (the strut) with a blank either side inside the frame.
  ASSERT_EQ(prompt->window_w, 28) << ScreenDump();
  const int x = prompt->window_x;
  const int y = prompt->window_y;
  EXPECT_EQ(ScreenText(x, y + 1, 28), "│      Exiting setup.      │") << ScreenDump();
  EXPECT_EQ(ScreenText(x, y + 2, 28), "│      Save settings?      │");
  EXPECT_EQ(ScreenText(x, y + 3, 28), "│           Yes            │");
  EXPECT_EQ(ScreenText(x, y + 4, 28), "│           No             │");
  EXPECT_EQ(ScreenText(x, y + 6, 28), "│        ESC=Abort         │");
  // The buttons keep their blanks: the selected one is highlighted over all seven cells.
  EXPECT_EQ(SelectedLabel(prompt), "  Yes  ");
  // The content starts at x + 2, inside the frame and a blank. Centring seven cells in 24 leaves
  // (24 - 7) / 2 = 8 in front, so the button covers x + 10 to x + 16. The cells on either side
  // must have another attribute.
  const uint8_t highlighted = AttrAt(x + 10, y + 3);
  for (int column = x + 10; column < x + 17; ++column) {
    EXPECT_EQ(AttrAt(column, y + 3), highlighted) << column;
  }
  EXPECT_NE(AttrAt(x + 9, y + 3), highlighted);
  EXPECT_NE(AttrAt(x + 17, y + 3), highlighted);
  menu::Press(KC_DOWNARROW);
  EXPECT_EQ(SelectedLabel(prompt), "  No   ");
}

TEST_F(MainMenuTest, QuitPromptYesSavesBothFilesAndNoSavesNothing) {
  OpenMenu("murk");
  menu::Press(KC_ESCAPE);
  UI_DrawDesktop();
  // Only the child saves and exits. In this process the prompt is still open with "Yes" selected,
  // which is why a single down arrow further on is enough to reach "No".
  EXPECT_EXIT(menu::Press(KC_ENTER), testing::ExitedWithCode(0), "");
  EXPECT_TRUE(std::filesystem::exists(dir() / "default.cfg"));
  EXPECT_TRUE(std::filesystem::exists(dir() / "quince-murk.cfg"));
  // Clears away what the child wrote; otherwise the files would still be there after answering
  // "No" and the last two checks could not tell.
  std::filesystem::remove(dir() / "default.cfg");
  std::filesystem::remove(dir() / "quince-murk.cfg");

  controls.key_up = 'q';  // a changed setting is dropped too
  menu::Press(KC_DOWNARROW);
  EXPECT_EXIT(menu::Press(KC_ENTER), testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(dir() / "default.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "quince-murk.cfg"));
}

TEST_F(MainMenuTest, QuitExitsWithStatusZeroSavingOnlyWhenAsked) {
  ChooseGame("veyloth");
  // The quit without saving comes first, while no file exists yet, so the missing file proves that
  // nothing was written.
  EXPECT_EXIT(SETUP_Quit(0), testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(dir() / "veyloth.cfg"));
  EXPECT_EXIT(SETUP_Quit(1), testing::ExitedWithCode(0), "");
  EXPECT_TRUE(std::filesystem::exists(dir() / "veyloth.cfg"));
  EXPECT_TRUE(std::filesystem::exists(dir() / "quince-veyloth.cfg"));
}

TEST_F(MainMenuTest, KeySequenceHasItsForm) {
  const std::span<const int> keys = SETUP_MainMenuKeySequence();
  // Eight arrows, two lower-case letters and Enter make 11. The form is checked rather than the
  // keys themselves.
  ASSERT_EQ(keys.size(), 11u);
  const std::vector<int> arrows = {KC_LEFTARROW, KC_UPARROW, KC_RIGHTARROW, KC_DOWNARROW};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_NE(std::find(arrows.begin(), arrows.end(), keys[i]), arrows.end()) << i;
  }
  EXPECT_TRUE(keys[8] >= 'a' && keys[8] <= 'z');
  EXPECT_TRUE(keys[9] >= 'a' && keys[9] <= 'z');
  EXPECT_EQ(keys[10], KC_ENTER);
}

TEST_F(MainMenuTest, KeySequenceShowsTheSmilingFaceAndChangesTheDefaults) {
  UiWindow* menu_window = OpenMenu("murk");
  // Without this premise the later comparison with 'w' could pass even if the sequence had changed
  // nothing.
  ASSERT_NE(controls.key_up, 'w');
  TypeSequence();

  UiWindow* box = UI_TopWindow();
  ASSERT_NE(box, menu_window) << "the final Enter must open the box, not press an entry";
  EXPECT_FALSE(box->title.has_value());
  const std::vector<std::string> rows = InnerRows(box, RowText::kTrimmed);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "☺") << ScreenDump();
  const int face_row = box->window_y + 1;
  // The face is centred in nine cells with four blanks on each side, which puts it at window_x + 2
  // + 4, the column read next. The cell itself holds character code 1, which the text helpers show
  // as the Unicode face.
  EXPECT_EQ(ScreenText(box->window_x + 2, face_row, 9), "    ☺    ");
  EXPECT_EQ(CharAt(box->window_x + 6, face_row), 1);
  EXPECT_EQ(controls.key_up, 'w');
  EXPECT_EQ(controls.key_lookup, KC_PGUP);

  // Typed again, it shows the box again.
  menu::Press(KC_ESCAPE);
  ASSERT_EQ(UI_TopWindow(), menu_window);
  // Puts another key back, so that finding 'w' again proves the defaults were applied a second
  // time and not left over from the first.
  controls.key_up = KC_UPARROW;
  TypeSequence();
  EXPECT_NE(UI_TopWindow(), menu_window);
  EXPECT_EQ(controls.key_up, 'w');
}

TEST_F(MainMenuTest, BrokenSequencesDoNothingButTheirKeysUsualWork) {
  const std::span<const int> keys = SETUP_MainMenuKeySequence();
  std::vector<int> interrupted(keys.begin(), keys.end());
  interrupted.insert(interrupted.begin() + 5, 'x');
  // The sequence starts with the same key twice: a third press breaks it and is not a new start.
  ASSERT_EQ(keys[0], keys[1]);
  std::vector<int> tripled(keys.begin(), keys.end());
  tripled.insert(tripled.begin(), keys[0]);

  for (const std::vector<int>* typed : {&interrupted, &tripled}) {
    SCOPED_TRACE(typed == &interrupted ? "interrupted" : "first key three times");
    sandbox::ResetProgramState();
    UiWindow* menu_window = OpenMenu("murk");
    const int key_up_before = controls.key_up;
    for (int key : *typed) {
      menu::Press(key);
    }
    EXPECT_EQ(controls.key_up, key_up_before);
    // The arrows moved the selection and the final Enter pressed the selected entry.
    UiWindow* top = UI_TopWindow();
    ASSERT_NE(top, menu_window);
    EXPECT_EQ(top->title, std::optional<std::string>("Keyboard configuration")) << ScreenDump();
    STATE_ResetAll();
  }
}

TEST_F(MainMenuTest, ArrowsOfTheSequenceStillMoveTheSelection) {
  UiWindow* menu_window = OpenMenu("murk");
  const std::span<const int> keys = SETUP_MainMenuKeySequence();
  // Stops after the four vertical arrows, long before the final Enter, so the selection can be
  // read without a window opening over the menu.
  for (size_t i = 0; i < 4; ++i) {
    menu::Press(keys[i]);
  }
  // Up, up at the top stays; down, down moves two entries.
  EXPECT_EQ(SelectedLabel(menu_window), "Configure Keyboard");
}

TEST_F(MainMenuTest, AfterTheSequenceMurkSavesTheNewKeysAsScanCodes) {
  OpenMenu("murk");
  TypeSequence();
  Quietly([&] { CFG_Save(); });
  const std::string main_file = FileText("default.cfg");
  const std::string extra_file = FileText("quince-murk.cfg");
  // The two files are searched as one text, so the test does not depend on which of them holds a
  // key. The newline between them keeps the first line of the second file at a line start, as
  // StoredValue requires.
  const std::string both = main_file + "\n" + extra_file;
  // In memory the control holds the character 'w', but the file gets the keyboard's scan code: 17
  // for W, 31 for S and 73 for Page Up.
  EXPECT_EQ(StoredValue(both, "key_up"), "17") << both;
  EXPECT_EQ(StoredValue(both, "key_lookup"), "73") << both;
  EXPECT_EQ(StoredValue(both, "key_down"), "31");
  EXPECT_EQ(StoredValue(both, "snd_dmxoption"), "\"-opl3 -reverse\"");
}

TEST_F(MainMenuTest, AlternateDefaultsReachEveryVariableWhetherBoundOrNot) {
  ChooseGame("murk");  // Murk binds neither flight nor Torvin's keys
  SETUP_ApplyAlternateDefaults();
  struct IntCase {
    const char* name;
    int value;
    int expected;
  };
  // The values are copied while the table is built, so it has to come after
  // SETUP_ApplyAlternateDefaults; built earlier, it would compare the old settings.
  const IntCase ints[] = {
      {"vanilla_savegame_limit", SETUP_CompatVariables().vanilla_savegame_limit, 0},
      {"vanilla_demo_limit", SETUP_CompatVariables().vanilla_demo_limit, 0},
      {"vanilla_keyboard_mapping", SETUP_KeyboardVariables().vanilla_keyboard_mapping, 0},
      {"graphical_startup", SETUP_DisplayVariables().graphical_startup, 0},
      {"show_enmurk", SETUP_DisplayVariables().show_enmurk, 0},
      {"dclick_use", controls.dclick_use, 0},
      {"key_up", controls.key_up, 'w'},
      {"key_down", controls.key_down, 's'},
      {"key_strafeleft", controls.key_strafeleft, 'a'},
      {"key_straferight", controls.key_straferight, 'd'},
      {"key_jump", controls.key_jump, '/'},
      {"key_lookup", controls.key_lookup, 201},
      {"key_lookdown", controls.key_lookdown, 209},
      {"key_lookcenter", controls.key_lookcenter, 199},
      {"key_flyup", controls.key_flyup, 210},
      {"key_flydown", controls.key_flydown, 211},
      {"key_flycenter", controls.key_flycenter, 207},
      {"key_prevweapon", controls.key_prevweapon, ','},
      {"key_nextweapon", controls.key_nextweapon, '.'},
      {"key_invleft", controls.key_invleft, '['},
      {"key_invright", controls.key_invright, ']'},
      {"key_message_refresh", controls.key_message_refresh, '\''},
      {"key_mission", controls.key_mission, 'i'},
      {"key_invPop", controls.key_invPop, 'o'},
      {"key_invKey", controls.key_invKey, 'p'},
      {"mouseb_prevweapon", controls.mouseb_prevweapon, 4},
      {"mouseb_nextweapon", controls.mouseb_nextweapon, 3},
      {"snd_musicdevice", SETUP_SoundVariables().snd_musicdevice, 3},
      {"joyb_speed", controls.joyb_speed, 29},
      {"novert", SETUP_MouseVariables().novert, 1},
      {"png_screenshots", SETUP_DisplayVariables().png_screenshots, 1},
  };
  for (const IntCase& c : ints) {
    EXPECT_EQ(c.value, c.expected) << c.name;
  }
  const std::string chat = "ghjkvbnm";
  // Letters go to players by position, 'g' to the first and 'h' to the second, so the number of
  // players must not exceed the eight letters.
  for (int player = 0; player < CTL_MAX_CHAT_PLAYERS; ++player) {
    EXPECT_EQ(controls.key_multi_msgplayer[player], chat[player]) << "player " << player + 1;
  }
  EXPECT_EQ(SETUP_SoundVariables().snd_dmxoption, std::optional<std::string>("-opl3 -reverse"));
}

struct EntryCase {
  const char* label;
  // The blank row between the groups does not count, because the selection passes over it: "Start
  // a Network Game" is 7, right after the launch entry at 6.
  int downs;            // presses of the down arrow from the first entry
  const char* opens;    // title of the window it opens; null: an untitled message box
  const char* message;  // first line of that message box
};

TEST_F(MainMenuTest, EachEntryOpensItsWindowAndEscapeReturnsToTheMenu) {
  UiWindow* menu_window = OpenMenu("torvin");
  // Position 6 is left out on purpose: pressing the launch entry would end the test process.
  // LaunchEntryRunsSaveAndLaunch covers it in a child.
  const EntryCase entries[] = {
      {"Configure Display", 0, "Display Configuration", nullptr},
      {"Configure Sound", 1, "Sound configuration", nullptr},
      {"Configure Keyboard", 2, "Keyboard configuration", nullptr},
      {"Configure Mouse", 3, "Mouse configuration", nullptr},
      {"Configure Gamepad/Joystick", 4, "Gamepad/Joystick configuration", nullptr},
      {"Compatibility", 5, "Compatibility", nullptr},
      {"Start a Network Game", 7, "Start multiplayer game", nullptr},
      {"Join a Network Game", 8, "Join multiplayer game", nullptr},
      {"Multiplayer Configuration", 9, "Multiplayer Configuration", nullptr},
  };
  for (const EntryCase& entry : entries) {
    SCOPED_TRACE(entry.label);
    // Eleven presses are more than the nine needed from the lowest entry, and further presses at
    // the top do nothing, so each round starts from the same place wherever the last one ended.
    for (int i = 0; i < 11; ++i) {  // back to the first entry
      menu::Press(KC_UPARROW);
    }
    for (int i = 0; i < entry.downs; ++i) {
      menu::Press(KC_DOWNARROW);
    }
    ASSERT_EQ(SelectedLabel(menu_window), entry.label);
    menu::Press(KC_ENTER);
    UiWindow* opened = UI_TopWindow();
    ASSERT_NE(opened, menu_window);
    if (entry.opens != nullptr) {
      EXPECT_EQ(opened->title, std::optional<std::string>(entry.opens));
    } else {
      EXPECT_FALSE(opened->title.has_value());
      EXPECT_EQ(InnerRows(opened, RowText::kTrimmed)[0], entry.message);
    }
    menu::Press(KC_ESCAPE);
    EXPECT_EQ(UI_TopWindow(), menu_window);
  }
  // F2 opens the level warp.
  menu::Press(KC_F2);
  ASSERT_NE(UI_TopWindow(), menu_window);
  EXPECT_EQ(UI_TopWindow()->title, std::optional<std::string>("Level Warp"));
}

TEST_F(MainMenuTest, TartnessEntryOfMurkRefersToTheGame) {
  UiWindow* menu_window = OpenMenu("murk");
  // Five presses reach the same position that opens a Compatibility window for Torvin; for Murk
  // the entry only shows a message.
  for (int i = 0; i < 5; ++i) {
    menu::Press(KC_DOWNARROW);
  }
  ASSERT_EQ(SelectedLabel(menu_window), "Tartness");
  menu::Press(KC_ENTER);
  ASSERT_NE(UI_TopWindow(), menu_window);
  EXPECT_EQ(InnerRows(UI_TopWindow(), RowText::kTrimmed)[0],
            "Please refer to the in-game Tartness menu.");
}

TEST_F(MainMenuTest, SaveAndLaunchSavesRunsTheGameAndExitsWithZero) {
  // Murk's stand-in game sits beside the test program.
  ChooseGame("murk");
  const TempInSandbox temp(dir());
  SDL_setenv("QUINCE_STANDIN_STATUS", "5", 1);
  EXPECT_EXIT(SETUP_SaveAndLaunch(), testing::ExitedWithCode(0), "");
  unsetenv("QUINCE_STANDIN_STATUS");
  EXPECT_TRUE(std::filesystem::exists(dir() / "default.cfg"));
  EXPECT_TRUE(std::filesystem::exists(dir() / "quince-murk.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "porcelai.rsp"));
}

TEST_F(MainMenuTest, LaunchEntryRunsSaveAndLaunch) {
  OpenMenu("murk");
  const TempInSandbox temp(dir());
  for (int i = 0; i < 6; ++i) {
    menu::Press(KC_DOWNARROW);
  }
  EXPECT_EXIT(menu::Press(KC_ENTER), testing::ExitedWithCode(0), "");
  EXPECT_TRUE(std::filesystem::exists(dir() / "default.cfg"));
}

// The "Error" window on top: its text rows, joined by line breaks.
std::string ErrorText() {
  UiWindow* top = UI_TopWindow();
  if (top == nullptr || top->title != std::optional<std::string>("Error")) {
    return "(no Error window)";
  }
  UI_DrawDesktop();
  // The title row, then the message, then the action bar; the separator lines are left out.
  std::string text;
  for (const std::string& row : InnerRows(top, RowText::kTrimmed)) {
    if (row.find("\u2500") != 0) {
      text += row + "\n";
    }
  }
  return text;
}

TEST_F(MainMenuTest, GameThatCannotStartIsReportedAndTheToolStays) {
  // Ulvar's executable is not built beside the test program.
  UiWindow* menu_window = OpenMenu("ulvar");
  const TempInSandbox temp(dir());
  const std::string game = *PLATFORM_ExecutableDirectory() + "/quince-ulvar";
  SETUP_SaveAndLaunch();
  EXPECT_EQ(ErrorText(), "Error\nFailed to start the game:\n" + game +
                             "\nNo such file or directory\nESC=Close\n");
  // Saved first, as always; the response file is gone.
  EXPECT_TRUE(std::filesystem::exists(dir() / "ulvar.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "porcelai.rsp"));
  menu::Press(KC_ESCAPE);
  EXPECT_EQ(UI_TopWindow(), menu_window);
}

struct UnwritableCase {
  const char* name;
  std::string target;  // relative to the sandbox
  const char* reason;
};

// The quit prompt's "Yes" and the launch entry on files that cannot be written: the Error window
// names the file and the reason, the tool stays with the edit kept, nothing is started, and
// "No" still leaves.
TEST_F(MainMenuTest, SaveThatFailsIsReportedAndNothingIsLost) {
  const UnwritableCase cases[] = {
      {"missing folder", "gone/main.cfg", "No such file or directory"},
      {"directory", "a folder", "Is a directory"},
  };
  for (const UnwritableCase& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox::ResetProgramState();
    std::filesystem::create_directories(dir() / "a folder");
    const std::string target = (dir() / c.target).string();
    SetArgs({"quince-setup", "-game", "murk", "-config", target});
    Quietly([&] { SETUP_SelectGame(SETUP_GameChosen); });
    UiWindow* menu_window = UI_TopWindow();
    const TempInSandbox temp(dir());
    const std::string expected =
        "Error\nFailed to save the settings:\n" + target + "\n" + c.reason + "\nESC=Close\n";
    controls.key_up = 'q';

    menu::Press(KC_ESCAPE);
    UiWindow* prompt = UI_TopWindow();
    menu::Press(KC_ENTER);  // "  Yes  "
    EXPECT_EQ(ErrorText(), expected);
    menu::Press(KC_ESCAPE);
    EXPECT_EQ(UI_TopWindow(), prompt);
    menu::Press(KC_ESCAPE);
    ASSERT_EQ(UI_TopWindow(), menu_window);

    for (int i = 0; i < 6; ++i) {
      menu::Press(KC_DOWNARROW);
    }
    ASSERT_EQ(SelectedLabel(menu_window), "Save parameters and launch MURK");
    menu::Press(KC_ENTER);
    EXPECT_EQ(ErrorText(), expected);
    EXPECT_FALSE(std::filesystem::exists(dir() / "porcelai.rsp"));
    EXPECT_EQ(controls.key_up, 'q');
    // The extra file was written: what could be saved is saved.
    EXPECT_TRUE(std::filesystem::exists(dir() / "quince-murk.cfg"));
    EXPECT_FALSE(std::filesystem::exists(dir() / "gone"));
    EXPECT_TRUE(std::filesystem::is_directory(dir() / "a folder"));
    menu::Press(KC_ESCAPE);

    menu::Press(KC_ESCAPE);
    menu::Press(KC_DOWNARROW);  // "  No   "
    EXPECT_EXIT(menu::Press(KC_ENTER), testing::ExitedWithCode(0), "");
    std::filesystem::remove(dir() / "quince-murk.cfg");
    STATE_ResetAll();
  }
}

}  // namespace
