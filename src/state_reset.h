// Program-wide state put back to its start, for tests that run many cases in one process. Each
// module with state registers its reset once; a test calls STATE_ResetAll.
#pragma once

// When a reset runs. The desktop closes its windows first, so that their "closed" handlers see
// the state they were opened with; then the screen's modes and hooks (a closing prompt puts its
// input mode back), the setup windows' state, the game choice, the core.
enum class ResetOrder { kWindows, kScreen, kSetup, kGame, kCore };

// Registers a reset. Returns true, so that a module can register from an initialiser.
bool STATE_RegisterReset(ResetOrder order, void (*reset)());

// A module's state: one object, built on first use, whose reset is registered then, once. A
// module keeps its state in one struct behind one accessor:
//   SoundState& State() { return STATE_Module<SoundState, ResetOrder::kSetup>(); }
// The reset makes it a fresh State, unless the State has its own `void Reset()` (state that
// holds what others own: open windows, callers' blocks, an open screen). A State with
// `static constexpr bool kKeptUntilExit = true` is never destroyed, for what must outlive the
// destructors that run at exit (windows still open when the program exits).
template <typename State, ResetOrder order>
State& STATE_Module() {
  static State& state = []() -> State& {
    if constexpr (requires { State::kKeptUntilExit; }) {
      return *new State;
    } else {
      static State kept;
      return kept;
    }
  }();
  static const bool registered = STATE_RegisterReset(order, [] {
    State& current = STATE_Module<State, order>();
    if constexpr (requires { current.Reset(); }) {
      current.Reset();
    } else {
      current = State{};
    }
  });
  static_cast<void>(registered);
  return state;
}

// Runs every registered reset in the order above; within one order, as registered.
void STATE_ResetAll();
