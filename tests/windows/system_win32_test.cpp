// Fatal errors on Windows end the process with the status -1 as the system reports it (POSIX
// keeps only its low byte, 255), with the exact messages; and the clock.
#include "system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "args.h"
#include "zone.h"

namespace {

// Runs each fatal call in a child process through EXPECT_EXIT, matching its exit status and its
// standard error, and checks the clock in the test process itself. The death tests call NoGui
// first, so that -nogui is in the argument list before I_Error runs. The clock test expects
// exactly 0 from its first reading.
void NoGui() {
  ARG_SetList({"quince-setup.exe", "-nogui"});
}

TEST(SystemWin32, FatalErrorsExitWithMinusOneAndTheirMessage) {
  NoGui();
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::string message;
  };
  // Each call sits in a lambda, so building the table fails nothing. The patterns run from ^ to $,
  // so extra output fails a case too.
  const std::vector<Case> cases = {
      {"I_Error", [] { I_Error("Failed %s %d", "thing", 42); }, "^Failed thing 42\n\n$"},
      {"I_Realloc", [] { I_Realloc(nullptr, SIZE_MAX - 15); },
       "^I_Realloc: failed on reallocation of " + std::to_string(SIZE_MAX - 15) + " bytes\n\n$"},
      {"Z_Malloc tag", [] { Z_Malloc(1, 4, nullptr); },
       "^Z_Malloc: attempted to allocate a block with an invalid tag: 4\n\n$"},
      {"Z_Malloc owner", [] { Z_Malloc(1, 8, nullptr); },
       "^Z_Malloc: an owner is required for purgable blocks\n\n$"},
      {"Z_Free", [] { Z_Free(nullptr); }, "^Z_Free: freed a pointer without ZONEID\n\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(c.fail(), ::testing::ExitedWithCode(-1), c.message) << c.name;
  }
}

void RaiseSecondError() {
  I_Error("second error");
}

TEST(SystemWin32, RecursiveErrorOnlyWarns) {
  NoGui();
  // The handler is registered inside the statement, so it exists in the child only. Leaving
  // through the first I_Error runs it, and the second call must add a warning instead of its own
  // message.
  EXPECT_EXIT(
      {
        std::atexit(RaiseSecondError);
        I_Error("first error");
      },
      ::testing::ExitedWithCode(-1),
      "^first error\n\nWarning: recursive call to I_Error detected\\.\n$");
}

TEST(SystemWin32, ClockStartsAtZeroAndNeverGoesBack) {
  EXPECT_EQ(I_ElapsedMilliseconds(), 0u);
  std::uint32_t last = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t now = I_ElapsedMilliseconds();
    EXPECT_GE(now, last);
    last = now;
  }
}

}  // namespace
