// The server browser during a long Internet search: a master server lists 10,000 servers, and
// the window keeps handling keys while the search runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config_sandbox.h"
#include "game/datafiles.h"
#include "game/games.h"
#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "setup/multi_join.h"
#include "setup/multi_options.h"
#include "setup/startup.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "support/headless.h"
#include "support/private_network.h"
#include "support/udp_peers.h"
#include "ui/desktop.h"
#include "ui/desktop_fixture.h"
#include "ui/draw.h"
#include "ui/window.h"

namespace {

// Drives the server browser against a farm of fake servers and a hand-run master on loopback, all
// on one thread. The fixture puts the process-wide desktop, options and query state back to a
// start and swaps the query clock for fake_now, which moves only when the test adds to it. The
// test first feeds in the whole address list with the clock standing still, then steps time one
// send interval per loop pass so that servers are asked and answer. Escape is pushed midway, and
// the farm's record of queries shows whether asking stopped.
constexpr std::uint32_t kStart = 100000;
std::uint32_t fake_now = kStart;
std::uint32_t FakeClock() {
  return fake_now;
}

class MultiJoinLoadTest : public sandbox::ConfigSandbox {
 protected:
  void SetUp() override {
    ConfigSandbox::SetUp();
    if (!EnterPrivateNetwork()) {
      GTEST_SKIP() << "needs root for a network namespace of its own";
    }
    UseHeadlessSdl();
    STATE_ResetAll();
    MULTI_GameOptions() = {};
    fake_now = kStart;
    NET_QuerySetClock(FakeClock);
    screen_ = std::make_unique<ScopedScreen>();
    ASSERT_TRUE(screen_->ok());
    SETUP_SetGame(SETUP_GameTable()[0]);
    SetArgs({"quince-setup", "-game", SETUP_GameTable()[0].pattern});
    Quietly([&] { SETUP_InitConfig(); });
  }

  void TearDown() override {
    STATE_ResetAll();
    screen_.reset();
    DrainToolSocket();
    unsetenv(QUERY_MASTER_SERVER_VARIABLE);
    ConfigSandbox::TearDown();
  }

  std::unique_ptr<ScopedScreen> screen_;
};

TEST_F(MultiJoinLoadTest, EscapeInTheMiddleOfATenThousandServerSearchClosesTheBrowser) {
  constexpr int kServers = 10000;
  ServerFarm farm(NET_DEFAULT_PORT);
  UdpPeer master;
  ASSERT_TRUE(farm.ok() && master.ok());
  setenv(QUERY_MASTER_SERVER_VARIABLE, master.AddressText().c_str(), 1);

  ASSERT_TRUE(NET_StartMasterQuery());
  UiWindow* browser = MULTI_OpenServerBrowser("Find Internet server");
  ASSERT_EQ(UI_TopWindow(), browser);
  UI_RunLoopOnce();
  const std::vector<UdpDatagram> request = master.Drain();
  ASSERT_FALSE(request.empty());
  // The list, 80 addresses a datagram, each taken in by the loop before the next is sent.
  for (int first = 0; first < kServers; first += 80) {
    std::vector<std::uint8_t> list;
    for (int i = first; i < std::min(kServers, first + 80); ++i) {
      const std::string text = DottedQuad(0x7f010000u + static_cast<std::uint32_t>((i / 250) << 8) +
                                          static_cast<std::uint32_t>(i % 250 + 1));
      list.insert(list.end(), text.begin(), text.end());
      list.push_back(0);
    }
    master.SendTo(request[0].from, UdpPacketBytes(3, list));
    // One target exists besides the listed servers, so the first datagram brings the count to 81
    // and the last to 10001.
    const int wanted = 1 + std::min(kServers, first + 80);
    // The pass limit turns a lost datagram into a failed assertion instead of an endless loop.
    for (int pass = 0; pass < 100 && NET_QueryTargetCount() < wanted; ++pass) {
      UI_RunLoopOnce();
    }
    ASSERT_EQ(NET_QueryTargetCount(), wanted);
  }

  // Part of the way through the servers, a key arrives.
  for (int pass = 0; pass < 300; ++pass) {
    UI_RunLoopOnce();
    farm.Serve(fake_now);
    fake_now += QUERY_SEND_INTERVAL;
  }
  const int listed = MULTI_ServerBrowserCount();
  EXPECT_GT(listed, 200);
  // The upper bound proves that the key arrives while servers are still unlisted.
  EXPECT_LT(listed, kServers);
  PushKey(SDL_SCANCODE_ESCAPE);
  UI_RunLoopOnce();
  EXPECT_NE(UI_TopWindow(), browser);

  // The search ended with the window: no further server is asked.
  const std::size_t asked = farm.queries().size();
  for (int pass = 0; pass < 50; ++pass) {
    UI_RunLoopOnce();
    farm.Serve(fake_now);
    fake_now += QUERY_SEND_INTERVAL;
  }
  EXPECT_EQ(farm.queries().size(), asked);
  RecordProperty("listed_before_the_key", listed);
}

}  // namespace
