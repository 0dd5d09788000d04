// Tests of what the search takes in at once: every datagram waiting when a poll runs, answers
// stamped with their arrival, targets that stay put as the list grows, and the socket watch
// under a flood from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/context.h"
#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "query_fixture.h"
#include "state_reset.h"
#include "support/udp_peers.h"

namespace {

using namespace query_fixture;  // the test clock, the answer record and its callback

// A LAN segment with `count` servers, "server 0" to "server N-1".
struct Crowd {
  FakeLanSegment lan;
  std::vector<std::unique_ptr<FakeGameServer>> servers;
  explicit Crowd(int count) {
    for (int i = 0; i < count; ++i) {
      servers.push_back(std::make_unique<FakeGameServer>(
          FakeServerInfo{.description = "server " + std::to_string(i)}));
      lan.Attach(servers.back().get());
    }
  }
};

// The watch's wake-ups, counted and waited for as a main loop would.
struct Wakes {
  std::mutex mutex;
  std::condition_variable woken;
  int count = 0;
};
Wakes& wakes = *new Wakes;

void CountWake() {
  const std::lock_guard<std::mutex> lock(wakes.mutex);
  ++wakes.count;
  wakes.woken.notify_all();
}

int WakeCount() {
  const std::lock_guard<std::mutex> lock(wakes.mutex);
  return wakes.count;
}

// Whether a wake-up beyond the `seen` first came within a bound (not a measurement).
bool AwaitWake(int seen) {
  std::unique_lock<std::mutex> lock(wakes.mutex);
  return wakes.woken.wait_for(lock, std::chrono::seconds(5), [&] { return wakes.count > seen; });
}

class IntakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    fake_now = kStart;
    NET_QuerySetClock(FakeClock);
  }
  void TearDown() override {
    NET_QuerySetReceiveBoundForTests(0);
    DrainToolSocket();
    STATE_ResetAll();
    unsetenv(QUERY_MASTER_SERVER_VARIABLE);
  }
  std::vector<Report> reports;
};

TEST_F(IntakeTest, OnePollTakesInEveryAnswerWaitingOnTheSocket) {
  constexpr int kServers = 60;
  Crowd crowd(kServers);
  ASSERT_TRUE(crowd.lan.ok());
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", crowd.lan.Port());
  ASSERT_TRUE(NET_StartLANQuery());
  ASSERT_TRUE(NET_QueryPoll(Record, &reports));  // sends the broadcast
  ASSERT_EQ(crowd.lan.Serve(fake_now), 1);       // every server answers it, on loopback at once
  fake_now += 7;
  NET_QueryPoll(Record, &reports);
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(kServers));
  for (int i = 0; i < kServers; ++i) {
    EXPECT_EQ(reports[static_cast<std::size_t>(i)].description, "server " + std::to_string(i));
    // None is charged for the answers read before it.
    EXPECT_EQ(reports[static_cast<std::size_t>(i)].ping, 7u);
  }
}

TEST_F(IntakeTest, APollStopsAtItsBoundAndTheWatchCallsForTheNextAtOnce) {
  NET_QuerySetReceiveBoundForTests(8);
  constexpr int kServers = 20;
  Crowd crowd(kServers);
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", crowd.lan.Port());
  ASSERT_TRUE(NET_StartLANQuery());
  NET_QueryPoll(Record, &reports);
  ASSERT_EQ(crowd.lan.Serve(fake_now), 1);
  const int start = WakeCount();
  NET_QuerySetWakeHook(CountWake);
  // The watch looks at once: datagrams wait.
  ASSERT_TRUE(AwaitWake(start));
  const int before = WakeCount();
  NET_QueryPoll(Record, &reports);
  EXPECT_EQ(reports.size(), 8u);
  // Twelve still wait after that poll: the watch wakes the loop again rather than let it sleep.
  EXPECT_TRUE(AwaitWake(before)) << "datagrams waited and no wake-up came";
  NET_QueryPoll(Record, &reports);
  EXPECT_EQ(reports.size(), 16u);
  NET_QueryPoll(Record, &reports);
  EXPECT_EQ(reports.size(), 20u);
  NET_QuerySetWakeHook(nullptr);
}

TEST_F(IntakeTest, AnswersWaitingTogetherArePingedFromTheirArrivalOnTheProgramsClock) {
  NET_QuerySetClock(nullptr);
  constexpr int kServers = 40;
  Crowd crowd(kServers);
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", crowd.lan.Port());
  ASSERT_TRUE(NET_StartLANQuery());
  ASSERT_TRUE(NET_SDL_WatchesDescriptorForTests());
#ifdef __linux__
  ASSERT_TRUE(NET_SDL_StampsArrivalsForTests()) << "Linux stamps every datagram's arrival";
#endif
  // The first query waits for the send interval after the program's start.
  int heard = 0;
  for (int i = 0; i < 1000 && heard == 0; ++i) {
    NET_QueryPoll(Record, &reports);
    heard = crowd.lan.Serve(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(heard, 1);
  ASSERT_TRUE(reports.empty());
  // The answers lie unread far longer than they took to come.
  constexpr int kUnreadMs = 400;
  std::this_thread::sleep_for(std::chrono::milliseconds(kUnreadMs));
  NET_QueryPoll(Record, &reports);
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(kServers));
  for (const Report& report : reports) {
    EXPECT_LT(report.ping, static_cast<std::uint32_t>(kUnreadMs / 2)) << report.description;
  }
}

TEST_F(IntakeTest, ATargetAndItsQueryDataStayPutAsTheListGrows) {
  Crowd crowd(1);
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", crowd.lan.Port());
  ASSERT_TRUE(NET_StartLANQuery());
  NET_QueryPoll(Record, &reports);
  crowd.lan.Serve(fake_now);
  NET_QueryPoll(Record, &reports);
  ASSERT_EQ(reports.size(), 1u);
  QueryTarget* answered = NET_QueryTargetAt(1);
  ASSERT_NE(answered, nullptr);
  NetAddress* address = answered->address;
  ASSERT_EQ(answered->query_data.description, "server 0");
  // Thousands of targets appended after it, each with an address of its own.
  for (std::uint32_t i = 1; i <= 20000; ++i) {
    const NetEndpoint endpoint{0x0000000a | (i << 16), 0x1e09};
    ASSERT_NE(NET_GetTarget(NET_SDL_AddressOf(endpoint), true), nullptr);
  }
  EXPECT_EQ(NET_GetTarget(address, false), answered);
  EXPECT_EQ(answered->query_data.description, "server 0");
  EXPECT_EQ(answered->state, QUERY_TARGET_RESPONDED);
  EXPECT_EQ(NET_QueryTargetCount(), 20002);
}

TEST_F(IntakeTest, ListedServersAreFoundAgainByAddressWhateverTheirNumber) {
  // A list that names every server twice, in two halves: each is queried once.
  UdpPeer master;
  setenv(QUERY_MASTER_SERVER_VARIABLE, master.AddressText().c_str(), 1);
  ASSERT_TRUE(NET_StartMasterQuery());
  NET_QueryPoll(Record, &reports);
  std::vector<UdpDatagram> request = master.Drain();
  ASSERT_FALSE(request.empty());
  constexpr int kServers = 5000;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::uint8_t> payload;
    for (int i = 0; i < kServers; ++i) {
      const std::string text =
          "127.2." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + ":9";
      payload.insert(payload.end(), text.begin(), text.end());
      payload.push_back(0);
      if (payload.size() > 1300 || i == kServers - 1) {
        master.SendTo(request[0].from, UdpPacketBytes(3, payload));
        payload.clear();
        fake_now += 1;
        NET_QueryPoll(Record, &reports);
      }
    }
  }
  EXPECT_EQ(NET_QueryTargetCount(), kServers + 1);
  EXPECT_EQ(NET_SDL_AddressCountForTests(), kServers + 1);
}

TEST_F(IntakeTest, UnderAFloodFromAnotherThreadEveryWakeUpIsFollowedAndTheRealServerListed) {
  Crowd crowd(1);
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", crowd.lan.Port());
  ASSERT_TRUE(NET_StartLANQuery());
  NET_QuerySetWakeHook(CountWake);
  NET_QueryPoll(Record, &reports);
  const UdpEndpoint tool{0x7f000001, static_cast<std::uint16_t>(NET_SDL_LocalPortForTests())};
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    UdpPeer stranger;
    const std::vector<std::uint8_t> junk = UdpPacketBytes(14, {1, 2, 3});
    for (int i = 0; i < 20000; ++i) {
      stranger.SendTo(tool, junk);
      if (i % 64 == 0) {
        std::this_thread::yield();
      }
    }
    flooding = false;
  });
  // A loop that sleeps until woken (or a long time-out, which would mean a lost wake-up while
  // datagrams wait) and then polls. The real server answers once the flood is over and the
  // socket has been drained, so that the kernel cannot have dropped its answer for want of room
  // however slowly this runs (under a sanitizer).
  int lost = 0;
  bool served = false;
  bool drained_after_flood = false;
  int seen = 0;  // wake-ups counted before the last poll: a later one calls for another
  while (lost <= 3 && reports.empty()) {
    const bool flood_over = !flooding.load();
    if (!flood_over || served) {
      std::unique_lock<std::mutex> lock(wakes.mutex);
      if (!wakes.woken.wait_for(lock, std::chrono::seconds(2),
                                [&] { return wakes.count != seen; }) &&
          !flood_over) {
        ++lost;
      }
    }
    {
      const std::lock_guard<std::mutex> lock(wakes.mutex);
      seen = wakes.count;
    }
    NET_QueryPoll(Record, &reports);
    if (drained_after_flood && !served) {
      served = crowd.lan.Serve(fake_now) > 0;
    }
    drained_after_flood = flood_over;
  }
  flood.join();
  NET_QuerySetWakeHook(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].description, "server 0");
  EXPECT_EQ(lost, 0);
}

}  // namespace
