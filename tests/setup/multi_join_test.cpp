// The join dialog and the server browser against real UDP peers on 127.0.0.1: result rows, the
// empty search, choosing a server, "Connect" and the response file the stand-in game receives.
#include "setup/multi_join.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "config.h"
#include "config_sandbox.h"
#include "game/datafiles.h"
#include "game/games.h"
#include "keycodes.h"
#include "net/context.h"
#include "net/packet.h"
#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "setup/multi_options.h"
#include "setup/server_history.h"
#include "setup/startup.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "support/headless.h"
#include "support/screen_text.h"
#include "support/udp_peers.h"
#include "support/window_text.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/draw.h"
#include "ui/dropdown.h"
#include "ui/input_box.h"
#include "ui/label.h"
#include "ui/scroll_pane.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;
using sandbox::ReadFile;
using sandbox::SplitLines;

constexpr std::uint32_t kStart = 100000;  // far from 0, so the first query is not held back
constexpr std::uint32_t kStep = 10;       // test milliseconds per pass of the main loop
// More passes than any search can last: the LAN search gives up after about 6000 ms.
constexpr int kPassLimit = 2000;

std::uint32_t fake_now = kStart;
std::uint32_t FakeClock() {
  return fake_now;
}

bool HasRow(const std::vector<std::string>& rows, const std::string& wanted) {
  for (const std::string& row : rows) {
    if (row.find(wanted) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    text += row + "\n";
  }
  return text;
}

// The texts of the labels in the browser's result table, row by row.
std::vector<std::string> ResultLabels(UiWindow* browser) {
  std::vector<std::string> texts;
  for (UiWidget* cell : browser->widgets) {
    auto* pane = dynamic_cast<UiScrollPane*>(cell);
    if (pane == nullptr) {
      continue;
    }
    for (UiWidget* result : static_cast<UiTable*>(pane->child)->widgets) {
      if (auto* label = dynamic_cast<UiLabel*>(result)) {
        texts.emplace_back(label->text.c_str());
      }
    }
  }
  return texts;
}

// A key as the main loop hands it on: to the top window, then to the desktop.
void Press(int key) {
  UiWindow* top = UI_TopWindow();
  if (top == nullptr || !UI_WindowKey(top, key)) {
    UI_DesktopKey(key);
  }
}

void Type(const std::string& text) {
  for (char c : text) {
    Press(static_cast<unsigned char>(c));
  }
}

// A scratch working directory and temporary directory, a headless screen, the search's clock in
// the test's hands, the broadcast pointed at a loopback port, and the stand-in game's log.
class MultiJoinTest : public sandbox::ConfigSandbox {
 protected:
  void SetUp() override {
    ConfigSandbox::SetUp();
    UseHeadlessSdl();
    temp_ = dir() / "temp";
    fs::create_directories(temp_);
    log_ = dir() / "standin.log";
    setenv("TEMP", temp_.c_str(), 1);
    setenv("QUINCE_STANDIN_LOG", log_.c_str(), 1);
    unsetenv("QUINCE_STANDIN_STATUS");
    unsetenv(QUERY_MASTER_SERVER_VARIABLE);
    ResetUi();
    fake_now = kStart;
    NET_QuerySetClock(FakeClock);
    screen_ = std::make_unique<ScopedScreen>();
    ASSERT_TRUE(screen_->ok());
  }

  void TearDown() override {
    ResetUi();
    screen_.reset();
    NET_SDL_SetBroadcastAddressForTests(nullptr, 0);
    DrainToolSocket();
    unsetenv(QUERY_MASTER_SERVER_VARIABLE);
    unsetenv("TEMP");
    unsetenv("QUINCE_STANDIN_LOG");
    ConfigSandbox::TearDown();
  }

  static void ResetUi() {
    STATE_ResetAll();
    MULTI_GameOptions() = {};
  }

  // Makes the named data files findable in the working directory, then chooses the game.
  void ChooseGame(int table_index, const std::vector<std::string>& data_files = {}) {
    for (const std::string& name : data_files) {
      WriteFile(name, "IWAD");
    }
    SETUP_SetGame(SETUP_GameTable()[static_cast<std::size_t>(table_index)]);
    SetArgs({"quince-setup", "-game", SETUP_GameTable()[table_index].pattern});
    // As at start-up: the configuration files are located and read once the game is known, so
    // that a launch has files to save.
    Quietly([&] { SETUP_InitConfig(); });
  }

  // A launch closes the text screen itself. In a death test's forked child the renderer's
  // threads are gone and closing the parent's window there never returns, so the test closes
  // it first; the launch then finds no screen to close.
  void CloseScreenBeforeLaunch() { screen_.reset(); }

  // The join dialog, drawn once.
  UiWindow* OpenJoin() {
    MULTI_JoinGame();
    UiWindow* window = UI_TopWindow();
    EXPECT_NE(window, nullptr);
    UI_DrawDesktop();
    return window;
  }

  // Runs passes of the main loop, each followed by `serve` and a step of the clock, until `done`
  // holds; false if it never did.
  bool RunUntil(const std::function<bool()>& done, const std::function<void()>& serve) {
    for (int pass = 0; pass < kPassLimit; ++pass) {
      UI_RunLoopOnce();
      serve();
      fake_now += kStep;
      if (done()) {
        return true;
      }
    }
    return false;
  }

  // Opens the LAN browser from the dialog's button and runs its search to its end.
  UiWindow* SearchLan(FakeLanSegment& lan) {
    NET_SDL_SetBroadcastAddressForTests("127.0.0.1", lan.Port());
    OpenJoin();
    Press(KC_DOWNARROW);  // from the address box to "Find server on Internet..."
    Press(KC_DOWNARROW);  // "Find server on local network..."
    Press(KC_ENTER);
    UiWindow* browser = UI_TopWindow();
    EXPECT_EQ(browser->title, std::optional<std::string>("Find LAN server"));
    EXPECT_TRUE(RunUntil([] { return NET_QueryTargetCount() > 0 && !SearchRunning(); },
                         [&] { lan.Serve(fake_now); }));
    UI_DrawDesktop();
    return browser;
  }

  static bool SearchRunning() {
    for (int i = 0; i < NET_QueryTargetCount(); ++i) {
      const int target_state = NET_QueryTargetAt(i)->state;
      if (target_state == QUERY_TARGET_QUEUED || target_state == QUERY_TARGET_QUERIED) {
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> Records(const std::string& tag) const {
    std::vector<std::string> texts;
    for (const std::string& line : SplitLines(ReadFile(log_))) {
      if (line.rfind(tag + " ", 0) == 0) {
        texts.push_back(line.substr(tag.size() + 1));
      }
    }
    return texts;
  }

  const fs::path& log() const { return log_; }
  fs::path ResponseFile() const { return temp_ / "porcelai.rsp"; }

 private:
  fs::path temp_;
  fs::path log_;
  std::unique_ptr<ScopedScreen> screen_;
};

TEST_F(MultiJoinTest, DialogOffersTheGameTheAddressAndTheSearchesWithTheFocusOnTheAddress) {
  ChooseGame(0, {"murk2.wad", "murk.wad"});
  UiWindow* window = OpenJoin();
  EXPECT_EQ(window->title, std::optional<std::string>("Join multiplayer game"));
  EXPECT_EQ(window->help_url, std::string(CFG_HelpBase()) + "setup-multi-join");
  EXPECT_NE(dynamic_cast<UiInputBox*>(UI_TableSelected(window)), nullptr);

  const std::vector<std::string> rows = InnerRows(window);
  const std::string text = Joined(rows);
  EXPECT_TRUE(HasRow(rows, "Game")) << text;
  EXPECT_TRUE(HasRow(rows, "Murk II")) << text;  // the first data file found, in table order
  EXPECT_TRUE(HasRow(rows, "Server")) << text;
  // The address box stands right after its label; empty, it shows only blanks.
  auto* address = dynamic_cast<UiInputBox*>(UI_TableSelected(window));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->text_variable, &MULTI_GameOptions().server_address);
  EXPECT_EQ(address->size, 30);
  EXPECT_EQ(ScreenText(address->x - 20, address->y, 20), "Connect to address: ") << text;
  EXPECT_TRUE(HasRow(rows, "Find server on Internet...")) << text;
  EXPECT_TRUE(HasRow(rows, "Find server on local network...")) << text;
  EXPECT_TRUE(HasRow(rows, "Add extra parameters...")) << text;
  EXPECT_FALSE(HasRow(rows, "Character class")) << text;
  EXPECT_TRUE(HasRow(rows, "F10=Connect")) << text;
  EXPECT_TRUE(HasRow(rows, "W=Add WADs")) << text;
  EXPECT_EQ(MULTI_GameOptions().datafile_name, std::string("murk2.wad"));

  // "w" opens the WAD list over the dialog.
  Press('w');
  EXPECT_EQ(UI_TopWindow()->title, std::optional<std::string>("Add WADs"));
}

TEST_F(MultiJoinTest, UlvarDialogHasTheCharacterClassRow) {
  ChooseGame(2, {"ulvar.wad"});
  UiWindow* window = OpenJoin();
  // The first column is as wide as its widest label, "Connect to address: ".
  const std::vector<std::string> rows = InnerRows(window);
  EXPECT_TRUE(HasRow(rows, "Character class     Fighter")) << Joined(rows);
  MULTI_GameOptions().character_class = 2;
  const std::vector<std::string> changed = InnerRows(window);
  EXPECT_TRUE(HasRow(changed, "Character class     Mage")) << Joined(changed);
}

TEST_F(MultiJoinTest, LanBrowserListsEachAnsweringServerWithPingAndPlayers) {
  ChooseGame(0, {"murk2.wad"});
  FakeLanSegment lan;
  FakeGameServer full({.player_count = 3, .max_players = 8, .description = "Crowded hall"});
  FakeGameServer empty({.description = "Quiet yard"});
  ASSERT_TRUE(lan.ok() && full.ok() && empty.ok());
  lan.Attach(&full);
  lan.Attach(&empty);

  UiWindow* browser = SearchLan(lan);
  const std::vector<std::string> rows = InnerRows(browser);
  const std::string text = Joined(rows) + ScreenDump();
  // Answers are charged the pass that read them on the test's clock, and a pass reads all that
  // waits (the query tests hold that exactly). Both are sent at once, but on a loaded machine the
  // second may reach the socket only after that pass: then it is read by the next one.
  EXPECT_TRUE(HasRow(rows, "10ms   " + full.AddressText())) << text;
  EXPECT_TRUE(HasRow(rows, "(3/8) Crowded hall")) << text;
  EXPECT_TRUE(HasRow(rows, "10ms   " + empty.AddressText()) ||
              HasRow(rows, "20ms   " + empty.AddressText()))
      << text;
  EXPECT_TRUE(HasRow(rows, "Quiet yard")) << text;
  EXPECT_FALSE(HasRow(rows, "(0/4)")) << text;
  EXPECT_FALSE(HasRow(rows, "No compatible servers found.")) << text;
  EXPECT_EQ(MULTI_ServerBrowserCount(), 2);
  // The broadcast went out three times in all; each server is listed once.
  EXPECT_EQ(lan.query_times().size(), 3u);
}

TEST_F(MultiJoinTest, UnknownProtocolIsNotListedAndAnEmptySearchSaysSo) {
  ChooseGame(0, {"murk2.wad"});
  FakeLanSegment lan;
  FakeGameServer stranger({.description = "Foreign server", .protocols = {"OTHER_PROTOCOL_9"}});
  ASSERT_TRUE(lan.ok() && stranger.ok());
  lan.Attach(&stranger);

  UiWindow* browser = SearchLan(lan);
  const std::vector<std::string> rows = InnerRows(browser);
  EXPECT_FALSE(HasRow(rows, "Foreign server")) << Joined(rows);
  EXPECT_TRUE(HasRow(rows, "No compatible servers found.")) << Joined(rows);
  EXPECT_EQ(MULTI_ServerBrowserCount(), 0);
}

TEST_F(MultiJoinTest, DescriptionWithPlayerCountsIsCutTo46Characters) {
  ChooseGame(0, {"murk2.wad"});
  FakeLanSegment lan;
  const std::string long_text = "A very long server description that goes on and on and on";
  FakeGameServer chatty({.player_count = 12, .max_players = 16, .description = long_text});
  ASSERT_TRUE(lan.ok() && chatty.ok());
  lan.Attach(&chatty);

  UiWindow* browser = SearchLan(lan);
  const std::string shown = ("(12/16) " + long_text).substr(0, 46);
  const std::vector<std::string> labels = ResultLabels(browser);
  ASSERT_EQ(labels.size(), 2u);  // the ping and the description
  EXPECT_EQ(labels[1], shown);
  // The pane is narrower than the row: its start is on screen, the rest is scrolled to.
  const std::vector<std::string> rows = InnerRows(browser);
  EXPECT_TRUE(HasRow(rows, shown.substr(0, 30))) << Joined(rows);
}

TEST_F(MultiJoinTest, InternetBrowserListsTheMasterServersEntries) {
  ChooseGame(0, {"murk2.wad"});
  FakeGameServer first({.player_count = 1, .max_players = 2, .description = "North"});
  FakeGameServer second({.description = "South"});
  FakeMasterServer master({first.AddressText(), second.AddressText()});
  ASSERT_TRUE(first.ok() && second.ok() && master.ok());
  setenv(QUERY_MASTER_SERVER_VARIABLE, master.AddressText().c_str(), 1);

  OpenJoin();
  Press(KC_DOWNARROW);
  Press(KC_ENTER);
  UiWindow* browser = UI_TopWindow();
  EXPECT_EQ(browser->title, std::optional<std::string>("Find Internet server"));
  ASSERT_TRUE(RunUntil([] { return MULTI_ServerBrowserCount() == 2; },
                       [&] {
                         master.Serve(fake_now);
                         first.Serve(fake_now);
                         second.Serve(fake_now);
                       }));
  const std::vector<std::string> rows = InnerRows(browser);
  EXPECT_TRUE(HasRow(rows, first.AddressText())) << Joined(rows);
  EXPECT_TRUE(HasRow(rows, "(1/2) North")) << Joined(rows);
  EXPECT_TRUE(HasRow(rows, second.AddressText())) << Joined(rows);
  EXPECT_TRUE(HasRow(rows, "South")) << Joined(rows);
  EXPECT_EQ(master.received_types(), (std::vector<int>{2, 11}));
}

TEST_F(MultiJoinTest, UnresolvableMasterServerShowsTheEmptyListAtOnce) {
  ChooseGame(0);
  // Digits and dots that are no address: refused without asking any name server.
  setenv(QUERY_MASTER_SERVER_VARIABLE, "999.999.999.999:2342", 1);
  OpenJoin();
  Press(KC_DOWNARROW);
  CapturedOutput errors(CapturedOutput::Stream::kStderr);
  Press(KC_ENTER);
  EXPECT_EQ(errors.Text(),
            "Warning: Failed to resolve address for master server: 999.999.999.999:2342\n");
  UiWindow* browser = UI_TopWindow();
  UI_RunLoopOnce();
  EXPECT_TRUE(HasRow(InnerRows(browser), "No compatible servers found."));
}

TEST_F(MultiJoinTest, ClosingTheBrowserStopsItsSearch) {
  ChooseGame(0);
  FakeLanSegment lan;
  ASSERT_TRUE(lan.ok());
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", lan.Port());
  OpenJoin();
  Press(KC_DOWNARROW);
  Press(KC_DOWNARROW);
  Press(KC_ENTER);
  ASSERT_TRUE(RunUntil([&] { return !lan.query_times().empty(); }, [&] { lan.Serve(fake_now); }));
  Press(KC_ESCAPE);
  EXPECT_EQ(UI_TopWindow()->title, std::optional<std::string>("Join multiplayer game"));
  // Long enough for the broadcast to be sent again twice, had the search gone on.
  for (int pass = 0; pass < 500; ++pass) {
    UI_RunLoopOnce();
    lan.Serve(fake_now);
    fake_now += kStep;
  }
  EXPECT_EQ(lan.query_times().size(), 1u);
}

// Choosing the one listed server of a LAN search, with murk2.wad and murk.wad found here.
struct ChoiceCase {
  const char* name;
  FakeServerInfo info;
  bool browser_stays;                // the browser is still open afterwards
  bool address_set;                  // the server's address became the address to connect to
  int data_file_index;               // afterwards (the dialog starts at 0: murk2.wad)
  const char* data_file_name;        // afterwards
  const char* message_title;         // of the message window on top, or null for none
  std::vector<std::string> message;  // its text lines, or empty for no message
};

const ChoiceCase kChoiceCases[] = {
    {"InProgress",
     {.server_state = 1, .player_count = 2, .game_mode = MODE_RETAIL, .game_mission = MISSION_MURK},
     true,
     false,
     0,
     "murk2.wad",
     "Cannot connect to server",
     {"Gameplay is already in progress", "on this server."}},
    {"NoPlayersSkipsTheDataFileCheck",
     {.game_mode = MODE_COMMERCIAL, .game_mission = MISSION_TAMARACK},
     false,
     true,
     0,
     "murk2.wad",
     nullptr,
     {}},
    {"EditionFoundHereIsSelected",
     {.player_count = 1, .game_mode = MODE_RETAIL, .game_mission = MISSION_MURK},
     false,
     true,
     1,
     "murk.wad",
     nullptr,
     {}},
    {"EditionNotFoundHere",
     {.player_count = 1, .game_mode = MODE_COMMERCIAL, .game_mission = MISSION_TAMARACK},
     false,
     true,
     0,
     "murk2.wad",
     "",
     {"The game on this server seems to be:", "", "   Final Murk: Tamarack Experiment", "",
      "but the IWAD file tamarack.wad is not found!",
      "Without the required IWAD file, it may not be", "possible to join this game."}},
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

class ServerChoiceTest : public MultiJoinTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ServerChoiceTest, ChoosingTheServer) {
  const ChoiceCase& c = GetParam();
  ChooseGame(0, {"murk2.wad", "murk.wad"});
  MULTI_GameOptions().server_address = "typed.example:1";
  FakeLanSegment lan;
  FakeGameServer server(c.info);
  ASSERT_TRUE(lan.ok() && server.ok());
  lan.Attach(&server);
  UiWindow* browser = SearchLan(lan);
  ASSERT_EQ(MULTI_ServerBrowserCount(), 1);

  Press(KC_ENTER);  // the row's button holds the browser's focus
  UI_RunLoopOnce();

  const MultiGameOptions& options = MULTI_GameOptions();
  EXPECT_EQ(options.server_address,
            c.address_set ? server.AddressText() : std::string("typed.example:1"));
  EXPECT_EQ(options.datafile_index, c.data_file_index);
  EXPECT_EQ(options.datafile_name, std::string(c.data_file_name));

  UiWindow* top = UI_TopWindow();
  ASSERT_NE(top, nullptr);
  if (c.message_title == nullptr) {
    EXPECT_EQ(top->title, std::optional<std::string>("Join multiplayer game"));
  } else {
    if (*c.message_title == '\0') {
      EXPECT_FALSE(top->title.has_value());
    } else {
      EXPECT_EQ(top->title, std::optional<std::string>(c.message_title));
    }
    const std::vector<std::string> rows = InnerRows(top);
    std::vector<std::string> lines;
    for (const std::string& row : rows) {
      const std::size_t first = row.find_first_not_of(' ');
      lines.push_back(first == std::string::npos ? "" : row.substr(first));
    }
    for (const std::string& line : c.message) {
      // The label aligns its lines against the longest; the first blanks are the frame's.
      EXPECT_TRUE(HasRow(rows, line)) << line << "\n" << Joined(rows);
    }
    Press(KC_ESCAPE);  // closes the message
  }
  // Below the message: the browser if it stayed, else the dialog.
  top = UI_TopWindow();
  ASSERT_NE(top, nullptr);
  if (c.browser_stays) {
    EXPECT_EQ(top, browser);
  } else {
    EXPECT_EQ(top->title, std::optional<std::string>("Join multiplayer game"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerChoiceTest,
                         testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST_F(MultiJoinTest, ConnectWithoutAnAddressShowsAMessageAndLaunchesNothing) {
  ChooseGame(0, {"murk2.wad"});
  for (const std::optional<std::string>& address :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    MULTI_GameOptions().server_address = address;
    UiWindow* dialog = OpenJoin();
    Press(KC_F10);
    UiWindow* top = UI_TopWindow();
    ASSERT_NE(top, dialog);
    EXPECT_FALSE(top->title.has_value());
    const std::vector<std::string> rows = InnerRows(top);
    EXPECT_TRUE(HasRow(rows, "Please enter a server address")) << Joined(rows);
    EXPECT_TRUE(HasRow(rows, "to connect to.")) << Joined(rows);
    Press(KC_ESCAPE);
    EXPECT_EQ(UI_TopWindow(), dialog);
    Press(KC_ESCAPE);
  }
  EXPECT_FALSE(fs::exists(log()));
  EXPECT_FALSE(fs::exists(ResponseFile()));
  EXPECT_FALSE(fs::exists(dir() / "default.cfg"));
}

TEST_F(MultiJoinTest, ConnectWritesTheAddressFirstThenTheGameArguments) {
  ChooseGame(0, {"murk2.wad", "murk.wad"});
  MultiGameOptions& options = MULTI_GameOptions();
  options.extra_parameters[1] = "-nomonsters -fast";
  options.wad_files[3] = "/home/some user/maps.wad";
  UiWindow* dialog = OpenJoin();
  ASSERT_NE(dialog, nullptr);
  Press(KC_ENTER);  // the address box has the focus
  Type("192.0.2.7:4000");
  Press(KC_ENTER);
  ASSERT_EQ(options.server_address, std::optional<std::string>("192.0.2.7:4000"));

  CloseScreenBeforeLaunch();
  EXPECT_EXIT(Press(KC_F10), testing::ExitedWithCode(0), "");
  const std::vector<std::string> expected = {
      "-connect 192.0.2.7:4000",
      "-nomonsters -fast",
      "-iwad murk2.wad",
      "-file",
      "\"/home/some user/maps.wad\"",
      "-game",
      "murk",
  };
  EXPECT_EQ(Records("line"), expected);
  EXPECT_EQ(Records("argv"), std::vector<std::string>{"@" + ResponseFile().string()});
  EXPECT_FALSE(fs::exists(ResponseFile()));
  // Both configuration files were saved before the game started.
  EXPECT_TRUE(fs::exists(dir() / "default.cfg"));
  EXPECT_TRUE(fs::exists(dir() / "quince-murk.cfg"));
}

TEST_F(MultiJoinTest, JoiningAFoundServerWritesItsAddressAndItsDataFile) {
  ChooseGame(0, {"murk2.wad", "murk.wad"});
  FakeLanSegment lan;
  FakeGameServer server(
      {.player_count = 2, .game_mode = MODE_RETAIL, .game_mission = MISSION_MURK});
  ASSERT_TRUE(lan.ok() && server.ok());
  lan.Attach(&server);
  SearchLan(lan);
  ASSERT_EQ(MULTI_ServerBrowserCount(), 1);
  Press(KC_ENTER);
  ASSERT_EQ(UI_TopWindow()->title, std::optional<std::string>("Join multiplayer game"));
  UI_RunLoopOnce();

  CloseScreenBeforeLaunch();
  EXPECT_EXIT(Press(KC_F10), testing::ExitedWithCode(0), "");
  const std::vector<std::string> expected = {
      "-connect " + server.AddressText(),
      "-iwad murk.wad",
      "-game",
      "murk",
  };
  EXPECT_EQ(Records("line"), expected);
}

// --- Recent and favourite servers, order, filters and searching again --------------------------

// The browser's rows as the table holds them, each "ping|address|description".
std::vector<std::string> ResultRows(UiWindow* browser) {
  std::vector<std::string> rows;
  for (UiWidget* cell : browser->widgets) {
    auto* pane = dynamic_cast<UiScrollPane*>(cell);
    if (pane == nullptr) {
      continue;
    }
    const std::vector<UiWidget*>& cells = static_cast<UiTable*>(pane->child)->widgets;
    for (std::size_t i = 3; i + 2 < cells.size(); i += 3) {
      auto* ping = dynamic_cast<UiLabel*>(cells[i]);
      auto* address = dynamic_cast<UiButton*>(cells[i + 1]);
      auto* description = dynamic_cast<UiLabel*>(cells[i + 2]);
      if (ping != nullptr && address != nullptr && description != nullptr) {
        rows.push_back(std::string(ping->text.c_str()) + "|" + address->label + "|" +
                       description->text.c_str());
      }
    }
  }
  return rows;
}

std::string Addresses(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    const std::size_t start = row.find('|') + 1;
    text += (text.empty() ? "" : " ") + row.substr(start, row.find('|', start) - start);
  }
  return text;
}

std::optional<std::string> CentreLabel(UiWindow* window) {
  UiWindowAction* centre = window->actions[UI_ACTION_CENTRE];
  return centre != nullptr ? std::optional<std::string>(centre->label) : std::nullopt;
}

TEST_F(MultiJoinTest, F3OpensTheKnownServersBrowserThatAsksEachDirectlyFavouritesFirst) {
  ChooseGame(0, {"murk2.wad"});
  FakeLanSegment lan;
  FakeGameServer recent({.description = "Recent one"});
  FakeGameServer favourite({.player_count = 1,
                            .game_mode = MODE_COMMERCIAL,
                            .game_mission = MISSION_MURK2,
                            .description = "Favourite one"});
  ASSERT_TRUE(lan.ok() && recent.ok() && favourite.ok());
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", lan.Port());
  MULTI_NoteServerConnected(favourite.AddressText());
  MULTI_NoteServerConnected(recent.AddressText());
  MULTI_ToggleFavouriteServer(favourite.AddressText());

  OpenJoin();
  Press(KC_F3);
  UiWindow* browser = UI_TopWindow();
  ASSERT_EQ(browser->title, std::optional<std::string>("Recent and favourite servers"));
  // The recent server answers first, yet the favourite is listed first.
  ASSERT_TRUE(RunUntil([] { return MULTI_ServerBrowserCount() == 2; },
                       [&] {
                         recent.Serve(fake_now);
                         if (!recent.query_times().empty()) {
                           favourite.Serve(fake_now);
                         }
                       }));
  const std::vector<std::string> rows = ResultRows(browser);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].starts_with("*")) << rows[0];
  EXPECT_TRUE(rows[0].ends_with("|" + favourite.AddressText() + "|(1/4) Favourite one")) << rows[0];
  EXPECT_TRUE(rows[1].ends_with("ms|" + recent.AddressText() + "|Recent one")) << rows[1];
  // Asked one by one, neither broadcast nor master server.
  EXPECT_EQ(recent.query_times().size(), 1u);
  EXPECT_EQ(favourite.query_times().size(), 1u);
  EXPECT_EQ(lan.Serve(fake_now), 0);

  // The selection stayed with the server that answered first when the favourite moved above it.
  // Choosing one does what choosing any server does.
  Press(KC_UPARROW);
  Press(KC_ENTER);
  EXPECT_EQ(UI_TopWindow()->title, std::optional<std::string>("Join multiplayer game"));
  EXPECT_EQ(MULTI_GameOptions().server_address, favourite.AddressText());
}

TEST_F(MultiJoinTest, F3WithNoKnownServersSaysNothingWasFound) {
  ChooseGame(0, {"murk2.wad"});
  OpenJoin();
  Press(KC_F3);
  UiWindow* browser = UI_TopWindow();
  UI_RunLoopOnce();
  EXPECT_TRUE(HasRow(InnerRows(browser), "No compatible servers found."));
}

// The test's own lookup: every name is 127.0.0.1 at the port written with it, so that no name
// reaches a name server.
std::optional<NetEndpoint> LoopbackLookup(const NetAddressText& text) {
  return NET_SDL_NumericEndpoint({"127.0.0.1", text.port}).endpoint;
}

// The address of the browser's selected row.
std::string SelectedAddress(UiWindow* browser) {
  for (UiWidget* cell : browser->widgets) {
    if (auto* pane = dynamic_cast<UiScrollPane*>(cell)) {
      if (auto* button =
              dynamic_cast<UiButton*>(UI_TableSelected(static_cast<UiTable*>(pane->child)))) {
        return button->label;
      }
    }
  }
  return {};
}

// Servers kept under names: each row, its mark, marking and unmarking, and the address chosen
// and connected to are the name as the user gave it, not the address it was looked up to.
TEST_F(MultiJoinTest, F3KeepsNamedServersUnderTheirNamesForTheMarkTheListsAndTheConnect) {
  ChooseGame(0, {"murk2.wad"});
  FakeGameServer marked({.description = "Marked by name"});
  FakeGameServer named({.description = "Connected by name"});
  ASSERT_TRUE(marked.ok() && named.ok());
  NET_SetLookupForTests(LoopbackLookup);
  const std::string marked_name = "marked.quince.invalid:" + std::to_string(marked.Port());
  const std::string named_name = "named.quince.invalid:" + std::to_string(named.Port());
  MULTI_NoteServerConnected(named_name);
  MULTI_NoteServerConnected(marked_name);
  MULTI_ToggleFavouriteServer(marked_name);

  OpenJoin();
  Press(KC_F3);
  UiWindow* browser = UI_TopWindow();
  ASSERT_TRUE(RunUntil([] { return MULTI_ServerBrowserCount() == 2; },
                       [&] {
                         marked.Serve(fake_now);
                         named.Serve(fake_now);
                         usleep(200);  // time for the workers' answers to come in
                       }));
  const std::vector<std::string> rows = ResultRows(browser);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].starts_with("*")) << rows[0];
  EXPECT_TRUE(rows[0].ends_with("ms|" + marked_name + "|Marked by name")) << rows[0];
  EXPECT_FALSE(rows[1].starts_with("*")) << rows[1];
  EXPECT_TRUE(rows[1].ends_with("ms|" + named_name + "|Connected by name")) << rows[1];

  Press(KC_UPARROW);
  Press(KC_UPARROW);
  Press(KC_DOWNARROW);
  ASSERT_EQ(SelectedAddress(browser), named_name);
  Press('f');
  EXPECT_EQ(MULTI_ServerHistory().favourites, (std::vector<std::string>{marked_name, named_name}));
  for (const std::string& row : ResultRows(browser)) {
    EXPECT_TRUE(row.starts_with("*")) << row;
  }
  ASSERT_EQ(SelectedAddress(browser), named_name);
  Press('f');
  EXPECT_EQ(MULTI_ServerHistory().favourites, (std::vector<std::string>{marked_name}));
  Press(KC_UPARROW);
  Press(KC_UPARROW);
  ASSERT_EQ(SelectedAddress(browser), marked_name);
  Press('f');
  EXPECT_TRUE(MULTI_ServerHistory().favourites.empty());
  for (const std::string& row : ResultRows(browser)) {
    EXPECT_FALSE(row.starts_with("*")) << row;
  }

  // Without favourites the rows are in answer order, which the two servers race for.
  Press(KC_UPARROW);
  if (SelectedAddress(browser) != named_name) {
    Press(KC_DOWNARROW);
  }
  ASSERT_EQ(SelectedAddress(browser), named_name);
  Press(KC_ENTER);
  EXPECT_EQ(UI_TopWindow()->title, std::optional<std::string>("Join multiplayer game"));
  EXPECT_EQ(MULTI_GameOptions().server_address, named_name);
  NET_SetLookupForTests(nullptr);
  CloseScreenBeforeLaunch();
  EXPECT_EXIT(Press(KC_F10), testing::ExitedWithCode(0), "");
  EXPECT_EQ(Records("line").front(), "-connect " + named_name);
  STATE_ResetAll();  // as the next run of the tool
  EXPECT_EQ(MULTI_ServerHistory().recent, (std::vector<std::string>{named_name, marked_name}));
}

// Lookups that wait until the test lets them go (at most 30 s), then answer as LoopbackLookup.
std::atomic<bool> lookups_let_go{false};
std::optional<NetEndpoint> HeldLoopbackLookup(const NetAddressText& text) {
  for (int waited = 0; !lookups_let_go && waited < 30000; ++waited) {
    usleep(1000);
  }
  return LoopbackLookup(text);
}

// One server kept as a favourite by name and as a recent server by number: one row, under the
// favourite's name and marked, even when the number's answer is listed before the name's
// address is known.
TEST_F(MultiJoinTest, F3ListsAServerKeptByNameAndByNumberOnceUnderTheFavouritesName) {
  ChooseGame(0, {"murk2.wad"});
  FakeGameServer server({.description = "Named twice"});
  ASSERT_TRUE(server.ok());
  lookups_let_go = false;
  NET_SetLookupForTests(HeldLoopbackLookup);
  const std::string name = "twice.quince.invalid:" + std::to_string(server.Port());
  MULTI_NoteServerConnected(server.AddressText());
  MULTI_ToggleFavouriteServer(name);

  OpenJoin();
  Press(KC_F3);
  UiWindow* browser = UI_TopWindow();
  ASSERT_TRUE(
      RunUntil([] { return MULTI_ServerBrowserCount() == 1; }, [&] { server.Serve(fake_now); }));
  std::vector<std::string> rows = ResultRows(browser);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].ends_with("ms|" + server.AddressText() + "|Named twice")) << rows[0];
  EXPECT_FALSE(rows[0].starts_with("*")) << rows[0];

  lookups_let_go = true;
  ASSERT_TRUE(RunUntil([&] { return ResultRows(browser) != rows; }, [] { usleep(200); }));
  rows = ResultRows(browser);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].starts_with("*")) << rows[0];
  EXPECT_TRUE(rows[0].ends_with("ms|" + name + "|Named twice")) << rows[0];
  EXPECT_EQ(server.query_times().size(), 1u);
  Press(KC_ENTER);
  EXPECT_EQ(MULTI_GameOptions().server_address, name);
  NET_SetLookupForTests(nullptr);
}

// Two servers that answer together once both were asked: the one asked first answers first but
// waited longer. The third, whose game has no data file here, answers nothing until
// `third_answers` is set.
class BrowserOptionsFlowTest : public MultiJoinTest {
 protected:
  void SetUp() override {
    MultiJoinTest::SetUp();
    ChooseGame(0, {"murk2.wad"});
    ASSERT_TRUE(slow.ok() && busy.ok() && late.ok());
    // Newest first: asked in the order slow, busy, late.
    for (FakeGameServer* server : {&late, &busy, &slow}) {
      MULTI_NoteServerConnected(server->AddressText());
    }
    OpenJoin();
    Press(KC_F3);
    browser = UI_TopWindow();
    ASSERT_TRUE(RunUntil([] { return !SearchRunning(); }, [this] { Serve(); }));
  }

  void Serve() {
    if (third_answers) {
      late.Serve(fake_now);
    } else {
      late.peer().Drain();
    }
    if (fake_now >= kStart + 200) {
      slow.Serve(fake_now);
      busy.Serve(fake_now);
    }
  }

  FakeGameServer slow{{.player_count = 2,
                       .game_mode = MODE_COMMERCIAL,
                       .game_mission = MISSION_MURK2,
                       .description = "Slow"}};
  FakeGameServer busy{{.server_state = 1,
                       .game_mode = MODE_COMMERCIAL,
                       .game_mission = MISSION_MURK2,
                       .description = "Busy"}};
  FakeGameServer late{
      {.game_mode = MODE_RETAIL, .game_mission = MISSION_MURK, .description = "Late"}};
  bool third_answers = false;
  UiWindow* browser = nullptr;
};

TEST_F(BrowserOptionsFlowTest, OrderFilterFavouriteAndSearchingAgain) {
  const std::string slow_busy = slow.AddressText() + " " + busy.AddressText();
  const std::string busy_slow = busy.AddressText() + " " + slow.AddressText();
  EXPECT_EQ(Addresses(ResultRows(browser)), slow_busy);  // answer order
  EXPECT_EQ(CentreLabel(browser), std::nullopt);

  Press('o');  // ping: busy was asked later and answered at the same time
  EXPECT_EQ(CentreLabel(browser), std::optional<std::string>("Order: ping"));
  EXPECT_EQ(Addresses(ResultRows(browser)), busy_slow) << Joined(ResultRows(browser));
  Press('o');  // players: slow has two
  EXPECT_EQ(Addresses(ResultRows(browser)), slow_busy);
  UI_DrawDesktop();
  EXPECT_TRUE(HasRow(InnerRows(browser), "O=Order: players")) << Joined(InnerRows(browser));

  Press('h');  // the game on "busy" is in progress
  EXPECT_EQ(CentreLabel(browser), std::optional<std::string>("Order: players, hide busy"));
  EXPECT_EQ(Addresses(ResultRows(browser)), slow.AddressText());
  Press('h');  // both play murk2.wad's game, which is here
  EXPECT_EQ(Addresses(ResultRows(browser)), slow_busy);
  Press('h');
  EXPECT_EQ(Addresses(ResultRows(browser)), slow.AddressText());
  Press('h');  // filters off again
  EXPECT_EQ(Addresses(ResultRows(browser)), slow_busy);

  // The selected row is the first: its mark is in its ping cell, and the file has it.
  Press('f');
  const std::vector<std::string> marked = ResultRows(browser);
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_TRUE(marked[0].starts_with("*")) << marked[0];
  EXPECT_FALSE(marked[1].starts_with("*")) << marked[1];
  EXPECT_TRUE(MULTI_IsFavouriteServer(slow.AddressText()));
  EXPECT_NE(ReadFile(MULTI_ServerHistoryPath()).find("favourite " + slow.AddressText()),
            std::string::npos);

  // F5: the server that said nothing the first time is listed now, in the same window.
  third_answers = true;
  Press(KC_F5);
  EXPECT_EQ(UI_TopWindow(), browser);
  ASSERT_TRUE(RunUntil([] { return MULTI_ServerBrowserCount() == 3; }, [this] { Serve(); }));
  const std::string rows = Addresses(ResultRows(browser));
  EXPECT_NE(rows.find(late.AddressText()), std::string::npos) << rows;
  EXPECT_EQ(rows.find(slow.AddressText()), 0u) << rows;  // the favourite stays first
  Press('h');
  Press('h');  // hides the one server whose game has no data file here
  EXPECT_EQ(Addresses(ResultRows(browser)), slow_busy);

  // The order and the filter last for the next browser of the run.
  Press(KC_ESCAPE);
  Press(KC_DOWNARROW);
  Press(KC_DOWNARROW);
  Press(KC_ENTER);
  EXPECT_EQ(UI_TopWindow()->title, std::optional<std::string>("Find LAN server"));
  EXPECT_EQ(CentreLabel(UI_TopWindow()),
            std::optional<std::string>("Order: players, hide no IWAD"));
}

TEST_F(MultiJoinTest, BrowserInItsFirstStateHasNoCentreActionAndItsRowsInAnswerOrder) {
  ChooseGame(0, {"murk2.wad"});
  FakeLanSegment lan;
  FakeGameServer server({.description = "Only"});
  ASSERT_TRUE(lan.ok() && server.ok());
  lan.Attach(&server);
  UiWindow* browser = SearchLan(lan);
  EXPECT_EQ(CentreLabel(browser), std::nullopt);
  EXPECT_EQ(ResultRows(browser),
            std::vector<std::string>{"10ms|" + server.AddressText() + "|Only"});
  // Cycling all the way round puts the first state back, centre slot and all.
  for (int i = 0; i < 4; ++i) {
    Press('o');
  }
  EXPECT_EQ(CentreLabel(browser), std::nullopt);
}

TEST_F(MultiJoinTest, ConnectPutsTheAddressAsTypedFirstInTheRecentList) {
  ChooseGame(0, {"murk2.wad"});
  MULTI_NoteServerConnected("192.0.2.1");
  OpenJoin();
  Press(KC_ENTER);
  Type("192.0.2.7:2342");
  Press(KC_ENTER);
  CloseScreenBeforeLaunch();
  EXPECT_EXIT(Press(KC_F10), testing::ExitedWithCode(0), "");
  EXPECT_EQ(Records("line").front(), "-connect 192.0.2.7:2342");
  STATE_ResetAll();  // as the next run of the tool
  EXPECT_EQ(MULTI_ServerHistory().recent,
            (std::vector<std::string>{"192.0.2.7:2342", "192.0.2.1"}));
}

}  // namespace
