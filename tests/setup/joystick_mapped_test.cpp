// Pads that SDL has a game-controller mapping for: set up in one step by the controller choice
// (the files it saves byte for byte), the user's own mapping file, pads plugged in and pulled out
// while the gamepad windows are open, and the whole road from the main menu to a saved file
// driven by a pad alone through the real main loop.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config.h"
#include "controls.h"
#include "keycodes.h"
#include "menu_fixture.h"
#include "pad_sandbox.h"
#include "setup/joystick.h"
#include "setup/joystick_axis.h"
#include "setup/joystick_button.h"
#include "support/captured_output.h"
#include "support/headless.h"
#include "support/virtual_controller.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/pad_navigation.h"
#include "ui/sdl_gamepad.h"
#include "ui/window.h"
#include "window_rows.h"

namespace {

// The pad the known table names row 6, with the raw layout of the tests' mapping.
constexpr const char* kKnownXbox = "Microsoft X-Box 360 pad";

class MappedPadTest : public menu::PadScreenSandbox {
 protected:
  void DropPads() override {
    pads_.clear();
    UI_StopPadNavigation();
    SDL_setenv("SDL_GAMECONTROLLERCONFIG", "", 1);
  }

  vpad::Pad& Attach(const std::string& name, vpad::Mapping mapping) {
    pads_.push_back(std::make_unique<vpad::Pad>(name, mapping));
    Pass();
    return *pads_.back();
  }

  void Detach(vpad::Pad& pad) {
    pad.Detach();
    Pass();
  }

  // One pass of the main loop, after SDL has read the pads.
  static void Pass() {
    SDL_JoystickUpdate();
    UI_RunLoopOnce();
  }

  static void Tap(vpad::Pad& pad, int button) {
    pad.SetButton(button, true);
    Pass();
    pad.SetButton(button, false);
    Pass();
  }

  static UiButton* ControllerButton(UiWindow* window) {
    const std::vector<UiButton*> buttons = rows::All<UiButton>(window);
    return buttons.empty() ? nullptr : buttons.front();
  }

  // The gamepad window of the Murk game, with its controller choice started.
  static UiWindow* StartChoice() {
    SETUP_ConfigJoystick();
    UiWindow* window = UI_TopWindow();
    UiButton* button = ControllerButton(window);
    EXPECT_TRUE(UI_TableSelect(window, button));
    rows::Press(KC_ENTER);
    EXPECT_NE(UI_TopWindow(), window) << "the choice window is open";
    return window;
  }

  // Both files as the store writes them now, main first.
  std::pair<std::string, std::string> SavedFiles() {
    CFG_SaveAs((dir() / "saved-main.cfg").string(), (dir() / "saved-extra.cfg").string());
    return {sandbox::ReadFile(dir() / "saved-main.cfg"),
            sandbox::ReadFile(dir() / "saved-extra.cfg")};
  }

  std::vector<std::unique_ptr<vpad::Pad>> pads_;
};

// A file of the game's defaults with some values replaced, the layout of each line kept. The
// defaults' stand-ins for the music-pack directory and the player's name become this run's.
std::string WithValues(const std::string& file, const std::map<std::string, std::string>& values) {
  const std::string defaults = sandbox::ReadFile(sandbox::TestData("defaults/murk/" + file));
  std::string text;
  size_t replaced = 0;
  for (std::string line : sandbox::SplitLines(defaults)) {
    const size_t key_end = line.find(' ');
    const size_t value_start = line.find_first_not_of(' ', key_end);
    const auto found = values.find(line.substr(0, key_end));
    if (found != values.end() && value_start != std::string::npos) {
      line = line.substr(0, value_start) + found->second;
      ++replaced;
    }
    const size_t music = line.find("@MUSIC_PACK_DIR@");
    if (music != std::string::npos) {
      char* pref = SDL_GetPrefPath("", "quince-murk");
      line.replace(music, 16, std::string(pref != nullptr ? pref : "") + "music-packs");
      SDL_free(pref);
    }
    const size_t player = line.find("@PLAYER_NAME@");
    if (player != std::string::npos) {
      line.replace(player, 13, CFG_GetString("player_name").value_or(""));
    }
    text += line + "\n";
  }
  EXPECT_EQ(replaced, values.size()) << file;
  return text;
}

// What the choice saves for a pad of the tests' layout: the D-pad moves and turns, and the
// buttons become virtual buttons 0 to 7 in the order of the known table's list for that layout.
std::pair<std::string, std::string> ExpectedFiles(const std::string& guid, int index) {
  const std::string main = WithValues("default.cfg", {{"use_joystick", "1"},
                                                      {"joyb_fire", "0"},
                                                      {"joyb_strafe", "-1"},
                                                      {"joyb_use", "3"},
                                                      {"joyb_speed", "1"},
                                                      {"joyb_jump", "2"}});
  const std::string extra =
      WithValues("quince-murk.cfg", {{"joystick_guid", "\"" + guid + "\""},
                                     {"joystick_index", std::to_string(index)},
                                     {"joystick_x_axis", "131328"},
                                     {"joystick_y_axis", "131584"},
                                     {"joystick_physical_button0", "2"},
                                     {"joystick_physical_button1", "0"},
                                     {"joystick_physical_button2", "3"},
                                     {"joystick_physical_button3", "1"},
                                     {"joystick_physical_button6", "7"},
                                     {"joystick_physical_button7", "6"},
                                     {"joyb_strafeleft", "4"},
                                     {"joyb_straferight", "5"},
                                     {"joyb_menu_activate", "6"},
                                     {"joyb_prevweapon", "7"}});
  return {main, extra};
}

TEST_F(MappedPadTest, AMappedPadIsSetUpInOneStepAsTheKnownTableSetsItsLayout) {
  struct Case {
    const char* name;
    vpad::Mapping mapping;
  };
  // The known pad is set up from the table, the other one from SDL's mapping alone: the same
  // files, but for the pad's own GUID.
  const Case cases[] = {{kKnownXbox, vpad::Mapping::kNone},
                        {"Quince Mapped Pad", vpad::Mapping::kAdded}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseGame("murk");
    vpad::Pad& pad = Attach(c.name, c.mapping);
    if (c.mapping == vpad::Mapping::kAdded) {
      EXPECT_TRUE(pad.Mapped());
    }
    UiWindow* window = StartChoice();
    const std::string printed = PrintedBy([&] { Tap(pad, vpad::kStart); });
    EXPECT_EQ(printed, "") << "neither pad is reported as unknown";
    EXPECT_EQ(UI_TopWindow(), window) << "no calibration follows";
    EXPECT_EQ(ControllerButton(window)->label, c.name);
    EXPECT_EQ(SavedFiles(), ExpectedFiles(pad.Guid(), pad.Index()));
    STATE_ResetAll();
    pads_.clear();
    STATE_ResetAll();
  }
}

TEST_F(MappedPadTest, TheKnownTableComesBeforeTheMapping) {
  ChooseGame("murk");
  // A mapping that would swap the face buttons: the table's settings win.
  const std::string line = vpad::MappingGuid(kKnownXbox) + "," + kKnownXbox +
                           ",a:b1,b:b0,x:b3,y:b2,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,";
  ASSERT_GE(SDL_GameControllerAddMapping(line.c_str()), 0) << SDL_GetError();
  vpad::Pad& pad = Attach(kKnownXbox, vpad::Mapping::kPresent);
  ASSERT_TRUE(pad.Mapped());
  StartChoice();
  Tap(pad, vpad::kStart);
  EXPECT_EQ(SavedFiles(), ExpectedFiles(pad.Guid(), pad.Index()));
}

TEST_F(MappedPadTest, MappingsComeFromTheUsersFileAndFromTheEnvironment) {
  struct Case {
    const char* what;
    bool file;
  };
  for (const Case& c :
       {Case{"gamecontrollerdb.txt", true}, Case{"SDL_GAMECONTROLLERCONFIG", false}}) {
    SCOPED_TRACE(c.what);
    ChooseGame("murk");
    const std::string name = std::string("Quince ") + (c.file ? "File" : "Env") + " Pad";
    // A mapping file names the system each line is for, and SDL takes only its own system's.
    const std::string mapping = vpad::MappingLine(name) +
                                (c.file ? std::string("platform:") + SDL_GetPlatform() + "," : "");
    if (c.file) {
      char* pref = SDL_GetPrefPath("", "quince-murk");
      ASSERT_NE(pref, nullptr) << SDL_GetError();
      std::ofstream(std::string(pref) + "gamecontrollerdb.txt") << "# a comment line\n"
                                                                << mapping << "\n";
      SDL_free(pref);
    } else {
      // SDL reads the variable when its joystick support starts, as it does when the tool starts.
      SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
      SDL_setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    SETUP_StartPadNavigation();
    vpad::Pad& pad = Attach(name, vpad::Mapping::kPresent);
    EXPECT_TRUE(pad.Mapped());
    EXPECT_TRUE(UI_PadNavConnected()) << "the pad drives the tool";
    StartChoice();
    Tap(pad, vpad::kSouth);
    EXPECT_EQ(SavedFiles(), ExpectedFiles(pad.Guid(), pad.Index()));
    STATE_ResetAll();
    pads_.clear();
    UI_StopPadNavigation();
    SDL_setenv("SDL_GAMECONTROLLERCONFIG", "", 1);
    STATE_ResetAll();
  }
}

TEST_F(MappedPadTest, APadWithoutMappingStillGoesThroughTheCalibration) {
  ChooseGame("murk");
  vpad::Pad& pad = Attach("Quince Raw Pad", vpad::Mapping::kNone);
  UiWindow* window = StartChoice();
  const std::string printed = PrintedBy([&] { Tap(pad, vpad::kSouth); });
  EXPECT_NE(printed.find("Unknown joystick 'Quince Raw Pad' with 6 axes, 11 buttons, 1 hats"),
            std::string::npos);
  EXPECT_NE(UI_TopWindow(), window) << "the calibration window is open";
}

TEST_F(MappedPadTest, TheChoiceTakesAPadPluggedInDuringIt) {
  ChooseGame("murk");
  vpad::Pad& first = Attach("Logitech Dual Action", vpad::Mapping::kNone);
  UiWindow* window = StartChoice();
  vpad::Pad& late = Attach(kKnownXbox, vpad::Mapping::kNone);
  Tap(late, vpad::kStart);
  EXPECT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(SETUP_JoystickVariables().joystick_guid, std::optional<std::string>(late.Guid()));
  EXPECT_EQ(SETUP_JoystickVariables().joystick_index, late.Index());
  EXPECT_NE(late.Index(), first.Index());
}

TEST_F(MappedPadTest, APadPulledOutOfTheChoiceLeavesTheOthersTheirOwnIdentity) {
  struct Case {
    int removed;
    int pressed;
  };
  // Mapped pads, so that the one pressed is set up at once whichever it is.
  const char* names[] = {"Quince Pad A", "Quince Pad B", "Quince Pad C"};
  for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{0, 1}, Case{2, 0}}) {
    SCOPED_TRACE(std::to_string(c.removed) + " out, " + std::to_string(c.pressed) + " pressed");
    ChooseGame("murk");
    for (const char* name : names) {
      Attach(name, vpad::Mapping::kAdded);
    }
    UiWindow* window = StartChoice();
    Detach(*pads_[static_cast<size_t>(c.removed)]);
    vpad::Pad& pressed = *pads_[static_cast<size_t>(c.pressed)];
    Tap(pressed, 0);
    EXPECT_EQ(UI_TopWindow(), window);
    EXPECT_EQ(SETUP_JoystickVariables().joystick_index, pressed.Index());
    EXPECT_EQ(SETUP_JoystickVariables().joystick_guid, std::optional<std::string>(pressed.Guid()));
    EXPECT_EQ(ControllerButton(window)->label, names[c.pressed]);
    STATE_ResetAll();
    pads_.clear();
    STATE_ResetAll();
  }
}

TEST_F(MappedPadTest, TheWindowSaysWhenItsPadIsPulledOutAndFindsItAgain) {
  ChooseGame("murk");
  vpad::Pad& other = Attach("Logitech Dual Action", vpad::Mapping::kNone);
  Attach(kKnownXbox, vpad::Mapping::kNone);
  JoystickVariables& vars = SETUP_JoystickVariables();
  vars.use_joystick = 1;
  vars.joystick_guid = pads_[1]->Guid();
  vars.joystick_index = pads_[1]->Index();
  SETUP_ConfigJoystick();
  UiWindow* window = UI_TopWindow();
  EXPECT_EQ(ControllerButton(window)->label, kKnownXbox);

  // The pad before it goes: the chosen pad's index moves with it, never to another pad.
  Detach(other);
  EXPECT_EQ(vars.joystick_index, pads_[1]->Index());
  EXPECT_EQ(vars.joystick_index, 0);
  EXPECT_EQ(ControllerButton(window)->label, kKnownXbox);

  Detach(*pads_[1]);
  EXPECT_EQ(ControllerButton(window)->label, "Not found (device disconnected?)");

  vpad::Pad& back = Attach(kKnownXbox, vpad::Mapping::kNone);
  EXPECT_EQ(ControllerButton(window)->label, kKnownXbox);
  EXPECT_EQ(vars.joystick_index, back.Index());
}

TEST_F(MappedPadTest, ACaptureOnAPadPulledOutEndsAndTheWindowSaysSo) {
  enum class Capture { kAxis, kButton };
  for (Capture capture : {Capture::kAxis, Capture::kButton}) {
    SCOPED_TRACE(capture == Capture::kAxis ? "axis calibration" : "button capture");
    ChooseGame("murk");
    vpad::Pad& pad = Attach(kKnownXbox, vpad::Mapping::kNone);
    JoystickVariables& vars = SETUP_JoystickVariables();
    vars.use_joystick = 1;
    vars.joystick_guid = pad.Guid();
    vars.joystick_index = pad.Index();
    const int32_t fire_before = CTL_Controls().joyb_fire;
    SETUP_ConfigJoystick();
    UiWindow* window = UI_TopWindow();
    if (capture == Capture::kAxis) {
      UI_CalibrateJoystickAxis(rows::All<UiJoystickAxis>(window).front(), 0, nullptr);
    } else {
      UiJoystickButtonInput* fire = rows::All<UiJoystickButtonInput>(window).front();
      ASSERT_TRUE(UI_TableSelect(window, fire));
      rows::Press(KC_ENTER);
    }
    ASSERT_NE(UI_TopWindow(), window) << "the capture is open";

    Detach(pad);
    EXPECT_EQ(UI_TopWindow(), window) << "the capture ended with its pad";
    EXPECT_EQ(ControllerButton(window)->label, "Not found (device disconnected?)");
    EXPECT_EQ(CTL_Controls().joyb_fire, fire_before);
    // The capture's own clean-up ran: no filter is left to take the next events.
    vpad::Pad& other = Attach("Quince Other Pad", vpad::Mapping::kNone);
    Tap(other, 0);
    EXPECT_EQ(UI_TopWindow(), window);
    EXPECT_EQ(CTL_Controls().joyb_fire, fire_before);
    STATE_ResetAll();
    pads_.clear();
    STATE_ResetAll();
  }
}

// The user's road with a pad alone, through the real main loop: the main menu, down to the
// gamepad entry, into its window, the controller choice with a press of the pad, back out to
// the menu, the quit prompt, and its "  Yes  ", which saves both files and ends the tool.
struct Step {
  enum Kind { kButton, kHat } kind;
  int value;
};

struct Script {
  vpad::Pad* pad;
  std::vector<Step> steps;
  size_t next = 0;
  int idle = 0;
};

void RunStep(void* user_data) {
  auto* script = static_cast<Script*>(user_data);
  if (script->next >= script->steps.size()) {
    // The last press should have ended the tool; a tool still running has lost its way.
    if (++script->idle > 100) {
      std::exit(3);
    }
    return;
  }
  const Step step = script->steps[script->next++];
  // A press and its release in one step: the loop reads both in one pass, so no repeat starts
  // however slowly the passes come.
  if (step.kind == Step::kHat) {
    script->pad->SetHat(static_cast<Uint8>(step.value));
    script->pad->SetHat(SDL_HAT_CENTERED);
  } else {
    script->pad->SetButton(step.value, true);
    script->pad->SetButton(step.value, false);
  }
}

TEST_F(MappedPadTest, APadAloneGoesFromTheMenuIntoTheGamepadWindowAndSavesOnQuit) {
  // SDL's controller support runs threads of its own, which a forked child would lack while
  // their locks stay taken: the child runs the test again from its start instead.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child's own sandbox gives way to this one, where the files are looked for, with this
  // one's per-user directory. The child runs these lines again, and must not name its own.
  SDL_setenv("QUINCE_PAD_TEST_DIR", dir().c_str(), 0);
  const std::filesystem::path sandbox_dir = std::getenv("QUINCE_PAD_TEST_DIR");
  SDL_setenv("XDG_DATA_HOME", (sandbox_dir / "userdata").c_str(), 1);
  ChooseGame("murk");
  // The default name is drawn at random, and the child draws its own.
  CFG_SetValue("player_name", "\"Couch Player\"");
  const std::string name = "Quince Couch Pad";
  SETUP_StartPadNavigation();
  vpad::Pad& pad = Attach(name, vpad::Mapping::kAdded);
  ASSERT_TRUE(UI_PadNavConnected());
  const std::string guid = pad.Guid();
  const int index = pad.Index();

  Script script{&pad, {}};
  for (int i = 0; i < 4; ++i) {
    script.steps.push_back({Step::kHat, SDL_HAT_DOWN});  // to "Configure Gamepad/Joystick"
  }
  script.steps.push_back({Step::kButton, vpad::kSouth});  // into the window
  script.steps.push_back({Step::kButton, vpad::kSouth});  // the controller button
  script.steps.push_back({Step::kButton, vpad::kStart});  // the choice: this pad
  script.steps.push_back({Step::kButton, vpad::kEast});   // back to the menu
  script.steps.push_back({Step::kButton, vpad::kEast});   // the quit prompt
  script.steps.push_back({Step::kButton, vpad::kSouth});  // "  Yes  "
  UI_SetTicker(RunStep, &script, 10);
  const auto run_in_this_sandbox = [&] {
    const std::filesystem::path own = std::filesystem::current_path();
    if (own != sandbox_dir) {
      std::filesystem::current_path(sandbox_dir);
      std::filesystem::remove_all(own);
    }
    UI_RunLoop();
  };
  EXPECT_EXIT(run_in_this_sandbox(), testing::ExitedWithCode(0), "");
  SDL_setenv("QUINCE_PAD_TEST_DIR", "", 1);
  EXPECT_EQ(std::make_pair(sandbox::ReadFile(dir() / "default.cfg"),
                           sandbox::ReadFile(dir() / "quince-murk.cfg")),
            ExpectedFiles(guid, index));
}

}  // namespace
