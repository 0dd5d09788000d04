// Fuzzes the whole datagram path of a server search: real datagrams from real sockets reach the
// tool's UDP module and go through the poll's dispatch, as master-server lists or as server
// answers. Input: one byte choosing the search (bit 0: Internet search through the master,
// else LAN), then records of a sender byte, a 16-bit little-endian length and that many bytes.
// Senders are the master, an unknown peer and three servers at 127.0.0.2-4 on port 2342, which a
// master list can name ("127.0.0.3", "127.0.0.4:2342").
//
// Properties: no server is reported twice in one search; the target list never names an address
// twice; every address the module still holds is one a target holds.
//
// The tool queries whatever a master list names, so this target runs only in a network
// namespace of its own (fuzz/run makes one) where every route ends on the loopback device, and no
// name ever reaches the system resolver: numeric addresses only.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "args.h"
#include "fuzz_support.h"
#include "net/context.h"
#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "support/udp_peers.h"

// Host names are never resolved here; SDL_net turns numeric addresses into hosts itself.
extern "C" struct hostent* gethostbyname(const char*) {
  h_errno = HOST_NOT_FOUND;
  return nullptr;
}

namespace {

constexpr std::uint32_t kStart = 100000;
std::uint32_t fake_now = kStart;
std::uint32_t FakeClock() {
  return fake_now;
}

struct Peer {
  int fd = -1;
  sockaddr_in address{};
};

Peer OpenPeer(const char* host, std::uint16_t port) {
  Peer peer;
  peer.fd = socket(AF_INET, SOCK_DGRAM, 0);
  peer.address.sin_family = AF_INET;
  peer.address.sin_port = htons(port);
  inet_pton(AF_INET, host, &peer.address.sin_addr);
  socklen_t length = sizeof peer.address;
  if (peer.fd < 0 || bind(peer.fd, reinterpret_cast<sockaddr*>(&peer.address), length) != 0 ||
      getsockname(peer.fd, reinterpret_cast<sockaddr*>(&peer.address), &length) != 0) {
    std::fprintf(stderr, "query_dispatch: cannot bind %s:%u\n", host, port);
    std::abort();
  }
  return peer;
}

void Drain(const Peer& peer) {
  char buffer[2048];
  while (recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
  }
}

struct Harness {
  std::vector<Peer> senders;  // 0 master, 1 unknown peer, 2-4 servers
  Peer lan;                   // where the LAN search's broadcast goes
  sockaddr_in tool{};
};

Harness* harness = nullptr;
std::set<std::string>* reported = nullptr;

void Record(NetAddress* address, NetQueryData* query_data, std::uint32_t, void*) {
  FUZZ_CHECK(reported->insert(NET_AddrToString(address)).second);
  for (char c : query_data->version + query_data->description) {
    FUZZ_CHECK((c >= 32 && c <= 126) || c == '\n');
  }
}

void Poll() {
  NET_QueryPoll(Record, nullptr);
  fake_now += 7;
}

void CheckTargets() {
  std::set<NetAddress*> held;
  for (int i = 0; i < NET_QueryTargetCount(); ++i) {
    FUZZ_CHECK(held.insert(NET_QueryTargetAt(i)->address).second);
  }
  held.erase(nullptr);
  FUZZ_CHECK(NET_SDL_AddressCountForTests() == static_cast<int>(held.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* private_network = std::getenv("QUINCE_FUZZ_PRIVATE_NETWORK");
  if (private_network == nullptr || std::string(private_network) != "1") {
    std::fprintf(stderr,
                 "query_dispatch: run me through fuzz/run, inside a network namespace of my own "
                 "(QUINCE_FUZZ_PRIVATE_NETWORK=1)\n");
    std::exit(2);
  }
  static const char* const program[] = {"query_dispatch_fuzz"};
  ARG_SetList(std::vector<const char*>(program, program + 1));
  NET_QuerySetClock(FakeClock);
  harness = new Harness;
  reported = new std::set<std::string>;
  harness->senders.push_back(OpenPeer("127.0.0.1", 0));
  harness->senders.push_back(OpenPeer("127.0.0.1", 0));
  for (const char* host : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
    harness->senders.push_back(OpenPeer(host, NET_DEFAULT_PORT));
  }
  harness->lan = OpenPeer("127.0.0.1", 0);
  const std::string master =
      "127.0.0.1:" + std::to_string(ntohs(harness->senders[0].address.sin_port));
  setenv(QUERY_MASTER_SERVER_VARIABLE, master.c_str(), 1);
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", ntohs(harness->lan.address.sin_port));
  NET_StartLANQuery();  // opens the tool's socket
  harness->tool.sin_family = AF_INET;
  harness->tool.sin_port = htons(static_cast<std::uint16_t>(NET_SDL_LocalPortForTests()));
  harness->tool.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reported->clear();
  fake_now += 10000;  // every search starts well apart from the last one
  const bool internet = (FUZZ_TakeNumber(data, size, 1) & 1) != 0;
  if (internet) {
    FUZZ_CHECK(NET_StartMasterQuery());
  } else {
    FUZZ_CHECK(NET_StartLANQuery());
  }
  Poll();  // the first query goes out
  while (size > 0) {
    const std::uint32_t sender = FUZZ_TakeNumber(data, size, 1) % harness->senders.size();
    const std::size_t length = std::min<std::size_t>(FUZZ_TakeNumber(data, size, 2), size);
    sendto(harness->senders[sender].fd, data, length, 0,
           reinterpret_cast<const sockaddr*>(&harness->tool), sizeof harness->tool);
    data += length;
    size -= length;
    Poll();
    CheckTargets();
  }
  for (int i = 0; i < 4; ++i) {
    Poll();
  }
  CheckTargets();
  for (const Peer& peer : harness->senders) {
    Drain(peer);
  }
  Drain(harness->lan);
  // What is still waiting for the tool (its own queries, when a list named it) must not reach
  // the next input's search.
  DrainToolSocket();
  // A new search lets go of the old one's targets: no address may be left held.
  NET_StartLANQuery();
  FUZZ_CHECK(NET_SDL_AddressCountForTests() == 0);
  return 0;
}
