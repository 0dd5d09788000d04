// UDP over SDL_net: the socket, the port, the address table and the seven module operations.
#include "net/udp.h"

#include <SDL_net.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "args.h"
#include "net/test_seams.h"
#include "platform/host_lookup.h"
#include "sdl_owners.h"
#include "system.h"
#include "zone.h"

const NetModule net_sdl_module = {
    NET_SDL_InitClient,   NET_SDL_InitServer,  NET_SDL_SendPacket,     NET_SDL_RecvPacket,
    NET_SDL_AddrToString, NET_SDL_FreeAddress, NET_SDL_ResolveAddress,
};

NetAddress net_broadcast_addr = {&net_sdl_module, 0, nullptr};

namespace {

constexpr int kReceiveBufferSize = 1500;
constexpr int kFirstTableSize = 16;

using SocketHandle = SdlOwner<std::remove_pointer_t<UDPsocket>, SDLNet_UDP_Close>;
using PacketHandle = SdlOwner<UDPpacket, SDLNet_FreePacket>;

// A UDP address: the common part and the endpoint its handle refers to. Both host and port are in
// network byte order, as SDL_net keeps them.
struct UdpAddress {
  NetAddress address;
  IPaddress endpoint;
};

struct BroadcastRedirect {
  Uint32 host;  // network byte order
  int port;     // host order; 0 for the module's port
};

// How long the watch waits on the socket at a time; only a test's reset of the module waits for
// the rest of it.
constexpr Uint32 kWatchSliceMs = 200;

// While a wake hook is set, a thread of its own waits on the socket and calls the hook when a
// datagram is waiting, then waits until the main loop has tried to receive before it looks
// again: one wake-up per datagram, and none while nothing arrives. The datagrams themselves are
// still read by the main loop.
struct SocketWatch {
  std::mutex mutex;
  std::condition_variable changed;
  void (*hook)() = nullptr;
  bool armed = false;  // the main loop has tried to receive since the hook was last called
  // When the watch last saw a datagram waiting (I_ElapsedMilliseconds), until the main loop
  // receives: the datagram it then reads came no later.
  std::optional<std::uint32_t> seen_at;
  bool stop = false;
  std::thread thread;
  SDLNet_SocketSet set = nullptr;
};

struct UdpState {
  bool initialised = false;
  SocketHandle socket;
  PacketHandle receive_buffer;
  int port = NET_DEFAULT_PORT;
  std::vector<UdpAddress*> table;  // empty slots are null; only grows
  std::optional<BroadcastRedirect> broadcast_redirect;
  SocketWatch watch;
  std::optional<std::uint32_t> arrival;  // of the datagram received last, when the watch saw it
};

// Never destroyed: the socket stays open until the process ends, and the watch thread may still
// be waiting on it then.
UdpState& g_udp = *new UdpState;

// The integer value of the leading sign and digits of `text`, modulo 65536. Unsigned arithmetic
// wraps modulo 2^32, a multiple of 65536, so the result is exact for texts of any length.
std::uint16_t ParsePort(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
    ++text;
  }
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  std::uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + static_cast<std::uint32_t>(*text - '0');
  }
  return static_cast<std::uint16_t>(negative ? 0u - value : value);
}

std::optional<Uint32> ParseDottedQuad(const char* text) {
  Uint32 host = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0 && *text++ != '.') {
      return std::nullopt;
    }
    if (*text < '0' || *text > '9') {
      return std::nullopt;
    }
    int value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
      value = value * 10 + (*text - '0');
      if (value > 255) {
        return std::nullopt;
      }
    }
    host = (host << 8) | static_cast<Uint32>(value);
  }
  if (*text != '\0') {
    return std::nullopt;
  }
  Uint32 network = 0;
  SDLNet_Write32(host, &network);
  return network;
}

void ReadPortOption() {
  const int position = ARG_FindWithValues("-port", 1);
  if (position > 0) {
    g_udp.port = ParsePort(ARG_List()[position + 1]);
  }
}

// Opens the socket on `port` (0 for any free port); false when it cannot be opened.
bool Initialise(Uint16 port) {
  if (SDLNet_Init() != 0) {
    return false;
  }
  g_udp.socket.reset(SDLNet_UDP_Open(port));
  if (!g_udp.socket) {
    return false;
  }
  g_udp.receive_buffer.reset(SDLNet_AllocPacket(kReceiveBufferSize));
  if (!g_udp.receive_buffer) {
    I_Error("NET_SDL: Unable to allocate the receive buffer: %s", SDLNet_GetError());
  }
  g_udp.initialised = true;
  return true;
}

IPaddress BroadcastEndpoint() {
  IPaddress endpoint{};
  int port = g_udp.port;
  endpoint.host = INADDR_BROADCAST;
  if (g_udp.broadcast_redirect) {
    endpoint.host = g_udp.broadcast_redirect->host;
    if (g_udp.broadcast_redirect->port != 0) {
      port = g_udp.broadcast_redirect->port;
    }
  }
  SDLNet_Write16(static_cast<Uint16>(port), &endpoint.port);
  return endpoint;
}

// The table's address for `endpoint`, made with a reference count of 0 when there is none.
NetAddress* FindOrMakeAddress(const IPaddress& endpoint) {
  if (g_udp.table.empty()) {
    g_udp.table.assign(kFirstTableSize, nullptr);
  }
  for (UdpAddress* entry : g_udp.table) {
    if (entry != nullptr && entry->endpoint.host == endpoint.host &&
        entry->endpoint.port == endpoint.port) {
      return &entry->address;
    }
  }
  std::size_t slot = 0;
  while (slot < g_udp.table.size() && g_udp.table[slot] != nullptr) {
    ++slot;
  }
  if (slot == g_udp.table.size()) {
    g_udp.table.resize(g_udp.table.size() * 2, nullptr);
  }
  auto* entry = static_cast<UdpAddress*>(Z_Malloc(sizeof(UdpAddress), Z_TAG_STATIC, nullptr));
  entry->endpoint = endpoint;
  entry->address.module = &net_sdl_module;
  entry->address.refcount = 0;
  entry->address.handle = &entry->endpoint;
  g_udp.table[slot] = entry;
  return &entry->address;
}

void Watch() {
  SocketWatch& watch = g_udp.watch;
  std::unique_lock<std::mutex> lock(watch.mutex);
  for (;;) {
    watch.changed.wait(lock, [&] { return watch.stop || (watch.armed && watch.hook != nullptr); });
    if (watch.stop) {
      return;
    }
    lock.unlock();
    const int ready = SDLNet_CheckSockets(watch.set, kWatchSliceMs);
    lock.lock();
    if (ready != 0 && watch.hook != nullptr) {
      // An error wakes the main loop too: its receive reports it.
      if (ready > 0) {
        watch.seen_at = I_ElapsedMilliseconds();
      }
      watch.armed = false;
      watch.hook();
    }
  }
}

// Lets the watch look at the socket again, starting it on first use, and answers when it saw
// the datagram just received (if it saw one waiting).
std::optional<std::uint32_t> ArmWatch() {
  SocketWatch& watch = g_udp.watch;
  const std::lock_guard<std::mutex> lock(watch.mutex);
  watch.armed = true;
  const std::optional<std::uint32_t> seen_at = std::exchange(watch.seen_at, std::nullopt);
  if (watch.hook != nullptr && g_udp.initialised && !watch.thread.joinable()) {
    watch.set = SDLNet_AllocSocketSet(1);
    if (watch.set == nullptr || SDLNet_UDP_AddSocket(watch.set, g_udp.socket.get()) < 0) {
      return seen_at;  // no watch: the main loop still wakes at its deadlines
    }
    watch.thread = std::thread(Watch);
  }
  watch.changed.notify_one();
  return seen_at;
}

void StopWatch() {
  SocketWatch& watch = g_udp.watch;
  {
    const std::lock_guard<std::mutex> lock(watch.mutex);
    watch.stop = true;
    watch.changed.notify_one();
  }
  if (watch.thread.joinable()) {
    watch.thread.join();
  }
  if (watch.set != nullptr) {
    SDLNet_FreeSocketSet(watch.set);
    watch.set = nullptr;
  }
  watch.stop = false;
  watch.armed = false;
  watch.seen_at.reset();
  watch.hook = nullptr;
}

}  // namespace

bool NET_SDL_InitClient() {
  if (g_udp.initialised) {
    return true;
  }
  ReadPortOption();
  if (!Initialise(0)) {
    I_Error("NET_SDL_InitClient: Unable to open a socket!");
  }
  return true;
}

bool NET_SDL_InitServer() {
  if (g_udp.initialised) {
    return true;
  }
  ReadPortOption();
  if (!Initialise(static_cast<Uint16>(g_udp.port))) {
    I_Error("NET_SDL_InitServer: Unable to bind to port %i", g_udp.port);
  }
  return true;
}

void NET_SDL_SendPacket(NetAddress* address, NetPacket* packet) {
  if (!NET_SDL_TrySendPacket(address, packet)) {
    I_Error("NET_SDL_SendPacket: Error transmitting packet: %s", SDLNet_GetError());
  }
}

bool NET_SDL_TrySendPacket(NetAddress* address, NetPacket* packet) {
  UDPpacket datagram{};
  datagram.channel = -1;
  datagram.data = packet->data;
  datagram.len = static_cast<int>(packet->len);
  datagram.maxlen = datagram.len;
  datagram.address = address == &net_broadcast_addr
                         ? BroadcastEndpoint()
                         : *static_cast<const IPaddress*>(address->handle);
  return SDLNet_UDP_Send(g_udp.socket.get(), -1, &datagram) != 0;
}

bool NET_SDL_RecvPacket(NetAddress** address, NetPacket** packet) {
  if (!g_udp.initialised) {
    return false;
  }
  UDPpacket* buffer = g_udp.receive_buffer.get();
  const int result = SDLNet_UDP_Recv(g_udp.socket.get(), buffer);
  const std::optional<std::uint32_t> seen_at = ArmWatch();
  g_udp.arrival = result > 0 ? seen_at : std::nullopt;
  if (result < 0) {
    I_Error("NET_SDL_RecvPacket: Error receiving packet: %s", SDLNet_GetError());
  }
  if (result == 0) {
    return false;
  }
  NetPacket* received = NET_NewPacket(buffer->len);
  if (buffer->len > 0) {
    std::memcpy(received->data, buffer->data, buffer->len);
  }
  received->len = buffer->len;
  *packet = received;
  *address = FindOrMakeAddress(buffer->address);
  return true;
}

void NET_SDL_AddrToString(NetAddress* address, char* buffer, int size) {
  if (size <= 0) {
    return;
  }
  const auto* endpoint = static_cast<const IPaddress*>(address->handle);
  const Uint32 host = SDLNet_Read32(&endpoint->host);
  const Uint16 port = SDLNet_Read16(&endpoint->port);
  // Peers expect the default port to be left out, even when "-port" chose another.
  char text[32];
  int length = std::snprintf(text, sizeof text, "%i.%i.%i.%i", static_cast<int>(host >> 24),
                             static_cast<int>((host >> 16) & 0xff),
                             static_cast<int>((host >> 8) & 0xff), static_cast<int>(host & 0xff));
  if (port != NET_DEFAULT_PORT) {
    std::snprintf(text + length, sizeof text - length, ":%i", static_cast<int>(port));
  }
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text);
}

void NET_SDL_FreeAddress(NetAddress* address) {
  for (UdpAddress*& entry : g_udp.table) {
    if (entry != nullptr && &entry->address == address) {
      Z_Free(entry);
      entry = nullptr;
      return;
    }
  }
  I_Error("NET_SDL_FreeAddress: Attempted to remove an unused address!");
}

NetAddress* NET_SDL_ResolveAddress(const char* text) {
  const NetAddressText parts = NET_SDL_SplitAddressText(text, g_udp.port);
  const NetNumericAnswer numeric = NET_SDL_NumericEndpoint(parts);
  const std::optional<NetEndpoint> endpoint =
      numeric.is_name ? NET_SDL_LookUpEndpoint(parts) : numeric.endpoint;
  return endpoint ? NET_SDL_AddressOf(*endpoint) : nullptr;
}

NetNumericAnswer NET_SDL_NumericEndpoint(const NetAddressText& text) {
  const bool digits_and_dots =
      !text.host.empty() && text.host.find_first_not_of("0123456789.") == std::string::npos;
  if (!digits_and_dots) {
    return {true, std::nullopt};
  }
  const std::optional<Uint32> host = ParseDottedQuad(text.host.c_str());
  if (!host) {
    return {false, std::nullopt};
  }
  NetEndpoint endpoint{*host, 0};
  SDLNet_Write16(text.port, &endpoint.port);
  return {false, endpoint};
}

std::optional<NetEndpoint> NET_SDL_LookUpEndpoint(const NetAddressText& text) {
  const std::optional<std::uint32_t> host = PLATFORM_LookUpIPv4(text.host);
  if (!host) {
    return std::nullopt;
  }
  NetEndpoint endpoint{*host, 0};
  SDLNet_Write16(text.port, &endpoint.port);
  return endpoint;
}

NetAddress* NET_SDL_AddressOf(const NetEndpoint& endpoint) {
  IPaddress address{};
  address.host = endpoint.host;
  address.port = endpoint.port;
  return FindOrMakeAddress(address);
}

NetAddressText NET_SDL_SplitAddressText(const char* text, int default_port) {
  if (text == nullptr) {
    text = "";
  }
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr) {
    return {text, static_cast<std::uint16_t>(default_port)};
  }
  return {std::string(text, colon), ParsePort(colon + 1)};
}

int NET_SDL_Port() {
  return g_udp.port;
}

std::optional<std::uint32_t> NET_SDL_ArrivalTime() {
  return g_udp.arrival;
}

void NET_SDL_SetWakeHook(void (*hook)()) {
  {
    const std::lock_guard<std::mutex> lock(g_udp.watch.mutex);
    g_udp.watch.hook = hook;
  }
  if (hook != nullptr) {
    ArmWatch();
  }
}

void NET_SDL_SetBroadcastAddressForTests(const char* host, int port) {
  if (host == nullptr) {
    g_udp.broadcast_redirect.reset();
    return;
  }
  const std::optional<Uint32> parsed = ParseDottedQuad(host);
  if (!parsed) {
    I_Error("NET_SDL_SetBroadcastAddressForTests: not a dotted quad: %s", host);
  }
  g_udp.broadcast_redirect = BroadcastRedirect{*parsed, port};
}

int NET_SDL_LocalPortForTests() {
  if (!g_udp.initialised) {
    return 0;
  }
  const IPaddress* local = SDLNet_UDP_GetPeerAddress(g_udp.socket.get(), -1);
  return local != nullptr ? SDLNet_Read16(&local->port) : 0;
}

int NET_SDL_AddressTableSizeForTests() {
  return static_cast<int>(g_udp.table.size());
}

int NET_SDL_AddressCountForTests() {
  return static_cast<int>(std::count_if(g_udp.table.begin(), g_udp.table.end(),
                                        [](const UdpAddress* entry) { return entry != nullptr; }));
}

void NET_SDL_ResetForTests() {
  StopWatch();
  for (UdpAddress* entry : g_udp.table) {
    if (entry != nullptr) {
      Z_Free(entry);
    }
  }
  g_udp.table.clear();
  g_udp.receive_buffer.reset();
  g_udp.socket.reset();
  g_udp.port = NET_DEFAULT_PORT;
  g_udp.broadcast_redirect.reset();
  g_udp.initialised = false;
}
