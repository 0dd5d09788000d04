// Tests of the server query: searches against real UDP peers on 127.0.0.1, driven by a test clock.
#include "net/query.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "args.h"
#include "net/context.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "platform/host_lookup.h"
#include "query_fixture.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "support/udp_peers.h"
#include "system.h"

namespace {

using namespace query_fixture;  // the test clock, the answer record and its callback

class QueryTest : public query_fixture::QueryFixture {
 protected:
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

  // Polls until `done` holds; false if the search ended first or `done` still fails after
  // `limit` polls, so that a search that never gets there fails instead of running on.
  bool StepUntil(std::uint32_t step,
                 const std::function<void()>& serve,
                 const std::function<bool()>& done,
                 int limit = 10000) {
    for (int i = 0; i < limit && !done(); ++i) {
      if (!Step(step, serve)) {
        return false;
      }
    }
    return done();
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
  // Measured from the broadcast; both answers wait together and are read by the same poll,
  // so the second is not charged for the first.
  EXPECT_EQ(reports[0].ping, 10u);
  EXPECT_EQ(reports[1].address, second.AddressText());
  EXPECT_EQ(reports[1].description, "second");
  EXPECT_EQ(reports[1].ping, 10u);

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

// Every name is 127.0.0.1 at the port written with it, so that no name reaches a name server.
std::optional<NetEndpoint> LoopbackLookup(const NetAddressText& text) {
  return NET_SDL_NumericEndpoint({"127.0.0.1", text.port}).endpoint;
}

// Texts naming one server make one target, which keeps the text given first, even when that
// text is a name answered after the number given later already made the target.
TEST_F(QueryTest, ADirectTargetKeepsTheFirstOfTheTextsThatNameItAsGiven) {
  FakeGameServer by_name({.description = "by name"});
  FakeGameServer by_number({.description = "by number"});
  ASSERT_TRUE(by_name.ok() && by_number.ok());
  NET_SetLookupForTests(LoopbackLookup);
  const std::string name = "first.quince.invalid:" + std::to_string(by_name.Port());
  const std::string later_name = "later.quince.invalid:" + std::to_string(by_number.Port());
  ASSERT_EQ(
      NET_StartDirectQuery({name, by_name.AddressText(), by_number.AddressText(), later_name}), 4);
  // The numbers are targets at once, each under its own text so far.
  ASSERT_EQ(NET_QueryTargetCount(), 2);
  EXPECT_EQ(NET_QueryTargetAt(0)->text, by_name.AddressText());
  EXPECT_EQ(NET_QueryTargetAt(1)->text, by_number.AddressText());
  ASSERT_TRUE(RunSearch(10, [&] {
    by_name.Serve(fake_now);
    by_number.Serve(fake_now);
    usleep(200);  // time for the workers' answers to come in
  }));
  NET_SetLookupForTests(nullptr);
  ASSERT_EQ(NET_QueryTargetCount(), 2);
  EXPECT_EQ(NET_QueryTargetAt(0)->text, name);
  EXPECT_EQ(NET_QueryTargetAt(1)->text, by_number.AddressText());
  EXPECT_EQ(by_name.query_times().size(), 1u);
  EXPECT_EQ(by_number.query_times().size(), 1u);
  ASSERT_EQ(reports.size(), 2u);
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

  CapturedOutput captured_err(CapturedOutput::Stream::kStderr);
  ASSERT_TRUE(NET_StartMasterQuery());
  std::uint32_t ended_at = 0;
  ASSERT_TRUE(RunSearch(10, [&] {
    master.Serve(fake_now);
    silent.Serve(fake_now);
    ended_at = fake_now;
  }));
  std::string errors = captured_err.Text();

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

  CapturedOutput captured_err(CapturedOutput::Stream::kStderr);
  ASSERT_TRUE(NET_StartMasterQuery());
  ASSERT_TRUE(RunSearch(100, [&] { master.Serve(fake_now); }));
  std::string errors = captured_err.Text();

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
  ASSERT_TRUE(StepUntil(
      10,
      [&] {
        master.Serve(fake_now);
        server.Serve(fake_now);
      },
      [&] { return !server.query_times().empty(); }));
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
  ASSERT_TRUE(StepUntil(
      10, [&] { master.Serve(fake_now); }, [] { return NET_QueryTargetCount() >= 3; }));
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
    CapturedOutput captured_err(CapturedOutput::Stream::kStderr);
    EXPECT_FALSE(NET_StartMasterQuery()) << master;
    EXPECT_EQ(
        captured_err.Text(),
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
  STATE_ResetAll();
  NET_QuerySetClock(FakeClock);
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
  STATE_ResetAll();
  NET_QuerySetClock(FakeClock);
  NET_SDL_InitClient();
}

TEST_F(QueryTest, PollWithoutASearchReportsNothingRunning) {
  EXPECT_FALSE(NET_QueryPoll(Record, &reports));
  EXPECT_EQ(NET_QueryTargetCount(), 0);
}

// What NET_QueryTimeUntilDue answers for a deadline, given the clock just before and just after
// the call: the time left at some moment between the two, at most QUERY_TIMEOUT.
void ExpectDueAt(std::uint32_t deadline) {
  const auto left = [&](std::uint32_t now) {
    return std::min(deadline > now ? deadline - now : 0u, QUERY_TIMEOUT);
  };
  const std::uint32_t before = I_ElapsedMilliseconds();
  const std::uint32_t due = NET_QueryTimeUntilDue();
  const std::uint32_t after = I_ElapsedMilliseconds();
  EXPECT_LE(due, left(before));
  EXPECT_GE(due, left(after));
}

TEST_F(QueryTest, TimeUntilDueFollowsThePaceAndTheResends) {
  // The search's own clock: deadlines are real milliseconds only then. It counts from the
  // program's start, and the first query may go out 50 ms after that.
  NET_QuerySetClock(nullptr);
  while (I_ElapsedMilliseconds() < 2 * QUERY_SEND_INTERVAL) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  FakeGameServer first({}, /*silent=*/true);
  FakeGameServer second({}, /*silent=*/true);
  FakeMasterServer master({first.AddressText(), second.AddressText()});
  UseMaster(master);
  ASSERT_TRUE(NET_StartMasterQuery());
  // The master waits to be asked, and no query went out for a long time: due now.
  EXPECT_EQ(NET_QueryTimeUntilDue(), 0u);

  ASSERT_TRUE(NET_QueryPoll(Record, &reports));
  const std::uint32_t asked = NET_QueryTargetAt(0)->query_time;
  // Only the master's answer is awaited: due when its query may be sent again.
  ExpectDueAt(asked + QUERY_TIMEOUT + 1);

  // The list came: the first server is due at the pace of one query per 50 ms.
  for (int i = 0; i < 2000 && NET_QueryTargetCount() < 3; ++i) {
    master.Serve(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    NET_QueryPoll(Record, &reports);
  }
  ASSERT_EQ(NET_QueryTargetCount(), 3);
  ASSERT_EQ(NET_QueryTargetAt(1)->state, QUERY_TARGET_QUEUED);
  ExpectDueAt(asked + QUERY_SEND_INTERVAL);
}

std::atomic<int> wakes{0};
void CountWake() {
  ++wakes;
}

TEST_F(QueryTest, PingIsTakenWhenTheAnswerArrivedNotWhenAPollReadsIt) {
  NET_QuerySetClock(nullptr);
  while (I_ElapsedMilliseconds() < 2 * QUERY_SEND_INTERVAL) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  FakeGameServer server({.description = "prompt"});
  FakeMasterServer master({server.AddressText()});
  UseMaster(master);
  NET_QuerySetWakeHook(CountWake);
  ASSERT_TRUE(NET_StartMasterQuery());
  for (int i = 0; i < 2000 && NET_QueryTargetCount() < 2; ++i) {
    NET_QueryPoll(Record, &reports);
    master.Serve(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(NET_QueryTargetCount(), 2);
  for (int i = 0; i < 2000 && NET_QueryTargetAt(1)->state == QUERY_TARGET_QUEUED; ++i) {
    NET_QueryPoll(Record, &reports);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(NET_QueryTargetAt(1)->state, QUERY_TARGET_QUERIED);
  const std::uint32_t sent = NET_QueryTargetAt(1)->query_time;

  // The answer comes at once; the poll that reads it runs long after.
  const int before = wakes;
  ASSERT_EQ(server.Serve(0), 1);
  for (int i = 0; i < 10000 && wakes == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GT(wakes, before);
  constexpr std::uint32_t kLate = 300;
  std::this_thread::sleep_for(std::chrono::milliseconds(kLate));
  NET_QueryPoll(Record, &reports);
  NET_QuerySetWakeHook(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_GE(I_ElapsedMilliseconds() - sent, kLate);
  EXPECT_LT(reports[0].ping, kLate);
}

// A name server that the test answers by hand: each lookup waits until the test releases its
// host. One still held after a long while gives up and says so, so that a poll that waited for
// a lookup shows as a failure rather than a hang.
class HandResolver {
 public:
  static std::optional<NetEndpoint> LookUp(const NetAddressText& text) {
    std::unique_lock<std::mutex> lock(S().mutex);
    S().asked.push_back(text.host);
    const bool released = S().changed.wait_for(lock, std::chrono::seconds(30), [&] {
      return S().release_all || S().answers.count(text.host) != 0;
    });
    if (!released) {
      S().held_too_long = true;
      return std::nullopt;
    }
    const auto answer = S().answers.find(text.host);
    if (answer == S().answers.end() || !answer->second) {
      return std::nullopt;
    }
    NetEndpoint endpoint = *answer->second;
    endpoint.port = NET_SDL_NumericEndpoint({"0.0.0.0", text.port}).endpoint->port;
    return endpoint;
  }
  // The host answers with 127.0.0.1, or with no address.
  static void Release(const std::string& host, bool resolves = true) {
    const std::lock_guard<std::mutex> lock(S().mutex);
    S().answers[host] =
        resolves ? NET_SDL_NumericEndpoint({"127.0.0.1", 0}).endpoint : std::nullopt;
    S().changed.notify_all();
  }
  static void Install() {
    const std::lock_guard<std::mutex> lock(S().mutex);
    S().answers.clear();
    S().asked.clear();
    S().release_all = false;
    S().held_too_long = false;
    NET_SetLookupForTests(LookUp);
  }
  // Lets every held lookup end without an address, so that no worker is left waiting.
  static void Uninstall() {
    {
      const std::lock_guard<std::mutex> lock(S().mutex);
      S().release_all = true;
      S().changed.notify_all();
    }
    NET_SetLookupForTests(nullptr);
  }
  // Waits (briefly) until `count` lookups have started on the workers.
  static bool WaitAsked(std::size_t count) {
    for (int i = 0; i < 2000; ++i) {
      {
        const std::lock_guard<std::mutex> lock(S().mutex);
        if (S().asked.size() >= count) {
          return true;
        }
      }
      usleep(1000);
    }
    return false;
  }
  static bool HeldTooLong() {
    const std::lock_guard<std::mutex> lock(S().mutex);
    return S().held_too_long;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::optional<NetEndpoint>> answers;
    std::vector<std::string> asked;
    bool release_all = false;
    bool held_too_long = false;
  };
  // Never destroyed: a detached worker released at the end of a test may still be on its way out
  // of LookUp when the process exits and runs the destructors of statics.
  static State& S() {
    static State& state = *new State;
    return state;
  }
};

class QueryNameTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    HandResolver::Install();
  }
  void TearDown() override {
    HandResolver::Uninstall();
    EXPECT_FALSE(HandResolver::HeldTooLong()) << "a lookup was waited for";
    QueryTest::TearDown();
  }

  // Polls until the answers of the servers, or the end of the search; false if it ended first.
  bool PollUntilReports(std::size_t count, const std::function<void()>& serve) {
    for (int i = 0; i < 1000 && reports.size() < count; ++i) {
      if (!Step(10, serve)) {
        return reports.size() >= count;
      }
    }
    return reports.size() >= count;
  }

  // Polls with the clock standing still until a lookup's answer has been collected.
  void PollUntilTargets(int count) {
    for (int i = 0; i < 2000 && NET_QueryTargetCount() < count; ++i) {
      NET_QueryPoll(Record, &reports);
      usleep(1000);
    }
  }
};

TEST_F(QueryNameTest, ListedNamesAreLookedUpBesideThePollAndQueriedAsTheyArrive) {
  FakeGameServer numeric({.description = "numeric"});
  FakeGameServer named({.description = "named"});
  const std::string named_port = std::to_string(named.Port());
  // The first name is never answered; the one after it is, later.
  FakeMasterServer master({"never.test:9", "slow.test:" + named_port, numeric.AddressText()});
  UseMaster(master);
  const auto serve = [&] {
    master.Serve(fake_now);
    numeric.Serve(fake_now);
    named.Serve(fake_now);
  };

  ASSERT_TRUE(NET_StartMasterQuery());
  // While no name has an answer, the server listed by its address is asked and answers.
  ASSERT_TRUE(PollUntilReports(1, serve));
  EXPECT_EQ(reports[0].description, "numeric");
  // Both names are being looked up at once: the one that hangs holds back neither.
  ASSERT_TRUE(HandResolver::WaitAsked(2));
  EXPECT_TRUE(named.query_times().empty());

  HandResolver::Release("slow.test");
  PollUntilTargets(3);
  ASSERT_TRUE(PollUntilReports(2, serve));
  EXPECT_EQ(reports[1].description, "named");
  EXPECT_EQ(reports[1].address, named.AddressText());

  // The search ends once the name that never resolves has waited as long as a silent server.
  const std::uint32_t first_listed = master.request_times().at(0);
  std::uint32_t ended_at = 0;
  ASSERT_TRUE(RunSearch(10, [&] {
    serve();
    ended_at = fake_now;
  }));
  EXPECT_GT(ended_at - first_listed, QUERY_LOOKUP_TIMEOUT);
  EXPECT_LE(ended_at - first_listed, QUERY_LOOKUP_TIMEOUT + 100);
  EXPECT_EQ(NET_QueryTargetCount(), 3);  // the master and the two servers that resolved
}

TEST_F(QueryNameTest, MasterServerNameIsLookedUpBesideThePoll) {
  FakeGameServer server({.description = "listed"});
  FakeMasterServer master({server.AddressText()});
  ASSERT_TRUE(master.ok());
  const std::string port = master.AddressText().substr(master.AddressText().find(':'));
  setenv(QUERY_MASTER_SERVER_VARIABLE, ("master.test" + port).c_str(), 1);
  const auto serve = [&] {
    master.Serve(fake_now);
    server.Serve(fake_now);
  };

  ASSERT_TRUE(NET_StartMasterQuery());
  ASSERT_TRUE(HandResolver::WaitAsked(1));
  // Nothing to ask yet, and the search goes on while the name is looked up.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(Step(10, serve));
  }
  EXPECT_TRUE(master.request_times().empty());
  EXPECT_EQ(NET_QueryTargetCount(), 0);

  HandResolver::Release("master.test");
  PollUntilTargets(1);
  ASSERT_TRUE(RunSearch(10, serve));
  EXPECT_EQ(master.received_types(), (std::vector<int>{2, 11}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].description, "listed");
}

TEST_F(QueryNameTest, MasterServerNameThatDoesNotResolveEndsTheSearchWithAWarning) {
  struct Case {
    const char* what;
    bool answered;  // the resolver says "no such name"; otherwise it never answers
  };
  for (const Case& c : {Case{"no such name", true}, Case{"no answer", false}}) {
    STATE_ResetAll();
    NET_QuerySetClock(FakeClock);
    HandResolver::Install();
    fake_now = kStart;
    const std::string name = std::string(c.answered ? "missing" : "silent") + ".test";
    setenv(QUERY_MASTER_SERVER_VARIABLE, name.c_str(), 1);
    CapturedOutput captured_err(CapturedOutput::Stream::kStderr);
    ASSERT_TRUE(NET_StartMasterQuery()) << c.what;
    if (c.answered) {
      HandResolver::Release(name, /*resolves=*/false);
    }
    std::uint32_t ended_at = 0;
    const bool ended = RunSearch(10, [&] {
      ended_at = fake_now;
      usleep(c.answered ? 1000 : 0);  // time for the worker's answer to come in
    });
    const std::string errors = captured_err.Text();
    ASSERT_TRUE(ended) << c.what;
    EXPECT_EQ(errors, "Warning: Failed to resolve address for master server: " + name + "\n")
        << c.what;
    EXPECT_EQ(NET_QueryTargetCount(), 0) << c.what;
    EXPECT_TRUE(reports.empty()) << c.what;
    if (!c.answered) {
      EXPECT_EQ(ended_at - kStart, QUERY_LOOKUP_TIMEOUT + 10) << c.what;
    }
  }
  HandResolver::Release("silent.test", /*resolves=*/false);
}

TEST_F(QueryNameTest, AnswerForAnEarlierSearchIsDropped) {
  setenv(QUERY_MASTER_SERVER_VARIABLE, "old.test", 1);
  ASSERT_TRUE(NET_StartMasterQuery());
  ASSERT_TRUE(HandResolver::WaitAsked(1));
  ASSERT_TRUE(NET_StartLANQuery());
  HandResolver::Release("old.test");
  // Only the new search's broadcast target, however long the old answer had to come in.
  for (int i = 0; i < 50; ++i) {
    NET_QueryPoll(Record, &reports);
    usleep(1000);
  }
  EXPECT_EQ(NET_QueryTargetCount(), 1);
  EXPECT_NE(NET_GetTarget(nullptr, false), nullptr);
}

// Set in the child that runs a test again inside fresh network and mount namespaces.
constexpr const char* kInSilentResolver = "QUINCE_QUERY_TEST_SILENT_RESOLVER";

// Inside the namespaces: the system's resolver is pointed at 127.0.0.1, where a socket takes
// every question and answers none, with time-outs that outlast any test.
bool UseSilentResolver(const std::filesystem::path& scratch) {
  const std::filesystem::path conf = scratch / "resolv.conf";
  std::ofstream(conf) << "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n";
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
    return false;
  }
  for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      return false;
    }
    if (type == SOCK_STREAM && listen(fd, 16) != 0) {
      return false;
    }
    // Left open and never read: the questions pile up unanswered.
  }
  return true;
}

TEST_F(QueryTest, ResolverThatNeverAnswersHoldsBackNoPollInANetworkNamespace) {
  if (std::getenv(kInSilentResolver) == nullptr) {
    if (geteuid() != 0 || std::system("unshare -n -m true >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "cannot make network and mount namespaces here (needs root and unshare)";
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string command = std::string(kInSilentResolver) + "=1 unshare -n -m sh -c '" +
                          "ip link set lo up && exec \"$0\" --gtest_filter=\"$1\"' '" + self +
                          "' '" + test->test_suite_name() + "." + test->name() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return;
  }
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("quince-resolver-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  ASSERT_TRUE(UseSilentResolver(scratch));
  // A lookup of the test's own shows that the resolver holds on to its questions.
  static std::atomic<bool> probe_answered{false};
  std::thread([] {
    PLATFORM_LookUpIPv4("probe.quince.test");
    probe_answered = true;
  }).detach();
  // The module's socket must live in this namespace.
  STATE_ResetAll();
  NET_QuerySetClock(FakeClock);
  ASSERT_TRUE(NET_SDL_InitClient());

  FakeGameServer numeric({.description = "numeric"});
  std::vector<std::string> list;
  for (int i = 0; i < 5; ++i) {
    list.push_back("hang" + std::to_string(i) + ".quince.test");
  }
  list.push_back(numeric.AddressText());
  FakeMasterServer master(list);
  UseMaster(master);

  ASSERT_TRUE(NET_StartMasterQuery());
  std::uint32_t ended_at = 0;
  ASSERT_TRUE(RunSearch(10, [&] {
    master.Serve(fake_now);
    numeric.Serve(fake_now);
    ended_at = fake_now;
  }));
  // The server listed by its address was found, and the search gave the names up on time,
  // although the resolver is still sitting on every one of them.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].description, "numeric");
  EXPECT_EQ(NET_QueryTargetCount(), 2);
  EXPECT_LE(ended_at - master.request_times().at(0), QUERY_LOOKUP_TIMEOUT + 100);
  usleep(200000);
  EXPECT_FALSE(probe_answered) << "the resolver answered: the names did not hang";
  std::filesystem::remove_all(scratch);
}

}  // namespace
