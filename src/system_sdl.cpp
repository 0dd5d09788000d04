// The core's SDL calls: error box, shut-down, ticks, the preference directory and hints.
#include "system_sdl.h"

#include <SDL.h>

#include "system.h"

void I_ShowErrorBox(const char* title, const char* message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr);
}

void I_ShutDownSdl() {
  SDL_Quit();
}

std::uint32_t I_Ticks() {
  return SDL_GetTicks();
}

std::optional<std::string> I_PreferenceDirectory(const char* org, const char* app) {
  char* path = SDL_GetPrefPath(org, app);
  if (path == nullptr) {
    return std::nullopt;
  }
  std::string result(path);
  SDL_free(path);
  return result;
}

void I_SetHint(const char* name, const char* value) {
  SDL_SetHint(name, value);
}
