// A network namespace of the test's own, and a farm of servers answering inside it.
#include "support/private_network.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "net/test_seams.h"
#include "net/udp.h"
#include "state_reset.h"
#include "support/udp_peers.h"

bool EnterPrivateNetwork() {
  if (geteuid() != 0 || unshare(CLONE_NEWNET) != 0) {
    return false;
  }
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    return false;
  }
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags |= IFF_UP;
  up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  close(fd);
  // A socket the module opened earlier belongs to the old namespace: the program's state starts
  // afresh, and the module opens its socket here.
  STATE_ResetAll();
  return up && NET_SDL_InitClient();
}

ServerFarm::ServerFarm(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    return;
  }
  const int on = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // A large receive buffer: thousands of queries may wait between two calls of Serve.
  const int buffer = 8 << 20;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer);
  if (setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
}

ServerFarm::~ServerFarm() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

int ServerFarm::Serve(std::uint32_t now) {
  int served = 0;
  for (;;) {
    std::uint8_t bytes[1500];
    sockaddr_in from{};
    iovec io{bytes, sizeof bytes};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(fd_, &message, MSG_DONTWAIT);
    if (got < 0) {
      return served;
    }
    in_pktinfo destination{};
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
        std::memcpy(&destination, CMSG_DATA(c), sizeof destination);
      }
    }
    if (got < 2 || ((bytes[0] << 8) | bytes[1]) != 13) {
      continue;
    }
    ++served;
    queries_.push_back({ntohl(destination.ipi_addr.s_addr), now});
    // The answer leaves from the address the query was sent to, as a server there would answer.
    FakeServerInfo info;
    info.description = DottedQuad(ntohl(destination.ipi_addr.s_addr));
    std::vector<std::uint8_t> answer = QueryAnswerBytes(info);
    iovec out{answer.data(), answer.size()};
    alignas(cmsghdr) char out_control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr reply{};
    reply.msg_name = &from;
    reply.msg_namelen = sizeof from;
    reply.msg_iov = &out;
    reply.msg_iovlen = 1;
    reply.msg_control = out_control;
    reply.msg_controllen = sizeof out_control;
    cmsghdr* c = CMSG_FIRSTHDR(&reply);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo source{};
    source.ipi_spec_dst = destination.ipi_addr;
    std::memcpy(CMSG_DATA(c), &source, sizeof source);
    sendmsg(fd_, &reply, 0);
  }
}

std::string DottedQuad(std::uint32_t host) {
  return std::to_string(host >> 24) + "." + std::to_string((host >> 16) & 0xff) + "." +
         std::to_string((host >> 8) & 0xff) + "." + std::to_string(host & 0xff);
}
