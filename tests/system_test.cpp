// Tests of the system services: fatal errors, checked reallocation, clock, preference directory.
#include "system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "args.h"

namespace {

namespace fs = std::filesystem;

// Checks the system services by what they leave behind: exit status and standard error for fatal
// errors, and return values or SDL state for the rest. UseArgs replaces the global argument list,
// which the fatal-error tests set before they trigger the error. Those errors run inside
// EXPECT_EXIT, in a child process, so the test program itself goes on.
void UseArgs(std::vector<const char*> list) {
  ARG_SetList(std::move(list));
}

TEST(SystemError, WritesMessageAndExitsMinusOneWithNoGui) {
  UseArgs({"prog", "-NOGUI"});
  // An exit status keeps 8 bits, so exiting with -1 is seen as 255. The pattern is anchored at
  // both ends, so extra output would fail the test.
  EXPECT_EXIT(I_Error("Failed %s %d", "thing", 42), ::testing::ExitedWithCode(255),
              "^Failed thing 42\n\n$");
}

TEST(SystemError, WithoutNoGuiStillEndsWhenNoBoxCanBeShown) {
  // No display at all: the box cannot appear, the message still goes to standard error.
  UseArgs({"prog"});
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        I_Error("no box here");
      },
      ::testing::ExitedWithCode(255), "^no box here\n\n$");
}

TEST(SystemError, LongMessageIsWrittenWhole) {
  UseArgs({"prog", "-nogui"});
  // Long enough to show a cut at a smaller buffer size: the pattern wants all 1500 letters and the
  // final '!'.
  const std::string long_text(1500, 'q');
  EXPECT_EXIT(I_Error("%s!", long_text.c_str()), ::testing::ExitedWithCode(255), "^q{1500}!\n\n$");
}

void RaiseSecondError() {
  I_Error("second error");
}

TEST(SystemError, RecursiveErrorOnlyWarns) {
  UseArgs({"prog", "-nogui"});
  // The exit of the first error runs the handler, which raises a second one.
  EXPECT_EXIT(
      {
        std::atexit(RaiseSecondError);
        I_Error("first error");
      },
      ::testing::ExitedWithCode(255),
      "^first error\n\nWarning: recursive call to I_Error detected\\.\n$");
}

TEST(SystemRealloc, GrowsKeepingContents) {
  char* block = static_cast<char*>(I_Realloc(nullptr, 4));
  // Four bytes include the terminating zero, so EXPECT_STREQ can read the block after it has
  // grown.
  std::memcpy(block, "abc", 4);
  block = static_cast<char*>(I_Realloc(block, 1 << 20));
  EXPECT_STREQ(block, "abc");
  I_Realloc(block, 0);  // a size of 0 is never fatal, whatever it returns
}

TEST(SystemRealloc, FailureIsFatalWithTheSize) {
  UseArgs({"prog", "-nogui"});
  // Above half the address range, a size no allocator can provide, so the failure needs no real
  // memory shortage.
  const std::size_t huge = SIZE_MAX - 15;
  EXPECT_EXIT(I_Realloc(nullptr, huge), ::testing::ExitedWithCode(255),
              "^I_Realloc: failed on reallocation of " + std::to_string(huge) + " bytes\n\n$");
}

TEST(SystemClock, FirstCallIsZeroThenNeverGoesBack) {
  // Holds only if nothing earlier in this process has asked for the elapsed time, because the
  // first call sets the zero point.
  EXPECT_EQ(I_ElapsedMilliseconds(), 0u);
  std::uint32_t last = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t now = I_ElapsedMilliseconds();
    EXPECT_GE(now, last);
    last = now;
  }
  EXPECT_LE(last, SDL_GetTicks());
}

// The clock's first calls come from several threads at once, as when the socket watch reads it
// before the main loop ever has: none may see a time from before the base or one torn by it.
TEST(SystemClock, FirstCallsFromManyThreadsAgreeOnOneStart) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<std::vector<std::uint32_t>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < 2000; ++i) {
        seen[t].push_back(I_ElapsedMilliseconds());
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const std::uint32_t ticks = SDL_GetTicks();
  std::uint32_t first = UINT32_MAX;
  for (const std::vector<std::uint32_t>& values : seen) {
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_LE(values.back(), ticks);
    first = std::min(first, values.front());
  }
  EXPECT_EQ(first, 0u);
}

TEST(SystemSdl, PreferenceDirectoryIsMadeUnderTheUsersDataDirectory) {
  const fs::path home =
      fs::temp_directory_path() / ("core1-pref-" + std::to_string(std::random_device()()));
  fs::create_directories(home);
  // Must come before the call: on Linux, SDL looks up this variable to find the user's data
  // directory.
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  const auto dir = I_PreferenceDirectory("quince-test", "setup");
  // An assertion, because the lines below dereference the optional.
  ASSERT_TRUE(dir.has_value());
  EXPECT_EQ(*dir, (home / "quince-test" / "setup").string() + "/");
  EXPECT_TRUE(fs::is_directory(*dir));
  fs::remove_all(home);
}

TEST(SystemSdl, HintIsVisibleToSdl) {
  I_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
  EXPECT_STREQ(SDL_GetHint("SDL_NO_SIGNAL_HANDLERS"), "1");
  // Setting it again shows that a later value replaces an earlier one.
  I_SetHint("SDL_NO_SIGNAL_HANDLERS", "0");
  EXPECT_STREQ(SDL_GetHint("SDL_NO_SIGNAL_HANDLERS"), "0");
}

}  // namespace
