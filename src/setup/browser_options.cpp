// The server browsers' order and filters: kept for every browser of the run, and the arrangement
// of a browser's rows that they give.
#include "setup/browser_options.h"

#include <algorithm>
#include <cctype>

#include "state_reset.h"

namespace {

struct OptionsState {
  BrowserOrder order = BrowserOrder::kAnswer;
  int filter = 0;
};

OptionsState& State() {
  return STATE_Module<OptionsState, ResetOrder::kSetup>();
}

const char* OrderName(BrowserOrder order) {
  switch (order) {
    case BrowserOrder::kAnswer:
      return "answer";
    case BrowserOrder::kPing:
      return "ping";
    case BrowserOrder::kPlayers:
      return "players";
    case BrowserOrder::kAddress:
      return "address";
  }
  return "answer";
}

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Addresses compared with their numbers as numbers, so that 127.0.0.2 comes before 127.0.0.10.
bool AddressBefore(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::size_t start_a = i;
      const std::size_t start_b = j;
      while (i < a.size() && IsDigit(a[i])) {
        ++i;
      }
      while (j < b.size() && IsDigit(b[j])) {
        ++j;
      }
      std::string_view run_a = std::string_view(a).substr(start_a, i - start_a);
      std::string_view run_b = std::string_view(b).substr(start_b, j - start_b);
      run_a.remove_prefix(std::min(run_a.find_first_not_of('0'), run_a.size()));
      run_b.remove_prefix(std::min(run_b.find_first_not_of('0'), run_b.size()));
      if (run_a.size() != run_b.size()) {
        return run_a.size() < run_b.size();
      }
      if (run_a != run_b) {
        return run_a < run_b;
      }
      continue;
    }
    if (a[i] != b[j]) {
      return a[i] < b[j];
    }
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

// Strict weak order of the chosen key alone; equal rows keep their answer order.
bool Before(const BrowserRow& a, const BrowserRow& b, BrowserOrder order) {
  switch (order) {
    case BrowserOrder::kAnswer:
      return false;
    case BrowserOrder::kPing:
      return a.ping < b.ping;
    case BrowserOrder::kPlayers:
      return a.players > b.players;  // fullest first
    case BrowserOrder::kAddress:
      return AddressBefore(a.address, b.address);
  }
  return false;
}

bool Hidden(const BrowserRow& row, int filter) {
  return ((filter & MULTI_HIDE_IN_PROGRESS) != 0 && row.in_progress) ||
         ((filter & MULTI_HIDE_NO_DATA_FILE) != 0 && !row.has_data_file);
}

}  // namespace

BrowserOrder MULTI_BrowserOrder() {
  return State().order;
}

int MULTI_BrowserFilter() {
  return State().filter;
}

void MULTI_NextBrowserOrder() {
  State().order = static_cast<BrowserOrder>((static_cast<int>(State().order) + 1) %
                                            (static_cast<int>(BrowserOrder::kAddress) + 1));
}

void MULTI_NextBrowserFilter() {
  State().filter = (State().filter + 1) % MULTI_FILTER_STEPS;
}

bool MULTI_BrowserOptionsDefault() {
  return State().order == BrowserOrder::kAnswer && State().filter == 0;
}

std::string MULTI_BrowserOptionsLabel() {
  std::string label = std::string("Order: ") + OrderName(State().order);
  const int filter = State().filter;
  if (filter != 0) {
    label += ", hide ";
    if ((filter & MULTI_HIDE_IN_PROGRESS) != 0) {
      label += "busy";
    }
    if (filter == (MULTI_HIDE_IN_PROGRESS | MULTI_HIDE_NO_DATA_FILE)) {
      label += ", ";
    }
    if ((filter & MULTI_HIDE_NO_DATA_FILE) != 0) {
      label += "no IWAD";
    }
  }
  return label;
}

std::vector<std::size_t> MULTI_ArrangeRows(std::span<const BrowserRow* const> rows,
                                           BrowserOrder order,
                                           int filter,
                                           bool favourites_first) {
  std::vector<std::size_t> shown;
  shown.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!Hidden(*rows[i], filter)) {
      shown.push_back(i);
    }
  }
  std::stable_sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
    const BrowserRow& first = *rows[a];
    const BrowserRow& second = *rows[b];
    if (favourites_first && first.favourite != second.favourite) {
      return first.favourite;
    }
    return Before(first, second, order);
  });
  return shown;
}
