// Join-game dialog and server browser: typing or finding a server, and starting the game as its
// client.
#include "setup/multi_join.h"
#include "setup/multi_join_seam.h"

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
#include "setup/browser_options.h"
#include "setup/launch.h"
#include "setup/multi_options.h"
#include "setup/multi_start.h"
#include "setup/server_history.h"
#include "state_reset.h"
#include "ui/basic_widgets.h"
#include "ui/desktop.h"
#include "ui/dropdown.h"
#include "ui/input_box.h"
#include "ui/label.h"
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

// Marks a favourite in the ping column, which has room for it beside the longest ping.
constexpr const char* kFavouriteMark = "*";

// What a result row's button needs once pressed: the server's own description, copied when the
// answer came in, since the target list may be reallocated while the row exists. The row's three
// cells are the table's while the row is shown and this record's while a filter hides it.
struct ListedServer {
  NetQueryData query_data;
  BrowserRow row;
  UiLabel* ping = nullptr;
  UiButton* button = nullptr;
  UiLabel* description = nullptr;
  bool shown = true;
  // The answering address, held by its target for as long as the search and so the row lasts;
  // none for a row listed by other means.
  NetAddress* address = nullptr;
};

struct BrowserState {
  UiWindow* window = nullptr;
  UiTable* results = nullptr;
  int listed = 0;
  // The rows' servers, owned here for as long as the window lives; the buttons point at them.
  std::vector<std::unique_ptr<ListedServer>> servers;
  // Starts the browser's search again (F5); none for a search started by someone else.
  void (*start)() = nullptr;
  bool favourites_first = false;
  bool searching = false;
  // Rows are labelled with the address text each server was asked by, as the user gave it.
  bool given_texts = false;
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

std::string PingText(const ListedServer& server) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%ims", server.row.favourite ? kFavouriteMark : "",
                static_cast<int>(server.row.ping));
  return text;
}

// The row's address: as the user gave it when the browser asks the known servers, so that a
// port written out stays written out and a name stays the name that was marked or connected to;
// else as the network layer writes it.
std::string RowAddress(NetAddress* address) {
  if (State().browser.given_texts) {
    const QueryTarget* target = NET_GetTarget(address, false);
    if (target != nullptr && !target->text.empty()) {
      return target->text;
    }
  }
  return NET_AddrToString(address);
}

std::string DescriptionText(const NetQueryData& query_data) {
  std::string players;
  if (query_data.player_count > 0) {
    char counts[32];
    std::snprintf(counts, sizeof counts, "(%d/%d) ", query_data.player_count,
                  query_data.max_players);
    players = counts;
  }
  std::string description = players + query_data.description;
  if (description.size() > kDescriptionLength) {
    // Descriptions are safe strings, printable ASCII only: one byte is one character.
    description.resize(kDescriptionLength);
  }
  return description;
}

// Shows the rows the filters leave, in the order in use, keeping the selected server selected
// when it stays shown.
void ArrangeRows() {
  BrowserState& browser = State().browser;
  UiTable* results = browser.results;
  if (results == nullptr || browser.servers.empty()) {
    return;  // nothing to arrange, and the table may hold the note that nothing was found
  }
  std::vector<const BrowserRow*> rows;
  rows.reserve(browser.servers.size());
  for (const std::unique_ptr<ListedServer>& server : browser.servers) {
    rows.push_back(&server->row);
  }
  const std::vector<std::size_t> order = MULTI_ArrangeRows(
      rows, MULTI_BrowserOrder(), MULTI_BrowserFilter(), browser.favourites_first);

  UiWidget* selected = UI_TableSelected(results);
  const int focused = results->focused;
  UI_WidgetFocus(results, 0);
  results->widgets.resize(static_cast<std::size_t>(results->columns));  // the column widths
  for (const std::unique_ptr<ListedServer>& server : browser.servers) {
    server->shown = false;
  }
  UiWidget* keep = nullptr;
  for (std::size_t index : order) {
    ListedServer& server = *browser.servers[index];
    server.shown = true;
    results->widgets.push_back(server.ping);
    results->widgets.push_back(server.button);
    results->widgets.push_back(server.description);
    if (server.button == selected || keep == nullptr) {
      keep = server.button;
    }
  }
  // The first shown row when the selected one is hidden or none was selected.
  if (keep == nullptr || !UI_TableSelect(results, keep)) {
    results->selected_x = 0;
    results->selected_y = 0;
  }
  UI_WidgetFocus(results, focused);
}

ListedServer& ListServer(UiTable* table,
                         const std::string& address,
                         const NetQueryData& query_data,
                         std::uint32_t ping) {
  BrowserState& browser = State().browser;
  auto server = std::make_unique<ListedServer>();
  server->query_data = query_data;
  server->row.ping = ping;
  server->row.players = query_data.player_count;
  server->row.address = address;
  server->row.address_key = MULTI_AddressOrderKey(address);
  server->row.favourite = MULTI_IsFavouriteServer(address);
  server->row.in_progress = query_data.server_state != 0;
  server->row.has_data_file = FindDataFile(query_data) >= 0;
  server->ping = UI_NewLabel(PingText(*server).c_str());
  server->button = UI_NewButtonWithCallback(address.c_str(), ServerChosen, server.get());
  server->description = UI_NewLabel(DescriptionText(query_data).c_str());
  UI_TableAddAll(table, server->ping, server->button, server->description, nullptr);
  ListedServer& listed = *server;
  browser.servers.push_back(std::move(server));
  ++browser.listed;
  // In answer order with nothing hidden a new row simply goes last.
  if (!MULTI_BrowserOptionsDefault() || browser.favourites_first) {
    ArrangeRows();
  }
  return listed;
}

// A server named twice, by a number and by a name, has one target and one row, under the text
// given first. When that is the name and the number's answer came before the name's address,
// the row was listed under the number: it takes the name once the name is known.
void RelabelRows() {
  BrowserState& browser = State().browser;
  if (!browser.given_texts) {
    return;
  }
  bool relabelled = false;
  for (const std::unique_ptr<ListedServer>& server : browser.servers) {
    const QueryTarget* target =
        server->address != nullptr ? NET_GetTarget(server->address, false) : nullptr;
    if (target == nullptr || target->text.empty() || target->text == server->row.address) {
      continue;
    }
    server->row.address = target->text;
    server->row.address_key = MULTI_AddressOrderKey(target->text);
    server->row.favourite = MULTI_IsFavouriteServer(target->text);
    UI_SetButtonLabel(server->button, target->text.c_str());
    UI_SetLabel(server->ping, PingText(*server).c_str());
    relabelled = true;
  }
  if (relabelled) {
    ArrangeRows();
  }
}

void AddResultRow(NetAddress* address, NetQueryData* query_data, std::uint32_t ping, void* data) {
  if (query_data->protocol == NET_PROTOCOL_UNKNOWN) {
    return;
  }
  ListServer(static_cast<UiTable*>(data), RowAddress(address), *query_data, ping).address = address;
}

void StopPolling() {
  UI_SetTicker(nullptr, nullptr, 0);
  NET_QuerySetWakeHook(nullptr);
  State().browser.searching = false;
}

void PollBrowser(void* user_data) {
  auto* table = static_cast<UiTable*>(user_data);
  const bool running = NET_QueryPoll(AddResultRow, table);
  RelabelRows();
  if (running) {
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

void StartPolling(UiTable* results) {
  State().browser.searching = true;
  UI_SetTicker(PollBrowser, results, kFirstPollMs);
  NET_QuerySetWakeHook(UI_WakeWait);
}

// Frees the cells of rows a filter hides: the table frees only the cells it holds.
void FreeHiddenRows() {
  for (const std::unique_ptr<ListedServer>& server : State().browser.servers) {
    if (!server->shown) {
      UI_WidgetFree(server->ping);
      UI_WidgetFree(server->button);
      UI_WidgetFree(server->description);
      server->shown = true;
    }
  }
}

void BrowserClosed(UiWidget* widget, void*) {
  // The search stops with its window; a later browser starts a new one.
  StopPolling();
  if (State().browser.window == widget) {
    FreeHiddenRows();
    State().browser.window = nullptr;
    State().browser.results = nullptr;
    State().browser.servers.clear();
    State().browser.given_texts = false;
  }
}

void SearchAgain() {
  BrowserState& browser = State().browser;
  if (browser.start == nullptr || browser.results == nullptr) {
    return;
  }
  UiTable* results = browser.results;
  const int focused = results->focused;
  UI_WidgetFocus(results, 0);
  FreeHiddenRows();
  UI_TableClear(results);
  results->selected_x = 0;
  results->selected_y = 0;
  browser.servers.clear();
  browser.listed = 0;
  UI_WidgetFocus(results, focused);
  browser.start();
  StartPolling(results);
}

ListedServer* SelectedServer() {
  BrowserState& browser = State().browser;
  if (browser.results == nullptr) {
    return nullptr;
  }
  UiWidget* selected = UI_TableSelected(browser.results);
  for (const std::unique_ptr<ListedServer>& server : browser.servers) {
    if (server->shown && server->button == selected) {
      return server.get();
    }
  }
  return nullptr;
}

void ToggleFavourite() {
  ListedServer* server = SelectedServer();
  if (server == nullptr) {
    return;
  }
  MULTI_ToggleFavouriteServer(server->row.address);
  // Every row of that address: the known browser may list one address under two names.
  for (const std::unique_ptr<ListedServer>& row : State().browser.servers) {
    if (row->row.address == server->row.address) {
      row->row.favourite = MULTI_IsFavouriteServer(row->row.address);
      UI_SetLabel(row->ping, PingText(*row).c_str());
    }
  }
  if (State().browser.favourites_first) {
    ArrangeRows();
  }
}

void OptionsPressed(UiWidget*, void*);

// The order and filters in use, in the centre slot; the slot stays empty while both are as a
// browser starts out, so that the window is then exactly the one it always was.
void ShowBrowserOptions() {
  UiWindow* window = State().browser.window;
  if (window == nullptr) {
    return;
  }
  if (MULTI_BrowserOptionsDefault()) {
    UI_WindowSetAction(window, UI_ACTION_CENTRE, nullptr);
    return;
  }
  UiWindowAction* shown = window->actions[UI_ACTION_CENTRE];
  if (shown != nullptr) {
    shown->label = MULTI_BrowserOptionsLabel();
    return;
  }
  UiWindowAction* options = UI_NewAction('o', MULTI_BrowserOptionsLabel().c_str());
  UI_Connect(options, "pressed", OptionsPressed, nullptr);
  UI_WindowSetAction(window, UI_ACTION_CENTRE, options);
}

void NextOrder() {
  MULTI_NextBrowserOrder();
  ArrangeRows();
  ShowBrowserOptions();
}

void OptionsPressed(UiWidget*, void*) {
  NextOrder();
}

int BrowserKey(UiWindow*, int key, void*) {
  switch (key) {
    case 'f':
    case 'F':
      ToggleFavourite();
      return 1;
    case 'o':
    case 'O':
      NextOrder();
      return 1;
    case 'h':
    case 'H':
      MULTI_NextBrowserFilter();
      ArrangeRows();
      ShowBrowserOptions();
      return 1;
    case KC_F5:
      SearchAgain();
      return 1;
    default:
      return 0;
  }
}

void StartLanSearch() {
  NET_StartLANQuery();
}

void StartInternetSearch() {
  // An unresolvable master server leaves the search without targets: the browser then says at
  // once that nothing was found.
  static_cast<void>(NET_StartMasterQuery());
}

void StartKnownSearch() {
  static_cast<void>(NET_StartDirectQuery(MULTI_KnownServers()));
}

void OpenBrowser(const char* title, void (*start)()) {
  start();
  MULTI_OpenServerBrowser(title);
  State().browser.start = start;
}

void FindInternetServer(UiWidget*, void*) {
  OpenBrowser("Find Internet server", StartInternetSearch);
}

void FindLanServer(UiWidget*, void*) {
  OpenBrowser("Find LAN server", StartLanSearch);
}

void FindKnownServer() {
  OpenBrowser("Recent and favourite servers", StartKnownSearch);
  // Read by the first answer's row, which the ticker makes after this returns.
  State().browser.given_texts = true;
  State().browser.favourites_first = true;
}

int JoinDialogKey(UiWindow* window, int key, void*) {
  if (key != KC_F3) {
    return 0;
  }
  // Dropping and restoring the focus ends an edit of the address before the browser opens.
  const int focused = window->focused;
  UI_WidgetFocus(window, 0);
  UI_WidgetFocus(window, focused);
  FindKnownServer();
  return 1;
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
  MULTI_NoteServerConnected(*Options().server_address);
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
  UI_WindowKeyHook(window, JoinDialogKey, nullptr);
}

UiWindow* MULTI_OpenServerBrowser(const char* title) {
  BrowserState& browser = State().browser;
  if (browser.window != nullptr) {
    // One search runs at a time; the rows of an older browser would outlive their servers.
    UI_WindowClose(browser.window);
  }
  browser.listed = 0;
  browser.start = nullptr;
  browser.favourites_first = false;
  browser.given_texts = false;

  UiTable* results = UI_TableNew(3);
  UI_TableColumnWidths(results, 7, 22, 40);
  UiWindow* window = UI_NewWindow(title);
  UI_TableAdd(window, UI_NewScrollPane(70, 10, results));
  browser.window = window;
  browser.results = results;

  StartPolling(results);
  UI_Connect(window, "closed", BrowserClosed, nullptr);
  UI_WindowKeyHook(window, BrowserKey, nullptr);
  ShowBrowserOptions();
  return window;
}

int MULTI_ServerBrowserCount() {
  return State().browser.listed;
}

void MULTI_ListServerForTests(const std::string& address,
                              const NetQueryData& query_data,
                              std::uint32_t ping) {
  if (State().browser.results != nullptr) {
    ListServer(State().browser.results, address, query_data, ping);
  }
}
