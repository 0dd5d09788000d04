// Program-wide state put back to its start, for tests that run many cases in one process. Each
// module with state registers its reset once; a test calls STATE_ResetAll.
#pragma once

// When a reset runs. The desktop closes its windows first, so that their "closed" handlers see
// the state they were opened with; then the setup windows' state, the game choice, the core.
enum class ResetOrder { kWindows, kSetup, kGame, kCore };

// Registers a reset. Returns true, so that a module registers from a namespace-scope
// initialiser, once, before main:
//   [[maybe_unused]] const bool kResetRegistered = STATE_RegisterReset(ResetOrder::kSetup, Reset);
bool STATE_RegisterReset(ResetOrder order, void (*reset)());

// Runs every registered reset in the order above; within one order, as registered.
void STATE_ResetAll();
