// Host-name lookups: getaddrinfo, which POSIX and Winsock both provide with the same interface.
#include "platform/host_lookup.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#endif

#include <cstring>

std::optional<std::uint32_t> PLATFORM_LookUpIPv4(const std::string& host) {
  if (host.empty()) {
    return std::nullopt;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type the resolver may list the same address once per type; no socket is
  // opened here.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  std::optional<std::uint32_t> address;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
      sockaddr_in ipv4{};
      // Copied rather than cast, since ai_addr points to a generic sockaddr; the length check
      // above ensures that a whole sockaddr_in is there to read.
      std::memcpy(&ipv4, entry->ai_addr, sizeof ipv4);
      address = ipv4.sin_addr.s_addr;
      break;
    }
  }
  // The entries belong to this list, so it is released only after the address has been copied out.
  freeaddrinfo(found);
  return address;
}
