// Linked into every test executable: the environment a test may rely on, whether it runs under
// CTest or by hand. Values already set by the caller win.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    // Headless SDL: no display, no sound device, and the software renderer, which every machine has.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUINCE_TEST_DATA", QUINCE_TEST_DATA_DIR, 0);
    setenv("QUINCE_BUILD_DIR", QUINCE_BUILD_ROOT, 0);
  }
};

const TestEnvironment kEnvironment;

}  // namespace
