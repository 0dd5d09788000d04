// The server browsers' order and filters: kept for every browser of the run, and the arrangement
// of a browser's rows that they give.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The orders in the sequence the order key steps through.
enum class BrowserOrder { kAnswer, kPing, kPlayers, kAddress };

// Filter bits; the filter key steps through 0, 1, 2, 3.
inline constexpr int MULTI_HIDE_IN_PROGRESS = 1;   // servers whose game is under way
inline constexpr int MULTI_HIDE_NO_DATA_FILE = 2;  // servers whose game has no data file here
inline constexpr int MULTI_FILTER_STEPS = 4;

// What the order and the filters look at in one listed server.
struct BrowserRow {
  std::uint32_t ping = 0;
  int players = 0;
  std::string address;
  // MULTI_AddressOrderKey(address), made once with the row so that a sort compares plain texts;
  // empty: made at each arrangement.
  std::string address_key = {};
  bool favourite = false;
  bool in_progress = false;
  bool has_data_file = true;
};

BrowserOrder MULTI_BrowserOrder();
int MULTI_BrowserFilter();
void MULTI_NextBrowserOrder();
void MULTI_NextBrowserFilter();
// True while both are as a browser starts out: answer order, nothing hidden.
bool MULTI_BrowserOptionsDefault();
// The order and the filters in use, e.g. "Order: ping, hide busy".
std::string MULTI_BrowserOptionsLabel();

// A text whose plain comparison orders addresses with their numbers as numbers (127.0.0.2 before
// 127.0.0.10).
std::string MULTI_AddressOrderKey(const std::string& address);

// Positions in `rows` of the rows the filters leave, in the order to show them; ties keep the
// answer order (the order of `rows`). Favourites come first when `favourites_first` is set.
std::vector<std::size_t> MULTI_ArrangeRows(std::span<const BrowserRow* const> rows,
                                           BrowserOrder order,
                                           int filter,
                                           bool favourites_first);
