// The "Select game" window: offered only for games with data files, one button each in table
// order; the first press decides the game and runs the continuation; closing it chooses nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "setup/select_game.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"

namespace {

class SelectGameTest : public menu::MenuSandbox {
 protected:
  void SetUp() override {
    menu::MenuSandbox::SetUp();
    SetArgs({"quince-setup"});
    SETUP_InstallGameChooser();
  }

  void AddDataFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      WriteFile(name, "IWAD");
    }
  }

  // Starts the choice with a continuation that counts its runs.
  void StartChoice() {
    SETUP_SelectGame([this] { ++continuations_; });
  }

  // The labels of the buttons in the window's content, top to bottom.
  static std::vector<std::string> ButtonLabels(UiWindow* window) {
    std::vector<std::string> labels;
    for (UiWidget* cell : window->widgets) {
      if (auto* button = dynamic_cast<UiButton*>(cell)) {
        labels.push_back(button->label);
      }
    }
    return labels;
  }

  int continuations_ = 0;
};

struct OfferCase {
  const char* name;
  std::vector<std::string> data_files;
  std::vector<std::string> offered;  // empty: no window, the game is chosen at once
  GameMission chosen_at_once;
};

TEST_F(SelectGameTest, OffersExactlyTheGamesWithDataFilesInTableOrder) {
  const OfferCase cases[] = {
      {"none", {}, {}, MISSION_MURK},
      {"one", {"veyloth1.wad"}, {}, MISSION_VEYLOTH},
      {"two", {"ulvar.wad", "murk2.wad"}, {"Murk", "Ulvar"}, MISSION_MURK},
      {"three",
       {"torvin1.wad", "veyloth.wad", "gorp.wad"},
       {"Murk", "Veyloth", "Torvin"},
       MISSION_MURK},
      {"all",
       {"murk.wad", "veyloth.wad", "ulvar.wad", "torvin1.wad"},
       {"Murk", "Veyloth", "Ulvar", "Torvin"},
       MISSION_MURK},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path case_dir = dir() / c.name;
    std::filesystem::create_directory(case_dir);
    std::filesystem::current_path(case_dir);
    for (const std::string& name : c.data_files) {
      WriteFile(std::string(c.name) + "/" + name, "IWAD");
    }
    STATE_ResetAll();
    SETUP_InstallGameChooser();
    continuations_ = 0;

    StartChoice();
    if (c.offered.empty()) {
      EXPECT_EQ(UI_TopWindow(), nullptr);
      EXPECT_EQ(continuations_, 1);
      EXPECT_EQ(SETUP_Mission(), c.chosen_at_once);
    } else {
      UiWindow* window = UI_TopWindow();
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->title, std::optional<std::string>("Select game"));
      EXPECT_EQ(ButtonLabels(window), c.offered);
      EXPECT_EQ(continuations_, 0);
    }
    STATE_ResetAll();
    std::filesystem::current_path(dir());
  }
}

TEST_F(SelectGameTest, WindowShowsTheQuestionAndOneButtonPerGame) {
  AddDataFiles({"murk.wad", "ulvar.wad"});
  StartChoice();
  UiWindow* window = UI_TopWindow();
  ASSERT_NE(window, nullptr);
  UI_DrawDesktop();
  // Frame, title, separator, the label's two lines, the buttons, the blank strut row, then the
  // action bar.
  const int x = window->window_x;
  const int y = window->window_y;
  EXPECT_EQ(ScreenText(x, y + 1, window->window_w), "│         Select game         │")
      << ScreenDump();
  EXPECT_EQ(ScreenText(x + 2, y + 3, 27), "Select a game to configure:") << ScreenDump();
  EXPECT_EQ(ScreenText(x + 2, y + 4, 27), std::string(27, ' '));
  EXPECT_EQ(ScreenText(x + 2, y + 5, 5), "Murk ");
  EXPECT_EQ(ScreenText(x + 2, y + 6, 6), "Ulvar ");
  EXPECT_EQ(ScreenText(x + 2, y + 7, 6), "      ");
  EXPECT_NE(ScreenText(x, y + 9, window->window_w).find("ESC=Close"), std::string::npos)
      << ScreenDump();
}

TEST_F(SelectGameTest, PickingAGameChoosesItOnceAndKeepsTheWindow) {
  AddDataFiles({"murk.wad", "ulvar.wad", "torvin1.wad"});
  StartChoice();
  UiWindow* window = UI_TopWindow();
  ASSERT_NE(window, nullptr);
  UI_DrawDesktop();  // the user sees the window before pressing anything

  menu::Press(KC_DOWNARROW);
  menu::Press(KC_DOWNARROW);
  menu::Press(KC_ENTER);
  EXPECT_EQ(continuations_, 1);
  EXPECT_EQ(SETUP_Mission(), MISSION_TORVIN);
  EXPECT_EQ(SETUP_GameName(), "Torvin");
  EXPECT_EQ(UI_TopWindow(), window);

  // Only the first pick counts: the configuration is bound once.
  menu::Press(KC_UPARROW);
  menu::Press(KC_ENTER);
  EXPECT_EQ(continuations_, 1);
  EXPECT_EQ(SETUP_Mission(), MISSION_TORVIN);
}

TEST_F(SelectGameTest, ClosingTheWindowChoosesNothing) {
  AddDataFiles({"murk.wad", "veyloth.wad"});
  StartChoice();
  ASSERT_NE(UI_TopWindow(), nullptr);
  menu::Press(KC_ESCAPE);
  EXPECT_EQ(UI_TopWindow(), nullptr);
  EXPECT_EQ(continuations_, 0);
}

TEST_F(SelectGameTest, TitleNamesTheFirstGameUntilOneIsPickedThenThePickedOne) {
  AddDataFiles({"murk.wad", "ulvar.wad"});
  SETUP_SelectGame(SETUP_GameChosen);
  UiWindow* chooser = UI_TopWindow();
  ASSERT_NE(chooser, nullptr);
  SETUP_SetTitle();
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(0, 0, 29), " Quince Murk Setup ver 5.7.2 ");

  menu::Press(KC_DOWNARROW);
  EXPECT_EQ(PrintedBy([&] { menu::Press(KC_ENTER); }), "saving config in ulvar.cfg\n");
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(0, 0, 30), " Quince Ulvar Setup ver 5.7.2 ");
  // The main menu opens over the chooser, which stays open beneath it.
  ASSERT_NE(UI_TopWindow(), chooser);
  EXPECT_EQ(UI_TopWindow()->title, std::optional<std::string>("Main Menu"));
  menu::Press(KC_ESCAPE);  // the quit prompt
  menu::Press(KC_ESCAPE);  // closes it again
  EXPECT_EQ(UI_TopWindow()->title, std::optional<std::string>("Main Menu"));
}

}  // namespace
