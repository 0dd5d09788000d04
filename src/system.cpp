// System services: the fatal-error exit, checked reallocation and the clock.
#include "system.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "args.h"
#include "state_reset.h"
#include "system_sdl.h"
#include "version.h"

namespace {

struct SystemState {
  bool in_error = false;  // set on the first entry into I_Error, never cleared
};

SystemState& State() {
  return STATE_Module<SystemState, ResetOrder::kCore>();
}

}  // namespace

const char* const I_VERSION_TEXT = "Quince Murk " QUINCE_VERSION;

void I_Error(const char* format, ...) {
  SystemState& state = State();
  if (state.in_error) {
    std::fputs("Warning: recursive call to I_Error detected.\n", stderr);
    std::fflush(stderr);
    // At once: this may run inside the first error's exit handlers.
    std::_Exit(-1);
  }
  state.in_error = true;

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
  // The base is no module state: the socket watch reads the clock on its own thread, which may
  // run on through a test's reset and to the end of the process. A function-local constant is
  // set exactly once, by whichever thread asks first, while the others wait for it. Its reading
  // happens in there too, because SDL starts its own tick count lazily as well when SDL has not
  // been initialised, as in tests.
  bool first = false;
  static const std::uint32_t base = [&first] {
    first = true;
    return I_Ticks();
  }();
  if (first) {
    return 0;
  }
  // Every later reading comes after the base's; the ticks wrap, the difference does not.
  return I_Ticks() - base;
}
