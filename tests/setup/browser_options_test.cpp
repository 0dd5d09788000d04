// The browsers' order and filters: which rows they leave and in what order, their labels, and
// that they last for the run.
#include "setup/browser_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "state_reset.h"

namespace {

// In answer order: ping, players, address, favourite, in progress, data file here.
const std::vector<BrowserRow> kRows = {
    {.ping = 80, .players = 1, .address = "127.0.0.10"},
    {.ping = 20, .players = 0, .address = "127.0.0.2", .in_progress = true},
    {.ping = 50, .players = 3, .address = "10.0.0.1:5029", .favourite = true},
    {.ping = 20, .players = 3, .address = "127.0.0.9", .has_data_file = false},
    {.ping = 5, .players = 2, .address = "127.0.0.3", .in_progress = true, .has_data_file = false},
};

struct ArrangeCase {
  const char* name;
  BrowserOrder order;
  int filter;
  bool favourites_first;
  std::vector<std::size_t> expected;
};

const ArrangeCase kCases[] = {
    {"AnswerOrder", BrowserOrder::kAnswer, 0, false, {0, 1, 2, 3, 4}},
    {"PingTiesKeepAnswerOrder", BrowserOrder::kPing, 0, false, {4, 1, 3, 2, 0}},
    {"PlayersFullestFirst", BrowserOrder::kPlayers, 0, false, {2, 3, 4, 0, 1}},
    {"AddressNumbersAsNumbers", BrowserOrder::kAddress, 0, false, {2, 1, 4, 3, 0}},
    {"HideInProgress", BrowserOrder::kAnswer, MULTI_HIDE_IN_PROGRESS, false, {0, 2, 3}},
    {"HideNoDataFile", BrowserOrder::kAnswer, MULTI_HIDE_NO_DATA_FILE, false, {0, 1, 2}},
    {"HideBoth",
     BrowserOrder::kPing,
     MULTI_HIDE_IN_PROGRESS | MULTI_HIDE_NO_DATA_FILE,
     false,
     {2, 0}},
    {"FavouritesFirst", BrowserOrder::kPing, 0, true, {2, 4, 1, 3, 0}},
    {"FavouritesFirstInAnswerOrder", BrowserOrder::kAnswer, 0, true, {2, 0, 1, 3, 4}},
};

void PrintTo(const ArrangeCase& c, std::ostream* out) {
  *out << c.name;
}

class ArrangeTest : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(ArrangeTest, ShowsTheRowsTheFiltersLeaveInTheOrderInUse) {
  const ArrangeCase& c = GetParam();
  std::vector<const BrowserRow*> rows;
  for (const BrowserRow& row : kRows) {
    rows.push_back(&row);
  }
  EXPECT_EQ(MULTI_ArrangeRows(rows, c.order, c.filter, c.favourites_first), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ArrangeTest,
                         ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(BrowserOptions, AddressOrderReadsNumbersAsNumbers) {
  const std::vector<std::string> answered = {"b",         "a10", "127.0.0.10", "a09x",
                                             "127.0.0.9", "a9",  "127.0.0.09"};
  std::vector<BrowserRow> rows;
  for (const std::string& address : answered) {
    rows.push_back({.address = address});
  }
  std::vector<const BrowserRow*> pointers;
  for (const BrowserRow& row : rows) {
    pointers.push_back(&row);
  }
  std::vector<std::string> ordered;
  for (std::size_t index : MULTI_ArrangeRows(pointers, BrowserOrder::kAddress, 0, false)) {
    ordered.push_back(rows[index].address);
  }
  // Leading zeros do not count ("127.0.0.9" and "127.0.0.09" keep their answer order).
  EXPECT_EQ(ordered, (std::vector<std::string>{"a9", "a09x", "a10", "b", "127.0.0.9", "127.0.0.09",
                                               "127.0.0.10"}));
}

TEST(BrowserOptions, KeysStepThroughEveryOrderAndFilterAndTheLabelNamesThem) {
  STATE_ResetAll();
  EXPECT_TRUE(MULTI_BrowserOptionsDefault());
  EXPECT_EQ(MULTI_BrowserOptionsLabel(), "Order: answer");
  const char* const orders[] = {"Order: ping", "Order: players", "Order: address", "Order: answer"};
  for (const char* label : orders) {
    MULTI_NextBrowserOrder();
    EXPECT_EQ(MULTI_BrowserOptionsLabel(), label);
  }
  EXPECT_TRUE(MULTI_BrowserOptionsDefault());
  const char* const filters[] = {"Order: answer, hide busy", "Order: answer, hide no IWAD",
                                 "Order: answer, hide busy, no IWAD", "Order: answer"};
  const int bits[] = {MULTI_HIDE_IN_PROGRESS, MULTI_HIDE_NO_DATA_FILE,
                      MULTI_HIDE_IN_PROGRESS | MULTI_HIDE_NO_DATA_FILE, 0};
  for (int i = 0; i < 4; ++i) {
    MULTI_NextBrowserFilter();
    EXPECT_EQ(MULTI_BrowserOptionsLabel(), filters[i]);
    EXPECT_EQ(MULTI_BrowserFilter(), bits[i]);
    EXPECT_EQ(MULTI_BrowserOptionsDefault(), bits[i] == 0);
  }
  STATE_ResetAll();
}

}  // namespace
