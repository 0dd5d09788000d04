// The built-in table of known game controllers and their ready-made gamepad settings.
#pragma once

#include <cstdint>
#include <span>

// One setting of a list: a configuration key and its value. A list ends with an entry whose
// key is null.
struct ControllerSetting {
  const char* name;
  int32_t value;
};

// A controller recognised by its name and shape. A name pattern ending in "*" matches every
// name that begins with the rest of the pattern; any other pattern must equal the name.
struct KnownController {
  const char* name;
  int32_t axes;
  int32_t buttons;
  int32_t hats;
  const ControllerSetting* settings;
};

// The known controllers, in the order they are searched.
std::span<const KnownController> SETUP_KnownControllers();

// The settings applied before any known configuration, ended by an entry without key.
const ControllerSetting* SETUP_JoystickResetList();

// 1 when the pattern matches the name (case-sensitive; a trailing "*" matches any rest).
int SETUP_ControllerNameMatches(const char* pattern, const char* name);

// The first known controller with exactly these counts whose pattern matches the name, or null.
const KnownController* SETUP_FindKnownController(const char* name,
                                                 int32_t axes,
                                                 int32_t buttons,
                                                 int32_t hats);

// Applies the reset list, then the controller's list, through the configuration store. The
// listed joyb_ buttons become virtual buttons 0, 1, 2... in list order; while always run is on
// (joyb_speed 20 or more) joyb_speed entries are skipped.
void SETUP_ApplyKnownController(const KnownController& controller);
// The same for any settings list (ended by an entry without key): the reset list, then the list.
void SETUP_ApplyControllerSettings(const ControllerSetting* settings);
