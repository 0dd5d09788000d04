// Display variables of both configuration files, their binding, and the "Display Configuration"
// and "Advanced display options" windows.
#include "setup/display.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "config.h"
#include "game/games.h"
#include "platform/platform.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/window.h"

namespace {

// Whether the environment named a video driver when the tool started; read once, because the
// tool's own export must not later count as the user's choice.
struct VideoDriverState {
  // Latches after the first look at the environment, so later calls reuse that answer.
  bool checked = false;
  bool set_by_environment = false;
};

// Holds what the window code must keep after SETUP_ConfigDisplay has returned, because handlers
// run later and find it here.
struct DisplayPage {
  // The extra radio button gets this member's address as its handler data, so the value has to
  // stay in module state and not in a local variable.
  WindowSize current_size;
  // The size table of the open display window; an advanced window refills only this one, so
  // that a switch outliving its display window never touches a freed table.
  UiTable* sizes = nullptr;
};

constexpr int kSizeColumns = 3;
// Also sizes the label buffer in AddSizeButton, which adds one byte for the terminator.
constexpr int kSizeColumnWidth = 14;
constexpr int kDisplayColumnWidth = 42;
constexpr int kAdvancedColumnWidth = 40;
constexpr int kAdvancedKey = 'a';

std::string HelpUrl() {
  return std::string(CFG_HelpBase()) + "setup-display";
}

bool IsOneOf(GameMission mission, std::initializer_list<GameMission> games) {
  for (GameMission game : games) {
    if (mission == game) {
      return true;
    }
  }
  return false;
}

// The display variables, the video-driver check and what the window keeps of its own.
struct DisplayState {
  DisplayVariables display;
  VideoDriverState video_driver_state;
  DisplayPage page;
};

DisplayState& State() {
  return STATE_Module<DisplayState, ResetOrder::kSetup>();
}

// The radio button is bound to the width alone, so this handler supplies the matching height.
// Choosing the entry {1280, 960} stores 1280 and 960 together.
void SizeSelected(UiWidget*, void* user_data) {
  const auto* size = static_cast<const WindowSize*>(user_data);
  State().display.window_width = size->width;
  State().display.window_height = size->height;
}

// The button's handler keeps the pointer to the size, so it must outlive the table. Both callers
// meet this: they pass an entry of a static list or the page's current_size.
void AddSizeButton(UiTable* sizes, const WindowSize* size) {
  char label[kSizeColumnWidth + 1];
  // snprintf cuts the text at 14 characters; "1600x1200" takes nine.
  std::snprintf(label, sizeof label, "%ix%i", size->width, size->height);
  UiRadioButton* radio = UI_NewRadioButton(label, &State().display.window_width, size->width);
  // The cast only fits the handler's non-const data parameter; SizeSelected turns the pointer back
  // into a const one and just reads it.
  UI_Connect(radio, "selected", SizeSelected, const_cast<WindowSize*>(size));
  UI_TableAdd(sizes, radio);
}

// The table pointer was captured when the advanced window opened. It is compared with the recorded
// table before any use, so a table whose display window has closed is ignored.
void AspectRatioChanged(UiWidget*, void* user_data) {
  auto* sizes = static_cast<UiTable*>(user_data);
  if (sizes != nullptr && sizes == State().page.sizes) {
    SETUP_FillWindowSizes(sizes);
  }
}

void AdvancedPressed(UiWidget*, void* user_data) {
  SETUP_AdvancedDisplay(static_cast<UiTable*>(user_data));
}

// Clears the record only if it still names this window's table; if another display window has
// recorded its own since, that one stays.
void DisplayClosed(UiWidget*, void* user_data) {
  if (State().page.sizes == user_data) {
    State().page.sizes = nullptr;
  }
}

}  // namespace

const WindowSize SETUP_CorrectedWindowSizes[] = {
    {640, 480},   {800, 600},   {960, 720},   {1024, 800},  {1280, 960},
    {1600, 1200}, {1920, 1440}, {2560, 1920}, {3200, 2400}, {0, 0},
};

// Each size has the ratio 8:5, such as 640 to 400. The default width of 800 is absent, so with
// correction off a stored 800x600 shows up as the extra entry.
const WindowSize SETUP_UncorrectedWindowSizes[] = {
    {640, 400},   {960, 600},   {1280, 800},  {1600, 1000},
    {1920, 1200}, {2560, 1600}, {3200, 2000}, {0, 0},
};

WindowSize& SETUP_CurrentWindowSize() {
  return State().page.current_size;
}

DisplayVariables& SETUP_DisplayVariables() {
  return State().display;
}

void SETUP_BindDisplayVariables() {
  const GameMission mission = SETUP_Mission();

  CFG_BindInt("aspect_ratio_correct", &State().display.aspect_ratio_correct);
  CFG_BindInt("integer_scaling", &State().display.integer_scaling);
  CFG_BindInt("fullscreen", &State().display.fullscreen);
  CFG_BindInt("fullscreen_width", &State().display.fullscreen_width);
  CFG_BindInt("fullscreen_height", &State().display.fullscreen_height);
  CFG_BindInt("window_width", &State().display.window_width);
  CFG_BindInt("window_height", &State().display.window_height);
  CFG_BindInt("startup_delay", &State().display.startup_delay);
  CFG_BindString("video_driver", &State().display.video_driver);
  CFG_BindString("window_position", &State().display.window_position);
  CFG_BindInt("usegamma", &State().display.usegamma);
  CFG_BindInt("png_screenshots", &State().display.png_screenshots);
  CFG_BindInt("vga_porch_flash", &State().display.vga_porch_flash);
  CFG_BindInt("force_software_renderer", &State().display.force_software_renderer);
  CFG_BindInt("max_scaling_buffer_pixels", &State().display.max_scaling_buffer_pixels);

  // This mission set matches the one that decides on the ENMURK check box in the advanced window;
  // change both together.
  if (mission == MISSION_MURK || mission == MISSION_VEYLOTH || mission == MISSION_TORVIN) {
    CFG_BindInt("show_enmurk", &State().display.show_enmurk);
  }
  if (mission == MISSION_MURK || mission == MISSION_TORVIN) {
    CFG_BindInt("show_diskicon", &State().display.show_diskicon);
  }
  // The "Graphical startup" check box depends on the same three missions.
  if (mission == MISSION_VEYLOTH || mission == MISSION_ULVAR || mission == MISSION_TORVIN) {
    CFG_BindInt("graphical_startup", &State().display.graphical_startup);
  }
}

void SETUP_ApplyVideoDriver() {
  VideoDriverState& state = State().video_driver_state;
  if (!state.checked) {
    // Any value counts as the user's choice, even an empty one, since only the variable's presence
    // is tested.
    state.set_by_environment = std::getenv("SDL_VIDEODRIVER") != nullptr;
    state.checked = true;
  }
  // A driver chosen in the environment wins over the stored one.
  if (state.set_by_environment) {
    return;
  }
  // Both a missing and an empty stored driver skip the export and leave the environment as it is.
  if (State().display.video_driver && !State().display.video_driver->empty()) {
    PLATFORM_SetEnvironment("SDL_VIDEODRIVER", *State().display.video_driver);
  }
}

void SETUP_FillWindowSizes(UiTable* sizes) {
  // Just the value 1 selects the corrected list; any other number falls to the uncorrected one.
  const WindowSize* list = State().display.aspect_ratio_correct == 1 ? SETUP_CorrectedWindowSizes
                                                                     : SETUP_UncorrectedWindowSizes;
  // The old buttons go first: a previous extra button points at current_size, which may be
  // overwritten below.
  UI_TableClear(sizes);
  UI_TableColumnWidths(sizes, kSizeColumnWidth, kSizeColumnWidth, kSizeColumnWidth);
  UI_TableAdd(sizes, UI_NewSeparator("Window size"));

  // Only widths are compared: the radio buttons are bound to window_width alone.
  bool listed = false;
  // The list has no stored length; the loop stops at the first zero width, so each real entry
  // needs a non-zero one.
  for (const WindowSize* size = list; size->width != 0; ++size) {
    AddSizeButton(sizes, size);
    listed = listed || size->width == State().display.window_width;
  }
  if (!listed) {
    // The copy is taken before the button is made, since the label is built from it. It also keeps
    // the unlisted size selectable after another choice has overwritten the display variables.
    State().page.current_size = {State().display.window_width, State().display.window_height};
    AddSizeButton(sizes, &State().page.current_size);
  }
}

void SETUP_ConfigDisplay() {
  UiWindow* window = UI_NewWindow("Display Configuration");
  UI_WindowSetHelp(window, HelpUrl());

  UiTable* sizes = UI_TableNew(kSizeColumns);
  // Ties the size table to fullscreen being 0, as a window size matters only when not in full
  // screen.
  UiConditional* windowed = UI_NewConditional(&State().display.fullscreen, 0, sizes);
  UI_TableAddAll(window, UI_NewCheckBox("Full screen", &State().display.fullscreen), windowed,
                 nullptr);
  UI_TableColumnWidths(window, kDisplayColumnWidth);
  UI_WindowPlace(window, UI_ALIGN_CENTRE, UI_ALIGN_START, 40, 6);

  SETUP_FillWindowSizes(sizes);
  // From here on the advanced window's switch may refill this table; the "closed" handler
  // connected next withdraws that permission.
  State().page.sizes = sizes;
  UI_Connect(window, "closed", DisplayClosed, sizes);

  UiWindowAction* advanced = UI_NewAction(kAdvancedKey, "Advanced");
  // The table travels as handler data through AdvancedPressed to the advanced window.
  UI_Connect(advanced, "pressed", AdvancedPressed, sizes);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, advanced);
}

void SETUP_AdvancedDisplay(UiTable* sizes) {
  const GameMission mission = SETUP_Mission();
  UiWindow* window = UI_NewWindow("Advanced display options");
  UI_WindowSetHelp(window, HelpUrl());
  UI_TableColumnWidths(window, kAdvancedColumnWidth);

  UiCheckBox* aspect =
      UI_NewCheckBox("Force correct aspect ratio", &State().display.aspect_ratio_correct);
  // Both flags repeat the mission tests of SETUP_BindDisplayVariables, so a check box appears just
  // for missions whose variable is bound.
  const bool graphical = IsOneOf(mission, {MISSION_VEYLOTH, MISSION_ULVAR, MISSION_TORVIN});
  const bool enmurk = IsOneOf(mission, {MISSION_MURK, MISSION_VEYLOTH, MISSION_TORVIN});
  UI_TableAddAll(
      window, aspect,
      UI_If(graphical, UI_NewCheckBox("Graphical startup", &State().display.graphical_startup)),
      UI_If(enmurk, UI_NewCheckBox("Show ENMURK screen on exit", &State().display.show_enmurk)),
      nullptr);
  // The handler runs on each toggle and picks the list from the new value; it does nothing if the
  // display window has gone by then.
  UI_Connect(aspect, "changed", AspectRatioChanged, sizes);
}
