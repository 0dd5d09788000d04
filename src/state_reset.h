// Program-wide state put back to its start, for tests that run many cases in one process. Each
// module with state registers its reset once; a test calls STATE_ResetAll.
#pragma once

// When a reset runs. The desktop closes its windows first, so that their "closed" handlers see
// the state they were opened with; then the setup windows' state, the game choice, the core.
enum class ResetOrder { kWindows, kSetup, kGame, kCore };

// Registers a reset. Returns true, so that a module can register from an initialiser.
bool STATE_RegisterReset(ResetOrder order, void (*reset)());

// A module's state: one object, built on first use, whose reset (back to a fresh State) is
// registered then, once. A module keeps its state in one struct behind one accessor:
//   SoundState& State() { return STATE_Module<SoundState, ResetOrder::kSetup>(); }
template <typename State, ResetOrder order>
State& STATE_Module() {
  static State state;
  static const bool registered =
      STATE_RegisterReset(order, [] { STATE_Module<State, order>() = State{}; });
  static_cast<void>(registered);
  return state;
}

// Runs every registered reset in the order above; within one order, as registered.
void STATE_ResetAll();
