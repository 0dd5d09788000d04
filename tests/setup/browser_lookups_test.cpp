// The Internet server browser opened and closed again and again while the lookups of its master
// server's name are still held on the resolver's workers, then once more with the lookups let go:
// the threads hand their answers to searches that have gone and to the one that is open. The
// thread sanitizer suite runs this for the hand-overs; here it checks what the user sees.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config_sandbox.h"
#include "game/datafiles.h"
#include "keycodes.h"
#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "setup/multi_join.h"
#include "setup/startup.h"
#include "state_reset.h"
#include "support/headless.h"
#include "support/udp_peers.h"
#include "support/window_text.h"
#include "ui/desktop.h"
#include "ui/window.h"

namespace {

constexpr std::uint32_t kStart = 100000;
constexpr std::uint32_t kStep = 10;
constexpr int kPassLimit = 2000;

std::uint32_t fake_now = kStart;
std::uint32_t FakeClock() {
  return fake_now;
}

// Every lookup waits, on its worker, until the gate opens; then the name is 127.0.0.1.
class Gate {
 public:
  static std::optional<NetEndpoint> LookUp(const NetAddressText& text) {
    std::unique_lock<std::mutex> lock(S().mutex);
    ++S().asked;
    S().changed.notify_all();
    // A bound, so that a test that fails cannot leave a worker waiting for ever.
    if (!S().changed.wait_for(lock, std::chrono::seconds(30), [] { return S().open; })) {
      return std::nullopt;
    }
    return NET_SDL_NumericEndpoint({"127.0.0.1", text.port}).endpoint;
  }
  static void Close() {
    const std::lock_guard<std::mutex> lock(S().mutex);
    S().open = false;
    S().asked = 0;
  }
  static void Open() {
    const std::lock_guard<std::mutex> lock(S().mutex);
    S().open = true;
    S().changed.notify_all();
  }
  static int Asked() {
    const std::lock_guard<std::mutex> lock(S().mutex);
    return S().asked;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int asked = 0;
  };
  // Never destroyed: a worker may still be on its way out of LookUp when the process exits.
  static State& S() {
    static State& state = *new State;
    return state;
  }
};

void Press(int key) {
  UiWindow* top = UI_TopWindow();
  if (top == nullptr || !UI_WindowKey(top, key)) {
    UI_DesktopKey(key);
  }
}

class BrowserLookupsTest : public sandbox::ConfigSandbox {
 protected:
  void SetUp() override {
    ConfigSandbox::SetUp();
    UseHeadlessSdl();
    fake_now = kStart;
    STATE_ResetAll();
    NET_QuerySetClock(FakeClock);
    Gate::Close();
    NET_SetLookupForTests(Gate::LookUp);
    screen_ = std::make_unique<ScopedScreen>();
    ASSERT_TRUE(screen_->ok());
    SETUP_SetGame(SETUP_GameTable()[0]);
    SetArgs({"quince-setup", "-game", SETUP_GameTable()[0].pattern});
  }

  void TearDown() override {
    Gate::Open();
    NET_SetLookupForTests(nullptr);
    STATE_ResetAll();
    screen_.reset();
    DrainToolSocket();
    unsetenv(QUERY_MASTER_SERVER_VARIABLE);
    ConfigSandbox::TearDown();
  }

  // From the join dialog's address box to "Find server on Internet...".
  static UiWindow* OpenInternetBrowser() {
    MULTI_JoinGame();
    Press(KC_DOWNARROW);
    Press(KC_ENTER);
    return UI_TopWindow();
  }

 private:
  std::unique_ptr<ScopedScreen> screen_;
};

TEST_F(BrowserLookupsTest, BrowsersClosedDuringTheirLookupsLeaveTheNextOneItsServersAlone) {
  FakeGameServer server({.description = "Late hall"});
  FakeMasterServer master({server.AddressText()});
  ASSERT_TRUE(server.ok() && master.ok());
  const std::string port = master.AddressText().substr(master.AddressText().find(':'));
  // A name only the gate answers: nothing asks a name server.
  setenv(QUERY_MASTER_SERVER_VARIABLE, ("master.quince.invalid" + port).c_str(), 1);

  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    const UiWindow* browser = OpenInternetBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->title, std::optional<std::string>("Find Internet server"));
    for (int pass = 0; pass < 5; ++pass) {
      UI_RunLoopOnce();
      fake_now += kStep;
    }
    Press(KC_ESCAPE);  // the browser
    Press(KC_ESCAPE);  // the join dialog
    ASSERT_EQ(UI_TopWindow(), nullptr);
  }
  EXPECT_GE(Gate::Asked(), 1);

  UiWindow* browser = OpenInternetBrowser();
  ASSERT_NE(browser, nullptr);
  Gate::Open();
  bool listed = false;
  for (int pass = 0; pass < kPassLimit && !listed; ++pass) {
    UI_RunLoopOnce();
    master.Serve(fake_now);
    server.Serve(fake_now);
    fake_now += kStep;
    listed = MULTI_ServerBrowserCount() > 0;
  }
  ASSERT_TRUE(listed);
  // A few passes more: the late answers for the closed browsers' searches arrive meanwhile.
  for (int pass = 0; pass < 200; ++pass) {
    UI_RunLoopOnce();
    master.Serve(fake_now);
    server.Serve(fake_now);
    fake_now += kStep;
  }
  EXPECT_EQ(MULTI_ServerBrowserCount(), 1);
  EXPECT_EQ(UI_TopWindow(), browser);
  // Only the open browser's search asked the master server for its list.
  int list_requests = 0;
  for (int type : master.received_types()) {
    list_requests += type == 2 ? 1 : 0;
  }
  EXPECT_EQ(list_requests, 1);
}

}  // namespace
