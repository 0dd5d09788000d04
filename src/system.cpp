// System services: the fatal-error exit, checked reallocation, the clock and the core's SDL calls.
#include "system.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "args.h"

namespace {

struct SystemState {
  bool in_error = false;  // set on the first entry into I_Error, never cleared
  bool clock_started = false;
  std::uint32_t clock_base = 0;
};

SystemState g_system;

}  // namespace

void I_Error(const char* format, ...) {
  if (g_system.in_error) {
    std::fputs("Warning: recursive call to I_Error detected.\n", stderr);
    std::fflush(stderr);
    // At once: this may run inside the first error's exit handlers.
    std::_Exit(-1);
  }
  g_system.in_error = true;

  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputs("\n\n", stderr);
  std::fflush(stderr);

  char message[512];
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);

  if (!ARG_Present("-nogui")) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, I_VERSION_TEXT, message, nullptr);
  }
  SDL_Quit();
  std::exit(-1);
}

void* I_Realloc(void* block, std::size_t size) {
  void* result = std::realloc(block, size);
  if (size != 0 && result == nullptr) {
    I_Error("I_Realloc: failed on reallocation of %llu bytes",
            static_cast<unsigned long long>(size));
  }
  return result;
}

std::uint32_t I_ElapsedMilliseconds() {
  const std::uint32_t now = SDL_GetTicks();
  if (!g_system.clock_started) {
    g_system.clock_started = true;
    g_system.clock_base = now;
  }
  return now - g_system.clock_base;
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
