// Ready-made gamepad settings for a pad that SDL has a game-controller mapping for: its standard
// controls set as the known table sets them for a pad of that layout.
#pragma once

#include <vector>

#include "setup/known_controllers.h"
#include "ui/sdl_gamepad.h"

// The settings list, ended by an entry without key, for a pad of that layout. A control the
// mapping does not place on a raw button (or axis, hat) is left out, and so stays unbound after
// the reset list.
std::vector<ControllerSetting> SETUP_MappedControllerSettings(const UiPadLayout& layout);
