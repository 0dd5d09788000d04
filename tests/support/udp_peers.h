// Real UDP peers on 127.0.0.1 for network tests: game servers, a master server, a LAN segment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An IPv4 endpoint in host byte order.
struct UdpEndpoint {
  std::uint32_t host = 0;
  std::uint16_t port = 0;
  bool operator==(const UdpEndpoint&) const = default;
};

struct UdpDatagram {
  UdpEndpoint from;
  std::vector<std::uint8_t> bytes;
  // The 16-bit big-endian packet type at the start, or -1 for a datagram shorter than two bytes.
  int Type() const;
};

// One non-blocking UDP socket bound to 127.0.0.1 (or to every interface, for broadcasts inside
// a test network namespace). Port 0 picks a free port.
class UdpPeer {
 public:
  explicit UdpPeer(std::uint16_t port = 0, bool any_interface = false);
  ~UdpPeer();
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  bool ok() const { return fd_ >= 0; }
  std::uint16_t Port() const { return port_; }
  // "127.0.0.1:<port>", the text form the tool resolves.
  std::string AddressText() const;
  // Every datagram waiting on the socket, in arrival order.
  std::vector<UdpDatagram> Drain();
  void SendTo(const UdpEndpoint& to, const std::vector<std::uint8_t>& bytes);

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// What a game server says about itself in a type-14 answer.
struct FakeServerInfo {
  std::string version = "Quince Murk 5.7.2";
  int server_state = 0;
  int player_count = 0;
  int max_players = 4;
  int game_mode = 0;
  int game_mission = 0;
  std::string description = "test server";
  std::vector<std::string> protocols = {"PORCELAIN_MURK_0"};
};

// Bytes of a packet: the 16-bit big-endian type, then `payload`.
std::vector<std::uint8_t> UdpPacketBytes(int type, const std::vector<std::uint8_t>& payload = {});
// A type-14 answer carrying `info`.
std::vector<std::uint8_t> QueryAnswerBytes(const FakeServerInfo& info);

// A game server: answers every type-13 query with a type-14 answer unless silent. Each query
// is recorded with the time the test passes to Serve (the test's own clock).
class FakeGameServer {
 public:
  explicit FakeGameServer(FakeServerInfo info = {}, bool silent = false);
  bool ok() const { return peer_.ok(); }
  std::uint16_t Port() const { return peer_.Port(); }
  std::string AddressText() const { return peer_.AddressText(); }
  // Handles every waiting datagram; returns the number of queries received.
  int Serve(std::uint32_t now);
  // Answers the query of `from` from this server's own socket (used by FakeLanSegment).
  void Answer(const UdpEndpoint& from);
  const std::vector<std::uint32_t>& query_times() const { return query_times_; }
  UdpPeer& peer() { return peer_; }

 private:
  UdpPeer peer_;
  FakeServerInfo info_;
  bool silent_;
  std::vector<std::uint32_t> query_times_;
};

// A master server: answers every type-2 request with a type-3 list of `servers` unless silent.
class FakeMasterServer {
 public:
  explicit FakeMasterServer(std::vector<std::string> servers, bool silent = false);
  bool ok() const { return peer_.ok(); }
  std::string AddressText() const { return peer_.AddressText(); }
  void Serve(std::uint32_t now);
  // Types of every datagram received, in order.
  const std::vector<int>& received_types() const { return received_types_; }
  const std::vector<std::uint32_t>& request_times() const { return request_times_; }

 private:
  UdpPeer peer_;
  std::vector<std::string> servers_;
  bool silent_;
  std::vector<int> received_types_;
  std::vector<std::uint32_t> request_times_;
};

// Stands in for a local network: one socket that receives what the tool broadcasts; every
// attached server answers each type-13 query from its own socket, as if each had heard the
// broadcast itself.
class FakeLanSegment {
 public:
  explicit FakeLanSegment(std::uint16_t port = 0, bool any_interface = false);
  bool ok() const { return peer_.ok(); }
  std::uint16_t Port() const { return peer_.Port(); }
  void Attach(FakeGameServer* server) { servers_.push_back(server); }
  // Handles every waiting broadcast; returns the number of queries heard.
  int Serve(std::uint32_t now);
  const std::vector<std::uint32_t>& query_times() const { return query_times_; }

 private:
  UdpPeer peer_;
  std::vector<FakeGameServer*> servers_;
  std::vector<std::uint32_t> query_times_;
};

// Drops every datagram waiting on the tool's own socket (and the addresses their senders got),
// so that what peers sent after one search ended cannot reach the next.
void DrainToolSocket();
