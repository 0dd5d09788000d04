// Real UDP peers on 127.0.0.1 for network tests: game servers, a master server, a LAN segment.
#include "udp_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "net/context.h"
#include "net/packet.h"
#include "net/test_seams.h"
#include "net/udp.h"

namespace {

// Plays the other end of the tool's UDP traffic with real sockets. Nothing runs in the background:
// a test lets the tool send, calls Serve with its own time, and Serve drains the socket, records
// what came and sends the answers. Game servers and the LAN segment share HandleQueries for this,
// while the master server has its own loop. Packets are put together by UdpPacketBytes, and
// endpoints stay in host byte order until a socket call needs network order.
constexpr std::uint32_t kLoopback = 0x7f000001;

// The terminating zero is what separates one string from the next inside a payload.
void AppendText(std::vector<std::uint8_t>& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

// Calls `answer` for every type-13 query waiting on `peer`, recording `now` for each; returns the
// number of queries.
int HandleQueries(UdpPeer& peer,
                  std::uint32_t now,
                  std::vector<std::uint32_t>& times,
                  const std::function<void(const UdpEndpoint&)>& answer) {
  int queries = 0;
  for (const UdpDatagram& datagram : peer.Drain()) {
    // Other packet types are dropped here: Drain has already taken them off the socket, so they
    // are neither counted nor answered later.
    if (datagram.Type() != 13) {
      continue;
    }
    ++queries;
    // The time is recorded before the answer is attempted, so a silent server still shows when it
    // was asked.
    times.push_back(now);
    answer(datagram.from);
  }
  return queries;
}

}  // namespace

int UdpDatagram::Type() const {
  if (bytes.size() < 2) {
    return -1;
  }
  // Big-endian: the bytes 0x01 0x02 give 258. The size check above keeps both reads inside the
  // datagram.
  return (bytes[0] << 8) | bytes[1];
}

UdpPeer::UdpPeer(std::uint16_t port, bool any_interface) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(any_interface ? INADDR_ANY : kLoopback);
  // getsockname reads the bound address back, which is how a requested port 0 becomes the real
  // port number in port_.
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return;
  }
  // fd_ is set only when both calls have succeeded, so ok() means bound with a known port, and the
  // destructor never closes a descriptor that was already closed above.
  fd_ = fd;
  port_ = ntohs(address.sin_port);
}

UdpPeer::~UdpPeer() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

std::string UdpPeer::AddressText() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::vector<UdpDatagram> UdpPeer::Drain() {
  std::vector<UdpDatagram> datagrams;
  if (fd_ < 0) {
    return datagrams;
  }
  // MSG_DONTWAIT makes recvfrom return a negative value once the queue is empty, which ends the
  // loop. An empty datagram gives 0 and is kept, with Type() -1. Of a datagram longer than 1500
  // bytes, the first 1500 are kept.
  for (;;) {
    std::uint8_t buffer[1500];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t got = recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0) {
      return datagrams;
    }
    UdpDatagram datagram;
    datagram.from = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
    datagram.bytes.assign(buffer, buffer + got);
    datagrams.push_back(std::move(datagram));
  }
}

void UdpPeer::SendTo(const UdpEndpoint& to, const std::vector<std::uint8_t>& bytes) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(to.port);
  address.sin_addr.s_addr = htonl(to.host);
  sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

std::vector<std::uint8_t> UdpPacketBytes(int type, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> bytes(payload.size() + 2);
  // Type 14 becomes 0x00 0x0e, the form UdpDatagram::Type reads back.
  bytes[0] = static_cast<std::uint8_t>(type >> 8);
  bytes[1] = static_cast<std::uint8_t>(type & 0xff);
  std::copy(payload.begin(), payload.end(), bytes.begin() + 2);
  return bytes;
}

// The payload is the version string, five single bytes, the description, a count byte and that
// many protocol names. The default info gives 18 + 5 + 12 + 1 + 17 = 53 bytes, 55 with the type.
// Each number is cut to its low 8 bits, so values should stay within 0 to 255.
std::vector<std::uint8_t> QueryAnswerBytes(const FakeServerInfo& info) {
  std::vector<std::uint8_t> payload;
  AppendText(payload, info.version);
  for (int value : {info.server_state, info.player_count, info.max_players, info.game_mode,
                    info.game_mission}) {
    payload.push_back(static_cast<std::uint8_t>(value));
  }
  AppendText(payload, info.description);
  payload.push_back(static_cast<std::uint8_t>(info.protocols.size()));
  for (const std::string& name : info.protocols) {
    AppendText(payload, name);
  }
  return UdpPacketBytes(14, payload);
}

FakeGameServer::FakeGameServer(FakeServerInfo info, bool silent)
    : info_(std::move(info)), silent_(silent) {}

int FakeGameServer::Serve(std::uint32_t now) {
  return HandleQueries(peer_, now, query_times_, [this](const UdpEndpoint& from) { Answer(from); });
}

void FakeGameServer::Answer(const UdpEndpoint& from) {
  if (!silent_) {
    peer_.SendTo(from, QueryAnswerBytes(info_));
  }
}

FakeMasterServer::FakeMasterServer(std::vector<std::string> servers, bool silent)
    : servers_(std::move(servers)), silent_(silent) {}

void FakeMasterServer::Serve(std::uint32_t now) {
  for (const UdpDatagram& datagram : peer_.Drain()) {
    // Recorded before the type check, so unexpected packets and short ones (-1) show up in
    // received_types too.
    received_types_.push_back(datagram.Type());
    if (datagram.Type() != 2) {
      continue;
    }
    request_times_.push_back(now);
    if (silent_) {
      continue;
    }
    std::vector<std::uint8_t> list;
    for (const std::string& server : servers_) {
      AppendText(list, server);
    }
    peer_.SendTo(datagram.from, UdpPacketBytes(3, list));
  }
}

FakeLanSegment::FakeLanSegment(std::uint16_t port, bool any_interface)
    : peer_(port, any_interface) {}

int FakeLanSegment::Serve(std::uint32_t now) {
  return HandleQueries(peer_, now, query_times_, [this](const UdpEndpoint& from) {
    // Each server replies from its own socket, so the asker sees a different source port for each.
    // Their own query_times stay unchanged, because the query is recorded by the segment. The
    // pointers are not owned, so attached servers must outlive this call.
    for (FakeGameServer* server : servers_) {
      server->Answer(from);
    }
  });
}

void DrainToolSocket() {
  // A local port of 0 ends the call before anything is received.
  if (NET_SDL_LocalPortForTests() == 0) {
    return;
  }
  NetAddress* sender = nullptr;
  NetPacket* packet = nullptr;
  while (NET_SDL_RecvPacket(&sender, &packet)) {
    // A new sender's address starts at 0 references: one taken and released frees it.
    NET_ReferenceAddress(sender);
    NET_ReleaseAddress(sender);
    NET_FreePacket(packet);
  }
}
