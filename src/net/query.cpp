// Server query: LAN broadcast and master-server searches, the target list, and its poll.
#include "net/query.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "net/context.h"
#include "net/resolver.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "system.h"

#ifndef QUINCE_MASTER_SERVER
#define QUINCE_MASTER_SERVER "master.quince-murk.invalid:2342"
#endif

namespace {

// A name of the master server or of a listed server, being looked up off the main loop. Its
// target is made when the answer comes; one that takes longer than a server may take to answer
// all its queries is given up.
struct PendingName {
  int ticket;
  int type;  // QUERY_TARGET_MASTER or QUERY_TARGET_SERVER
  std::string text;
  std::uint32_t asked;
};

struct QueryState {
  NetContext* context = nullptr;  // made on the first search, kept for the whole run
  std::vector<QueryTarget> targets;
  std::vector<PendingName> pending;
  std::uint32_t last_query_time = 0;  // when the last query packet of any target went out
  std::uint32_t (*clock)() = I_ElapsedMilliseconds;
};

QueryState state;

std::uint32_t Now() {
  return state.clock();
}

// The platform layer has no environment reader; this is the one place the query reads one.
std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

void DiscardTargets() {
  for (QueryTarget& target : state.targets) {
    NET_ReleaseAddress(target.address);
  }
  state.targets.clear();
  state.pending.clear();
  NET_ForgetLookups();
}

void ResetSearch() {
  if (state.context == nullptr) {
    state.context = NET_NewContext();
    NET_AddModule(state.context, &net_sdl_module);
    net_sdl_module.InitClient();
  }
  DiscardTargets();
}

void WarnMasterUnresolved(const std::string& text) {
  std::fprintf(stderr, "Warning: Failed to resolve address for master server: %s\n", text.c_str());
}

void AddTarget(int type, NetAddress* address) {
  // A server the master lists twice resolves to the same address, so it gets one target.
  QueryTarget* target = NET_GetTarget(address, true);
  if (type == QUERY_TARGET_MASTER) {
    target->type = QUERY_TARGET_MASTER;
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
  if (!numeric.is_name) {
    if (!numeric.endpoint) {
      return false;
    }
    AddTarget(type, NET_SDL_AddressOf(*numeric.endpoint));
    return true;
  }
  for (const PendingName& name : state.pending) {
    if (name.text == text) {
      return true;  // already being looked up
    }
  }
  state.pending.push_back({NET_LookUpLater(parts), type, text, Now()});
  return true;
}

// Makes the targets of the names whose answers came in, and gives up those that took too long.
void CollectNames() {
  for (const NetLookupAnswer& answer : NET_LookupAnswers()) {
    auto name = std::find_if(state.pending.begin(), state.pending.end(),
                             [&](const PendingName& p) { return p.ticket == answer.ticket; });
    if (name == state.pending.end()) {
      continue;
    }
    if (answer.endpoint) {
      AddTarget(name->type, NET_SDL_AddressOf(*answer.endpoint));
    } else if (name->type == QUERY_TARGET_MASTER) {
      WarnMasterUnresolved(name->text);
    }
    state.pending.erase(name);
  }
  const std::uint32_t now = Now();
  std::erase_if(state.pending, [now](const PendingName& name) {
    if (now - name.asked <= QUERY_LOOKUP_TIMEOUT) {
      return false;
    }
    if (name.type == QUERY_TARGET_MASTER) {
      WarnMasterUnresolved(name.text);
    }
    return true;
  });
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

void SendQuery(QueryTarget* target) {
  switch (target->type) {
    case QUERY_TARGET_SERVER:
      SendTypedPacket(target->address, NET_PACKET_TYPE_QUERY);
      break;
    case QUERY_TARGET_MASTER:
      SendTypedPacket(target->address, NET_PACKET_TYPE_MASTER_QUERY);
      SendTypedPacket(target->address, NET_PACKET_TYPE_MASTER_FOLLOWUP);
      break;
    case QUERY_TARGET_BROADCAST:
      SendTypedPacket(nullptr, NET_PACKET_TYPE_QUERY);
      break;
  }
  std::uint32_t now = Now();
  ++target->attempts;
  target->state = QUERY_TARGET_QUERIED;
  target->query_time = now;
  state.last_query_time = now;
}

void CheckTimeouts() {
  std::uint32_t now = Now();
  for (QueryTarget& target : state.targets) {
    if (target.state == QUERY_TARGET_QUERIED && target.attempts >= QUERY_MAX_ATTEMPTS &&
        now - target.query_time > QUERY_TIMEOUT) {
      target.state = QUERY_TARGET_NO_RESPONSE;
      if (target.type == QUERY_TARGET_MASTER) {
        std::fprintf(stderr, "NET_MasterQuery: no response from master server.\n");
      }
    }
  }
}

// Serves the first target due for a query, at most one per call and per send interval.
void SendNextQuery() {
  std::uint32_t now = Now();
  if (now - state.last_query_time < QUERY_SEND_INTERVAL) {
    return;
  }
  for (QueryTarget& target : state.targets) {
    bool due = target.state == QUERY_TARGET_QUEUED ||
               (target.state == QUERY_TARGET_QUERIED && now - target.query_time > QUERY_TIMEOUT);
    if (due) {
      SendQuery(&target);
      return;
    }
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
  // Looked up again: appending may have moved the list.
  NET_GetTarget(master, false)->state = QUERY_TARGET_RESPONDED;
}

// When the answer being handled arrived: the socket watch's sighting of it when the search runs
// on the program's clock (so that the ping does not include the main loop's delay), else now.
std::uint32_t AnswerTime(std::uint32_t query_time) {
  const std::uint32_t now = Now();
  const std::optional<std::uint32_t> seen = NET_SDL_ArrivalTime();
  if (state.clock != I_ElapsedMilliseconds || !seen ||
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
    target->state = QUERY_TARGET_QUERIED;
    target->query_time = broadcast_time;
  }
  if (target->state == QUERY_TARGET_RESPONDED) {
    return;  // only the first answer counts
  }
  // A server that answers before it was ever queried has no query time to measure from.
  bool measured = target->state != QUERY_TARGET_QUEUED;
  target->state = QUERY_TARGET_RESPONDED;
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

void ReceiveOne(QueryCallback callback, void* user_data) {
  if (state.context == nullptr) {
    return;
  }
  NetAddress* sender = nullptr;
  NetPacket* packet = nullptr;
  if (!NET_RecvPacket(state.context, &sender, &packet)) {
    return;
  }
  Dispatch(sender, packet, callback, user_data);
  NET_ReleaseAddress(sender);
  NET_FreePacket(packet);
}

bool SearchRunning() {
  if (!state.pending.empty()) {
    return true;
  }
  for (const QueryTarget& target : state.targets) {
    if (target.state != QUERY_TARGET_RESPONDED && target.state != QUERY_TARGET_NO_RESPONSE) {
      return true;
    }
  }
  return false;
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
  ReceiveOne(callback, user_data);
  return SearchRunning();
}

std::uint32_t NET_QueryTimeUntilDue() {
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
  for (const QueryTarget& target : state.targets) {
    if (target.state == QUERY_TARGET_QUEUED) {
      due_at(next_send);
    } else if (target.state == QUERY_TARGET_QUERIED) {
      // Sent again, or given up, on the first poll more than QUERY_TIMEOUT after the query.
      const std::uint32_t expiry = target.query_time + QUERY_TIMEOUT + 1;
      const bool resent = target.attempts < QUERY_MAX_ATTEMPTS;
      due_at(resent && static_cast<std::int32_t>(next_send - expiry) > 0 ? next_send : expiry);
    }
  }
  for (const PendingName& name : state.pending) {
    due_at(name.asked + QUERY_LOOKUP_TIMEOUT + 1);
  }
  return static_cast<std::uint32_t>(std::max<std::int64_t>(soonest, 0));
}

void NET_QuerySetWakeHook(void (*hook)()) {
  NET_SDL_SetWakeHook(hook);
  NET_SetLookupWakeHook(hook);
}

QueryTarget* NET_GetTarget(NetAddress* address, bool create) {
  for (QueryTarget& target : state.targets) {
    if (target.address == address) {
      return &target;
    }
  }
  if (!create) {
    return nullptr;
  }
  QueryTarget& target = state.targets.emplace_back();
  target.address = address;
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
  return static_cast<int>(state.targets.size());
}

QueryTarget* NET_QueryTargetAt(int index) {
  if (index < 0 || index >= NET_QueryTargetCount()) {
    return nullptr;
  }
  return &state.targets[static_cast<std::size_t>(index)];
}

void NET_QuerySetClock(std::uint32_t (*clock)()) {
  state.clock = clock != nullptr ? clock : I_ElapsedMilliseconds;
}

void NET_QueryReset() {
  DiscardTargets();
  state.last_query_time = 0;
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
