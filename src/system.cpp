// System services: the fatal-error exit, checked reallocation and the clock.
#include "system.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "args.h"
#include "system_sdl.h"
#include "version.h"

namespace {

struct SystemState {
  bool in_error = false;  // set on the first entry into I_Error, never cleared
  bool clock_started = false;
  std::uint32_t clock_base = 0;
};

SystemState g_system;

}  // namespace

const char* const I_VERSION_TEXT = "Quince Murk " QUINCE_VERSION;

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
    I_ShowErrorBox(I_VERSION_TEXT, message);
  }
  I_ShutDownSdl();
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
  const std::uint32_t now = I_Ticks();
  if (!g_system.clock_started) {
    g_system.clock_started = true;
    g_system.clock_base = now;
  }
  return now - g_system.clock_base;
}
