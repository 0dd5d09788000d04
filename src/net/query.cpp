// Server query: LAN broadcast and master-server searches, the target list, and its poll.
#include "net/query.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/context.h"
#include "net/resolver.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "state_reset.h"
#include "system.h"
#include "zone.h"

#ifndef QUINCE_MASTER_SERVER
#define QUINCE_MASTER_SERVER "master.quince-murk.invalid:2342"
#endif

namespace {

// A name of the master server or of a listed server, being looked up off the main loop. Its
// target is made when the answer comes; one that takes longer than a server may take to answer
// all its queries is given up.
struct PendingName {
  int type;  // QUERY_TARGET_MASTER or QUERY_TARGET_SERVER
  std::string text;
  std::uint32_t asked;
  std::uint64_t given;  // place of the text among those the search was given
};

// A query that went out, in the order they went out (and so of their times): the oldest is the
// next to be sent again or given up. Entries whose target has moved on since are skipped.
struct SentQuery {
  std::size_t index;
  std::uint32_t time;
  int attempts;
};

// Every step of a poll costs the same however long the list: targets are found by address, the
// next one to query is the first still queued or the first whose answer is overdue, and a
// target's state changes keep a count of those still running.
struct QueryState {
  NetContext* context = nullptr;  // made on the first search, kept until a fresh module
  // A deque keeps every target where it is as the list grows, so that a target (and its query
  // data) handed out stays valid for the whole search.
  std::deque<QueryTarget> targets;
  std::unordered_map<const NetAddress*, std::size_t> by_address;
  std::size_t first_queued = 0;  // no target before it is still queued
  std::deque<SentQuery> sent;
  std::set<std::size_t> overdue;       // queried, unanswered past the time-out, to be sent again
  int running = 0;                     // targets queued or queried
  std::map<int, PendingName> pending;  // by ticket, so in the order asked
  std::unordered_set<std::string> pending_texts;
  // Place, among the texts the search was given, of the text each target keeps (by target
  // index): a name answered late still gives its text to the target of an address that a later
  // text named before it.
  std::unordered_map<std::size_t, std::uint64_t> text_place;
  std::uint64_t texts_given = 0;
  std::uint32_t last_query_time = 0;  // when the last query packet of any target went out
  std::uint32_t (*clock)() = I_ElapsedMilliseconds;
  // A test's smaller count of datagrams a poll takes (0: kMostDatagramsPerPoll), so that a bound
  // can be reached with the few datagrams a socket's buffer holds.
  int most_datagrams = 0;

  // A fresh module: the targets' addresses go with the UDP module's table, which owns them and
  // is made fresh too; the names being looked up go with the resolver's reset.
  void Reset() {
    if (context != nullptr) {
      Z_Free(context);
    }
    *this = QueryState{};
  }
};

QueryState& State() {
  return STATE_Module<QueryState, ResetOrder::kCore>();
}

std::uint32_t Now() {
  return State().clock();
}

bool Running(int state) {
  return state == QUERY_TARGET_QUEUED || state == QUERY_TARGET_QUERIED;
}

void SetState(QueryTarget& target, int state) {
  State().running += (Running(state) ? 1 : 0) - (Running(target.state) ? 1 : 0);
  target.state = state;
}

// Most datagrams one poll takes off the socket, and the longest it spends on them: a long list
// is taken in over a few passes, and a key pressed meanwhile is still answered in a frame.
constexpr int kMostDatagramsPerPoll = 512;
constexpr auto kLongestReceive = std::chrono::milliseconds(4);

// The platform layer has no environment reader; this is the one place the query reads one.
std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

void DiscardTargets() {
  QueryState& state = State();
  for (QueryTarget& target : state.targets) {
    NET_ReleaseAddress(target.address);
  }
  std::uint32_t (*clock)() = state.clock;
  NetContext* context = state.context;
  const std::uint32_t last_query_time = state.last_query_time;
  const int most_datagrams = state.most_datagrams;
  state = QueryState{};
  state.clock = clock;
  state.context = context;
  state.last_query_time = last_query_time;
  state.most_datagrams = most_datagrams;
  NET_ForgetLookups();
}

void ResetSearch() {
  QueryState& state = State();
  if (state.context == nullptr) {
    state.context = NET_NewContext();
    NET_AddModule(state.context, &net_sdl_module);
  }
  // Every search: a fresh module (after a test's reset) opens its socket again.
  net_sdl_module.InitClient();
  DiscardTargets();
}

void WarnMasterUnresolved(const std::string& text) {
  std::fprintf(stderr, "Warning: Failed to resolve address for master server: %s\n", text.c_str());
}

void AddTarget(int type, NetAddress* address, const std::string& text, std::uint64_t given) {
  // A server the master lists twice resolves to the same address, so it gets one target.
  QueryTarget* target = NET_GetTarget(address, true);
  if (type == QUERY_TARGET_MASTER) {
    target->type = QUERY_TARGET_MASTER;
  }
  QueryState& state = State();
  const std::size_t index = state.by_address.at(address);
  const auto [place, made] = state.text_place.try_emplace(index, given);
  if (made || given < place->second) {
    place->second = given;
    target->text = text;
  }
}

// Makes the target of an address text at once when no name server is needed, else asks for the
// name to be looked up. No datagram can be sent to port 0, and a failed send ends the program:
// a text that names port 0 is treated as one that does not resolve, so that no list can end the
// search. False when the text cannot give an address.
bool AddTargetFor(int type, const char* text) {
  const NetAddressText parts = NET_SDL_SplitAddressText(text, NET_SDL_Port());
  if (parts.port == 0) {
    return false;
  }
  const NetNumericAnswer numeric = NET_SDL_NumericEndpoint(parts);
  QueryState& state = State();
  const std::uint64_t given = state.texts_given++;
  if (!numeric.is_name) {
    if (!numeric.endpoint) {
      return false;
    }
    AddTarget(type, NET_SDL_AddressOf(*numeric.endpoint), text, given);
    return true;
  }
  if (!state.pending_texts.insert(text).second) {
    return true;  // already being looked up
  }
  // The master's name goes ahead of every listed name.
  const int ticket = NET_LookUpLater(parts, type == QUERY_TARGET_MASTER);
  state.pending.emplace(ticket, PendingName{type, text, Now(), given});
  return true;
}

void ForgetName(std::map<int, PendingName>::iterator name) {
  State().pending_texts.erase(name->second.text);
  State().pending.erase(name);
}

// Makes the targets of the names whose answers came in, and gives up those that took too long.
void CollectNames() {
  QueryState& state = State();
  for (const NetLookupAnswer& answer : NET_LookupAnswers()) {
    const auto name = state.pending.find(answer.ticket);
    if (name == state.pending.end()) {
      continue;
    }
    if (answer.endpoint) {
      AddTarget(name->second.type, NET_SDL_AddressOf(*answer.endpoint), name->second.text,
                name->second.given);
    } else if (name->second.type == QUERY_TARGET_MASTER) {
      WarnMasterUnresolved(name->second.text);
    }
    ForgetName(name);
  }
  const std::uint32_t now = Now();
  while (!state.pending.empty() &&
         now - state.pending.begin()->second.asked > QUERY_LOOKUP_TIMEOUT) {
    if (state.pending.begin()->second.type == QUERY_TARGET_MASTER) {
      WarnMasterUnresolved(state.pending.begin()->second.text);
    }
    ForgetName(state.pending.begin());
  }
}

// A query that cannot leave this machine (no network, no route to the server) is as good as
// lost: its target times out like one that never answers, rather than the program ending. The
// search context holds the UDP module only, so its sends go there directly.
void SendTypedPacket(NetAddress* address, unsigned int type) {
  NetPacket* packet = NET_NewPacket(0);
  NET_WriteInt16(packet, type);
  static_cast<void>(
      NET_SDL_TrySendPacket(address != nullptr ? address : &net_broadcast_addr, packet));
  NET_FreePacket(packet);
}

void SendQuery(std::size_t index) {
  QueryState& state = State();
  QueryTarget& target = state.targets[index];
  switch (target.type) {
    case QUERY_TARGET_SERVER:
      SendTypedPacket(target.address, NET_PACKET_TYPE_QUERY);
      break;
    case QUERY_TARGET_MASTER:
      SendTypedPacket(target.address, NET_PACKET_TYPE_MASTER_QUERY);
      SendTypedPacket(target.address, NET_PACKET_TYPE_MASTER_FOLLOWUP);
      break;
    case QUERY_TARGET_BROADCAST:
      SendTypedPacket(nullptr, NET_PACKET_TYPE_QUERY);
      break;
  }
  std::uint32_t now = Now();
  ++target.attempts;
  SetState(target, QUERY_TARGET_QUERIED);
  target.query_time = now;
  state.last_query_time = now;
  state.sent.push_back({index, now, target.attempts});
}

// Whether a sent query is still its target's last one, unanswered.
bool StillWaiting(const SentQuery& query) {
  const QueryTarget& target = State().targets[query.index];
  return target.state == QUERY_TARGET_QUERIED && target.attempts == query.attempts &&
         target.query_time == query.time;
}

// Drops the sent queries at the front that have been answered or sent again since.
void SkipSettledQueries() {
  std::deque<SentQuery>& sent = State().sent;
  while (!sent.empty() && !StillWaiting(sent.front())) {
    sent.pop_front();
  }
}

void CheckTimeouts() {
  QueryState& state = State();
  const std::uint32_t now = Now();
  for (SkipSettledQueries(); !state.sent.empty() && now - state.sent.front().time > QUERY_TIMEOUT;
       SkipSettledQueries()) {
    const SentQuery query = state.sent.front();
    state.sent.pop_front();
    QueryTarget& target = state.targets[query.index];
    if (target.attempts < QUERY_MAX_ATTEMPTS) {
      state.overdue.insert(query.index);
      continue;
    }
    SetState(target, QUERY_TARGET_NO_RESPONSE);
    if (target.type == QUERY_TARGET_MASTER) {
      std::fprintf(stderr, "NET_MasterQuery: no response from master server.\n");
    }
  }
}

// The first target in list order that is due for a query (still queued, or overdue), if any.
std::optional<std::size_t> NextDue() {
  QueryState& state = State();
  while (state.first_queued < state.targets.size() &&
         state.targets[state.first_queued].state != QUERY_TARGET_QUEUED) {
    ++state.first_queued;
  }
  while (!state.overdue.empty() &&
         state.targets[*state.overdue.begin()].state != QUERY_TARGET_QUERIED) {
    state.overdue.erase(state.overdue.begin());  // answered after all
  }
  std::optional<std::size_t> due;
  if (state.first_queued < state.targets.size()) {
    due = state.first_queued;
  }
  if (!state.overdue.empty() && (!due || *state.overdue.begin() < *due)) {
    due = *state.overdue.begin();
  }
  return due;
}

// Serves the first target due for a query, at most one per call and per send interval.
void SendNextQuery() {
  QueryState& state = State();
  if (Now() - state.last_query_time < QUERY_SEND_INTERVAL) {
    return;
  }
  if (const std::optional<std::size_t> due = NextDue()) {
    state.overdue.erase(*due);
    SendQuery(*due);
  }
}

void HandleMasterResponse(NetAddress* master, NetPacket* packet) {
  unsigned int type = 0;
  if (!NET_ReadInt16(packet, &type) || type != NET_PACKET_TYPE_MASTER_RESPONSE) {
    return;
  }
  for (const char* text = NET_ReadString(packet); text != nullptr; text = NET_ReadString(packet)) {
    static_cast<void>(AddTargetFor(QUERY_TARGET_SERVER, text));
  }
  SetState(*NET_GetTarget(master, false), QUERY_TARGET_RESPONDED);
}

// When the answer being handled arrived: the socket watch's sighting of it when the search runs
// on the program's clock (so that the ping does not include the main loop's delay), else now.
std::uint32_t AnswerTime(std::uint32_t query_time) {
  const std::uint32_t now = Now();
  const std::optional<std::uint32_t> seen = NET_SDL_ArrivalTime();
  if (State().clock != I_ElapsedMilliseconds || !seen ||
      static_cast<std::int32_t>(*seen - query_time) < 0 ||
      static_cast<std::int32_t>(now - *seen) < 0) {
    return now;
  }
  return *seen;
}

void HandleServerResponse(NetAddress* sender,
                          NetPacket* packet,
                          QueryCallback callback,
                          void* user_data) {
  unsigned int type = 0;
  NetQueryData query_data;
  if (!NET_ReadInt16(packet, &type) || type != NET_PACKET_TYPE_QUERY_RESPONSE ||
      !NET_ReadQueryData(packet, &query_data)) {
    return;
  }
  QueryTarget* target = NET_GetTarget(sender, false);
  if (target == nullptr) {
    // Only a LAN search waiting on its broadcast accepts answers from servers it did not know.
    QueryTarget* broadcast = NET_GetTarget(nullptr, false);
    if (broadcast == nullptr || broadcast->state != QUERY_TARGET_QUERIED) {
      return;
    }
    std::uint32_t broadcast_time = broadcast->query_time;
    target = NET_GetTarget(sender, true);
    SetState(*target, QUERY_TARGET_QUERIED);
    target->query_time = broadcast_time;
  }
  if (target->state == QUERY_TARGET_RESPONDED) {
    return;  // only the first answer counts
  }
  // A server that answers before it was ever queried has no query time to measure from.
  bool measured = target->state != QUERY_TARGET_QUEUED;
  SetState(*target, QUERY_TARGET_RESPONDED);
  target->query_data = query_data;
  target->ping = measured ? AnswerTime(target->query_time) - target->query_time : 0;
  if (callback != nullptr) {
    callback(sender, &target->query_data, target->ping, user_data);
  }
}

void Dispatch(NetAddress* sender, NetPacket* packet, QueryCallback callback, void* user_data) {
  QueryTarget* target = NET_GetTarget(sender, false);
  if (target != nullptr && target->type == QUERY_TARGET_MASTER) {
    HandleMasterResponse(sender, packet);
  } else {
    HandleServerResponse(sender, packet, callback, user_data);
  }
}

// Handles what waits on the socket, up to the poll's bounds; the rest is left for the next poll,
// which the socket watch calls for at once.
void ReceiveWaiting(QueryCallback callback, void* user_data) {
  if (State().context == nullptr) {
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + kLongestReceive;
  // On a test's clock a pass is one step of that clock: only the count bounds it there, so that
  // a pass the machine's load stretches past the time bound reads what an unhurried one reads.
  const bool own_clock = State().clock == I_ElapsedMilliseconds;
  const int most = State().most_datagrams > 0 ? State().most_datagrams : kMostDatagramsPerPoll;
  for (int received = 0; received < most; ++received) {
    NetAddress* sender = nullptr;
    NetPacket* packet = nullptr;
    if (!NET_RecvPacket(State().context, &sender, &packet)) {
      return;
    }
    Dispatch(sender, packet, callback, user_data);
    NET_ReleaseAddress(sender);
    NET_FreePacket(packet);
    if (own_clock && std::chrono::steady_clock::now() >= deadline) {
      return;
    }
  }
}

bool SearchRunning() {
  return !State().pending.empty() || State().running > 0;
}

}  // namespace

bool NET_StartLANQuery() {
  ResetSearch();
  NET_GetTarget(nullptr, true)->type = QUERY_TARGET_BROADCAST;
  return true;
}

bool NET_StartMasterQuery() {
  ResetSearch();
  const std::string master = NET_MasterServerAddress();
  if (!AddTargetFor(QUERY_TARGET_MASTER, master.c_str())) {
    WarnMasterUnresolved(master);
    return false;
  }
  return true;
}

bool NET_QueryPoll(QueryCallback callback, void* user_data) {
  CollectNames();
  CheckTimeouts();
  SendNextQuery();
  ReceiveWaiting(callback, user_data);
  return SearchRunning();
}

std::uint32_t NET_QueryTimeUntilDue() {
  QueryState& state = State();
  if (state.clock != I_ElapsedMilliseconds) {
    return 0;  // a clock of a test's own moves with its passes, not with the time slept
  }
  const std::uint32_t now = Now();
  std::int64_t soonest = QUERY_TIMEOUT;
  const auto due_at = [&](std::uint32_t when) {
    // Wrapping differences: the clock is a 32-bit count of milliseconds.
    soonest = std::min<std::int64_t>(soonest, static_cast<std::int32_t>(when - now));
  };
  const std::uint32_t next_send = state.last_query_time + QUERY_SEND_INTERVAL;
  if (NextDue()) {
    due_at(next_send);
  }
  // Only the oldest query waiting matters: every later one expires no sooner.
  SkipSettledQueries();
  if (!state.sent.empty()) {
    const SentQuery& oldest = state.sent.front();
    // Sent again, or given up, on the first poll more than QUERY_TIMEOUT after the query.
    const std::uint32_t expiry = oldest.time + QUERY_TIMEOUT + 1;
    const bool resent = state.targets[oldest.index].attempts < QUERY_MAX_ATTEMPTS;
    due_at(resent && static_cast<std::int32_t>(next_send - expiry) > 0 ? next_send : expiry);
  }
  if (!state.pending.empty()) {
    due_at(state.pending.begin()->second.asked + QUERY_LOOKUP_TIMEOUT + 1);
  }
  return static_cast<std::uint32_t>(std::max<std::int64_t>(soonest, 0));
}

void NET_QuerySetWakeHook(void (*hook)()) {
  NET_SDL_SetWakeHook(hook);
  NET_SetLookupWakeHook(hook);
}

QueryTarget* NET_GetTarget(NetAddress* address, bool create) {
  QueryState& state = State();
  if (const auto found = state.by_address.find(address); found != state.by_address.end()) {
    return &state.targets[found->second];
  }
  if (!create) {
    return nullptr;
  }
  state.by_address.emplace(address, state.targets.size());
  QueryTarget& target = state.targets.emplace_back();
  target.address = address;
  ++state.running;
  NET_ReferenceAddress(address);
  return &target;
}

std::string NET_MasterServerAddress() {
  std::optional<std::string> value = GetEnvironment(QUERY_MASTER_SERVER_VARIABLE);
  if (value && !value->empty()) {
    return *value;
  }
  return QUINCE_MASTER_SERVER;
}

int NET_QueryTargetCount() {
  return static_cast<int>(State().targets.size());
}

QueryTarget* NET_QueryTargetAt(int index) {
  if (index < 0 || index >= NET_QueryTargetCount()) {
    return nullptr;
  }
  return &State().targets[static_cast<std::size_t>(index)];
}

void NET_QuerySetClock(std::uint32_t (*clock)()) {
  State().clock = clock != nullptr ? clock : I_ElapsedMilliseconds;
}

void NET_QuerySetReceiveBoundForTests(int datagrams) {
  State().most_datagrams = datagrams;
}

int NET_StartDirectQuery(const std::vector<std::string>& addresses) {
  ResetSearch();
  int taken = 0;
  for (const std::string& text : addresses) {
    if (AddTargetFor(QUERY_TARGET_SERVER, text.c_str())) {
      ++taken;
    }
  }
  return taken;
}
