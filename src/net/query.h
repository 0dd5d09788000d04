// Server query: LAN broadcast and master-server searches, the target list, and its poll.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/packet.h"

struct NetAddress;
struct NetContext;

// Packet types of the query protocol (the 16-bit type at the start of every datagram).
inline constexpr unsigned int NET_PACKET_TYPE_MASTER_QUERY = 2;      // tool to master
inline constexpr unsigned int NET_PACKET_TYPE_MASTER_RESPONSE = 3;   // list of server addresses
inline constexpr unsigned int NET_PACKET_TYPE_MASTER_FOLLOWUP = 11;  // sent after each type 2
inline constexpr unsigned int NET_PACKET_TYPE_QUERY = 13;            // to a server, or broadcast
inline constexpr unsigned int NET_PACKET_TYPE_QUERY_RESPONSE = 14;   // NetQueryData follows

// Kinds of target.
inline constexpr int QUERY_TARGET_SERVER = 0;
inline constexpr int QUERY_TARGET_MASTER = 1;
inline constexpr int QUERY_TARGET_BROADCAST = 2;

// States of a target.
inline constexpr int QUERY_TARGET_QUEUED = 0;   // not yet queried
inline constexpr int QUERY_TARGET_QUERIED = 1;  // queried, waiting for the answer
inline constexpr int QUERY_TARGET_RESPONDED = 2;
inline constexpr int QUERY_TARGET_NO_RESPONSE = 3;

// Timing of a search, in milliseconds.
inline constexpr std::uint32_t QUERY_SEND_INTERVAL = 50;  // at most one query packet per interval
inline constexpr std::uint32_t QUERY_TIMEOUT = 2000;      // an unanswered query is sent again
inline constexpr int QUERY_MAX_ATTEMPTS = 3;              // then, one timeout later, given up
// A name still being looked up this long after it was listed is given up, as a server that
// never answers is after its last query.
inline constexpr std::uint32_t QUERY_LOOKUP_TIMEOUT = QUERY_TIMEOUT * QUERY_MAX_ATTEMPTS;

// Environment variable that overrides the master server's address ("host:port") at run time.
inline constexpr const char* QUERY_MASTER_SERVER_VARIABLE = "QUINCE_MASTER_SERVER";

// One entry of the search's target list.
struct QueryTarget {
  int type = QUERY_TARGET_SERVER;
  int state = QUERY_TARGET_QUEUED;
  NetAddress* address = nullptr;  // holds one reference; null for the broadcast target
  NetQueryData query_data;        // the answer, once state is QUERY_TARGET_RESPONDED
  std::uint32_t ping = 0;         // milliseconds from the last query to the answer
  std::uint32_t query_time = 0;   // when the last query was sent
  int attempts = 0;               // queries sent so far
  // The address text the target was made from, as given (a master's list or a direct query's
  // address, "host" or "host:port", a name kept as a name); empty for the broadcast target and
  // for a server that answered it. When texts of one search name the same address, the one
  // given first is kept, whichever was looked up first.
  std::string text;
};

// Receives each answering server once: its address, its description, the ping in milliseconds
// and the value the poller passed along. The description is valid during the call only.
using QueryCallback = void (*)(NetAddress* address,
                               NetQueryData* query_data,
                               std::uint32_t ping,
                               void* user_data);

// Starts a search of the local network: one broadcast target. Returns true.
bool NET_StartLANQuery();
// Starts an Internet search through the master server. False (with a warning on standard error)
// when the master server's address can be seen not to resolve without asking a name server
// (digits and dots that are no address, port 0); the search then has no targets. A host name is
// looked up off the main loop: the poll makes the master's target when the answer comes, or
// gives the same warning and ends the search when the name does not resolve in time.
bool NET_StartMasterQuery();
// One step of the search: names looked up since the last step become targets, time-outs, at
// most one query sent, then every datagram that waits handled (at most 512, and no more once
// 4 ms have gone on them; the rest wait for the next step, which the wake hook calls for at
// once). Never blocks. Returns true while some target is still waiting or unqueried or some
// name is still being looked up.
bool NET_QueryPoll(QueryCallback callback, void* user_data);
// Milliseconds from now until the poll has work that waits for the clock alone (a query to send
// or send again, a time-out, a name to give up), at most QUERY_TIMEOUT; 0 when it has some now.
// What arrives (an answer, a name's address) is no deadline: the wake hook announces it.
std::uint32_t NET_QueryTimeUntilDue();
// Calls `hook` on another thread whenever a datagram waits on the search's socket or a name's
// lookup has been answered, so that a main loop can sleep until then; null removes it.
void NET_QuerySetWakeHook(void (*hook)());

// The target for `address` (null: the broadcast target); appended, taking one reference on the
// address, when absent and `create` is set. Null when absent and not created.
QueryTarget* NET_GetTarget(NetAddress* address, bool create);

// The master server's address text: the environment variable QUINCE_MASTER_SERVER when it is
// set and not empty, else the build's QUINCE_MASTER_SERVER.
std::string NET_MasterServerAddress();

// Number of targets of the current search, and the target at `index` (list order).
int NET_QueryTargetCount();
QueryTarget* NET_QueryTargetAt(int index);

// Starts a search that queries exactly the servers named by `addresses` ("host" or
// "host:port", the module's port when none is given), without broadcast or master server. Names
// are looked up off the main loop as the master's list is; a text that cannot give an address
// is left out. Each target keeps its text (QueryTarget::text). Returns the number of addresses
// taken.
int NET_StartDirectQuery(const std::vector<std::string>& addresses);
