// The display windows for each game: placement, the full-screen switch hiding the size list, the
// size lists and their extra entry, choosing sizes, and the advanced switches refilling the list.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "config.h"
#include "keycodes.h"
#include "menu_fixture.h"
#include "setup/display.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "window_rows.h"

namespace {

using rows::Press;

// Every size button on the screen rows of the window, in reading order: its label, with a "*"
// in front when it is marked.
std::vector<std::string> ShownSizes(const UiWindow* window) {
  std::vector<std::string> sizes;
  // Group 1 is the mark and group 2 the size, so "(•) 800x600" yields "*800x600". The mark is an
  // alternation, not a bracket class, because std::regex on char matches bytes and the bullet
  // takes several in UTF-8.
  const std::regex button(R"(\((•| )\) (\d+x\d+))");
  for (const std::string& row : InnerRows(window)) {
    for (std::sregex_iterator it(row.begin(), row.end(), button), end; it != end; ++it) {
      sizes.push_back(((*it)[1] == " " ? "" : "*") + (*it)[2].str());
    }
  }
  return sizes;
}

// The labels of the size buttons held by the window's size table (drawn or not).
std::vector<std::string> SizeLabels(UiWindow* window) {
  std::vector<std::string> labels;
  // The lookup relies on the size table's conditional being the window's last widget. A failed
  // cast is reported with EXPECT and an early return, since ASSERT macros need a function
  // returning void.
  auto* conditional = dynamic_cast<UiConditional*>(window->widgets.back());
  EXPECT_NE(conditional, nullptr);
  if (conditional == nullptr) {
    return labels;
  }
  for (UiWidget* cell : static_cast<UiTable*>(conditional->child)->widgets) {
    if (auto* radio = dynamic_cast<UiRadioButton*>(cell)) {
      labels.push_back(radio->label);
    }
  }
  return labels;
}

// Expected list for an aspect_ratio_correct of 1, in reading order, three to a screen row.
// Positions matter to the tests: index 5 is 1600x1200.
const std::vector<std::string> kNineSizes = {"640x480",   "800x600",   "960x720",
                                             "1024x800",  "1280x960",  "1600x1200",
                                             "1920x1440", "2560x1920", "3200x2400"};
// Expected list for the other tested values, 0 and 2. It has no 800x600, so storing that size adds
// an extra entry.
const std::vector<std::string> kSevenSizes = {"640x400",   "960x600",   "1280x800", "1600x1000",
                                              "1920x1200", "2560x1600", "3200x2000"};

// Works on a copy, so the shared lists stay unmarked; a label missing from the list marks nothing.
std::vector<std::string> Marked(std::vector<std::string> sizes, const std::string& label) {
  for (std::string& size : sizes) {
    if (size == label) {
      size = "*" + size;
    }
  }
  return sizes;
}

// Opens a chosen game's display window with known values and presses its size buttons; tests then
// compare screen rows, widgets and variables.
class DisplayWindowTest : public menu::MenuSandbox {
 protected:
  // The chosen game's display window, its variables set as a loaded file would set them.
  UiWindow* OpenDisplay(const std::string& pattern,
                        int fullscreen,
                        int aspect,
                        int width,
                        int height) {
    // The variables are set after the game is chosen and before SETUP_ConfigDisplay, so the window
    // is built from them. It is drawn because tests go on to read its screen rows.
    ChooseGame(pattern);
    DisplayVariables& display = SETUP_DisplayVariables();
    display.fullscreen = fullscreen;
    display.aspect_ratio_correct = aspect;
    display.window_width = width;
    display.window_height = height;
    SETUP_ConfigDisplay();
    UiWindow* window = UI_TopWindow();
    UI_DrawDesktop();
    return window;
  }

  // Presses the size button through the window, as arrow keys and Enter would.
  static void ChooseSize(UiWindow* window, const std::string& label) {
    // FAIL is reached when no label matched. A failed ASSERT leaves this helper but not the
    // calling test.
    for (UiRadioButton* radio : rows::All<UiRadioButton>(window)) {
      if (radio->label == label) {
        ASSERT_TRUE(rows::SelectThrough(window, radio));
        Press(KC_ENTER);
        return;
      }
    }
    FAIL() << "no size button " << label;
  }
};

TEST_F(DisplayWindowTest, WindowIsPlacedWithItsHelpPageAndAdvancedAction) {
  UiWindow* window = OpenDisplay("murk", 0, 1, 800, 600);
  ASSERT_EQ(window->title, "Display Configuration");
  EXPECT_EQ(window->window_y, 6);
  // The window is centred on column 40: with the width of 46 checked below, its left edge is 40 -
  // 23 = 17.
  EXPECT_EQ(window->window_x, 40 - window->window_w / 2);
  // A column of 42 cells inside the frame's two-cell margins.
  EXPECT_EQ(window->window_w, 42 + 4);
  EXPECT_EQ(window->help_url, std::string(CFG_HelpBase()) + "setup-display");
  ASSERT_NE(window->actions[UI_ACTION_CENTRE], nullptr);
  EXPECT_EQ(window->actions[UI_ACTION_CENTRE]->label, "Advanced");
  EXPECT_EQ(InnerRows(window).back(), " ESC=Close     A=Advanced      ENTER=Select");

  // The key runs the centre action, which puts a second window on top. Comparing the pointers
  // first keeps the later checks from reading the display window again.
  Press('a');
  UiWindow* advanced = UI_TopWindow();
  ASSERT_NE(advanced, window);
  UI_DrawDesktop();
  EXPECT_EQ(advanced->title, "Advanced display options");
  EXPECT_EQ(advanced->help_url, std::string(CFG_HelpBase()) + "setup-display");
  EXPECT_EQ(advanced->window_w, 40 + 4);
}

TEST_F(DisplayWindowTest, SizeListShowsOnlyWhileWindowed) {
  UiWindow* window = OpenDisplay("ulvar", 1, 1, 800, 600);
  // Hiding the list removes its heading and its three rows, so the window has five inner rows here
  // against nine when windowed.
  const std::vector<std::string> fullscreen = {"           Display Configuration", "─",
                                               " (•) Full screen", "─",
                                               " ESC=Close     A=Advanced      ENTER=Select"};
  EXPECT_EQ(InnerRows(window), fullscreen);

  // The checkbox is the window's only selectable row while the list is hidden.
  Press(KC_ENTER);
  EXPECT_EQ(SETUP_DisplayVariables().fullscreen, 0);
  const std::vector<std::string> windowed = {"           Display Configuration",
                                             "─",
                                             " ( ) Full screen",
                                             "─ Window size",
                                             " ( ) 640x480   (•) 800x600   ( ) 960x720",
                                             " ( ) 1024x800  ( ) 1280x960  ( ) 1600x1200",
                                             " ( ) 1920x1440 ( ) 2560x1920 ( ) 3200x2400",
                                             "─",
                                             " ESC=Close     A=Advanced      ENTER=Select"};
  EXPECT_EQ(InnerRows(window), windowed);

  Press(KC_ENTER);
  EXPECT_EQ(SETUP_DisplayVariables().fullscreen, 1);
  EXPECT_EQ(InnerRows(window), fullscreen);
}

TEST_F(DisplayWindowTest, SizeListFollowsAspectRatioAndListsAnUnknownWidthLast) {
  struct Case {
    int aspect;
    int width;
    int height;
    std::vector<std::string> sizes;
  };
  const Case cases[] = {
      {1, 800, 600, Marked(kNineSizes, "800x600")},
      // Only the width is compared: 1024 wide means the 1024x800 button whatever the height.
      {1, 1024, 768, Marked(kNineSizes, "1024x800")},
      {1, 1000, 750,
       [] {
         std::vector<std::string> sizes = kNineSizes;
         sizes.push_back("*1000x750");
         return sizes;
       }()},
      {0, 1280, 800, Marked(kSevenSizes, "1280x800")},
      // A value other than 1 also means the uncorrected list.
      {2, 640, 400, Marked(kSevenSizes, "640x400")},
      {0, 800, 600,
       [] {
         std::vector<std::string> sizes = kSevenSizes;
         sizes.push_back("*800x600");
         return sizes;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.aspect) + " " + std::to_string(c.width));
    UiWindow* window = OpenDisplay("veyloth", 0, c.aspect, c.width, c.height);
    EXPECT_EQ(ShownSizes(window), c.sizes);
    EXPECT_EQ(SETUP_DisplayVariables().window_height, c.height);
    STATE_ResetAll();
  }
}

TEST_F(DisplayWindowTest, ChoosingSizesSetsBothValuesAndTheExtraButtonRestoresTheStoredPair) {
  UiWindow* window = OpenDisplay("torvin", 0, 1, 1000, 750);
  ChooseSize(window, "1600x1200");
  EXPECT_EQ(SETUP_DisplayVariables().window_width, 1600);
  EXPECT_EQ(SETUP_DisplayVariables().window_height, 1200);
  EXPECT_EQ(ShownSizes(window).at(5), "*1600x1200");

  // The extra button keeps the pair stored at opening although the variables now hold 1600x1200;
  // without that the original size could not be chosen again.
  ChooseSize(window, "1000x750");
  EXPECT_EQ(SETUP_DisplayVariables().window_width, 1000);
  EXPECT_EQ(SETUP_DisplayVariables().window_height, 750);
  EXPECT_EQ(ShownSizes(window).back(), "*1000x750");
  EXPECT_EQ(SETUP_CurrentWindowSize().width, 1000);
  EXPECT_EQ(SETUP_CurrentWindowSize().height, 750);
}

TEST_F(DisplayWindowTest, AdvancedSwitchesPerGame) {
  struct Case {
    const char* pattern;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"murk", {" (•) Force correct aspect ratio", " ( ) Show ENMURK screen on exit"}},
      {"veyloth",
       {" (•) Force correct aspect ratio", " ( ) Graphical startup",
        " ( ) Show ENMURK screen on exit"}},
      {"ulvar", {" (•) Force correct aspect ratio", " ( ) Graphical startup"}},
      {"torvin",
       {" (•) Force correct aspect ratio", " ( ) Graphical startup",
        " ( ) Show ENMURK screen on exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    UiWindow* window = OpenDisplay(c.pattern, 0, 1, 800, 600);
    Press('a');
    UiWindow* advanced = UI_TopWindow();
    ASSERT_NE(advanced, window);
    std::vector<std::string> expected = {"         Advanced display options", "─"};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    expected.insert(expected.end(), {"─", " ESC=Close                   ENTER=Select"});
    EXPECT_EQ(InnerRows(advanced), expected);
    STATE_ResetAll();
  }
}

TEST_F(DisplayWindowTest, AdvancedSwitchesEditTheirVariables) {
  // torvin offers all three switches. The selection starts on the aspect ratio, so each Down moves
  // to the next switch; the aspect ratio staying at 1 shows that Enter changed just the selected
  // row.
  OpenDisplay("torvin", 0, 1, 800, 600);
  Press('a');
  Press(KC_DOWNARROW);
  Press(KC_ENTER);
  EXPECT_EQ(SETUP_DisplayVariables().graphical_startup, 1);
  Press(KC_DOWNARROW);
  Press(KC_ENTER);
  EXPECT_EQ(SETUP_DisplayVariables().show_enmurk, 1);
  EXPECT_EQ(SETUP_DisplayVariables().aspect_ratio_correct, 1);
}

TEST_F(DisplayWindowTest, AspectRatioSwitchRefillsTheSizeListBeneathAtOnce) {
  UiWindow* window = OpenDisplay("murk", 0, 1, 800, 600);
  Press('a');
  UiWindow* advanced = UI_TopWindow();

  // The aspect-ratio switch is the first row of the advanced window.
  Press(KC_ENTER);
  EXPECT_EQ(SETUP_DisplayVariables().aspect_ratio_correct, 0);
  // The stored 800x600 is not among the seven sizes, so it follows them as an eighth entry. The
  // labels are read from the widgets because the advanced window still lies on top.
  std::vector<std::string> seven_and_stored = kSevenSizes;
  seven_and_stored.push_back("800x600");
  EXPECT_EQ(SizeLabels(window), seven_and_stored);
  EXPECT_EQ(UI_TopWindow(), advanced);

  // 800 is a width of the nine-size list, so switching back has to remove the extra entry and not
  // leave it behind.
  Press(KC_ENTER);
  EXPECT_EQ(SETUP_DisplayVariables().aspect_ratio_correct, 1);
  EXPECT_EQ(SizeLabels(window), kNineSizes);

  // This third switch sets the variable to 0 again before Escape uncovers the display window, so
  // the screen shows the seven sizes and the stored one, marked.
  Press(KC_ENTER);
  Press(KC_ESCAPE);
  ASSERT_EQ(UI_TopWindow(), window);
  std::vector<std::string> shown = seven_and_stored;
  shown.back() = "*" + shown.back();
  EXPECT_EQ(ShownSizes(window), shown);

  // The rebuilt buttons work like the first ones.
  ChooseSize(window, "1920x1200");
  EXPECT_EQ(SETUP_DisplayVariables().window_width, 1920);
  EXPECT_EQ(SETUP_DisplayVariables().window_height, 1200);
}

TEST_F(DisplayWindowTest, AnAdvancedWindowOutlivingItsDisplayWindowTouchesNoFreedList) {
  UiWindow* window = OpenDisplay("veyloth", 0, 1, 800, 600);
  Press('a');
  UiWindow* advanced = UI_TopWindow();
  // Closing the lower window first leaves the advanced window with no list to refill. The window
  // pointer must not be used from here on, and the switch still has to change its variable from 1
  // to 0.
  UI_WindowClose(window);
  ASSERT_EQ(UI_TopWindow(), advanced);
  Press(KC_ENTER);
  EXPECT_EQ(SETUP_DisplayVariables().aspect_ratio_correct, 0);
}

TEST_F(DisplayWindowTest, SizesChosenInTheWindowReachTheExtraFile) {
  UiWindow* window = OpenDisplay("ulvar", 0, 1, 800, 600);
  ChooseSize(window, "1280x960");
  CFG_Save();
  const std::string extra = sandbox::ReadFile(dir() / "quince-ulvar.cfg");
  // The pattern is bounded by line breaks and takes any run of blanks before the value, so column
  // padding does not matter and 12800 would not pass for 1280.
  EXPECT_TRUE(std::regex_search(extra, std::regex("\nwindow_width +1280\n"))) << extra;
  EXPECT_TRUE(std::regex_search(extra, std::regex("\nwindow_height +960\n"))) << extra;
  EXPECT_TRUE(std::regex_search(extra, std::regex("\nfullscreen +0\n"))) << extra;
}

}  // namespace
