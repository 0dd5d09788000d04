// Tests of the reset registry: the order of the resets and the modules' state put back.
#include "state_reset.h"

#include <gtest/gtest.h>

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
  ran.clear();
  STATE_ResetAll();
  // Other modules' resets run as well; only these names are recorded.
  EXPECT_EQ(ran, (std::vector<std::string>{"w", "s", "t", "g", "c"}));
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

}  // namespace
