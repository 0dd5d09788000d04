// The server browser with 10,000 listed servers: from a key that changes the order or the filter
// to the frame that shows the rows so arranged, in the tool's own code under bench/run's display.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "args.h"
#include "bench_util.h"
#include "game/games.h"
#include "net/packet.h"
#include "setup/browser_options.h"
#include "setup/multi_join.h"
#include "setup/multi_join_seam.h"
#include "setup/startup.h"
#include "system.h"
#include "ui/desktop.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/window.h"

namespace bench {
namespace {

constexpr int kServers = 10000;
// One frame of a 60 Hz display.
constexpr double kFrameMs = 1000.0 / 60.0;

int frames = 0;
void CountFrame(void*) {
  ++frames;
}

void OpenScreen() {
  ARG_SetList(std::vector<const char*>{"quince-setup", "-game", "murk"});
  QuietStdout quiet;
  I_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
  SETUP_SetGame(SETUP_GameTable()[0]);
  SETUP_InitConfig();
  SETUP_InitGUI();
  UI_SetPresentHook(CountFrame, nullptr);
}

// Servers as a big Internet search would list them: pings, players, games and addresses all
// mixed, some games in progress.
void ListServers() {
  std::mt19937 random(2027);
  for (int i = 0; i < kServers; ++i) {
    NetQueryData server;
    server.protocol = NET_PROTOCOL_PORCELAIN_MURK_0;
    server.player_count = static_cast<int>(random() % 9);
    server.max_players = 8;
    server.server_state = random() % 4 == 0 ? 1 : 0;
    server.game_mode = static_cast<int>(random() % 4);
    server.game_mission = static_cast<int>(random() % 2);
    server.description = "Bench server " + std::to_string(i);
    const std::string address =
        std::to_string(10 + random() % 200) + "." + std::to_string(random() % 256) + "." +
        std::to_string(random() % 256) + "." + std::to_string(random() % 256) + ":" +
        std::to_string(2000 + random() % 6000);
    MULTI_ListServerForTests(address, server, static_cast<std::uint32_t>(random() % 2000));
  }
}

// Milliseconds from the key, handed to the browser as the main loop hands it on, to the end of
// the pass that draws and presents the frame it changed.
double KeyToFrameMs(int key) {
  const int before = frames;
  const int64_t start = NowNs();
  UI_WindowKey(UI_TopWindow(), key);
  UI_RunLoopOnce();
  const double ms = static_cast<double>(NowNs() - start) / 1e6;
  if (frames == before) {
    std::fprintf(stderr, "browser: a key presented no frame\n");
    std::exit(1);
  }
  return ms;
}

// Milliseconds of the arrangement alone (filter and sort, no widgets), for each order, median of
// `rounds`, over rows made as ListServers makes its servers.
void ArrangeAlone(int rounds) {
  std::mt19937 random(2027);
  std::vector<BrowserRow> rows(kServers);
  for (BrowserRow& row : rows) {
    row.ping = static_cast<std::uint32_t>(random() % 2000);
    row.players = static_cast<int>(random() % 9);
    row.address = std::to_string(10 + random() % 200) + "." + std::to_string(random() % 256) +
                  ".0." + std::to_string(random() % 256) + ":" +
                  std::to_string(2000 + random() % 6000);
    row.address_key = MULTI_AddressOrderKey(row.address);
    row.in_progress = random() % 4 == 0;
  }
  std::vector<const BrowserRow*> pointers;
  for (const BrowserRow& row : rows) {
    pointers.push_back(&row);
  }
  const BrowserOrder orders[] = {BrowserOrder::kPing, BrowserOrder::kPlayers,
                                 BrowserOrder::kAddress};
  const char* const names[] = {"ping", "players", "address"};
  for (int o = 0; o < 3; ++o) {
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
      const int64_t start = NowNs();
      const std::vector<std::size_t> shown = MULTI_ArrangeRows(pointers, orders[o], 0, false);
      ms.push_back(static_cast<double>(NowNs() - start) / 1e6);
      if (shown.size() != rows.size()) {
        std::exit(1);
      }
    }
    Figure(std::string("browser_arrange_") + names[o] + "_ms", Median(ms));
  }
}

}  // namespace

void BrowserBench(int rounds) {
  ArrangeAlone(rounds);
  OpenScreen();
  MULTI_JoinGame();
  UI_RunLoopOnce();
  MULTI_OpenServerBrowser("Find Internet server");
  ListServers();
  UI_RunLoopOnce();  // the search, which has no targets, ends; the rows are drawn once
  if (MULTI_ServerBrowserCount() != kServers) {
    std::fprintf(stderr, "browser: %d servers listed\n", MULTI_ServerBrowserCount());
    std::exit(1);
  }
  // After the first state, each press of the order key gives these in turn.
  const char* const orders[] = {"ping", "players", "address", "answer"};
  std::vector<double> each_order_ms[4];
  std::vector<double> order_ms;
  std::vector<double> filter_ms;
  std::vector<double> still_ms;
  for (int round = 0; round < rounds; ++round) {
    // Each of the four orders once, then each of the four filter states once.
    for (int key = 0; key < 4; ++key) {
      order_ms.push_back(KeyToFrameMs('o'));
      each_order_ms[key].push_back(order_ms.back());
    }
    for (int key = 0; key < 4; ++key) {
      filter_ms.push_back(KeyToFrameMs('h'));
    }
    const int64_t start = NowNs();
    UI_RunLoopOnce();  // a pass without input, for comparison
    still_ms.push_back(static_cast<double>(NowNs() - start) / 1e6);
  }
  std::vector<double> all = order_ms;
  all.insert(all.end(), filter_ms.begin(), filter_ms.end());
  Figure("browser_rows", kServers);
  Figure("browser_order_key_ms", Median(order_ms));
  for (int key = 0; key < 4; ++key) {
    Figure(std::string("browser_order_") + orders[key] + "_key_ms", Median(each_order_ms[key]));
  }
  Figure("browser_filter_key_ms", Median(filter_ms));
  Figure("browser_key_max_ms", *std::max_element(all.begin(), all.end()));
  Figure("browser_pass_unchanged_ms", Median(still_ms));
  Figure("browser_key_to_frame_ratio", *std::max_element(all.begin(), all.end()) / kFrameMs);
}

}  // namespace bench
