// The server search at Internet scale, in the tool's own code: list intake against a plain
// reader, CPU per list datagram as the list grows, arrival-to-row time, pings shown on a crowded
// LAN and a flood at the query socket. The peers run in a child process, so that their work is
// not counted as the tool's.
#include "net_bench.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "loop_bench.h"
#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "setup/multi_join.h"
#include "support/udp_peers.h"
#include "ui/desktop.h"
#include "ui/screen.h"
#include "ui/screen_seam.h"
#include "ui/window.h"

namespace bench {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

constexpr std::uint32_t kLoopback = 0x7f000001;
// What fits in one list datagram beside the type, as a master would fill it.
constexpr std::size_t kListPayload = 1400;

int64_t ThreadCpuNs() {
  timespec used{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<int64_t>(used.tv_sec) * 1000000000 + used.tv_nsec;
}

// Listed servers that nobody runs: every 127.x.y.z is this machine's loopback, and port 9 has no
// listener, so their queries go nowhere and leave no machine.
std::string DeadServer(int index) {
  const int n = index + 1;
  return "127." + std::to_string((n >> 16) & 0xff) + "." + std::to_string((n >> 8) & 0xff) + "." +
         std::to_string(n & 0xff) + ":9";
}

// The type-3 datagrams of a list, each as full as a master would make it.
std::vector<std::vector<std::uint8_t>> ListDatagrams(const std::vector<std::string>& servers) {
  std::vector<std::vector<std::uint8_t>> datagrams;
  std::vector<std::uint8_t> payload;
  const auto flush = [&] {
    if (!payload.empty()) {
      datagrams.push_back(UdpPacketBytes(3, payload));
      payload.clear();
    }
  };
  for (const std::string& server : servers) {
    if (payload.size() + server.size() + 1 > kListPayload) {
      flush();
    }
    payload.insert(payload.end(), server.begin(), server.end());
    payload.push_back(0);
  }
  flush();
  return datagrams;
}

int EntriesIn(const std::uint8_t* bytes, std::size_t length) {
  return static_cast<int>(std::count(bytes + 2, bytes + length, std::uint8_t{0}));
}

// A child process running `body` with the write end of a pipe; the parent reads what it writes.
struct Child {
  pid_t pid = -1;
  int from_child = -1;

  explicit Child(const std::function<void(int)>& body) {
    int link[2];
    if (pipe(link) != 0) {
      Fail("no pipe");
    }
    pid = fork();
    if (pid == 0) {
      close(link[0]);
      body(link[1]);
      _exit(0);
    }
    close(link[1]);
    from_child = link[0];
    if (pid < 0) {
      Fail("no child");
    }
  }
  ~Child() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(from_child);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  template <typename T>
  T Read() {
    T value{};
    if (read(from_child, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
      Fail("the peers stopped");
    }
    return value;
  }
  template <typename T>
  static void Write(int fd, const T& value) {
    if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
      _exit(1);
    }
  }
};

// Waits for the master request and returns the sender's endpoint.
UdpEndpoint AwaitRequest(UdpPeer& master) {
  for (;;) {
    for (const UdpDatagram& datagram : master.Drain()) {
      if (datagram.Type() == 2) {
        return datagram.from;
      }
    }
    usleep(100);
  }
}

void SpinUntilNs(int64_t when) {
  while (NowNs() < when) {
    const int64_t left = when - NowNs();
    if (left > 200000) {
      SleepNs(left - 100000);
    }
  }
}

void OpenMasterBrowser(const std::string& master) {
  setenv(QUERY_MASTER_SERVER_VARIABLE, master.c_str(), 1);
  NET_StartMasterQuery();
  MULTI_OpenServerBrowser("Find Internet server");
}

void CloseTopWindow() {
  if (UiWindow* top = UI_TopWindow()) {
    UI_WindowClose(top);
  }
  UI_RunLoopOnce();
  DrainToolSocket();
}

// Opens the server browser on a LAN search and runs the main loop until `servers` are listed
// or three seconds have passed: the pings of the servers that answered.
std::vector<double> LanPings(int servers) {
  NET_StartLANQuery();
  MULTI_OpenServerBrowser("Find LAN server");
  const int64_t give_up = NowNs() + 3 * int64_t{1000000000};
  while (MULTI_ServerBrowserCount() < servers && NowNs() < give_up) {
    UI_RunLoopOnce();
  }
  std::vector<double> pings;
  for (int i = 0; i < NET_QueryTargetCount(); ++i) {
    const QueryTarget* target = NET_QueryTargetAt(i);
    if (target->type == QUERY_TARGET_SERVER && target->state == QUERY_TARGET_RESPONDED) {
      pings.push_back(target->ping);
    }
  }
  return pings;
}

std::string Spread(const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.3g..%.3g", *low, *high);
  return text;
}

void FigureWithSpread(const std::string& name, const std::vector<double>& values) {
  Figure(name, Median(values));
  std::printf("%s_range %s\n", name.c_str(), Spread(values).c_str());
  std::fflush(stdout);
}

// One run of the intake: the master sends `entries` listed servers at one datagram per
// `pace_us`, each datagram to the tool and to a plain reader's socket of the same size in this
// process. Returns tool entries / reader entries.
double IntakeRun(int entries, int pace_us, int* tool_out, int* reader_out) {
  // The plain reader: a blocking socket of the default size and a thread that only counts.
  const int reader = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_addr.s_addr = htonl(kLoopback);
  socklen_t bound_length = sizeof bound;
  if (reader < 0 || bind(reader, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
      getsockname(reader, reinterpret_cast<sockaddr*>(&bound), &bound_length) != 0) {
    Fail("no reader socket");
  }
  const std::uint16_t reader_port = ntohs(bound.sin_port);
  std::vector<std::string> servers;
  servers.reserve(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    servers.push_back(DeadServer(i));
  }
  const auto datagrams = ListDatagrams(servers);
  Child peers([&](int out) {
    UdpPeer master;
    Child::Write(out, master.Port());
    const UdpEndpoint tool = AwaitRequest(master);
    int64_t next = NowNs();
    for (const auto& datagram : datagrams) {
      SpinUntilNs(next);
      master.SendTo(tool, datagram);
      master.SendTo({kLoopback, reader_port}, datagram);
      next += int64_t{pace_us} * 1000;
    }
    Child::Write(out, 1);
    pause();
  });
  const auto master_port = peers.Read<std::uint16_t>();

  std::atomic<int> reader_entries{0};
  std::thread plain([&] {
    std::uint8_t buffer[1500];
    for (;;) {
      const ssize_t got = recv(reader, buffer, sizeof buffer, 0);
      if (got <= 0) {
        return;
      }
      reader_entries += EntriesIn(buffer, static_cast<std::size_t>(got));
    }
  });

  OpenMasterBrowser("127.0.0.1:" + std::to_string(master_port));
  // Until the master has sent everything, then half a second for what is left in the queue.
  pollfd done{peers.from_child, POLLIN, 0};
  int64_t end = 0;
  while (end == 0 || NowNs() < end) {
    UI_RunLoopOnce();
    if (end == 0 && poll(&done, 1, 0) > 0) {
      end = NowNs() + 500000000;
    }
  }
  // An empty datagram ends the reader: recv answers 0 for it.
  UdpPeer stopper;
  stopper.SendTo({kLoopback, reader_port}, {});
  plain.join();
  close(reader);
  const int tool_entries = NET_QueryTargetCount() - 1;
  CloseTopWindow();
  *tool_out = tool_entries;
  *reader_out = reader_entries.load();
  return reader_entries > 0 ? static_cast<double>(tool_entries) / reader_entries : 0;
}

}  // namespace

void IntakeBench(int entries, int runs) {
  StartTool("murk");
  MULTI_JoinGame();
  UI_RunLoopOnce();
  std::vector<double> ratios, tool, reader;
  for (int run = 0; run < runs; ++run) {
    int tool_entries = 0;
    int reader_entries = 0;
    ratios.push_back(IntakeRun(entries, 1000, &tool_entries, &reader_entries));
    tool.push_back(tool_entries);
    reader.push_back(reader_entries);
  }
  Figure("intake_list_entries", entries);
  Figure("intake_list_datagrams",
         static_cast<double>(ListDatagrams(std::vector<std::string>(
                                               static_cast<std::size_t>(entries), DeadServer(0)))
                                 .size()));
  FigureWithSpread("intake_tool_entries", tool);
  FigureWithSpread("intake_reader_entries", reader);
  FigureWithSpread("intake_ratio", ratios);
}

void ListCpuBench(int entries, int runs) {
  std::vector<double> early_us, late_us, ratios;
  for (int run = 0; run < runs; ++run) {
    UdpPeer master;
    std::vector<std::string> servers;
    for (int i = 0; i < entries; ++i) {
      servers.push_back(DeadServer(i + run * entries));
    }
    const auto datagrams = ListDatagrams(servers);
    setenv(QUERY_MASTER_SERVER_VARIABLE, master.AddressText().c_str(), 1);
    NET_StartMasterQuery();
    while (master.Drain().empty()) {
      NET_QueryPoll(nullptr, nullptr);
      usleep(100);
    }
    const UdpEndpoint tool{kLoopback, static_cast<std::uint16_t>(NET_SDL_LocalPortForTests())};
    std::vector<double> cost;
    for (const auto& datagram : datagrams) {
      const int before = NET_QueryTargetCount();
      const int expected = EntriesIn(datagram.data(), datagram.size());
      master.SendTo(tool, datagram);
      int64_t cpu = 0;
      // Only the polls count; the wait for the datagram to arrive is no work of the tool's.
      for (int tries = 0; NET_QueryTargetCount() < before + expected; ++tries) {
        const int64_t start = ThreadCpuNs();
        NET_QueryPoll(nullptr, nullptr);
        cpu += ThreadCpuNs() - start;
        if (tries > 100000) {
          Fail("a list datagram was not taken in");
        }
      }
      cost.push_back(static_cast<double>(cpu) / 1e3);
    }
    const std::size_t tenth = std::max<std::size_t>(cost.size() / 10, 1);
    const double early = Median(std::vector<double>(cost.begin(), cost.begin() + tenth));
    const double late = Median(std::vector<double>(cost.end() - tenth, cost.end()));
    early_us.push_back(early);
    late_us.push_back(late);
    ratios.push_back(late / early);
  }
  Figure("list_cpu_entries", entries);
  FigureWithSpread("list_cpu_early_us", early_us);
  FigureWithSpread("list_cpu_late_us", late_us);
  FigureWithSpread("list_cpu_late_to_early", ratios);
}

void ArrivalBench(int entries, int runs) {
  StartTool("murk");
  MULTI_JoinGame();
  UI_RunLoopOnce();
  constexpr int kAnswering = 3;
  std::vector<double> worst_ms, all_ms;
  for (int run = 0; run < runs; ++run) {
    Child peers([&](int out) {
      UdpPeer master;
      std::vector<std::unique_ptr<UdpPeer>> answering;
      std::vector<std::string> servers;
      for (int i = 0; i < kAnswering; ++i) {
        answering.push_back(std::make_unique<UdpPeer>());
        servers.push_back(answering.back()->AddressText());
      }
      for (int i = kAnswering; i < entries; ++i) {
        servers.push_back(DeadServer(i + run * entries));
      }
      Child::Write(out, master.Port());
      const UdpEndpoint tool = AwaitRequest(master);
      const auto datagrams = ListDatagrams(servers);
      const auto answer = QueryAnswerBytes({.description = "Bench answer"});
      std::size_t sent = 0;
      int64_t next = NowNs();
      int answered = 0;
      while (answered < kAnswering) {
        if (sent < datagrams.size() && NowNs() >= next) {
          master.SendTo(tool, datagrams[sent++]);
          next += 1000000;
        }
        for (int i = 0; i < kAnswering; ++i) {
          for (const UdpDatagram& query : answering[static_cast<std::size_t>(i)]->Drain()) {
            if (query.Type() == 13) {
              answering[static_cast<std::size_t>(i)]->SendTo(query.from, answer);
              Child::Write(out, i);
              Child::Write(out, NowNs());
              ++answered;
            }
          }
        }
        usleep(50);
      }
      while (sent < datagrams.size()) {
        SpinUntilNs(next);
        master.SendTo(tool, datagrams[sent++]);
        next += 1000000;
      }
      pause();
    });
    const auto master_port = peers.Read<std::uint16_t>();
    OpenMasterBrowser("127.0.0.1:" + std::to_string(master_port));
    std::vector<int64_t> answer_ns(kAnswering, 0), row_ns(kAnswering, 0);
    int rows = 0;
    const int64_t give_up = NowNs() + 30 * int64_t{1000000000};
    pollfd from_peers{peers.from_child, POLLIN, 0};
    while (rows < kAnswering && NowNs() < give_up) {
      UI_RunLoopOnce();
      const int64_t now = NowNs();
      while (poll(&from_peers, 1, 0) > 0) {
        const int which = peers.Read<int>();
        answer_ns[static_cast<std::size_t>(which)] = peers.Read<int64_t>();
      }
      for (int i = 0; i < kAnswering; ++i) {
        const QueryTarget* target = NET_QueryTargetAt(1 + i);
        if (row_ns[static_cast<std::size_t>(i)] == 0 && target != nullptr &&
            target->state == QUERY_TARGET_RESPONDED) {
          row_ns[static_cast<std::size_t>(i)] = now;
          ++rows;
        }
      }
    }
    while (poll(&from_peers, 1, 0) > 0) {
      const int which = peers.Read<int>();
      answer_ns[static_cast<std::size_t>(which)] = peers.Read<int64_t>();
    }
    if (rows < kAnswering) {
      Fail("not every answering server got its row");
    }
    double worst = 0;
    for (int i = 0; i < kAnswering; ++i) {
      const double ms = static_cast<double>(row_ns[static_cast<std::size_t>(i)] -
                                            answer_ns[static_cast<std::size_t>(i)]) /
                        1e6;
      all_ms.push_back(ms);
      worst = std::max(worst, ms);
    }
    worst_ms.push_back(worst);
    CloseTopWindow();
  }
  Figure("arrival_list_entries", entries);
  FigureWithSpread("arrival_to_row_ms", all_ms);
  FigureWithSpread("arrival_to_row_worst_ms", worst_ms);
}

void LanPingBench(int servers, int runs) {
  StartTool("murk");
  MULTI_JoinGame();
  UI_RunLoopOnce();
  std::vector<double> medians, worst;
  for (int run = 0; run < runs; ++run) {
    Child peers([&](int out) {
      FakeLanSegment lan;
      std::vector<std::unique_ptr<FakeGameServer>> farm;
      for (int i = 0; i < servers; ++i) {
        farm.push_back(std::make_unique<FakeGameServer>(FakeServerInfo{.description = "LAN"}));
        lan.Attach(farm.back().get());
      }
      Child::Write(out, lan.Port());
      for (;;) {
        lan.Serve(0);
        usleep(100);
      }
    });
    const auto port = peers.Read<std::uint16_t>();
    NET_SDL_SetBroadcastAddressForTests("127.0.0.1", port);
    const std::vector<double> pings = LanPings(servers);
    if (static_cast<int>(pings.size()) < servers) {
      std::printf("lan_listed_short %zu\n", pings.size());
    }
    if (pings.empty()) {
      Fail("no LAN server listed");
    }
    medians.push_back(Median(pings));
    worst.push_back(*std::max_element(pings.begin(), pings.end()));
    CloseTopWindow();
    NET_SDL_SetBroadcastAddressForTests(nullptr, 0);
  }
  Figure("lan_servers", servers);
  FigureWithSpread("lan_ping_median_ms", medians);
  FigureWithSpread("lan_ping_worst_ms", worst);
}

void FloodBench(int per_second, int real_servers, int seconds) {
  StartTool("murk");
  MULTI_JoinGame();
  UI_RunLoopOnce();
  Child peers([&](int out) {
    UdpPeer master;
    UdpPeer flooder;
    std::vector<std::unique_ptr<FakeGameServer>> real;
    std::vector<std::string> list;
    for (int i = 0; i < real_servers; ++i) {
      real.push_back(std::make_unique<FakeGameServer>(FakeServerInfo{.description = "Real"}));
      list.push_back(real.back()->AddressText());
    }
    // One listed server never answers, so that the search (and the loop's waiting on it) lasts
    // the whole flood: its three queries take six seconds to give up.
    list.push_back(DeadServer(0));
    Child::Write(out, master.Port());
    const UdpEndpoint tool = AwaitRequest(master);
    master.SendTo(tool, ListDatagrams(list)[0]);
    // Junk of every kind the tool must drop: answers that do not decode, from a stranger.
    const std::vector<std::uint8_t> junk = UdpPacketBytes(14, {1, 2, 3});
    const int64_t step = 1000000000 / per_second;
    int64_t next = NowNs();
    for (;;) {
      while (NowNs() >= next) {
        flooder.SendTo(tool, junk);
        next += step;
      }
      for (auto& server : real) {
        server->Serve(0);
      }
      usleep(50);
    }
  });
  const auto master_port = peers.Read<std::uint16_t>();
  OpenMasterBrowser("127.0.0.1:" + std::to_string(master_port));
  // Keys come from another thread at any moment, as the window system's do, and count as
  // answered when the frame that shows them is presented.
  static std::atomic<int64_t> key_pushed{0};
  static std::vector<double> key_ms;
  key_ms.clear();
  UI_SetPresentHook(
      [](void*) {
        // Only a frame drawn after the key was read shows it.
        if (key_pushed.load() == 0 ||
            SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) != 0) {
          return;
        }
        const int64_t pushed = key_pushed.exchange(0);
        if (pushed != 0) {
          key_ms.push_back(static_cast<double>(NowNs() - pushed) / 1e6);
        }
      },
      nullptr);
  const int64_t start = NowNs();
  const int64_t cpu_start = SelfCpuNs();
  const int64_t end = start + int64_t{seconds} * 1000000000;
  std::atomic<bool> typing{true};
  std::thread typist([&] {
    for (int key = 0; typing.load(); ++key) {
      SleepNs(97000000);
      SDL_Event event{};
      event.type = SDL_KEYDOWN;
      event.key.state = SDL_PRESSED;
      event.key.windowID = SDL_GetWindowID(UI_ScreenWindow());
      event.key.keysym.scancode = key % 2 == 0 ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP;
      event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
      key_pushed.store(NowNs());
      SDL_PushEvent(&event);
    }
  });
  int passes = 0;
  while (NowNs() < end) {
    ++passes;
    UI_RunLoopOnce();
  }
  typing = false;
  typist.join();
  const double cpu_percent =
      100.0 * static_cast<double>(SelfCpuNs() - cpu_start) / static_cast<double>(NowNs() - start);
  Figure("flood_datagrams_per_second", per_second);
  Figure("flood_real_servers", real_servers);
  Figure("flood_listed", MULTI_ServerBrowserCount());
  Figure("flood_cpu_percent", cpu_percent);
  Figure("flood_passes_per_second", passes / static_cast<double>(seconds));
  Figure("flood_keys", static_cast<double>(key_ms.size()));
  FigureWithSpread("flood_key_ms", key_ms.empty() ? std::vector<double>{-1} : key_ms);
  CloseTopWindow();
}

namespace {

// The bridge's side of a server namespace's veth; its peer inside the namespace adds "p".
std::string VethName(int index) {
  std::string name = std::to_string(index);
  name.insert(0, 1, 'q');
  return name;
}

bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// One server namespace of the bridged LAN: `count` addresses 10.77.<index + 1>.<1..count> on its
// veth, one socket on every address that hears the broadcast and one per address that answers
// from that address, as `count` machines would. Runs in a child that has its own namespace.
[[noreturn]] void ServeBridgedServers(int index, int count, int ready, int go) {
  char byte = 0;
  if (read(go, &byte, 1) != 1) {
    _exit(1);
  }
  const std::string link = VethName(index) + "p";
  bool ok = Run("ip link set lo up") && Run("ip link set " + link + " up");
  std::vector<int> answerers;
  for (int i = 1; ok && i <= count; ++i) {
    const std::string address = "10.77." + std::to_string(index + 1) + "." + std::to_string(i);
    ok = Run("ip addr add " + address + "/16 dev " + link);
  }
  const auto bound = [](std::uint32_t host) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(NET_DEFAULT_PORT);
    address.sin_addr.s_addr = htonl(host);
    return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? fd : -1;
  };
  const int hearer = bound(INADDR_ANY);
  for (int i = 1; ok && i <= count; ++i) {
    answerers.push_back(bound((10u << 24) | (77u << 16) | (static_cast<unsigned>(index + 1) << 8) |
                              static_cast<unsigned>(i)));
    ok = answerers.back() >= 0;
  }
  ok = ok && hearer >= 0;
  byte = ok ? 1 : 0;
  if (write(ready, &byte, 1) != 1 || !ok) {
    _exit(1);
  }
  const auto answer = QueryAnswerBytes({.description = "bridged"});
  for (;;) {
    std::uint8_t buffer[1500];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t got =
        recvfrom(hearer, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (got >= 2 && buffer[0] == 0 && buffer[1] == 13) {
      for (int fd : answerers) {
        sendto(fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
      }
    }
  }
}

}  // namespace

void LanBridgeBench(int namespaces, int per_namespace, int runs) {
  StartTool("murk");  // connected to the display before this process leaves its namespace
  MULTI_JoinGame();
  UI_RunLoopOnce();
  if (unshare(CLONE_NEWNET) != 0 || !Run("ip link set lo up") ||
      !Run("ip link add qbr type bridge") || !Run("ip addr add 10.77.0.1/16 dev qbr") ||
      !Run("ip link set qbr up") || !Run("ip route add default dev qbr")) {
    Fail("no network namespace with a bridge (needs root and iproute2)");
  }
  std::vector<std::unique_ptr<Child>> farms;
  for (int index = 0; index < namespaces; ++index) {
    int go[2];
    if (pipe(go) != 0) {
      Fail("no pipe");
    }
    farms.push_back(std::make_unique<Child>([&](int ready) {
      close(go[1]);
      if (unshare(CLONE_NEWNET) != 0) {
        _exit(1);
      }
      // The parent moves the veth in only once this child has a namespace of its own.
      const char byte = 1;
      if (write(ready, &byte, 1) != 1) {
        _exit(1);
      }
      ServeBridgedServers(index, per_namespace, ready, go[0]);
    }));
    close(go[0]);
    Child& farm = *farms.back();
    farm.Read<char>();
    const std::string link = VethName(index);
    if (!Run("ip link add " + link + " type veth peer name " + link + "p") ||
        !Run("ip link set " + link + "p netns " + std::to_string(farm.pid)) ||
        !Run("ip link set " + link + " master qbr") || !Run("ip link set " + link + " up")) {
      Fail("no veth for a server namespace");
    }
    const char byte = 1;
    if (write(go[1], &byte, 1) != 1 || farm.Read<char>() != 1) {
      Fail("a server namespace did not start");
    }
    close(go[1]);
  }
  const int servers = namespaces * per_namespace;
  std::vector<double> medians, worst, listed;
  for (int run = 0; run < runs; ++run) {
    const std::vector<double> pings = LanPings(servers);
    if (pings.empty()) {
      Fail("no bridged server listed");
    }
    listed.push_back(static_cast<double>(pings.size()));
    medians.push_back(Median(pings));
    worst.push_back(*std::max_element(pings.begin(), pings.end()));
    CloseTopWindow();
  }
  Figure("lan_bridge_namespaces", namespaces);
  Figure("lan_bridge_servers", servers);
  FigureWithSpread("lan_bridge_listed", listed);
  FigureWithSpread("lan_bridge_ping_median_ms", medians);
  FigureWithSpread("lan_bridge_ping_worst_ms", worst);
}

}  // namespace bench
