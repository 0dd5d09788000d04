// Tests of the file selectors: the display of a long path, editing as a text input box, and the
// native dialog step through the dialog hook.
#include "ui/file_select.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "keycodes.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

const std::vector<std::string> kWads = {"wad", "lmp"};

void CountSignal(UiWidget*, void* counter) {
  ++*static_cast<int*>(counter);
}

// What the stand-in dialog was asked, and what it answers.
struct DialogCalls {
  int count = 0;
  std::string prompt;
  std::vector<std::string> extensions;
  std::optional<std::string> answer;
};
DialogCalls dialog_calls;

std::optional<std::string> StandInDialog(const std::string& prompt,
                                         const std::vector<std::string>& extensions) {
  ++dialog_calls.count;
  dialog_calls.prompt = prompt;
  dialog_calls.extensions = extensions;
  return dialog_calls.answer;
}

int AltHeld() {
  return KMOD_LALT;
}

class FileSelectTest : public DesktopTest {
 protected:
  void TearDown() override {
    DesktopTest::TearDown();
    UI_SetFileDialogHook(nullptr);
    UI_SetModifierSource(nullptr);
    dialog_calls = DialogCalls{};
  }

  UiWindow* WindowWith(UiFileSelector* selector) {
    UiWindow* window = UI_NewWindow("Files");
    UI_WidgetSetAlign(selector, UI_ALIGN_CENTRE);
    UI_TableAdd(window, selector);
    UI_TableSelect(window, selector);
    UI_DrawDesktop();
    return window;
  }

  std::optional<std::string> path;
  int changed = 0;
};

TEST_F(FileSelectTest, ALongPathShowsItsEndInTheInnerBox) {
  const std::string tail = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
  path = "C:\\games\\murk\\" + std::string(6, 'x') + tail;    // 50 characters
  ASSERT_EQ(path->size(), 50u);
  UiFileSelector* selector = UI_NewFileSelector(&path, 34, "Pick", kWads);
  WindowWith(selector);
  EXPECT_EQ(selector->w, 34);
  EXPECT_EQ(selector->h, 1);
  EXPECT_EQ(selector->inputbox->w, 32);
  EXPECT_EQ(selector->inputbox->parent, selector);
  EXPECT_EQ(ScreenText(selector->x, selector->y, 34), "\u2261 \u00ab" + tail + " ");
  EXPECT_EQ(CharAt(selector->x, selector->y), 240);

  // Without the focus the path sits on black, the mark on the window's background.
  UI_NewWindow("Cover");
  UI_WindowPlace(UI_TopWindow(), UI_ALIGN_START, UI_ALIGN_START, 0, 20);
  UI_DrawDesktop();
  EXPECT_EQ(AttrAt(selector->x + 5, selector->y) >> 4, UI_COLOUR_BLACK);
  UI_WindowClose(UI_TopWindow());
  UI_DrawDesktop();
  EXPECT_EQ(AttrAt(selector->x + 5, selector->y) >> 4, UI_COLOUR_GREY);
}

TEST_F(FileSelectTest, WithoutANativeDialogEnterEditsTheTextLikeAnInputBox) {
  ASSERT_EQ(UI_FileDialogAvailable(), 0);
  EXPECT_EQ(UI_RunFileDialog("Pick", kWads), std::nullopt);
  path = "old.wad";
  UiFileSelector* selector = UI_NewFileSelector(&path, 20, "Pick", kWads);
  UI_Connect(selector, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(selector);

  EXPECT_EQ(UI_WindowKey(window, KC_ENTER), 1);
  EXPECT_EQ(selector->inputbox->editing, 1);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_TEXT);
  UI_WindowKey(window, KC_BACKSPACE);
  UI_WindowKey(window, KC_BACKSPACE);
  UI_WindowKey(window, KC_BACKSPACE);
  for (char c : std::string("lmp")) {
    UI_WindowKey(window, c);
  }
  UI_DrawDesktop();
  EXPECT_EQ(ScreenText(selector->x, selector->y, 12), "\u2261 old.lmp_  ");
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(path, "old.lmp");
  EXPECT_EQ(changed, 1);  // re-emitted from the selector

  // A left click starts editing too; Escape cancels without a signal.
  MoveMouseTo(selector->x + 4, selector->y);
  UI_WindowKey(window, KC_MOUSE_LEFT);
  EXPECT_EQ(selector->inputbox->editing, 1);
  UI_WindowKey(window, KC_ESCAPE);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(UI_TopWindow(), window);
}

TEST_F(FileSelectTest, LosingTheFocusCommitsTheEdit) {
  path = "a";
  UiFileSelector* selector = UI_NewFileSelector(&path, 20, "Pick", kWads);
  UI_Connect(selector, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(selector);
  UI_WindowKey(window, KC_ENTER);
  UI_WindowKey(window, 'b');
  UI_NewWindow("Other");
  EXPECT_EQ(path, "ab");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);
}

TEST_F(FileSelectTest, ANativeDialogRunsOnEnterOrALeftClick) {
  UI_SetFileDialogHook(StandInDialog);
  ASSERT_EQ(UI_FileDialogAvailable(), 1);
  path = "old.wad";
  // The selector keeps its own copies: what it was built from may change or go.
  std::string prompt = "Select a WAD file";
  std::vector<std::string> extensions = kWads;
  UiFileSelector* selector = UI_NewFileSelector(&path, 20, prompt, extensions);
  prompt.assign(40, 'x');
  extensions.assign(8, "zip");
  UiWindow* window = WindowWith(selector);

  dialog_calls.answer = "new.wad";
  EXPECT_EQ(UI_WindowKey(window, KC_ENTER), 1);
  EXPECT_EQ(dialog_calls.count, 1);
  EXPECT_EQ(dialog_calls.prompt, "Select a WAD file");
  EXPECT_EQ(dialog_calls.extensions, kWads);
  EXPECT_EQ(path, "new.wad");
  EXPECT_EQ(selector->inputbox->editing, 0);

  // A cancelled dialog keeps the stored path.
  dialog_calls.answer = std::nullopt;
  MoveMouseTo(selector->x + 3, selector->y);
  UI_WindowKey(window, KC_MOUSE_LEFT);
  EXPECT_EQ(dialog_calls.count, 2);
  EXPECT_EQ(path, "new.wad");

  // Other buttons go to the inner box, which ignores them.
  UI_WindowKey(window, KC_MOUSE_RIGHT);
  EXPECT_EQ(dialog_calls.count, 2);
  EXPECT_EQ(selector->inputbox->editing, 0);
}

TEST_F(FileSelectTest, AltEnterEditsTheTextEvenWithADialog) {
  UI_SetFileDialogHook(StandInDialog);
  UI_SetModifierSource(AltHeld);
  path = "typed.wad";
  UiFileSelector* selector = UI_NewFileSelector(&path, 20, "Pick", kWads);
  UiWindow* window = WindowWith(selector);
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(dialog_calls.count, 0);
  EXPECT_EQ(selector->inputbox->editing, 1);

  // While editing, Enter commits rather than opening the dialog, Alt or not.
  UI_SetModifierSource(nullptr);
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(dialog_calls.count, 0);
  EXPECT_EQ(selector->inputbox->editing, 0);
  EXPECT_EQ(path, "typed.wad");
}

}  // namespace
