// What the search does with what arrives on its own, before the poll asks: an answer to the old
// broadcast that reaches a new LAN search before that search's own broadcast has left, and a
// name's answer, which must wake a sleeping main loop by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "state_reset.h"
#include "support/udp_peers.h"

namespace {

constexpr std::uint32_t kStart = 100000;

std::uint32_t fake_now = kStart;
std::uint32_t FakeClock() {
  return fake_now;
}

void Record(NetAddress* address, NetQueryData*, std::uint32_t ping, void* user_data) {
  static_cast<std::vector<std::pair<std::string, std::uint32_t>>*>(user_data)->emplace_back(
      NET_AddrToString(address), ping);
}

// The wake-ups the search gives, counted as they come from the other threads.
struct Wakes {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
};

Wakes& TheWakes() {
  static Wakes& wakes = *new Wakes;  // a worker may still wake as the process exits
  return wakes;
}

void CountWake() {
  const std::lock_guard<std::mutex> lock(TheWakes().mutex);
  ++TheWakes().count;
  TheWakes().changed.notify_all();
}

std::optional<NetEndpoint> AnswerAtOnce(const NetAddressText& text) {
  NetEndpoint endpoint = *NET_SDL_NumericEndpoint({"127.0.0.1", 0}).endpoint;
  endpoint.port = NET_SDL_NumericEndpoint({"0.0.0.0", text.port}).endpoint->port;
  return endpoint;
}

class QueryArrivalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_now = kStart;
    STATE_ResetAll();
    NET_QuerySetClock(FakeClock);
  }
  void TearDown() override {
    NET_QuerySetWakeHook(nullptr);
    NET_SetLookupForTests(nullptr);
    STATE_ResetAll();
    NET_SDL_SetBroadcastAddressForTests(nullptr, 0);
    DrainToolSocket();
    unsetenv(QUERY_MASTER_SERVER_VARIABLE);
  }

  std::vector<std::pair<std::string, std::uint32_t>> reports;
};

// A server's answer to the previous search's broadcast is waiting when a new LAN search polls
// for the first time, while the pace still holds the new broadcast back: it is no answer to this
// search and is not listed. The server is listed once it answers the new broadcast.
TEST_F(QueryArrivalTest, LanAnswerArrivingBeforeTheNewBroadcastHasLeftIsNotListed) {
  FakeLanSegment lan;
  FakeGameServer server({.description = "late"});
  ASSERT_TRUE(lan.ok() && server.ok());
  lan.Attach(&server);
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", lan.Port());

  ASSERT_TRUE(NET_StartLANQuery());
  NET_QueryPoll(nullptr, nullptr);  // the first search's broadcast leaves
  ASSERT_EQ(lan.Serve(fake_now), 1);
  ASSERT_TRUE(NET_StartLANQuery());

  fake_now += 10;  // within the send interval: the new broadcast must wait
  NET_QueryPoll(Record, &reports);
  EXPECT_EQ(NET_GetTarget(nullptr, false)->state, QUERY_TARGET_QUEUED);
  EXPECT_TRUE(reports.empty()) << "listed from the old broadcast's answer";
  EXPECT_EQ(NET_QueryTargetCount(), 1);

  for (int i = 0; i < 20 && reports.empty(); ++i) {
    fake_now += 10;
    NET_QueryPoll(Record, &reports);
    lan.Serve(fake_now);
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, server.AddressText());
  EXPECT_EQ(lan.query_times(), (std::vector<std::uint32_t>{kStart, kStart + QUERY_SEND_INTERVAL}));
}

// The master server is named by a host name: its answer comes on a worker thread, and the wake
// hook is called for it with no poll in between, so that a loop asleep until the next thing
// happens hears of it at once.
TEST_F(QueryArrivalTest, NamesAnswerWakesTheLoopByItself) {
  NET_SetLookupForTests(AnswerAtOnce);
  NET_QuerySetWakeHook(CountWake);
  {
    const std::lock_guard<std::mutex> lock(TheWakes().mutex);
    TheWakes().count = 0;
  }
  setenv(QUERY_MASTER_SERVER_VARIABLE, "master.test:2342", 1);
  ASSERT_TRUE(NET_StartMasterQuery());
  {
    std::unique_lock<std::mutex> lock(TheWakes().mutex);
    // Bounded only so that a lost wake-up fails instead of hanging the suite.
    EXPECT_TRUE(TheWakes().changed.wait_for(lock, std::chrono::seconds(10),
                                            [] { return TheWakes().count > 0; }));
  }
  // The poll after the wake-up finds the answer there.
  NET_QueryPoll(nullptr, nullptr);
  ASSERT_EQ(NET_QueryTargetCount(), 1);
  EXPECT_EQ(NET_QueryTargetAt(0)->type, QUERY_TARGET_MASTER);
}

}  // namespace
