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

}  // namespace

// Each run of digits, without its leading zeros, is preceded by a byte that gives its length,
// above every printable byte, so that a longer number sorts later.
std::string MULTI_AddressOrderKey(const std::string& address) {
  std::string key;
  key.reserve(address.size() + 8);
  for (std::size_t i = 0; i < address.size();) {
    if (!IsDigit(address[i])) {
      key += address[i++];
      continue;
    }
    std::size_t end = i;
    while (end < address.size() && IsDigit(address[end])) {
      ++end;
    }
    while (i + 1 < end && address[i] == '0') {
      ++i;
    }
    key += static_cast<char>(0x80 + std::min<std::size_t>(end - i, 0x7f));
    key.append(address, i, end - i);
    i = end;
  }
  return key;
}

namespace {

// Strict weak order of the chosen key alone (address keys at the rows' positions); equal rows
// keep their answer order.
bool Before(const BrowserRow& a,
            const BrowserRow& b,
            BrowserOrder order,
            const std::string& key_a,
            const std::string& key_b) {
  switch (order) {
    case BrowserOrder::kAnswer:
      return false;
    case BrowserOrder::kPing:
      return a.ping < b.ping;
    case BrowserOrder::kPlayers:
      return a.players > b.players;  // fullest first
    case BrowserOrder::kAddress:
      return key_a < key_b;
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
  std::vector<std::string> made(order == BrowserOrder::kAddress ? rows.size() : 0);
  std::vector<const std::string*> keys(made.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys[i] = &rows[i]->address_key;
    if (keys[i]->empty()) {
      made[i] = MULTI_AddressOrderKey(rows[i]->address);
      keys[i] = &made[i];
    }
  }
  static const std::string none;
  std::stable_sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
    const BrowserRow& first = *rows[a];
    const BrowserRow& second = *rows[b];
    if (favourites_first && first.favourite != second.favourite) {
      return first.favourite;
    }
    return Before(first, second, order, keys.empty() ? none : *keys[a],
                  keys.empty() ? none : *keys[b]);
  });
  return shown;
}
