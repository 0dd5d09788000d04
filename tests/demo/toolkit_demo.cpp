// Demonstration of the text-mode toolkit for looking at it on a real screen: a test pattern of
// every glyph and colour, or a window holding every kind of widget.
//
// usage: quince-toolkit-demo [--pattern [CELLS_FILE] | --open-dropdown]
//   --pattern        the 256 code page 437 glyphs, the 16 colours and a titled frame; any key
//                    or closing the window ends it. With CELLS_FILE, the screen's 4000 cell
//                    bytes are written there once they are shown, for a screenshot to be
//                    compared against them cell for cell
//   (no argument)    a window with every widget, run by the desktop loop; Escape closes it
//   --open-dropdown  the same window with the dropdown's pop-up open from the start
// TEXTSCREEN_FONT (small, normal, large) picks the font as it does for the tool itself.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "keycodes.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/dropdown.h"
#include "ui/file_select.h"
#include "ui/input_box.h"
#include "ui/screen.h"
#include "ui/scroll_pane.h"
#include "ui/spin_control.h"
#include "ui/table.h"
#include "ui/widget.h"
#include "ui/window.h"

namespace {

// ---- Test pattern ------------------------------------------------------------------------
// The end-to-end test reads these positions back from a screenshot; keep them in step with
// tests/e2e/test_toolkit_demo.py.
constexpr int kFrameX = 1;
constexpr int kFrameY = 1;
constexpr int kFrameW = 38;
constexpr int kFrameH = 23;
constexpr int kGridX = 5;  // glyph c at (kGridX + 2 * (c % 16), kGridY + c / 16)
constexpr int kGridY = 5;
constexpr int kPanelX = 42;   // the colour panel, black, from this column to the right edge
constexpr int kSwatchX = 42;  // foreground i at (kSwatchX + 19 * (i / 8), kSwatchY + i % 8)
constexpr int kSwatchY = 2;
constexpr int kBackX = 42;  // background i at (kBackX + 19 * (i / 4), kBackY + i % 4)
constexpr int kBackY = 12;
constexpr int kSwatchW = 19;
constexpr uint8_t kBackdropGlyph = 177;  // the desktop's shading, so that the shadow shows
constexpr uint8_t kBackdropAttr = 0x17;

const char* const kColourNames[16] = {
    "black",      "blue",           "green",     "cyan",         "red",          "magenta",
    "brown",      "grey",           "dark grey", "bright blue",  "bright green", "bright cyan",
    "bright red", "bright magenta", "yellow",    "bright white",
};

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Unclipped writes, so that the bytes 0-31 and 127 show their glyphs instead of acting as
// control characters.
void PutGlyphs(int x, int y, const char* bytes) {
  UI_MoveCursor(x, y);
  for (; *bytes != '\0'; ++bytes) {
    UI_WriteGlyph(static_cast<uint8_t>(*bytes));
  }
}

void PutPadded(int x, int y, const std::string& text, int width) {
  std::string padded = text;
  padded.resize(static_cast<std::size_t>(width), ' ');
  PutGlyphs(x, y, padded.c_str());
}

void DrawGlyphFrame() {
  UI_SetBackground(UI_COLOUR_BLUE);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  for (int y = kFrameY + 1; y < kFrameY + kFrameH - 1; ++y) {
    PutPadded(kFrameX + 1, y, "", kFrameW - 2);
  }
  UI_DrawFrame("Code page 437", kFrameX, kFrameY, kFrameW, kFrameH);
  UI_SetForeground(UI_COLOUR_YELLOW);
  for (int c = 0; c < 16; ++c) {
    UI_MoveCursor(kGridX + 2 * c, kGridY - 1);
    UI_WriteGlyph(static_cast<uint8_t>(kHexDigits[c]));
    UI_MoveCursor(kGridX - 2, kGridY + c);
    UI_WriteGlyph(static_cast<uint8_t>(kHexDigits[c]));
  }
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  for (int c = 0; c < 256; ++c) {
    UI_MoveCursor(kGridX + 2 * (c % 16), kGridY + c / 16);
    UI_WriteGlyph(static_cast<uint8_t>(c));
  }
  const int separator_y = kGridY + 16;
  UI_DrawSeparatorLine(kFrameX, separator_y, kFrameW);
  UI_SetForeground(UI_COLOUR_GREY);
  PutGlyphs(kFrameX + 2, separator_y + 1, "Glyph = row digit, column digit");
}

void DrawColourSwatches() {
  UI_SetBackground(UI_COLOUR_BLACK);
  UI_SetForeground(UI_COLOUR_GREY);
  PutGlyphs(kSwatchX, kSwatchY - 1, "Foreground colours");
  for (int i = 0; i < 16; ++i) {
    // Black cannot show on black: it gets a grey background.
    UI_SetBackground(i == 0 ? UI_COLOUR_GREY : UI_COLOUR_BLACK);
    UI_SetForeground(i);
    const std::string label = std::string("\xdb\xdb ") + kHexDigits[i] + " " + kColourNames[i];
    PutPadded(kSwatchX + kSwatchW * (i / 8), kSwatchY + i % 8, label, kSwatchW);
  }
  UI_SetBackground(UI_COLOUR_BLACK);
  UI_SetForeground(UI_COLOUR_GREY);
  PutGlyphs(kBackX, kBackY - 1, "Background colours");
  for (int i = 0; i < 8; ++i) {
    UI_SetBackground(i);
    UI_SetForeground(i == 7 ? UI_COLOUR_BLACK : UI_COLOUR_BRIGHT_WHITE);
    const std::string label = std::string(" ") + kHexDigits[i] + " " + kColourNames[i];
    PutPadded(kBackX + kSwatchW * (i / 4), kBackY + i % 4, label, kSwatchW);
  }
}

void DrawSampleText() {
  UI_SetBackground(UI_COLOUR_BLACK);
  UI_SetForeground(UI_COLOUR_BRIGHT_WHITE);
  PutGlyphs(kSwatchX, 17, "The quick brown fox jumps over");
  PutGlyphs(kSwatchX, 18, "the lazy dog. 0123456789 !?@#$%");
  UI_SetForeground(UI_COLOUR_BRIGHT_CYAN);
  PutGlyphs(kSwatchX, 19, "[{(<|\\/>)}] `~^_&*+-=;:'\",.");
  UI_SetForeground(UI_COLOUR_GREY);
  PutGlyphs(kSwatchX, 21,
            (std::string("Font: ") + UI_ScreenFontName() + " " +
             std::to_string(UI_ScreenGlyphWidth()) + "x" + std::to_string(UI_ScreenGlyphHeight()))
                .c_str());
  PutGlyphs(kSwatchX, 23, "Any key closes the pattern.");
}

void DrawBackdrop() {
  uint8_t* cells = UI_ScreenBuffer();
  for (int y = 0; y < UI_SCREEN_H; ++y) {
    for (int x = 0; x < UI_SCREEN_W; ++x) {
      uint8_t* cell = cells + (y * UI_SCREEN_W + x) * 2;
      const bool panel = x >= kPanelX;
      cell[0] = panel ? ' ' : kBackdropGlyph;
      cell[1] = panel ? 0x07 : kBackdropAttr;
    }
  }
}

void DrawPattern() {
  UI_ResetClip();
  DrawBackdrop();
  DrawGlyphFrame();
  DrawColourSwatches();
  DrawSampleText();
}

bool IsMouseCode(int key) {
  return key >= KC_MOUSE_LEFT && key < KC_MOUSE_LEFT + 16;
}

bool WriteCells(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    return false;
  }
  const size_t written = std::fwrite(UI_ScreenBuffer(), 1, UI_SCREEN_BYTES, file);
  return std::fclose(file) == 0 && written == UI_SCREEN_BYTES;
}

int RunPattern(const char* cells_path) {
  DrawPattern();
  UI_RefreshScreen();
  if (cells_path != nullptr && !WriteCells(cells_path)) {
    std::fprintf(stderr, "quince-toolkit-demo: cannot write %s\n", cells_path);
    return 1;
  }
  for (;;) {
    const int key = UI_ReadKey();
    if (key > 0 && !IsMouseCode(key)) {
      return 0;  // a key, or the window closed (which reads as Escape)
    }
    if (key < 0) {
      // Nothing queued. Redraw after waking: an exposed window must show the pattern again.
      UI_WaitForEvents(0);
      UI_RefreshScreen();
    }
  }
}

// ---- Widget window -----------------------------------------------------------------------

struct DemoState {
  int32_t checked = 1;
  int32_t inverted = 0;
  int32_t radio = 1;
  std::optional<std::string> name = std::string("Quince");
  int32_t number = 42;
  int32_t spin = 8;
  float ratio = 2.5f;
  std::optional<std::string> path = std::string("/usr/share/games/murk/murk.wad");
  int32_t choice = 1;
  int32_t pane_flags[12] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0};
  int presses = 0;
  UiLabel* press_label = nullptr;
  UiDropdownList* dropdown = nullptr;
};

DemoState demo;

void OnPressMe(UiWidget* /*button*/, void* /*user_data*/) {
  ++demo.presses;
  UI_SetLabel(demo.press_label, ("Pressed " + std::to_string(demo.presses) + " times").c_str());
}

void OnMessageBox(UiWidget* /*button*/, void* /*user_data*/) {
  UI_MessageBox("Message box", "A message box has one centred action.");
}

UiWidget* ButtonRow() {
  demo.press_label = UI_NewLabel("Not pressed yet");
  return UI_RowNew(UI_NewButtonWithCallback("Press me", OnPressMe, nullptr), UI_NewStrut(2, 0),
                   UI_NewButtonWithCallback("Message box", OnMessageBox, nullptr),
                   UI_NewStrut(2, 0), demo.press_label, nullptr);
}

UiWidget* MarkRow() {
  return UI_RowNew(UI_NewCheckBox("Checkbox", &demo.checked), UI_NewStrut(2, 0),
                   UI_NewInvertedCheckBox("Inverted checkbox", &demo.inverted), UI_NewStrut(2, 0),
                   UI_NewRadioButton("One", &demo.radio, 0),
                   UI_NewRadioButton("Two", &demo.radio, 1),
                   UI_NewRadioButton("Three", &demo.radio, 2), nullptr);
}

UiWidget* ConditionalRow() {
  return UI_RowNew(UI_NewConditional(&demo.checked, 1, UI_NewLabel("Shown while Checkbox is on")),
                   UI_NewStrut(2, 0), UI_If(1, UI_NewLabel("UI_If kept this")),
                   UI_If(0, UI_NewLabel("UI_If dropped this")), nullptr);
}

UiWidget* ValueTable() {
  demo.dropdown =
      UI_NewDropdownList(&demo.choice, {"Nearest", "Linear", "Best", "Software", "OpenGL"});
  UiTable* table = UI_TableNew(2);
  UI_TableColumnWidths(table, 12, 0);
  UI_TableAddAll(table, UI_NewLabel("Text"), UI_NewInputBox(&demo.name, 20), UI_NewLabel("Integer"),
                 UI_NewIntInputBox(&demo.number, 6), UI_NewLabel("Spin"),
                 UI_NewSpinControl(&demo.spin, 0, 32), UI_NewLabel("Float spin"),
                 UI_NewFloatSpinControl(&demo.ratio, 1.0f, 5.0f), UI_NewLabel("File"),
                 UI_NewFileSelector(&demo.path, 22, "Choose a WAD file", {"wad"}),
                 UI_NewLabel("Dropdown"), demo.dropdown, nullptr);
  return table;
}

UiWidget* PaneSection() {
  UiTable* rows = UI_TableNew(1);
  for (int i = 0; i < 12; ++i) {
    const std::string label = "Row " + std::to_string(i + 1) + " of twelve, wider than the pane";
    UI_TableAdd(rows, UI_NewCheckBox(label.c_str(), &demo.pane_flags[i]));
  }
  return UI_TableNewWith(1, UI_NewLabel("Scroll pane"), UI_NewScrollPane(28, 5, rows), nullptr);
}

UiWindow* BuildWindow() {
  UiWindow* window = UI_NewWindow("Toolkit demo");
  UI_TableAddAll(window, UI_NewLabel("Every widget of the toolkit. Esc closes."),
                 UI_NewSeparator("Buttons and marks"), ButtonRow(), MarkRow(), UI_NewStrut(0, 1),
                 ConditionalRow(), UI_NewSeparator("Values"),
                 UI_RowNew(ValueTable(), UI_NewStrut(2, 0), PaneSection(), nullptr), nullptr);
  return window;
}

// Opens the dropdown's pop-up the way a user would: select the dropdown, press Enter.
void OpenDropdown(UiWindow* window) {
  if (!UI_TableSelect(window, demo.dropdown)) {
    std::fprintf(stderr, "quince-toolkit-demo: no dropdown in the window\n");
    return;
  }
  // The pop-up is placed from the dropdown's screen position, which the layout sets.
  UI_DrawDesktop();
  UI_WindowKey(window, KC_ENTER);
}

int RunWidgets(bool open_dropdown) {
  UI_SetDesktopTitle("Quince Murk toolkit demo");
  UiWindow* window = BuildWindow();
  if (open_dropdown) {
    OpenDropdown(window);
  }
  UI_RunLoop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  enum class Mode { kWidgets, kPattern, kOpenDropdown } mode = Mode::kWidgets;
  const char* cells_path = nullptr;
  if (argc >= 2 && std::strcmp(argv[1], "--pattern") == 0 && argc <= 3) {
    mode = Mode::kPattern;
    cells_path = argc == 3 ? argv[2] : nullptr;
  } else if (argc == 2 && std::strcmp(argv[1], "--open-dropdown") == 0) {
    mode = Mode::kOpenDropdown;
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--pattern [CELLS_FILE] | --open-dropdown]\n", argv[0]);
    return 2;
  }
  if (!UI_InitScreen()) {
    std::fprintf(stderr, "quince-toolkit-demo: cannot open the text screen: %s\n", SDL_GetError());
    return 1;
  }
  UI_SetScreenTitle("Quince Murk toolkit demo");
  const int status =
      mode == Mode::kPattern ? RunPattern(cells_path) : RunWidgets(mode == Mode::kOpenDropdown);
  UI_ShutdownScreen();
  return status;
}
