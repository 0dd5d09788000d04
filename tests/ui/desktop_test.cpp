// Tests of the desktop: backdrop, title, help hint and help pages, and the main loop driven by
// pushed SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_fixture.h"
#include "keycodes.h"
#include "platform/platform.h"
#include "state_reset.h"
#include "support/screen_text.h"
#include "ui/button.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/table.h"
#include "ui/window.h"

namespace fs = std::filesystem;

namespace {

// Appends the piece whole, so a multi-byte UTF-8 character such as "▒" can be repeated, which the
// fill constructor of std::string cannot do. Zero or negative `times` gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

TEST_F(DesktopTest, BackdropHasTheTitleBarAndTheStatusBar) {
  UI_SetDesktopTitle("Quince Murk Setup");
  EXPECT_STREQ(SDL_GetWindowTitle(UI_ScreenWindow()), "Quince Murk Setup");
  UI_DrawDesktop();
  // One leading blank and the 17 characters of the title fill columns 0 to 17, so two blanks of
  // the bar follow within the 20 columns read.
  EXPECT_EQ(ScreenText(0, 0, 20), " Quince Murk Setup  ");
  EXPECT_EQ(AttrAt(0, 0), 0x70);
  EXPECT_EQ(AttrAt(5, 0), 0x70);
  EXPECT_EQ(AttrAt(79, 0), 0x70);
  EXPECT_EQ(ScreenText(0, 1, 80), Repeat("▒", 80));
  EXPECT_EQ(ScreenText(0, 23, 80), Repeat("▒", 80));
  EXPECT_EQ(AttrAt(40, 12), 0x17);
  EXPECT_EQ(ScreenText(0, 24, 80), Repeat(" ", 80));
  EXPECT_EQ(AttrAt(79, 24), 0x70);
  // No window, so no help hint.
  EXPECT_EQ(ScreenText(71, 0, 9), Repeat(" ", 9));

  // A shorter title must leave nothing of the longer one behind: " Other" takes 6 columns and the
  // remaining 14 have to be blank.
  UI_SetDesktopTitle("Other");
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(0, 0, 20), " Other" + Repeat(" ", 14));
}

TEST_F(DesktopTest, HelpHintFollowsTheTopWindowsHelpPage) {
  UiWindow* with_help = UI_NewWindow("Help");
  UI_WindowSetHelp(with_help, "https://help.invalid/setup");
  UI_DrawDesktop();
  // The hint takes the last nine cells of the title row, 71 to 79. Its key name stands in bright
  // white (0x7f) and the part from '=' at column 74 on in the bar's black on grey (0x70).
  EXPECT_EQ(ScreenText(71, 0, 9), " F1=Help ");
  EXPECT_EQ(AttrAt(71, 0), 0x7f);
  EXPECT_EQ(AttrAt(72, 0), 0x7f);
  EXPECT_EQ(AttrAt(74, 0), 0x70);
  EXPECT_EQ(AttrAt(79, 0), 0x70);

  // The new window lies on top and has no page, so the hint goes away although the window below
  // still has one. Closing it brings the hint back.
  UiWindow* without = UI_NewWindow("No help");
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(71, 0, 9), Repeat(" ", 9));
  UI_WindowClose(without);
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(71, 0, 9), " F1=Help ");
}

TEST_F(DesktopTest, HelpHintIsInvertedUnderTheMouse) {
  UiWindow* window = UI_NewWindow("Help");
  UI_WindowSetHelp(window, "https://help.invalid/setup");
  // Column 71 is the first cell of the hint, so the whole hint reacts, not only the cell under the
  // pointer. The background turns black: 0x7f becomes 0x0f for the key name and 0x70 becomes 0x07
  // for the rest.
  MoveMouseTo(71, 0);
  UI_DrawDesktop();
  EXPECT_EQ(AttrAt(71, 0), 0x0f);
  EXPECT_EQ(AttrAt(72, 0), 0x0f);
  EXPECT_EQ(AttrAt(74, 0), 0x07);
  // One column to the left is already outside the hint, which returns to its usual colours at the
  // next drawing.
  MoveMouseTo(70, 0);
  UI_DrawDesktop();
  EXPECT_EQ(AttrAt(74, 0), 0x70);
}

// Help pages go to the desktop's default handler; this one stands in for it on the PATH and
// appends every address it is given to a file.
class HelpPageTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Tests run side by side in processes of their own, whose clocks and (under a sanitizer's
    // allocator) addresses agree: only a random name keeps their handlers apart.
    dir_ = fs::path(PLATFORM_SystemTempDirectory()) /
           ("quince-help-" + std::to_string(std::random_device()()) + "-" +
            std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    const fs::path handler = dir_ / "xdg-open";
    // The script finds its own directory through $0, so it writes to `opened` beside itself, the
    // file that OpenedAddresses reads. Appending keeps the addresses of earlier calls.
    std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n";
    // A newly written file has no execute permission, and a search of the PATH for a program needs
    // it.
    fs::permissions(handler, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path != nullptr ? std::optional<std::string>(path) : std::nullopt;
    // The directory goes first so that this handler is found before an installed xdg-open. The old
    // entries stay behind it because the script itself runs `dirname`.
    PLATFORM_SetEnvironment("PATH", dir_.string() + ":" + old_path_.value_or("/usr/bin:/bin"));
  }

  // The PATH is put back before the directory it names is deleted. The error_code overload keeps a
  // failed removal from throwing, so the desktop is still reset afterwards.
  void TearDown() override {
    PLATFORM_SetEnvironment("PATH", old_path_.value_or("/usr/bin:/bin"));
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    DesktopTest::TearDown();
  }

  // The addresses the handler has been given, once it has written `count` of them (or after
  // about ten seconds, when something went wrong).
  std::vector<std::string> OpenedAddresses(size_t count) {
    std::vector<std::string> lines;
    for (int attempt = 0; attempt < 1000; ++attempt) {
      // Each attempt reads the file again from its start, so the lines of the attempt before must
      // go or they would be counted twice.
      lines.clear();
      // Until the handler has run there is no such file. The stream then fails to open, no line is
      // read and the wait goes on.
      std::ifstream file(dir_ / "opened");
      for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
      }
      // Extra lines are returned as well, so a caller comparing the whole list also notices an
      // address it did not expect.
      if (lines.size() >= count) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

  fs::path dir_;
  std::optional<std::string> old_path_;
};

constexpr const char kPage[] = "https://help.invalid/wiki/setup-display";
constexpr const char kOtherPage[] = "https://help.invalid/wiki/setup-sound";

TEST_F(HelpPageTest, F1OpensTheTopWindowsHelpPageAndNothingWithoutOne) {
  UiWindow* lower = UI_NewWindow("Display");
  // The window keeps its own copy of the address.
  std::string page = kPage;
  UI_WindowSetHelp(lower, page);
  page.assign(60, 'x');
  UiWindow* upper = UI_NewWindow("No page");
  PushKey(SDL_SCANCODE_F1);
  EXPECT_EQ(UI_RunLoopOnce(), 1);
  UI_WindowClose(upper);
  PushKey(SDL_SCANCODE_F1);
  EXPECT_EQ(UI_RunLoopOnce(), 1);
  // Only the second F1 reached the handler: the first had no page to open.
  EXPECT_EQ(OpenedAddresses(1), (std::vector<std::string>{kPage}));
}

TEST_F(HelpPageTest, AWindowThatUsesF1KeepsItFromTheDesktop) {
  UiWindow* window = UI_NewWindow("Display");
  UI_WindowSetHelp(window, kPage);
  // The hook answers 1 for F1, which marks the key as used, and 0 for other keys.
  UI_WindowKeyHook(
      window, [](UiWindow*, int key, void*) { return key == KC_F1 ? 1 : 0; }, nullptr);
  PushKey(SDL_SCANCODE_F1);
  UI_RunLoopOnce();
  UI_WindowOpenHelp(UI_NewWindow("No page"));  // nothing to open
  // Opening a different page gives the check below an address to wait for. Had F1 or the window
  // without a page opened something, it would be in the list too, and no test can simply wait for
  // nothing to happen.
  UI_OpenHelpPage(kOtherPage);
  EXPECT_EQ(OpenedAddresses(1), (std::vector<std::string>{kOtherPage}));
}

TEST_F(HelpPageTest, LeftClickOnTheHintOpensTheHelpPage) {
  UiWindow* window = UI_NewWindow("Display");
  UI_WindowSetHelp(window, kPage);
  MoveMouseTo(70, 0);  // left of the hint
  PushMouseButton(SDL_BUTTON_LEFT);
  UI_RunLoopOnce();
  MoveMouseTo(76, 0);
  PushMouseButton(SDL_BUTTON_RIGHT);
  UI_RunLoopOnce();
  // The page changes before the one click that should count. If the click beside the hint or the
  // right click had opened anything, the list would hold kPage. The pointer is still at column 76.
  UI_WindowSetHelp(window, kOtherPage);
  PushMouseButton(SDL_BUTTON_LEFT);
  UI_RunLoopOnce();
  EXPECT_EQ(OpenedAddresses(1), (std::vector<std::string>{kOtherPage}));
}

// Replaces the stand-in handler with one that records its address, then ends with `status`.
void ReplaceHandler(const fs::path& dir, int status) {
  // Opening the stream truncates the old script. The stream is a temporary, so the file is written
  // and closed at the end of that statement, before its permissions are set. The address is
  // recorded before the exit, whatever the status.
  const fs::path handler = dir / "xdg-open";
  std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n"
                         << "exit " << status << "\n";
  fs::permissions(handler, fs::perms::owner_all);
}

TEST_F(HelpPageTest, APageThatCannotBeOpenedIsNamedInAnErrorBox) {
  struct Case {
    const char* what;
    int handler_status;  // -1: no handler on the PATH at all
  } const cases[] = {{"handler fails", 2}, {"no handler", -1}};
  for (const Case& c : cases) {
    STATE_ResetAll();
    if (c.handler_status < 0) {
      fs::remove(dir_ / "xdg-open");
      PLATFORM_SetEnvironment("PATH", dir_.string());
    } else {
      ReplaceHandler(dir_, c.handler_status);
    }
    UiWindow* window = UI_NewWindow("Display");
    UI_WindowSetHelp(window, kPage);
    PushKey(SDL_SCANCODE_F1);
    UI_RunLoopOnce();
    UiWindow* top = UI_TopWindow();
    ASSERT_NE(top, window) << c.what;
    EXPECT_EQ(top->title, "Error") << c.what;
    UI_DrawDesktop();
    const std::string screen = ScreenDump();
    EXPECT_NE(screen.find("Failed to open help page:"), std::string::npos) << c.what << screen;
    EXPECT_NE(screen.find(kPage), std::string::npos) << c.what << screen;
    // The box closes with Escape and leaves the window as it was.
    PushKey(SDL_SCANCODE_ESCAPE);
    UI_RunLoopOnce();
    EXPECT_EQ(UI_TopWindow(), window) << c.what;
  }
}

TEST_F(HelpPageTest, AnOpenedPageShowsNoBox) {
  ReplaceHandler(dir_, 0);
  UiWindow* window = UI_NewWindow("Display");
  UI_WindowSetHelp(window, kPage);
  PushKey(SDL_SCANCODE_F1);
  UI_RunLoopOnce();
  EXPECT_EQ(OpenedAddresses(1), (std::vector<std::string>{kPage}));
  EXPECT_EQ(UI_TopWindow(), window);
}

TEST_F(HelpPageTest, InstalledPagesAreOpenedAsTheirHtmlFiles) {
  // The file address has no extension and gains ".html", while the https address after it is
  // passed on unchanged.
  UI_OpenHelpPage("file:///usr/share/doc/quince-setup/help/setup-sound");
  UI_OpenHelpPage(kOtherPage);
  EXPECT_EQ(OpenedAddresses(2),
            (std::vector<std::string>{"file:///usr/share/doc/quince-setup/help/setup-sound.html",
                                      kOtherPage}));
}

// The main loop

TEST_F(DesktopTest, RunLoopEndsWhenTheLastWindowCloses) {
  int closed = 0;
  for (int i = 0; i < 2; ++i) {
    UI_Connect(
        UI_NewWindow("W"), "closed", [](UiWidget*, void* n) { ++*static_cast<int*>(n); }, &closed);
  }
  // One Escape for each window, both queued beforehand because nothing can push events once
  // UI_RunLoop has started. Each closes the window on top at that moment.
  PushKey(SDL_SCANCODE_ESCAPE);
  PushKey(SDL_SCANCODE_ESCAPE);
  UI_RunLoop();
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

TEST_F(DesktopTest, ClosingTheSdlWindowActsAsEscape) {
  UI_NewWindow("W");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(UI_RunLoopOnce(), 0);
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

// Counts the presses of each button; the callbacks receive its address as their data.
struct Presses {
  int first = 0;
  int second = 0;
};

TEST_F(DesktopTest, OnePassRoutesEveryQueuedKeyAndRedraws) {
  UiWindow* window = UI_NewWindow("Menu");
  Presses presses;
  UI_TableAdd(window, UI_NewButtonWithCallback(
                          "First", [](UiWidget*, void* p) { ++static_cast<Presses*>(p)->first; },
                          &presses));
  UI_TableAdd(window, UI_NewButtonWithCallback(
                          "Second", [](UiWidget*, void* p) { ++static_cast<Presses*>(p)->second; },
                          &presses));
  UI_RunLoopOnce();  // the first drawing selects the first button
  // Down moves from the first button to the second, then Return and the keypad's Enter each press
  // it. That makes two presses of the second button and none of the first, all in one pass.
  PushKey(SDL_SCANCODE_DOWN);
  PushKey(SDL_SCANCODE_RETURN);
  PushKey(SDL_SCANCODE_KP_ENTER);
  EXPECT_EQ(UI_RunLoopOnce(), 1);
  EXPECT_EQ(presses.first, 0);
  EXPECT_EQ(presses.second, 2);
  // With a null buffer SDL_PeepEvents only counts the queued events, so 0 means that the pass
  // emptied the queue.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
  // The pass drew the desktop: the focused second button is on grey.
  EXPECT_EQ(ScreenText(0, 1, 3), "▒▒▒");
  UI_WindowLayout(window);
  EXPECT_EQ(ScreenText(window->x, window->y + 2, 6), "Second");
  // The shift drops the foreground's four bits and leaves the background for the comparison.
  EXPECT_EQ(AttrAt(window->x, window->y + 2) >> 4, UI_COLOUR_GREY);
}

TEST_F(DesktopTest, ReadingStopsWhenTheMouseEntersAnotherCell) {
  UI_NewWindow("W");
  // A first pass with the pointer at rest in cell (3, 3) gives the loop a cell to compare with, so
  // that the warp below counts as entering another.
  MoveMouseTo(3, 3);
  UI_RunLoopOnce();
  SDL_WarpMouseInWindow(UI_ScreenWindow(), 200, 200);  // another cell: queues a motion event
  PushKey(SDL_SCANCODE_ESCAPE);
  // The pass ends at the motion event and leaves the Escape behind it in the queue, so the window
  // survives until the next pass reads the key.
  EXPECT_EQ(UI_RunLoopOnce(), 1);
  EXPECT_NE(UI_TopWindow(), nullptr);
  EXPECT_EQ(UI_RunLoopOnce(), 0);
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

TEST_F(DesktopTest, KeysWithNoWindowOpenAreDropped) {
  PushKey(SDL_SCANCODE_ESCAPE);
  PushKey(SDL_SCANCODE_F1);
  EXPECT_EQ(UI_RunLoopOnce(), 0);
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

TEST_F(DesktopTest, TickerRunsOncePerPass) {
  UI_NewWindow("W");
  int ticks = 0;
  UI_SetTicker([](void* n) { ++*static_cast<int*>(n); }, &ticks, 1);
  UI_RunLoopOnce();
  UI_RunLoopOnce();
  EXPECT_EQ(ticks, 2);
  // A null function removes the ticker, so the third pass leaves the count at 2.
  UI_SetTicker(nullptr, nullptr, 0);
  UI_RunLoopOnce();
  EXPECT_EQ(ticks, 2);
}

TEST_F(DesktopTest, RunLoopKeepsPassingWhileTheTickerHasWindowsOpen) {
  UI_NewWindow("W");
  int ticks = 0;
  // Closes the window on its third call, which ends the loop in the pass after it.
  UI_SetTicker(
      [](void* n) {
        // The count is raised before it is compared, so the third call closes the window. No input
        // is pushed, which leaves the ticker as the only thing that can end this loop.
        if (++*static_cast<int*>(n) == 3) {
          UI_WindowClose(UI_TopWindow());
        }
      },
      &ticks, 1);
  UI_RunLoop();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(UI_TopWindow(), nullptr);
}

TEST_F(DesktopTest, ClickOutsideEveryWindowDoesNothing) {
  UiWindow* window = UI_NewWindow("W");
  int closed = 0;
  UI_Connect(
      window, "closed", [](UiWidget*, void* n) { ++*static_cast<int*>(n); }, &closed);
  MoveMouseTo(1, 20);
  PushMouseButton(SDL_BUTTON_LEFT);
  EXPECT_EQ(UI_RunLoopOnce(), 1);
  EXPECT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(closed, 0);
  UI_WindowClose(window);  // while `closed` still exists
  EXPECT_EQ(closed, 1);
}

TEST_F(DesktopTest, WindowsOpenedFromAHandlerTakeTheFocusAndGiveItBack) {
  UiWindow* menu = UI_NewWindow("Menu");
  UI_TableAdd(menu, UI_NewButtonWithCallback(
                        "Open", [](UiWidget*, void*) { UI_MessageBox("Box", "Hello"); }, nullptr));
  // Return presses the selected button, and it is the first drawing that selects it.
  UI_RunLoopOnce();
  PushKey(SDL_SCANCODE_RETURN);
  UI_RunLoopOnce();
  UiWindow* box = UI_TopWindow();
  ASSERT_NE(box, menu);
  EXPECT_EQ(menu->focused, 0);
  EXPECT_EQ(box->focused, 1);
  PushKey(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(UI_RunLoopOnce(), 1);
  EXPECT_EQ(UI_TopWindow(), menu);
  EXPECT_EQ(menu->focused, 1);
}

}  // namespace
