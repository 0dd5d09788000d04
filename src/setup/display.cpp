// Display variables of both configuration files and their binding.
#include "setup/display.h"

#include <cstdlib>

#include "config.h"
#include "game/games.h"
#include "platform/platform.h"

namespace {

DisplayVariables display;

// Whether the environment named a video driver when the tool started; read once, because the
// tool's own export must not later count as the user's choice.
struct VideoDriverState {
  bool checked = false;
  bool set_by_environment = false;
};

VideoDriverState video_driver_state;

}  // namespace

DisplayVariables& SETUP_DisplayVariables() {
  return display;
}

void SETUP_BindDisplayVariables() {
  const GameMission mission = SETUP_Mission();

  CFG_BindInt("aspect_ratio_correct", &display.aspect_ratio_correct);
  CFG_BindInt("integer_scaling", &display.integer_scaling);
  CFG_BindInt("fullscreen", &display.fullscreen);
  CFG_BindInt("fullscreen_width", &display.fullscreen_width);
  CFG_BindInt("fullscreen_height", &display.fullscreen_height);
  CFG_BindInt("window_width", &display.window_width);
  CFG_BindInt("window_height", &display.window_height);
  CFG_BindInt("startup_delay", &display.startup_delay);
  CFG_BindString("video_driver", &display.video_driver);
  CFG_BindString("window_position", &display.window_position);
  CFG_BindInt("usegamma", &display.usegamma);
  CFG_BindInt("png_screenshots", &display.png_screenshots);
  CFG_BindInt("vga_porch_flash", &display.vga_porch_flash);
  CFG_BindInt("force_software_renderer", &display.force_software_renderer);
  CFG_BindInt("max_scaling_buffer_pixels", &display.max_scaling_buffer_pixels);

  if (mission == MISSION_MURK || mission == MISSION_VEYLOTH || mission == MISSION_TORVIN) {
    CFG_BindInt("show_enmurk", &display.show_enmurk);
  }
  if (mission == MISSION_MURK || mission == MISSION_TORVIN) {
    CFG_BindInt("show_diskicon", &display.show_diskicon);
  }
  if (mission == MISSION_VEYLOTH || mission == MISSION_ULVAR || mission == MISSION_TORVIN) {
    CFG_BindInt("graphical_startup", &display.graphical_startup);
  }
}

void SETUP_ApplyVideoDriver() {
  VideoDriverState& state = video_driver_state;
  if (!state.checked) {
    state.set_by_environment = std::getenv("SDL_VIDEODRIVER") != nullptr;
    state.checked = true;
  }
  // A driver chosen in the environment wins over the stored one.
  if (state.set_by_environment) {
    return;
  }
  if (display.video_driver && !display.video_driver->empty()) {
    PLATFORM_SetEnvironment("SDL_VIDEODRIVER", *display.video_driver);
  }
}

void SETUP_ResetVideoDriverState() {
  video_driver_state = {};
}
