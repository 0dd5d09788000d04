// The registry of the modules' resets.
#include "state_reset.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr int kOrders = static_cast<int>(ResetOrder::kCore) + 1;

using Registry = std::array<std::vector<void (*)()>, kOrders>;

// Built on first use: modules register from their own static initialisers, whose order among
// files is not defined.
Registry& Resets() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

bool STATE_RegisterReset(ResetOrder order, void (*reset)()) {
  Resets()[static_cast<int>(order)].push_back(reset);
  return true;
}

void STATE_ResetAll() {
  // By index: a reset may run code (a window's "closed" handler) that uses a module for the
  // first time, which registers that module's reset while the list is walked.
  for (std::vector<void (*)()>& resets : Resets()) {
    for (std::size_t i = 0; i < resets.size(); ++i) {
      resets[i]();
    }
  }
}
