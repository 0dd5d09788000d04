// The SDL calls behind the system services: the error box, SDL's shut-down and its tick count.
// system_sdl.cpp makes them; a build of the core without SDL links a stand-in instead.
#pragma once

#include <cstdint>

// Shows a blocking error box with `title` and `message`, without a parent window.
void I_ShowErrorBox(const char* title, const char* message);

// Shuts SDL down before the process exits.
void I_ShutDownSdl();

// Milliseconds since SDL was loaded.
std::uint32_t I_Ticks();
