// Join-game dialog and server browser: typing or finding a server, and starting the game as its
// client.
#include "setup/multi_join.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config.h"
#include "game/datafiles.h"
#include "game/games.h"
#include "game/launch.h"
#include "game/missions.h"
#include "keycodes.h"
#include "net/context.h"
#include "net/packet.h"
#include "net/query.h"
#include "setup/launch.h"
#include "setup/multi_options.h"
#include "setup/multi_start.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/dropdown.h"
#include "ui/input_box.h"
#include "ui/screen.h"
#include "ui/scroll_pane.h"
#include "ui/table.h"

namespace {

// The first poll runs at once; after each, the loop sleeps until the search's next deadline, and
// an answer or a name's address wakes it earlier (NET_QuerySetWakeHook).
constexpr int kFirstPollMs = 1;
// The browser looks at least this often even without a wake-up: an answer whose wake-up was lost
// or late must not wait unread until its server's resend falls due.
constexpr int kLongestSleepMs = 100;
// The description column: player counts and description together, cut to this many characters.
constexpr int kDescriptionLength = 46;

// What a result row's button needs once pressed: the server's own description, copied when the
// answer came in, since the target list may be reallocated while the row exists.
struct ListedServer {
  NetQueryData query_data;
};

struct BrowserState {
  UiWindow* window = nullptr;
  UiTable* results = nullptr;
  int listed = 0;
  // The rows' servers, owned here for as long as the window lives; the buttons point at them.
  std::vector<std::unique_ptr<ListedServer>> servers;
};

struct JoinState {
  BrowserState browser;
};

JoinState& State() {
  return STATE_Module<JoinState, ResetOrder::kSetup>();
}

MultiGameOptions& Options() {
  return MULTI_GameOptions();
}

// The found data file of the server's edition, as its position in the found list; -1 if none.
int FindDataFile(const NetQueryData& server) {
  const std::vector<const KnownDataFile*>& found = SETUP_AvailableDataFiles();
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i]->mission == server.game_mission && found[i]->mode == server.game_mode) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void SelectServerDataFile(const NetQueryData& server) {
  const int index = FindDataFile(server);
  if (index >= 0) {
    Options().datafile_index = index;
    Options().datafile_name = SETUP_AvailableDataFiles()[static_cast<std::size_t>(index)]->name;
    return;
  }
  const auto mission = static_cast<GameMission>(server.game_mission);
  const auto mode = static_cast<GameMode>(server.game_mode);
  UI_MessageBox(nullptr,
                "The game on this server seems to be:\n\n   %s\n\nbut the IWAD file %s is not "
                "found!\nWithout the required IWAD file, it may not be\npossible to join this "
                "game.",
                DF_Description(mission, mode), DF_FileName(mission, mode));
}

void ServerChosen(UiWidget* widget, void* user_data) {
  const NetQueryData& server = static_cast<const ListedServer*>(user_data)->query_data;
  if (server.server_state != 0) {
    UI_MessageBox("Cannot connect to server", "Gameplay is already in progress\non this server.");
    return;
  }
  Options().server_address = static_cast<UiButton*>(widget)->label;
  if (server.player_count > 0) {
    SelectServerDataFile(server);
  }
  // Closing frees this button and the server it points at: nothing of either is used after.
  if (State().browser.window != nullptr) {
    UI_WindowClose(State().browser.window);
  }
}

void AddResultRow(NetAddress* address, NetQueryData* query_data, std::uint32_t ping, void* data) {
  if (query_data->protocol == NET_PROTOCOL_UNKNOWN) {
    return;
  }
  auto* table = static_cast<UiTable*>(data);
  char ping_text[16];
  std::snprintf(ping_text, sizeof ping_text, "%ims", static_cast<int>(ping));
  std::string players;
  if (query_data->player_count > 0) {
    char counts[32];
    std::snprintf(counts, sizeof counts, "(%d/%d) ", query_data->player_count,
                  query_data->max_players);
    players = counts;
  }
  std::string description = players + query_data->description;
  if (description.size() > kDescriptionLength) {
    // Descriptions are safe strings, printable ASCII only: one byte is one character.
    description.resize(kDescriptionLength);
  }

  auto server = std::make_unique<ListedServer>();
  server->query_data = *query_data;
  UiButton* button =
      UI_NewButtonWithCallback(NET_AddrToString(address), ServerChosen, server.get());
  State().browser.servers.push_back(std::move(server));
  UI_TableAddAll(table, UI_NewLabel(ping_text), button, UI_NewLabel(description.c_str()), nullptr);
  ++State().browser.listed;
}

void StopPolling() {
  UI_SetTicker(nullptr, nullptr, 0);
  NET_QuerySetWakeHook(nullptr);
}

void PollBrowser(void* user_data) {
  auto* table = static_cast<UiTable*>(user_data);
  if (NET_QueryPoll(AddResultRow, table)) {
    // A period of 0 would mean no deadline at all.
    const int until_due = static_cast<int>(NET_QueryTimeUntilDue());
    UI_SetTicker(PollBrowser, table, std::clamp(until_due, 1, kLongestSleepMs));
    return;
  }
  StopPolling();
  if (State().browser.listed == 0) {
    UI_TableAddAll(table, UI_CELL_EMPTY, UI_NewLabel("No compatible servers found."), nullptr);
  }
}

void BrowserClosed(UiWidget* widget, void*) {
  // The search stops with its window; a later browser starts a new one.
  StopPolling();
  if (State().browser.window == widget) {
    State().browser.window = nullptr;
    State().browser.results = nullptr;
    State().browser.servers.clear();
  }
}

void FindInternetServer(UiWidget*, void*) {
  // An unresolvable master server leaves the search without targets: the browser then says at
  // once that nothing was found.
  static_cast<void>(NET_StartMasterQuery());
  MULTI_OpenServerBrowser("Find Internet server");
}

void FindLanServer(UiWidget*, void*) {
  NET_StartLANQuery();
  MULTI_OpenServerBrowser("Find LAN server");
}

bool AddressEmpty() {
  const std::optional<std::string>& address = Options().server_address;
  return !address.has_value() || address->empty();
}

void ConnectPressed(UiWidget*, void*) {
  if (AddressEmpty()) {
    UI_MessageBox(nullptr, "Please enter a server address\nto connect to.");
    return;
  }
  LaunchContext* launch = SETUP_NewLaunch();
  SETUP_AddLaunchArg(launch, "-connect %s", Options().server_address->c_str());
  if (SETUP_Mission() == MISSION_ULVAR) {
    SETUP_AddLaunchArg(launch, "-class %i", static_cast<int>(Options().character_class));
  }
  MULTI_WriteExtraParameters(launch);
  MULTI_WriteDataFile(launch);
  MULTI_WriteWadFiles(launch);

  if (!SETUP_SaveConfigOrReport()) {
    SETUP_AbandonLaunch(launch);
    return;
  }
  SETUP_RunLaunchAndExit(launch);
}

void AddSpanning(UiWindow* window, UiWidget* widget) {
  UI_TableAddAll(window, widget, UI_CELL_SPAN_RIGHT, nullptr);
}

void SetDialogHelp(UiWindow* window) {
  UI_WindowSetHelp(window, std::string(CFG_HelpBase()) + "setup-multi-join");
}

void SetDialogActions(UiWindow* window) {
  UiWindowAction* wads = UI_NewAction('w', "Add WADs");
  UI_Connect(wads, "pressed", MULTI_OpenWadList, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, wads);
  UiWindowAction* connect = UI_NewAction(KC_F10, "Connect");
  UI_Connect(connect, "pressed", ConnectPressed, nullptr);
  UI_WindowSetAction(window, UI_ACTION_RIGHT, connect);
}

}  // namespace

void MULTI_JoinGame() {
  MultiGameOptions& options = Options();
  UiWindow* window = UI_NewWindow("Join multiplayer game");
  UI_TableSetColumns(window, 2);
  UI_TableColumnWidths(window, 12, 12);
  SetDialogHelp(window);

  UI_TableAddAll(window, UI_NewLabel("Game"), MULTI_NewGameSelector(), nullptr);
  if (SETUP_Mission() == MISSION_ULVAR) {
    UI_TableAddAll(window, UI_NewLabel("Character class "),
                   UI_NewDropdownList(&options.character_class, MULTI_CharacterClasses()), nullptr);
  }

  UI_TableAdd(window, UI_NewSeparator("Server"));
  UiInputBox* address = UI_NewInputBox(&options.server_address, 30);
  UI_TableAddAll(window, UI_NewLabel("Connect to address: "), address, nullptr);
  AddSpanning(window,
              UI_NewButtonWithCallback("Find server on Internet...", FindInternetServer, nullptr));
  AddSpanning(window,
              UI_NewButtonWithCallback("Find server on local network...", FindLanServer, nullptr));
  AddSpanning(window, UI_NewStrut(0, 1));
  UI_TableAdd(window, UI_NewButtonWithCallback("Add extra parameters...", MULTI_OpenExtraParameters,
                                               nullptr));
  UI_TableSelect(window, address);
  SetDialogActions(window);
}

UiWindow* MULTI_OpenServerBrowser(const char* title) {
  BrowserState& browser = State().browser;
  if (browser.window != nullptr) {
    // One search runs at a time; the rows of an older browser would outlive their servers.
    UI_WindowClose(browser.window);
  }
  browser.listed = 0;

  UiTable* results = UI_TableNew(3);
  UI_TableColumnWidths(results, 7, 22, 40);
  UiWindow* window = UI_NewWindow(title);
  UI_TableAdd(window, UI_NewScrollPane(70, 10, results));
  browser.window = window;
  browser.results = results;

  UI_SetTicker(PollBrowser, results, kFirstPollMs);
  NET_QuerySetWakeHook(UI_WakeWait);
  UI_Connect(window, "closed", BrowserClosed, nullptr);
  return window;
}

int MULTI_ServerBrowserCount() {
  return State().browser.listed;
}
