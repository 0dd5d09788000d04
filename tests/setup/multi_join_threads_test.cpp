// The server browser beside the threads it starts: browsers opened and closed while their
// master's name is still being looked up, the next search's master name looked up at once
// behind hung ones, and the main loop's wait against a wake-up whose event was read already.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "config_sandbox.h"
#include "game/games.h"
#include "net/query.h"
#include "net/resolver.h"
#include "net/test_seams.h"
#include "setup/multi_join.h"
#include "setup/startup.h"
#include "state_reset.h"
#include "support/headless.h"
#include "support/udp_peers.h"
#include "ui/desktop.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

// Names beginning with "hung" are held until released; "loopback" names answer 127.0.0.1 at
// once. Never destroyed: a held worker may wake after the test's end.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  int epoch = 0;
  int started = 0;
};
Gate& gate = *new Gate;

std::optional<NetEndpoint> GatedLookup(const NetAddressText& text) {
  std::unique_lock<std::mutex> lock(gate.mutex);
  ++gate.started;
  if (text.host.rfind("hung", 0) == 0) {
    const int epoch = gate.epoch;
    gate.opened.wait(lock, [epoch] { return gate.epoch != epoch; });
    return std::nullopt;
  }
  return NetEndpoint{htonl(INADDR_LOOPBACK), htons(text.port)};
}

void ReleaseHung() {
  const std::lock_guard<std::mutex> lock(gate.mutex);
  ++gate.epoch;
  gate.opened.notify_all();
}

class BrowserThreadsTest : public sandbox::ConfigSandbox {
 protected:
  void SetUp() override {
    ConfigSandbox::SetUp();
    UseHeadlessSdl();
    NET_SetLookupForTests(GatedLookup);
    screen_ = std::make_unique<ScopedScreen>();
    ASSERT_TRUE(screen_->ok());
    SETUP_SetGame(SETUP_GameTable()[0]);
    SetArgs({"quince-setup", "-game", SETUP_GameTable()[0].pattern});
  }
  void TearDown() override {
    STATE_ResetAll();
    screen_.reset();
    DrainToolSocket();
    unsetenv(QUERY_MASTER_SERVER_VARIABLE);
    ConfigSandbox::TearDown();  // forgets the lookups before the held ones are let go
    ReleaseHung();
  }

  // Runs passes until `done` or a bound on passes (not a measurement) is reached.
  static bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
      if (done()) {
        return true;
      }
      UI_RunLoopOnce();
    }
    return done();
  }

  std::unique_ptr<ScopedScreen> screen_;
};

TEST_F(BrowserThreadsTest, BrowsersOpenedAndClosedDuringLookupsLeaveTheNextSearchFree) {
  NET_SetLookupGiveUpForTests(60000);  // the hung names hold their workers for the whole test
  MULTI_JoinGame();
  UI_RunLoopOnce();
  // Ten Internet browsers in a row, each closed while its master's name hangs.
  for (int i = 0; i < 10; ++i) {
    setenv(QUERY_MASTER_SERVER_VARIABLE, ("hung-master-" + std::to_string(i) + ":2342").c_str(), 1);
    NET_StartMasterQuery();
    UiWindow* browser = MULTI_OpenServerBrowser("Find Internet server");
    UI_RunLoopOnce();
    UI_RunLoopOnce();
    UI_WindowClose(browser);
    UI_RunLoopOnce();
  }
  EXPECT_GE(NET_LookupThreadsForTests(), NET_LOOKUP_WORKERS);
  // The next search's master answers the list of one server that answers in turn.
  FakeGameServer server({.description = "found behind hung names"});
  UdpPeer master;
  ASSERT_TRUE(server.ok() && master.ok());
  setenv(QUERY_MASTER_SERVER_VARIABLE, ("loopback:" + std::to_string(master.Port())).c_str(), 1);
  NET_StartMasterQuery();
  MULTI_OpenServerBrowser("Find Internet server");
  const bool listed = RunUntil([&] {
    for (const UdpDatagram& request : master.Drain()) {
      if (request.Type() == 2) {
        std::vector<std::uint8_t> list;
        const std::string text = server.AddressText();
        list.insert(list.end(), text.begin(), text.end());
        list.push_back(0);
        master.SendTo(request.from, UdpPacketBytes(3, list));
      }
    }
    server.Serve(0);
    return MULTI_ServerBrowserCount() == 1;
  });
  EXPECT_TRUE(listed) << "the master's name waited behind the old searches' hung lookups";
  EXPECT_LE(NET_LookupThreadsForTests(), NET_LOOKUP_MAX_THREADS);
}

TEST_F(BrowserThreadsTest, AWakeUpWhoseEventWasReadAlreadyStillEndsTheNextWait) {
  MULTI_JoinGame();
  UI_RunLoopOnce();
  // The wake-up comes between the pass's reading of input and its wait, as a datagram seen by
  // the watch does; the wait must not sleep. A watchdog ends a wait that did sleep, and says so.
  UI_WakeWait();
  UI_ProcessInput();
  std::atomic<bool> waited{false};
  std::atomic<bool> watchdog_fired{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 3000 && !waited.load(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!waited.load()) {
      watchdog_fired = true;
      UI_WakeWait();
    }
  });
  UI_WaitForEvents(60000);
  waited = true;
  watchdog.join();
  EXPECT_FALSE(watchdog_fired.load());
}

}  // namespace
