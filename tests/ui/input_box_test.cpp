// Tests of the input boxes: editing, commit, integer parsing, UTF-8 editing, the overflow mark,
// the cursor and the text input mode.
#include "ui/input_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "desktop_fixture.h"
#include "keycodes.h"
#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/screen.h"
#include "ui/table.h"
#include "ui/window.h"

namespace {

// The bound variables outlive the windows: the fixture closes every window (which commits a box
// still editing) before its members go.
class InputBoxTest : public DesktopTest {
 protected:
  int32_t value = 0;
  std::optional<std::string> text;
  std::optional<std::string> second;
};

void CountSignal(UiWidget*, void* counter) {
  ++*static_cast<int*>(counter);
}

// A typed character as the text screen delivers it in text input mode.
int Typed(uint32_t code_point) {
  return code_point < 128 ? static_cast<int>(code_point)
                          : static_cast<int>(code_point) + KC_CHAR_OFFSET;
}

void TypeText(UiWindow* window, const std::string& ascii) {
  for (char c : ascii) {
    UI_WindowKey(window, static_cast<unsigned char>(c));
  }
}

// A window whose only widget is the box, selected and focused, laid out and drawn once. The box
// is centred so that it keeps its natural width instead of the window's.
UiWindow* WindowWith(UiWidget* box) {
  UiWindow* window = UI_NewWindow("Box");
  UI_WidgetSetAlign(box, UI_ALIGN_CENTRE);
  UI_TableAdd(window, box);
  UI_TableSelect(window, box);
  UI_DrawDesktop();
  return window;
}

std::string BoxText(const UiWidget* box) {
  return ScreenText(box->x, box->y, box->w);
}

TEST_F(InputBoxTest, IntegerBoxEnterEnterStoresZeroAndEmitsChanged) {
  value = 42;
  int changed = 0;
  UiInputBox* box = UI_NewIntInputBox(&value, 5);
  UI_Connect(box, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(box);

  EXPECT_EQ(UI_WindowKey(window, KC_ENTER), 1);
  EXPECT_EQ(box->editing, 1);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_TEXT);
  EXPECT_EQ(UI_WindowKey(window, KC_ENTER), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(box->editing, 0);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);
}

TEST_F(InputBoxTest, IntegerBoxStoresTheLeadingNumber) {
  struct Case {
    const char* typed;
    int32_t stored;
  };
  const Case cases[] = {
      {"12a", 12},
      {"7", 7},
      {"-35", -35},
      {"abc", 0},
      {"0042", 42},
      {"3-4", 3},
      {"", 0},
      // Beyond the 32-bit range the number saturates instead of wrapping.
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    value = 5;
    UiInputBox* box = UI_NewIntInputBox(&value, 12);
    UiWindow* window = WindowWith(box);
    UI_WindowKey(window, KC_ENTER);
    TypeText(window, c.typed);
    UI_WindowKey(window, KC_ENTER);
    EXPECT_EQ(value, c.stored) << "typed " << c.typed;
    UI_WindowClose(window);
  }
}

TEST_F(InputBoxTest, IntegerBoxShowsItsValueAndTypesANewNumberFromScratch) {
  value = 1234;
  UiInputBox* box = UI_NewIntInputBox(&value, 6);
  UiWindow* window = WindowWith(box);
  EXPECT_EQ(box->w, 7);
  EXPECT_EQ(BoxText(box), "1234   ");

  UI_WindowKey(window, KC_ENTER);
  UI_DrawDesktop();
  // The buffer starts empty: only the cursor shows.
  EXPECT_EQ(BoxText(box), "_      ");
  TypeText(window, "9");
  UI_DrawDesktop();
  EXPECT_EQ(BoxText(box), "9_     ");
}

TEST_F(InputBoxTest, TextBoxEditsACopyAndCommitsOnEnter) {
  text = "abc";
  int changed = 0;
  UiInputBox* box = UI_NewInputBox(&text, 10);
  UI_Connect(box, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(box);

  UI_WindowKey(window, KC_ENTER);
  TypeText(window, "de");
  // Nothing is written before the commit.
  EXPECT_EQ(text, "abc");
  UI_DrawDesktop();
  EXPECT_EQ(BoxText(box), "abcde_     ");
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(text, "abcde");
  EXPECT_EQ(changed, 1);

  // Committing an unchanged text still signals.
  UI_WindowKey(window, KC_ENTER);
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(text, "abcde");
  EXPECT_EQ(changed, 2);
}

TEST_F(InputBoxTest, AbsentTextEditsAsEmptyText) {
  UiInputBox* box = UI_NewInputBox(&text, 8);
  UiWindow* window = WindowWith(box);
  EXPECT_EQ(BoxText(box), "         ");
  UI_WindowKey(window, KC_ENTER);
  TypeText(window, "x");
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(text, "x");
}

TEST_F(InputBoxTest, EscapeLeavesEditingWithoutWriting) {
  text = "keep";
  int changed = 0;
  UiInputBox* box = UI_NewInputBox(&text, 10);
  UI_Connect(box, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(box);
  UI_WindowKey(window, KC_ENTER);
  TypeText(window, "zz");
  EXPECT_EQ(UI_WindowKey(window, KC_ESCAPE), 1);  // the window's Close never sees it
  EXPECT_EQ(UI_TopWindow(), window);
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(box->editing, 0);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);
  UI_DrawDesktop();
  EXPECT_EQ(BoxText(box), "keep       ");
}

TEST_F(InputBoxTest, BackspaceRemovesWholeUtf8Characters) {
  text = "a\xC3\xA9";  // "aé"
  UiInputBox* box = UI_NewInputBox(&text, 10);
  UiWindow* window = WindowWith(box);
  UI_WindowKey(window, KC_ENTER);
  UI_WindowKey(window, Typed(0x2593));  // ▓, three bytes
  EXPECT_EQ(box->buffer, "a\xC3\xA9\xE2\x96\x93");
  UI_WindowKey(window, KC_BACKSPACE);
  EXPECT_EQ(box->buffer, "a\xC3\xA9");
  UI_WindowKey(window, KC_BACKSPACE);
  EXPECT_EQ(box->buffer, "a");
  UI_WindowKey(window, KC_BACKSPACE);
  EXPECT_EQ(box->buffer, "");
  EXPECT_EQ(UI_WindowKey(window, KC_BACKSPACE), 1);  // empty: nothing to remove, still used
  EXPECT_EQ(box->buffer, "");
}

TEST_F(InputBoxTest, OnlyPrintableCharactersWithAGlyphAreAppended) {
  text = "";
  UiInputBox* box = UI_NewInputBox(&text, 20);
  UiWindow* window = WindowWith(box);
  UI_WindowKey(window, KC_ENTER);
  const int keys[] = {
      Typed('A'),
      Typed(0xE9),  // é has a glyph
      KC_TAB,
      KC_UPARROW,
      KC_F1,
      KC_DELETE,
      KC_MOUSE_LEFT,
      511,
      Typed(0x4E2D),  // a CJK character: no glyph
      1,              // a control character
      Typed('~'),
  };
  for (int key : keys) {
    EXPECT_EQ(UI_WidgetKey(box, key), 1) << key;  // every key is used while editing
  }
  EXPECT_EQ(box->buffer, "A\xC3\xA9~");
  EXPECT_EQ(box->editing, 1);
}

TEST_F(InputBoxTest, TypingStopsAtTheMaximumLength) {
  text = "";
  UiInputBox* box = UI_NewInputBox(&text, 3);
  UiWindow* window = WindowWith(box);
  UI_WindowKey(window, KC_ENTER);
  UI_WindowKey(window, Typed(0xE9));
  TypeText(window, "bcd");
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(text,
            "\xC3\xA9"
            "bc");
}

TEST_F(InputBoxTest, ArrowsAndTabCannotMoveTheFocusOffAnEditingBox) {
  text = "one";
  second = "two";
  UiInputBox* a = UI_NewInputBox(&text, 8);
  UiInputBox* b = UI_NewInputBox(&second, 8);
  UiWindow* window = UI_NewWindow("Two");
  UI_TableAdd(window, a);
  UI_TableAdd(window, b);
  UI_TableSelect(window, a);
  UI_DrawDesktop();

  UI_WindowKey(window, KC_ENTER);
  for (int key : {KC_DOWNARROW, KC_TAB, KC_UPARROW, KC_RIGHTARROW}) {
    EXPECT_EQ(UI_WindowKey(window, key), 1);
  }
  EXPECT_EQ(UI_TableSelected(window), a);
  EXPECT_EQ(a->editing, 1);
  EXPECT_EQ(a->buffer, "one");

  // Once committed, Down moves on as usual.
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(UI_WindowKey(window, KC_DOWNARROW), 1);
  EXPECT_EQ(UI_TableSelected(window), b);
}

TEST_F(InputBoxTest, DeleteOrBackspaceOutsideEditingEmptiesATextWithoutSignal) {
  for (int key : {KC_DELETE, KC_BACKSPACE}) {
    text = "gone";
    int changed = 0;
    UiInputBox* box = UI_NewInputBox(&text, 8);
    UI_Connect(box, "changed", CountSignal, &changed);
    UiWindow* window = WindowWith(box);
    EXPECT_EQ(UI_WidgetKey(box, key), 0);
    EXPECT_EQ(text, std::optional<std::string>(""));
    EXPECT_EQ(changed, 0);
    UI_WindowClose(window);
  }

  value = 17;
  UiInputBox* box = UI_NewIntInputBox(&value, 4);
  EXPECT_EQ(UI_WidgetKey(box, KC_DELETE), 0);
  EXPECT_EQ(value, 17);
  UI_WidgetFree(box);
}

TEST_F(InputBoxTest, LosingTheFocusWhileEditingCommits) {
  text = "a";
  int changed = 0;
  UiInputBox* box = UI_NewInputBox(&text, 8);
  UI_Connect(box, "changed", CountSignal, &changed);
  UiWindow* window = WindowWith(box);
  UI_WindowKey(window, KC_ENTER);
  TypeText(window, "b");

  // Another window opening takes the focus from the whole path down to the box.
  UiWindow* other = UI_NewWindow("Other");
  EXPECT_EQ(box->focused, 0);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(box->editing, 0);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);

  // Losing the focus outside editing writes nothing.
  UI_WindowClose(other);
  EXPECT_EQ(box->focused, 1);
  UI_NewWindow("Again");
  EXPECT_EQ(changed, 1);
}

TEST_F(InputBoxTest, LeftClickStartsEditingAndOtherButtonsDoNot) {
  text = "pick";
  UiInputBox* box = UI_NewInputBox(&text, 8);
  UiWindow* window = WindowWith(box);
  MoveMouseTo(box->x + 1, box->y);
  EXPECT_EQ(UI_WindowKey(window, KC_MOUSE_RIGHT), 1);
  EXPECT_EQ(box->editing, 0);
  EXPECT_EQ(UI_WindowKey(window, KC_MOUSE_LEFT), 1);
  EXPECT_EQ(box->editing, 1);
  EXPECT_EQ(box->buffer, "pick");
  EXPECT_EQ(UI_InputMode(), UI_INPUT_TEXT);
}

TEST_F(InputBoxTest, DestroyingAnEditingBoxReturnsToNormalInput) {
  text = "x";
  UiInputBox* box = UI_NewInputBox(&text, 8);
  UiWindow* window = WindowWith(box);
  UI_WindowKey(window, KC_ENTER);
  ASSERT_EQ(UI_InputMode(), UI_INPUT_TEXT);
  // Freed without losing the focus first: the box itself restores the mode.
  UI_TableClear(window);
  EXPECT_EQ(UI_InputMode(), UI_INPUT_NORMAL);
  EXPECT_EQ(text, "x");
}

TEST_F(InputBoxTest, ALongTextShowsItsEndAfterTheOverflowMark) {
  text = "0123456789ABCDEF";
  UiInputBox* box = UI_NewInputBox(&text, 9);  // 10 columns
  UiWindow* window = WindowWith(box);
  ASSERT_EQ(box->w, 10);
  // 16 characters > w - 1: «, then the last w - 2 = 8 characters, then a space.
  EXPECT_EQ(BoxText(box),
            "\xC2\xAB"
            "89ABCDEF ");
  EXPECT_EQ(CharAt(box->x, box->y), 174);

  // Exactly w - 1 characters fit without the mark.
  text = "012345678";
  UI_DrawDesktop();
  EXPECT_EQ(BoxText(box), "012345678 ");

  // While editing, the cursor takes the last column.
  UI_WindowKey(window, KC_ENTER);
  UI_DrawDesktop();
  EXPECT_EQ(BoxText(box), "012345678_");
  EXPECT_EQ(AttrAt(box->x + 9, box->y), UI_ATTR_BLINK | 0x00 | UI_COLOUR_BRIGHT_WHITE);
}

TEST_F(InputBoxTest, ColoursShowFocusEditingAndTheBlinkingCursor) {
  text = "ab";
  UiInputBox* box = UI_NewInputBox(&text, 6);
  UiWindow* window = WindowWith(box);
  const int fg = AttrAt(box->x, box->y) & 0x0f;
  // Focused, not editing: grey background.
  EXPECT_EQ(AttrAt(box->x, box->y) >> 4, UI_COLOUR_GREY);

  UI_WindowKey(window, KC_ENTER);
  UI_DrawDesktop();
  EXPECT_EQ(AttrAt(box->x, box->y), fg);  // black background
  EXPECT_EQ(CharAt(box->x + 2, box->y), '_');
  EXPECT_EQ(AttrAt(box->x + 2, box->y), UI_ATTR_BLINK | fg);  // blinking cursor
  EXPECT_EQ(AttrAt(box->x + 3, box->y) & 0x70, 0);            // black after it
}

TEST_F(InputBoxTest, AStoredTextLongerThanTheBufferIsCutOnAWholeCharacter) {
  // Maximum 2: the buffer holds 8 bytes; é takes two, so the ninth byte would split one.
  text = "abcdefg\xC3\xA9xyz";
  UiInputBox* box = UI_NewInputBox(&text, 2);
  UiWindow* window = WindowWith(box);
  UI_WindowKey(window, KC_ENTER);
  EXPECT_EQ(box->buffer, "abcdefg");
  // The text is already over the maximum, so nothing more can be typed.
  TypeText(window, "q");
  EXPECT_EQ(box->buffer, "abcdefg");
}

}  // namespace
