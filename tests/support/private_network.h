// A network namespace of the test's own, with only its loopback device up: every 127.x.y.z
// address is local there, and nothing sent can reach another process or another machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Moves this process into a fresh network namespace and brings its loopback up. False (the
// caller skips) when that is not allowed, which needs root. The program's state is reset
// (STATE_ResetAll) and the UDP module opened again, so its socket is inside the namespace.
bool EnterPrivateNetwork();

// Stands in for many game servers at once: one socket on every local address at `port`, which
// learns from each query the address it was sent to and answers from that very address. Each
// query is recorded with its destination and the test's time.
class ServerFarm {
 public:
  explicit ServerFarm(std::uint16_t port);
  ~ServerFarm();
  ServerFarm(const ServerFarm&) = delete;
  ServerFarm& operator=(const ServerFarm&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Answers every waiting query; returns how many there were.
  int Serve(std::uint32_t now);

  struct Query {
    std::uint32_t host;  // destination, host byte order
    std::uint32_t time;
  };
  const std::vector<Query>& queries() const { return queries_; }

 private:
  int fd_ = -1;
  std::vector<Query> queries_;
};

// "a.b.c.d" of a host in host byte order.
std::string DottedQuad(std::uint32_t host);
