// What every test of the server search starts from and leaves behind: a test clock far from 0
// that the test moves on by hand, a fresh search, and on the way out the search, the broadcast
// address, the tool's socket and the master server variable as they were.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "state_reset.h"
#include "support/udp_peers.h"

namespace query_fixture {

inline constexpr std::uint32_t kStart = 100000;  // far from 0, so the first query is not held back

// The search's time while a test runs.
inline std::uint32_t fake_now = kStart;
inline std::uint32_t FakeClock() {
  return fake_now;
}

// One answer as the search reported it to the test's callback.
struct Report {
  std::string address;
  std::string description;
  int player_count;
  std::uint32_t ping;
};

// The search's callback: `user_data` is the test's std::vector<Report>.
inline void Record(NetAddress* address,
                   NetQueryData* query_data,
                   std::uint32_t ping,
                   void* user_data) {
  static_cast<std::vector<Report>*>(user_data)->push_back(
      {NET_AddrToString(address), query_data->description, query_data->player_count, ping});
}

class QueryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_now = kStart;
    STATE_ResetAll();
    NET_QuerySetClock(FakeClock);
  }
  void TearDown() override {
    STATE_ResetAll();
    NET_SDL_SetBroadcastAddressForTests(nullptr, 0);
    DrainToolSocket();
    unsetenv(QUERY_MASTER_SERVER_VARIABLE);
  }
};

}  // namespace query_fixture
