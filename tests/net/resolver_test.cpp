// Tests of the name lookups off the main loop: names that never resolve, the master's name
// first, a new search beside an old one's hung lookups, and the bound on threads. The lookups
// run on the resolver's real threads (the lookup itself is the test's), so that a thread
// sanitizer sees every exchange between them and the caller.
#include "net/resolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/test_seams.h"
#include "state_reset.h"

namespace {

// Names that begin with "hung" are held until the test releases them; a name that begins with
// "slow" takes a few milliseconds; every other name answers at once. Each lookup's host is
// recorded as it starts. Never destroyed: a held worker may wake after the test's end.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  int epoch = 0;  // every release moves it on; a hung lookup waits for a move past its own
  std::set<std::string> released;  // hung names let go one by one
  std::vector<std::string> started;
};
Gate& gate = *new Gate;

constexpr std::uint32_t kAnswerHost = 0x0100000a;  // 10.0.0.1 in network byte order

std::optional<NetEndpoint> GatedLookup(const NetAddressText& text) {
  std::unique_lock<std::mutex> lock(gate.mutex);
  gate.started.push_back(text.host);
  if (text.host.rfind("hung", 0) == 0) {
    const int epoch = gate.epoch;
    gate.opened.wait(lock, [&] { return gate.epoch != epoch || gate.released.count(text.host); });
    return std::nullopt;
  }
  if (text.host.rfind("slow", 0) == 0) {
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  return NetEndpoint{kAnswerHost, text.port};
}

void ReleaseHung() {
  const std::lock_guard<std::mutex> lock(gate.mutex);
  ++gate.epoch;
  gate.released.clear();
  gate.opened.notify_all();
}

void ReleaseOne(const std::string& host) {
  const std::lock_guard<std::mutex> lock(gate.mutex);
  gate.released.insert(host);
  gate.opened.notify_all();
}

std::vector<std::string> Started() {
  const std::lock_guard<std::mutex> lock(gate.mutex);
  return gate.started;
}

// Under a name server's reserved top-level domain, should one ever reach the system's resolver.
NetAddressText Name(const std::string& host) {
  return {host + ".invalid", 2342};
}

class ResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    {
      const std::lock_guard<std::mutex> lock(gate.mutex);
      gate.started.clear();
    }
    NET_SetLookupForTests(GatedLookup);
  }
  void TearDown() override {
    // Forgotten first, so that no released worker takes another name to the system's lookup.
    STATE_ResetAll();
    ReleaseHung();
  }

  // Collects answers until every ticket in `tickets` has one or `limit` has passed (a bound on
  // waiting, not a measurement); returns the tickets answered, in the order they came.
  std::vector<int> AwaitAnswers(const std::vector<int>& tickets,
                                std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < give_up) {
      for (const NetLookupAnswer& answer : NET_LookupAnswers()) {
        answered_.push_back(answer.ticket);
        if (answer.endpoint) {
          EXPECT_EQ(answer.endpoint->host, kAnswerHost);
        }
      }
      bool all = true;
      for (int ticket : tickets) {
        all = all && std::find(answered_.begin(), answered_.end(), ticket) != answered_.end();
      }
      if (all) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return answered_;
  }

  static bool Has(const std::vector<int>& tickets, int ticket) {
    return std::find(tickets.begin(), tickets.end(), ticket) != tickets.end();
  }

  std::vector<int> answered_;
};

TEST_F(ResolverTest, HungNamesPastTheirGiveUpTimeLetALaterNameBeLookedUp) {
  NET_SetLookupGiveUpForTests(20);
  std::vector<int> hung;
  for (int i = 0; i < 2 * NET_LOOKUP_WORKERS; ++i) {
    hung.push_back(NET_LookUpLater(Name("hung" + std::to_string(i))));
  }
  const int good = NET_LookUpLater(Name("good.test"));
  const std::vector<int> answered = AwaitAnswers({good});
  ASSERT_TRUE(Has(answered, good)) << "a name that resolves waited behind names that never do";
  for (int ticket : hung) {
    EXPECT_FALSE(Has(answered, ticket));
  }
  EXPECT_LE(NET_LookupThreadsForTests(), NET_LOOKUP_MAX_THREADS);
}

TEST_F(ResolverTest, BehindFourHungNamesANameIsLookedUpWellWithinTheSearchsWaitForIt) {
  // The program's own give-up time: the good name must come back long before the search would
  // give it up (QUERY_LOOKUP_TIMEOUT, 6 s), in this search. The bound on waiting is not a
  // measurement.
  for (int i = 0; i < NET_LOOKUP_WORKERS; ++i) {
    NET_LookUpLater(Name("hung" + std::to_string(i)));
  }
  const int good = NET_LookUpLater(Name("good.test"));
  EXPECT_TRUE(Has(AwaitAnswers({good}, std::chrono::seconds(3)), good));
}

TEST_F(ResolverTest, BeforeTheGiveUpTimeOnlyTheWorkerBoundRunsAtOnce) {
  NET_SetLookupGiveUpForTests(60000);
  for (int i = 0; i < NET_LOOKUP_WORKERS + 3; ++i) {
    NET_LookUpLater(Name("hung" + std::to_string(i)));
  }
  // Every worker is held, so the names after the bound have not started; wait until the
  // workers have taken theirs.
  for (int i = 0; i < 10000 && static_cast<int>(Started().size()) < NET_LOOKUP_WORKERS; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  NET_LookupAnswers();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // room for a wrong start
  NET_LookupAnswers();
  EXPECT_EQ(static_cast<int>(Started().size()), NET_LOOKUP_WORKERS);
}

TEST_F(ResolverTest, TheMasterNameGoesAheadOfListedNamesThatWait) {
  NET_SetLookupGiveUpForTests(60000);
  // Three workers held for the whole test, one released below: that one worker then takes the
  // queue in order.
  for (int i = 0; i < NET_LOOKUP_WORKERS - 1; ++i) {
    NET_LookUpLater(Name("hung-long" + std::to_string(i)));
  }
  const int first = NET_LookUpLater(Name("hung-first"));
  for (int i = 0; i < 10000 && static_cast<int>(Started().size()) < NET_LOOKUP_WORKERS; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const int listed_a = NET_LookUpLater(Name("listed-a.test"));
  const int listed_b = NET_LookUpLater(Name("listed-b.test"));
  const int master = NET_LookUpLater(Name("master.test"), true);
  // One worker comes back and takes the queue in its order.
  ReleaseOne(Name("hung-first").host);
  const std::vector<int> answered = AwaitAnswers({first, listed_a, listed_b, master});
  ASSERT_TRUE(Has(answered, master) && Has(answered, listed_a) && Has(answered, listed_b));
  const std::vector<std::string> started = Started();
  const auto position = [&](const std::string& host) {
    return std::find(started.begin(), started.end(), Name(host).host) - started.begin();
  };
  EXPECT_LT(position("master.test"), position("listed-a.test"));
  EXPECT_LT(position("master.test"), position("listed-b.test"));
  EXPECT_LT(position("listed-a.test"), position("listed-b.test"));
}

TEST_F(ResolverTest, ANewSearchIsNotDelayedByTheOldSearchsHungLookups) {
  NET_SetLookupGiveUpForTests(60000);  // far beyond this test: only forgetting can help
  for (int i = 0; i < NET_LOOKUP_WORKERS; ++i) {
    NET_LookUpLater(Name("hung" + std::to_string(i)));
  }
  for (int i = 0; i < 10000 && static_cast<int>(Started().size()) < NET_LOOKUP_WORKERS; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  NET_ForgetLookups();
  const int master = NET_LookUpLater(Name("master.test"), true);
  const int listed = NET_LookUpLater(Name("slow-listed.test"));
  const std::vector<int> answered = AwaitAnswers({master, listed});
  EXPECT_TRUE(Has(answered, master));
  EXPECT_TRUE(Has(answered, listed));
}

TEST_F(ResolverTest, ThreadsNeverExceedTheAbsoluteBoundWhateverTheListHolds) {
  NET_SetLookupGiveUpForTests(0);  // every lookup is past its give-up time at once
  for (int i = 0; i < 10 * NET_LOOKUP_MAX_THREADS; ++i) {
    NET_LookUpLater(Name("hung" + std::to_string(i)));
  }
  int most = 0;
  for (int i = 0; i < 200; ++i) {
    NET_LookupAnswers();  // each call may start replacements
    most = std::max(most, NET_LookupThreadsForTests());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_LE(most, NET_LOOKUP_MAX_THREADS);
  EXPECT_GT(most, NET_LOOKUP_WORKERS);  // replacements did start
  // Once the held lookups come back, the queue is worked off.
  ReleaseHung();
  NET_ForgetLookups();
  const int after = NET_LookUpLater(Name("after.test"));
  EXPECT_TRUE(Has(AwaitAnswers({after}), after));
}

TEST_F(ResolverTest, SlowNamesOnManyThreadsAreEachAnsweredOnce) {
  std::vector<int> tickets;
  for (int i = 0; i < 200; ++i) {
    tickets.push_back(NET_LookUpLater(Name("slow" + std::to_string(i))));
  }
  const std::vector<int> answered = AwaitAnswers(tickets);
  EXPECT_EQ(answered.size(), tickets.size());
  for (int ticket : tickets) {
    EXPECT_EQ(std::count(answered.begin(), answered.end(), ticket), 1) << ticket;
  }
}

}  // namespace
