// Tests of the server query: searches against real UDP peers on 127.0.0.1, driven by a test clock.
#include "net/query.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "args.h"
#include "net/context.h"
#include "net/udp.h"
#include "support/udp_peers.h"

namespace {

constexpr std::uint32_t kStart = 100000;  // far from 0, so the first query is not held back

std::uint32_t fake_now = kStart;
std::uint32_t FakeClock() {
  return fake_now;
}

struct Report {
  std::string address;
  std::string description;
  int player_count;
  std::uint32_t ping;
};

void Record(NetAddress* address, NetQueryData* query_data, std::uint32_t ping, void* user_data) {
  static_cast<std::vector<Report>*>(user_data)->push_back(
      {NET_AddrToString(address), query_data->description, query_data->player_count, ping});
}

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_now = kStart;
    NET_QuerySetClock(FakeClock);
    NET_QueryReset();
  }
  void TearDown() override {
    NET_QueryReset();
    NET_QuerySetClock(nullptr);
    NET_SDL_SetBroadcastAddressForTests(nullptr, 0);
    DrainToolSocket();
    unsetenv(QUERY_MASTER_SERVER_VARIABLE);
  }

  void UseMaster(const FakeMasterServer& master) {
    ASSERT_TRUE(master.ok());
    setenv(QUERY_MASTER_SERVER_VARIABLE, master.AddressText().c_str(), 1);
  }

  // One poll, then every peer handles what reached it, then the clock moves on by `step`.
  bool Step(std::uint32_t step, const std::function<void()>& serve) {
    bool running = NET_QueryPoll(Record, &reports);
    serve();
    fake_now += step;
    return running;
  }

  // Polls until the search ends; false if it has not ended after `limit` polls.
  bool RunSearch(std::uint32_t step, const std::function<void()>& serve, int limit = 10000) {
    for (int i = 0; i < limit; ++i) {
      if (!Step(step, serve)) {
        return true;
      }
    }
    return false;
  }

  std::vector<Report> reports;
};

UdpEndpoint ToolEndpoint() {
  return {0x7f000001, static_cast<std::uint16_t>(NET_SDL_LocalPortForTests())};
}

TEST_F(QueryTest, TwoServersAnsweringOneBroadcastAreReportedOnceEach) {
  FakeLanSegment lan;
  FakeGameServer first({.player_count = 2, .description = "first"});
  FakeGameServer second({.description = "second"});
  ASSERT_TRUE(lan.ok() && first.ok() && second.ok());
  lan.Attach(&first);
  lan.Attach(&second);
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", lan.Port());

  ASSERT_TRUE(NET_StartLANQuery());
  ASSERT_TRUE(RunSearch(10, [&] { lan.Serve(fake_now); }));

  // The broadcast is repeated twice after 2000 ms without being answered by itself; the servers
  // answer every one of the three, and only their first answers count.
  EXPECT_EQ(lan.query_times(), (std::vector<std::uint32_t>{kStart, kStart + 2010, kStart + 4020}));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].address, first.AddressText());
  EXPECT_EQ(reports[0].description, "first");
  EXPECT_EQ(reports[0].player_count, 2);
  EXPECT_EQ(reports[0].ping, 10u);  // measured from the broadcast, one datagram per poll
  EXPECT_EQ(reports[1].address, second.AddressText());
  EXPECT_EQ(reports[1].description, "second");
  EXPECT_EQ(reports[1].ping, 20u);

  QueryTarget* broadcast = NET_GetTarget(nullptr, false);
  ASSERT_NE(broadcast, nullptr);
  EXPECT_EQ(broadcast->type, QUERY_TARGET_BROADCAST);
  EXPECT_EQ(broadcast->state, QUERY_TARGET_NO_RESPONSE);
  EXPECT_EQ(broadcast->attempts, 3);
  EXPECT_EQ(NET_QueryTargetCount(), 3);
}

// Set in the child that runs a test again inside a fresh network namespace.
constexpr const char* kInNamespace = "QUINCE_QUERY_TEST_IN_NAMESPACE";
// Inside a new network namespace, loopback up and a route that keeps 255.255.255.255 on it.
constexpr const char* kNamespaceSetup =
    "ip link set lo up && ip route add 255.255.255.255/32 dev lo src 127.0.0.1";

TEST_F(QueryTest, LanSearchFindsServersByRealBroadcastInANetworkNamespace) {
  if (std::getenv(kInNamespace) == nullptr) {
    std::string probe = std::string("unshare -n sh -c '") + kNamespaceSetup + "' >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) {
      GTEST_SKIP() << "cannot make a network namespace here (needs root, unshare and ip); "
                      "the real broadcast is tested only inside one";
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string command = std::string(kInNamespace) + "=1 unshare -n sh -c '" + kNamespaceSetup +
                          " && exec \"$0\" --gtest_filter=\"$1\"' '" + self + "' '" +
                          test->test_suite_name() + "." + test->name() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return;
  }

  // One socket on every interface at the game's port hears the broadcast; the servers answer
  // from their own sockets.
  FakeLanSegment lan(NET_DEFAULT_PORT, /*any_interface=*/true);
  FakeGameServer first({.description = "first"});
  FakeGameServer second({.description = "second"});
  ASSERT_TRUE(lan.ok() && first.ok() && second.ok());
  lan.Attach(&first);
  lan.Attach(&second);

  ASSERT_TRUE(NET_StartLANQuery());
  ASSERT_TRUE(RunSearch(10, [&] { lan.Serve(fake_now); }));

  EXPECT_EQ(lan.query_times().size(), 3u);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].address, first.AddressText());
  EXPECT_EQ(reports[1].address, second.AddressText());
}

TEST_F(QueryTest, ServerListedTwiceIsQueriedOnce) {
  FakeGameServer twice({.description = "twice"});
  FakeGameServer once({.description = "once"});
  FakeMasterServer master({twice.AddressText(), once.AddressText(), twice.AddressText()});
  UseMaster(master);

  ASSERT_TRUE(NET_StartMasterQuery());
  ASSERT_TRUE(RunSearch(10, [&] {
    master.Serve(fake_now);
    twice.Serve(fake_now);
    once.Serve(fake_now);
  }));

  EXPECT_EQ(master.received_types(), (std::vector<int>{2, 11}));
  EXPECT_EQ(twice.query_times().size(), 1u);
  EXPECT_EQ(once.query_times().size(), 1u);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].description, "twice");
  EXPECT_EQ(reports[1].description, "once");
  EXPECT_EQ(NET_QueryTargetCount(), 3);  // the master and the two servers
  EXPECT_EQ(NET_QueryTargetAt(0)->state, QUERY_TARGET_RESPONDED);
}

TEST_F(QueryTest, ListedServersAreQueriedAtLeast50MsApartInListOrder) {
  std::vector<std::unique_ptr<FakeGameServer>> servers;
  std::vector<std::string> list;
  for (int i = 0; i < 10; ++i) {
    servers.push_back(std::make_unique<FakeGameServer>(
        FakeServerInfo{.description = "server " + std::to_string(i)}));
    ASSERT_TRUE(servers.back()->ok());
    list.push_back(servers.back()->AddressText());
  }
  FakeMasterServer master(list);
  UseMaster(master);

  ASSERT_TRUE(NET_StartMasterQuery());
  // A step of 7 ms does not divide 50: each query goes out on the first poll that may send one.
  ASSERT_TRUE(RunSearch(7, [&] {
    master.Serve(fake_now);
    for (auto& server : servers) {
      server->Serve(fake_now);
    }
  }));

  ASSERT_EQ(master.request_times().size(), 1u);
  std::uint32_t previous = master.request_times()[0];
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(servers[i]->query_times().size(), 1u) << "server " << i;
    std::uint32_t sent = servers[i]->query_times()[0];
    EXPECT_GE(sent - previous, QUERY_SEND_INTERVAL) << "server " << i;
    EXPECT_LT(sent - previous, QUERY_SEND_INTERVAL + 7) << "server " << i;
    previous = sent;
  }
  ASSERT_EQ(reports.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(reports[i].description, "server " + std::to_string(i));
    EXPECT_EQ(reports[i].ping, 7u);
  }
}

TEST_F(QueryTest, UnknownSenderIsIgnoredDuringAnInternetSearch) {
  FakeGameServer listed({.description = "listed"});
  FakeGameServer stranger({.description = "stranger"});
  FakeMasterServer master({listed.AddressText()});
  UseMaster(master);

  ASSERT_TRUE(NET_StartMasterQuery());
  // The stranger answers unasked on every step: before, during and after the listed server.
  ASSERT_TRUE(RunSearch(10, [&] {
    master.Serve(fake_now);
    listed.Serve(fake_now);
    stranger.Answer(ToolEndpoint());
  }));

  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].description, "listed");
  EXPECT_EQ(NET_QueryTargetCount(), 2);
  for (int i = 0; i < NET_QueryTargetCount(); ++i) {
    EXPECT_NE(NET_AddrToString(NET_QueryTargetAt(i)->address), stranger.AddressText());
  }
}

TEST_F(QueryTest, SilentServerIsQueriedThreeTimes2000MsApartThenGivenUp) {
  FakeGameServer silent({}, /*silent=*/true);
  FakeMasterServer master({silent.AddressText()});
  UseMaster(master);

  testing::internal::CaptureStderr();
  ASSERT_TRUE(NET_StartMasterQuery());
  std::uint32_t ended_at = 0;
  ASSERT_TRUE(RunSearch(10, [&] {
    master.Serve(fake_now);
    silent.Serve(fake_now);
    ended_at = fake_now;
  }));
  std::string errors = testing::internal::GetCapturedStderr();

  const std::vector<std::uint32_t>& times = silent.query_times();
  ASSERT_EQ(times.size(), 3u);
  // Sent again on the first poll more than 2000 ms after the previous query.
  EXPECT_EQ(times[1] - times[0], 2010u);
  EXPECT_EQ(times[2] - times[1], 2010u);
  EXPECT_EQ(ended_at - times[2], 2010u);
  QueryTarget* target = NET_QueryTargetAt(1);
  EXPECT_EQ(target->state, QUERY_TARGET_NO_RESPONSE);
  EXPECT_EQ(target->attempts, 3);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(errors, "");  // the master did answer

  // A finished search sends nothing more.
  fake_now += 5000;
  EXPECT_FALSE(NET_QueryPoll(Record, &reports));
  silent.Serve(fake_now);
  EXPECT_EQ(silent.query_times().size(), 3u);
}

TEST_F(QueryTest, SilentMasterServerEndsTheSearchWithItsMessage) {
  FakeMasterServer master({}, /*silent=*/true);
  UseMaster(master);

  testing::internal::CaptureStderr();
  ASSERT_TRUE(NET_StartMasterQuery());
  ASSERT_TRUE(RunSearch(100, [&] { master.Serve(fake_now); }));
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(errors, "NET_MasterQuery: no response from master server.\n");
  EXPECT_EQ(master.received_types(), (std::vector<int>{2, 11, 2, 11, 2, 11}));
  EXPECT_EQ(NET_QueryTargetAt(0)->state, QUERY_TARGET_NO_RESPONSE);
  EXPECT_TRUE(reports.empty());
}

TEST_F(QueryTest, MalformedAnswersAreIgnoredUntilAProperOne) {
  FakeGameServer server({.description = "proper"}, /*silent=*/true);
  FakeMasterServer master({server.AddressText()});
  UseMaster(master);
  FakeServerInfo unknown_protocol{.description = "other protocol", .protocols = {"OTHER"}};
  std::vector<std::uint8_t> without_description = UdpPacketBytes(14, {'v', 0, 0, 1, 4, 0, 0});
  const std::vector<std::vector<std::uint8_t>> junk = {
      {0x00},                        // shorter than a type
      UdpPacketBytes(15, {'x', 0}),  // another type
      UdpPacketBytes(3, {'1', 0}),   // a master's list from a game server
      without_description,           // ends after the five bytes
  };

  ASSERT_TRUE(NET_StartMasterQuery());
  while (server.query_times().empty()) {
    ASSERT_TRUE(Step(10, [&] {
      master.Serve(fake_now);
      server.Serve(fake_now);
    }));
  }
  for (const auto& bytes : junk) {
    server.peer().SendTo(ToolEndpoint(), bytes);
    ASSERT_TRUE(Step(10, [] {}));
  }
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(NET_QueryTargetAt(1)->state, QUERY_TARGET_QUERIED);

  // An answer in an unknown protocol still counts: the browser is the one that leaves it out.
  server.peer().SendTo(ToolEndpoint(), QueryAnswerBytes(unknown_protocol));
  EXPECT_FALSE(Step(10, [] {}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].description, "other protocol");
  EXPECT_EQ(NET_QueryTargetAt(1)->query_data.protocol, NET_PROTOCOL_UNKNOWN);
}

TEST_F(QueryTest, NewSearchDiscardsTheOldTargetsAndTheirAddresses) {
  FakeGameServer server;
  FakeMasterServer master({server.AddressText()});
  UseMaster(master);
  ASSERT_TRUE(NET_StartMasterQuery());
  for (int i = 0; i < 3; ++i) {
    Step(10, [&] { master.Serve(fake_now); });
  }
  ASSERT_EQ(NET_QueryTargetCount(), 2);
  ASSERT_EQ(NET_SDL_AddressCountForTests(), 2);

  ASSERT_TRUE(NET_StartLANQuery());
  EXPECT_EQ(NET_QueryTargetCount(), 1);
  EXPECT_EQ(NET_QueryTargetAt(0)->type, QUERY_TARGET_BROADCAST);
  EXPECT_EQ(NET_QueryTargetAt(0)->address, nullptr);
  EXPECT_EQ(NET_SDL_AddressCountForTests(), 0);  // every reference the old search held is gone
}

TEST_F(QueryTest, MasterServerAddressComesFromTheEnvironmentWhenSet) {
  unsetenv(QUERY_MASTER_SERVER_VARIABLE);
  std::string built_in = NET_MasterServerAddress();
  EXPECT_EQ(built_in.substr(built_in.size() - 5), ":2342");
  setenv(QUERY_MASTER_SERVER_VARIABLE, "127.0.0.1:40000", 1);
  EXPECT_EQ(NET_MasterServerAddress(), "127.0.0.1:40000");
  setenv(QUERY_MASTER_SERVER_VARIABLE, "", 1);
  EXPECT_EQ(NET_MasterServerAddress(), built_in);
}

TEST_F(QueryTest, ListedServerAnsweringBeforeItsQueryIsReportedWithPing0AndNotQueried) {
  FakeGameServer queried({.description = "queried"});
  FakeGameServer early({.description = "early"});
  FakeMasterServer master({queried.AddressText(), early.AddressText()});
  UseMaster(master);
  ASSERT_TRUE(NET_StartMasterQuery());
  while (NET_QueryTargetCount() < 3) {
    ASSERT_TRUE(Step(10, [&] { master.Serve(fake_now); }));
  }
  early.Answer(ToolEndpoint());
  ASSERT_TRUE(RunSearch(10, [&] {
    queried.Serve(fake_now);
    early.Serve(fake_now);
  }));

  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].description, "early");
  EXPECT_EQ(reports[0].ping, 0u);  // it was never queried: there is nothing to measure from
  EXPECT_EQ(reports[1].description, "queried");
  EXPECT_TRUE(early.query_times().empty());
}

TEST_F(QueryTest, UnresolvableMasterServerEndsTheSearchBeforeItStarts) {
  const char* const masters[] = {
      // Digits and dots that are no address: refused without asking any name server.
      "999.999.999.999:2342",
      // Port 0, where nothing can be sent, counts as no address.
      "127.0.0.1:0",
  };
  for (const char* master : masters) {
    setenv(QUERY_MASTER_SERVER_VARIABLE, master, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(NET_StartMasterQuery()) << master;
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        std::string("Warning: Failed to resolve address for master server: ") + master + "\n");
    EXPECT_EQ(NET_QueryTargetCount(), 0) << master;
    EXPECT_FALSE(NET_QueryPoll(Record, &reports)) << master;
  }
}

// Lists and settings that would have the search send where nothing can be sent.
class QueryHostileTest : public QueryTest {};

TEST_F(QueryHostileTest, MasterListingPortZeroDoesNotEndTheSearch) {
  FakeGameServer server({.description = "reachable"});
  // ":0", a bare colon and a port that wraps to 0 all name port 0; the last entry is sound.
  FakeMasterServer master({"127.0.0.1:0", "127.0.0.1:", "127.0.0.1:65536", server.AddressText()});
  UseMaster(master);

  ASSERT_TRUE(NET_StartMasterQuery());
  ASSERT_TRUE(RunSearch(10, [&] {
    master.Serve(fake_now);
    server.Serve(fake_now);
  }));

  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].description, "reachable");
  EXPECT_EQ(NET_QueryTargetCount(), 2);  // the master and the one server that can be asked
  EXPECT_EQ(NET_QueryTargetAt(1)->state, QUERY_TARGET_RESPONDED);
}

TEST_F(QueryHostileTest, BroadcastThatCannotBeSentEndsTheSearchWithoutAnswers) {
  // "-port 0" makes the broadcast go to port 0, where no datagram can be sent.
  NET_SDL_ResetForTests();
  ARG_SetList({"quince-setup", "-port", "0"});
  NET_SDL_InitClient();

  ASSERT_TRUE(NET_StartLANQuery());
  ASSERT_TRUE(RunSearch(10, [] {}));
  EXPECT_TRUE(reports.empty());
  const QueryTarget* broadcast = NET_GetTarget(nullptr, false);
  ASSERT_NE(broadcast, nullptr);
  EXPECT_EQ(broadcast->state, QUERY_TARGET_NO_RESPONSE);
  EXPECT_EQ(broadcast->attempts, 3);

  // The module as the next search of this process expects it.
  NET_SDL_ResetForTests();
  ARG_Reset();
  NET_SDL_InitClient();
}

TEST_F(QueryTest, PollWithoutASearchReportsNothingRunning) {
  EXPECT_FALSE(NET_QueryPoll(Record, &reports));
  EXPECT_EQ(NET_QueryTargetCount(), 0);
}

}  // namespace
