// Tests of the reset registry: the order of the resets and the modules' state put back.
#include "state_reset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ran;

template <char Name>
void Record() {
  ran.push_back(std::string(1, Name));
}

TEST(StateResetTest, ResetsRunWindowsFirstAndTheCoreLast) {
  STATE_RegisterReset(ResetOrder::kCore, Record<'c'>);
  STATE_RegisterReset(ResetOrder::kSetup, Record<'s'>);
  STATE_RegisterReset(ResetOrder::kGame, Record<'g'>);
  STATE_RegisterReset(ResetOrder::kWindows, Record<'w'>);
  STATE_RegisterReset(ResetOrder::kSetup, Record<'t'>);
  STATE_RegisterReset(ResetOrder::kScreen, Record<'r'>);
  ran.clear();
  STATE_ResetAll();
  // Other modules' resets run as well; only these names are recorded.
  EXPECT_EQ(ran, (std::vector<std::string>{"w", "r", "s", "t", "g", "c"}));
}

struct Counters {
  int opened = 0;
  std::string title = "fresh";
};

Counters& CountersState() {
  return STATE_Module<Counters, ResetOrder::kSetup>();
}

TEST(StateResetTest, AModulesStateIsFreshAgainAtTheSameAddress) {
  Counters& counters = CountersState();
  counters.opened = 3;
  counters.title = "used";
  STATE_ResetAll();
  EXPECT_EQ(&CountersState(), &counters);
  EXPECT_EQ(counters.opened, 0);
  EXPECT_EQ(counters.title, "fresh");
}

// A reset that uses a module for the first time registers that module while the list runs.
struct Late {
  int value = 1;
};

void TouchLate() {
  STATE_Module<Late, ResetOrder::kSetup>().value = 5;
}

TEST(StateResetTest, AModuleFirstUsedByAResetIsResetWithTheOthers) {
  STATE_RegisterReset(ResetOrder::kWindows, TouchLate);
  STATE_ResetAll();
  // The windows' reset ran first and set the value; the setup resets ran after it.
  EXPECT_EQ((STATE_Module<Late, ResetOrder::kSetup>().value), 1);
}

// State that holds what others own puts back only its own part, in its own way.
struct Holder {
  int own = 0;
  int lent = 0;  // kept across a reset
  int resets = 0;
  void Reset() {
    own = 0;
    ++resets;
  }
};

TEST(StateResetTest, AStateWithItsOwnResetIsPutBackByIt) {
  Holder& holder = STATE_Module<Holder, ResetOrder::kCore>();
  holder.own = 4;
  holder.lent = 7;
  const int before = holder.resets;
  STATE_ResetAll();
  EXPECT_EQ(holder.own, 0);
  EXPECT_EQ(holder.lent, 7);
  EXPECT_EQ(holder.resets, before + 1);
}

// Kept until exit: on the heap, never destroyed, and still reset like any other.
struct Kept {
  static constexpr bool kKeptUntilExit = true;
  std::vector<int> items;
};

TEST(StateResetTest, AStateKeptUntilExitIsResetInPlace) {
  Kept& kept = STATE_Module<Kept, ResetOrder::kWindows>();
  kept.items = {1, 2};
  STATE_ResetAll();
  EXPECT_EQ(&(STATE_Module<Kept, ResetOrder::kWindows>()), &kept);
  EXPECT_TRUE(kept.items.empty());
}

// What the program still owns when it exits (open windows) must not be destroyed by the
// destructors of statics that exit runs.
template <bool kept>
struct Loud;
template <>
struct Loud<true> {
  static constexpr bool kKeptUntilExit = true;
  ~Loud() { std::fputs("destroyed", stderr); }
};
template <>
struct Loud<false> {
  ~Loud() { std::fputs("destroyed", stderr); }
};

template <bool kept>
[[noreturn]] void UseThenExit() {
  STATE_Module<Loud<kept>, ResetOrder::kCore>();
  std::exit(0);
}

TEST(StateResetTest, OnlyAStateKeptUntilExitOutlivesTheExit) {
  EXPECT_EXIT(UseThenExit<true>(), ::testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(UseThenExit<false>(), ::testing::ExitedWithCode(0), "^destroyed$");
}

}  // namespace
