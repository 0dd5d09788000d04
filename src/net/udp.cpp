// UDP over SDL_net: the socket, the port, the address table and the seven module operations.
#include "net/udp.h"

#include <SDL_net.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "args.h"
#include "net/test_seams.h"
#include "platform/host_lookup.h"
#include "platform/platform.h"
#include "sdl_owners.h"
#include "state_reset.h"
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
  NetAddress address;  // first, so that a table's address is its record
  IPaddress endpoint;
  std::size_t slot;  // its place in the address table
};

struct BroadcastRedirect {
  Uint32 host;  // network byte order
  int port;     // host order; 0 for the module's port
};

// How long the watch waits on the socket at a time; only a test's reset of the module waits for
// the rest of it.
constexpr int kWatchSliceMs = 200;
// The least time between two wake-ups: a flood of datagrams then costs a few hundred passes a
// second rather than one each, while every datagram keeps its arrival time (the kernel's stamp)
// and an answer still reaches its row within a frame.
constexpr auto kLeastWakeInterval = std::chrono::milliseconds(2);

// While a wake hook is set, a thread of its own waits on the socket's descriptor and calls the
// hook when a datagram is waiting, then waits until the main loop has tried to receive before
// it looks again: one wake-up per receive, and none while nothing arrives. It never calls
// SDL_net and never reads a datagram: the main loop's thread is the only one that touches the
// socket through SDL_net or takes datagrams off it.
struct SocketWatch {
  std::mutex mutex;
  std::condition_variable changed;
  void (*hook)() = nullptr;
  bool armed = false;  // the main loop has tried to receive since the hook was last called
  // When the watch last saw a datagram waiting (I_ElapsedMilliseconds), until the main loop
  // receives: the datagram it then reads came no later.
  std::optional<std::uint32_t> seen_at;
  bool stop = false;
  std::optional<PlatformSocket> descriptor;  // what the thread waits on, set before it starts
  std::chrono::steady_clock::time_point last_wake;
  std::thread thread;
};

// Never destroyed and outside the module's resettable state: the watch thread may still be
// waiting when the process ends, and it must find its record intact.
SocketWatch& g_watch = *new SocketWatch;

// Addresses are Z_Malloc'd records; the table owns them, so that a fresh module frees them.
struct AddressTable {
  std::vector<UdpAddress*> slots;  // empty slots are null; only grows
  // Every address by its endpoint, and the empty slots in order: receiving from a new sender and
  // freeing an address cost the same however many addresses there are.
  std::unordered_map<std::uint64_t, UdpAddress*> by_endpoint;
  std::unordered_set<const NetAddress*> held;  // what NET_SDL_FreeAddress may free
  std::set<std::size_t> empty;

  AddressTable() = default;
  AddressTable(AddressTable&& other) noexcept { *this = std::move(other); }
  AddressTable& operator=(AddressTable&& other) noexcept {
    if (this != &other) {
      FreeAll();
      slots = std::move(other.slots);
      by_endpoint = std::move(other.by_endpoint);
      held = std::move(other.held);
      empty = std::move(other.empty);
      other.slots.clear();
      other.by_endpoint.clear();
      other.held.clear();
      other.empty.clear();
    }
    return *this;
  }
  ~AddressTable() { FreeAll(); }

  void FreeAll() {
    for (UdpAddress* entry : slots) {
      if (entry != nullptr) {
        Z_Free(entry);
      }
    }
    slots.clear();
    by_endpoint.clear();
    held.clear();
    empty.clear();
  }
};

struct UdpState {
  bool initialised = false;
  SocketHandle socket;
  PacketHandle receive_buffer;
  // The socket's own descriptor, when the system confirms it: the watch waits on it and the
  // receive reads it with the kernel's arrival stamps. Without it, SDL_net receives and no
  // watch runs.
  std::optional<PlatformSocket> descriptor;
  bool stamped = false;  // the system stamps each datagram with its arrival
  std::vector<std::uint8_t> datagram = std::vector<std::uint8_t>(kReceiveBufferSize);
  int port = NET_DEFAULT_PORT;
  AddressTable table;
  std::optional<BroadcastRedirect> broadcast_redirect;
  std::optional<std::uint32_t> arrival;  // of the datagram received last
};

void StopWatch();

UdpState& State() {
  // The watch waits on the module's socket: it stops before a fresh module closes that.
  static const bool watch_reset = STATE_RegisterReset(ResetOrder::kSetup, StopWatch);
  static_cast<void>(watch_reset);
  return STATE_Module<UdpState, ResetOrder::kCore>();
}

std::uint64_t EndpointKey(const IPaddress& endpoint) {
  return (static_cast<std::uint64_t>(endpoint.host) << 16) | endpoint.port;
}

// SDL_net (2.x) begins its UDP socket record with a ready flag and the system's socket; it has
// no call that gives the socket out. The value is used only once the system confirms that it
// is a UDP socket on the very port SDL_net reports, so a different layout means no watch and
// SDL_net's own receive, never a wrong socket.
struct SdlNetSocketHead {
  int ready;
#ifdef _WIN32
  std::uintptr_t channel;
#else
  int channel;
#endif
};

std::optional<PlatformSocket> DescriptorOf(UDPsocket socket) {
  const IPaddress* local = SDLNet_UDP_GetPeerAddress(socket, -1);
  if (local == nullptr) {
    return std::nullopt;
  }
  SdlNetSocketHead head{};
  std::memcpy(&head, socket, sizeof head);
  const auto descriptor = static_cast<PlatformSocket>(head.channel);
  if (!PLATFORM_IsUdpSocketOnPort(descriptor, SDLNet_Read16(&local->port))) {
    return std::nullopt;
  }
  return descriptor;
}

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
    State().port = ParsePort(ARG_List()[position + 1]);
  }
}

// Opens the socket on `port` (0 for any free port); false when it cannot be opened.
bool Initialise(Uint16 port) {
  if (SDLNet_Init() != 0) {
    return false;
  }
  UdpState& udp = State();
  udp.socket.reset(SDLNet_UDP_Open(port));
  if (!udp.socket) {
    return false;
  }
  udp.receive_buffer.reset(SDLNet_AllocPacket(kReceiveBufferSize));
  if (!udp.receive_buffer) {
    I_Error("NET_SDL: Unable to allocate the receive buffer: %s", SDLNet_GetError());
  }
  udp.descriptor = DescriptorOf(udp.socket.get());
  udp.stamped = udp.descriptor && PLATFORM_EnableReceiveTimestamps(*udp.descriptor);
  udp.initialised = true;
  return true;
}

IPaddress BroadcastEndpoint() {
  IPaddress endpoint{};
  int port = State().port;
  endpoint.host = INADDR_BROADCAST;
  if (State().broadcast_redirect) {
    endpoint.host = State().broadcast_redirect->host;
    if (State().broadcast_redirect->port != 0) {
      port = State().broadcast_redirect->port;
    }
  }
  SDLNet_Write16(static_cast<Uint16>(port), &endpoint.port);
  return endpoint;
}

// The table's address for `endpoint`, made with a reference count of 0 when there is none.
NetAddress* FindOrMakeAddress(const IPaddress& endpoint) {
  AddressTable& table = State().table;
  if (table.slots.empty()) {
    table.slots.assign(kFirstTableSize, nullptr);
    for (std::size_t slot = 0; slot < table.slots.size(); ++slot) {
      table.empty.insert(slot);
    }
  }
  const std::uint64_t key = EndpointKey(endpoint);
  if (const auto found = table.by_endpoint.find(key); found != table.by_endpoint.end()) {
    return &found->second->address;
  }
  if (table.empty.empty()) {
    const std::size_t old_size = table.slots.size();
    table.slots.resize(old_size * 2, nullptr);
    for (std::size_t slot = old_size; slot < table.slots.size(); ++slot) {
      table.empty.insert(table.empty.end(), slot);
    }
  }
  const std::size_t slot = *table.empty.begin();
  table.empty.erase(table.empty.begin());
  auto* entry = static_cast<UdpAddress*>(Z_Malloc(sizeof(UdpAddress), Z_TAG_STATIC, nullptr));
  entry->endpoint = endpoint;
  entry->address.module = &net_sdl_module;
  entry->address.refcount = 0;
  entry->address.handle = &entry->endpoint;
  entry->slot = slot;
  table.slots[slot] = entry;
  table.by_endpoint.emplace(key, entry);
  table.held.insert(&entry->address);
  return &entry->address;
}

void Watch() {
  SocketWatch& watch = g_watch;
  std::unique_lock<std::mutex> lock(watch.mutex);
  for (;;) {
    watch.changed.wait(lock, [&] { return watch.stop || (watch.armed && watch.hook != nullptr); });
    if (watch.stop) {
      return;
    }
    if (watch.changed.wait_until(lock, watch.last_wake + kLeastWakeInterval,
                                 [&] { return watch.stop; })) {
      return;
    }
    const PlatformSocket descriptor = *watch.descriptor;
    lock.unlock();
    const int ready = PLATFORM_WaitReadable(descriptor, kWatchSliceMs);
    lock.lock();
    if (ready != 0 && watch.hook != nullptr && !watch.stop) {
      // An error wakes the main loop too: its receive reports it.
      if (ready > 0) {
        watch.seen_at = I_ElapsedMilliseconds();
      }
      watch.armed = false;
      watch.last_wake = std::chrono::steady_clock::now();
      watch.hook();
    }
  }
}

// Lets the watch look at the socket again, starting it on first use, and answers when it saw
// the datagram just received (if it saw one waiting).
std::optional<std::uint32_t> ArmWatch() {
  SocketWatch& watch = g_watch;
  const std::lock_guard<std::mutex> lock(watch.mutex);
  watch.armed = true;
  const std::optional<std::uint32_t> seen_at = std::exchange(watch.seen_at, std::nullopt);
  if (watch.hook != nullptr && State().initialised && State().descriptor &&
      !watch.thread.joinable()) {
    watch.descriptor = State().descriptor;
    watch.thread = std::thread(Watch);
  }
  watch.changed.notify_one();
  return seen_at;
}

void StopWatch() {
  SocketWatch& watch = g_watch;
  std::thread thread;
  {
    const std::lock_guard<std::mutex> lock(watch.mutex);
    watch.stop = true;
    watch.changed.notify_one();
    thread = std::move(watch.thread);
  }
  if (thread.joinable()) {
    thread.join();
  }
  const std::lock_guard<std::mutex> lock(watch.mutex);
  watch.stop = false;
  watch.armed = false;
  watch.seen_at.reset();
  watch.hook = nullptr;
  watch.descriptor.reset();
}

// Takes one datagram off the socket into the receive buffer: its length and sender, and when it
// arrived if the system says. 1, 0 when none waits, -1 on an error (SDL_net's or the system's
// text in *error).
int ReceiveDatagram(int* length,
                    IPaddress* sender,
                    std::optional<std::uint32_t>* arrived,
                    std::string* error) {
  UdpState& udp = State();
  if (!udp.descriptor) {
    UDPpacket* buffer = udp.receive_buffer.get();
    const int result = SDLNet_UDP_Recv(udp.socket.get(), buffer);
    if (result < 0) {
      *error = SDLNet_GetError();
    } else if (result > 0) {
      std::memcpy(udp.datagram.data(), buffer->data, static_cast<std::size_t>(buffer->len));
      *length = buffer->len;
      *sender = buffer->address;
    }
    return result;
  }
  PlatformDatagram datagram;
  const int result = PLATFORM_ReceiveDatagram(*udp.descriptor, udp.datagram.data(),
                                              kReceiveBufferSize, &datagram, error);
  if (result > 0) {
    *length = datagram.length;
    sender->host = datagram.host;
    sender->port = datagram.port;
    if (datagram.age_us) {
      *arrived = I_ElapsedMilliseconds() - static_cast<std::uint32_t>(*datagram.age_us / 1000);
    }
  }
  return result;
}

}  // namespace

bool NET_SDL_InitClient() {
  if (State().initialised) {
    return true;
  }
  ReadPortOption();
  if (!Initialise(0)) {
    I_Error("NET_SDL_InitClient: Unable to open a socket!");
  }
  return true;
}

bool NET_SDL_InitServer() {
  if (State().initialised) {
    return true;
  }
  ReadPortOption();
  if (!Initialise(static_cast<Uint16>(State().port))) {
    I_Error("NET_SDL_InitServer: Unable to bind to port %i", State().port);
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
  return SDLNet_UDP_Send(State().socket.get(), -1, &datagram) != 0;
}

bool NET_SDL_RecvPacket(NetAddress** address, NetPacket** packet) {
  UdpState& udp = State();
  if (!udp.initialised) {
    return false;
  }
  int length = 0;
  IPaddress sender{};
  std::optional<std::uint32_t> stamped;
  std::string error;
  const int result = ReceiveDatagram(&length, &sender, &stamped, &error);
  // The watch looks again only after a receive, so that one wake-up stands for every datagram
  // that waited then: the loop that was woken reads on until none is left.
  const std::optional<std::uint32_t> seen_at = ArmWatch();
  udp.arrival = result > 0 ? (stamped ? stamped : seen_at) : std::nullopt;
  if (result < 0) {
    I_Error("NET_SDL_RecvPacket: Error receiving packet: %s", error.c_str());
  }
  if (result == 0) {
    return false;
  }
  NetPacket* received = NET_NewPacket(length);
  if (length > 0) {
    std::memcpy(received->data, udp.datagram.data(), static_cast<std::size_t>(length));
  }
  received->len = length;
  *packet = received;
  *address = FindOrMakeAddress(sender);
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
  AddressTable& table = State().table;
  // Known by its identity alone: an address freed already must not be looked into.
  if (table.held.erase(address) == 0) {
    I_Error("NET_SDL_FreeAddress: Attempted to remove an unused address!");
  }
  auto* entry = reinterpret_cast<UdpAddress*>(address);
  table.by_endpoint.erase(EndpointKey(entry->endpoint));
  table.slots[entry->slot] = nullptr;
  table.empty.insert(entry->slot);
  Z_Free(entry);
}

NetAddress* NET_SDL_ResolveAddress(const char* text) {
  const NetAddressText parts = NET_SDL_SplitAddressText(text, State().port);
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
  return State().port;
}

std::optional<std::uint32_t> NET_SDL_ArrivalTime() {
  return State().arrival;
}

void NET_SDL_SetWakeHook(void (*hook)()) {
  {
    const std::lock_guard<std::mutex> lock(g_watch.mutex);
    g_watch.hook = hook;
  }
  if (hook != nullptr) {
    ArmWatch();
  }
}

void NET_SDL_SetBroadcastAddressForTests(const char* host, int port) {
  if (host == nullptr) {
    State().broadcast_redirect.reset();
    return;
  }
  const std::optional<Uint32> parsed = ParseDottedQuad(host);
  if (!parsed) {
    I_Error("NET_SDL_SetBroadcastAddressForTests: not a dotted quad: %s", host);
  }
  State().broadcast_redirect = BroadcastRedirect{*parsed, port};
}

int NET_SDL_LocalPortForTests() {
  if (!State().initialised) {
    return 0;
  }
  const IPaddress* local = SDLNet_UDP_GetPeerAddress(State().socket.get(), -1);
  return local != nullptr ? SDLNet_Read16(&local->port) : 0;
}

int NET_SDL_AddressTableSizeForTests() {
  return static_cast<int>(State().table.slots.size());
}

int NET_SDL_AddressCountForTests() {
  return static_cast<int>(State().table.by_endpoint.size());
}

bool NET_SDL_StampsArrivalsForTests() {
  return State().stamped;
}

bool NET_SDL_WatchesDescriptorForTests() {
  return State().descriptor.has_value();
}
