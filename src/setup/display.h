// Display variables of both configuration files, their binding, and the display windows.
#pragma once

#include <optional>
#include <string>

#include "ui/table.h"

// Program-wide storage of the display variables; the initial values are the defaults.
struct DisplayVariables {
  int aspect_ratio_correct = 1;
  int integer_scaling = 0;
  int fullscreen = 1;
  int fullscreen_width = 0;
  int fullscreen_height = 0;
  int window_width = 800;
  int window_height = 600;
  int startup_delay = 1000;
  std::optional<std::string> video_driver = std::string();
  std::optional<std::string> window_position = std::string();
  int usegamma = 0;
  int png_screenshots = 1;
  int vga_porch_flash = 0;
  int force_software_renderer = 0;
  int max_scaling_buffer_pixels = 16000000;
  int show_enmurk = 0;
  int show_diskicon = 1;
  int graphical_startup = 0;
};

// The storage the display variables are bound to (assign {} to restore the defaults).
DisplayVariables& SETUP_DisplayVariables();

// Binds the display variables the chosen game uses.
void SETUP_BindDisplayVariables();

// Exports the stored video driver as SDL_VIDEODRIVER before the screen opens, unless the
// environment already named one when this first ran.
void SETUP_ApplyVideoDriver();

// A size of the game's window, in pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
};

// The sizes offered while aspect_ratio_correct is 1, ended by a (0, 0) pair.
extern const WindowSize SETUP_CorrectedWindowSizes[];
// The sizes offered for any other aspect_ratio_correct, ended by a (0, 0) pair.
extern const WindowSize SETUP_UncorrectedWindowSizes[];

// The size in force when the list was last filled and its width matched no listed size; the
// list's extra radio button stands for it.
WindowSize& SETUP_CurrentWindowSize();

// Opens the "Display Configuration" window; its "Advanced" action opens the advanced window.
void SETUP_ConfigDisplay();

// Rebuilds the window-size table from the list that aspect_ratio_correct chooses, with an extra
// entry for a stored width that no listed size has.
void SETUP_FillWindowSizes(UiTable* sizes);

// Opens the "Advanced display options" window; toggling its aspect-ratio switch refills the
// given size table.
void SETUP_AdvancedDisplay(UiTable* sizes);
