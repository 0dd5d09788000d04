// UDP over SDL_net, the one network module: the socket, the port ("-port") and the table of
// peer addresses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/context.h"

inline constexpr int NET_DEFAULT_PORT = 2342;

// The module's seven operations (see NetModule).
extern const NetModule net_sdl_module;

// Both initialise the module once (either call; later calls return true at once). "-port" with a
// value sets the module's port first. The client opens a socket on any free local port, fatal
// "NET_SDL_InitClient: Unable to open a socket!"; the server binds the module's port, fatal
// "NET_SDL_InitServer: Unable to bind to port %i".
bool NET_SDL_InitClient();
bool NET_SDL_InitServer();
// Fatal "NET_SDL_SendPacket: Error transmitting packet: %s" when nothing was sent. The
// broadcast address goes to 255.255.255.255 at the module's port.
void NET_SDL_SendPacket(NetAddress* address, NetPacket* packet);
// NET_SDL_SendPacket without the fatal error: false when the datagram could not be sent (no
// route to the destination, port 0). For senders to whom a lost datagram is an answer that
// never comes.
bool NET_SDL_TrySendPacket(NetAddress* address, NetPacket* packet);
// Fatal "NET_SDL_RecvPacket: Error receiving packet: %s" on a socket error. The sender's address
// is found in the table or made there with a reference count of 0.
bool NET_SDL_RecvPacket(NetAddress** address, NetPacket** packet);
// "%i.%i.%i.%i", followed by ":%i" unless the port is 2342 (whatever the module's port).
void NET_SDL_AddrToString(NetAddress* address, char* buffer, int size);
// Fatal "NET_SDL_FreeAddress: Attempted to remove an unused address!" for an address that is not
// in the table.
void NET_SDL_FreeAddress(NetAddress* address);
// "host" or "host:port"; null when the host does not resolve. A host without a port gets the
// module's port.
NetAddress* NET_SDL_ResolveAddress(const char* text);

// An address text split into its host and port, without resolving anything.
struct NetAddressText {
  std::string host;
  std::uint16_t port;
};
// The host is the text before the first colon and the port the integer value of the rest (an
// optional sign, then leading digits; anything else ends it), taken modulo 65536; a text without
// a colon is all host and gets `default_port`. Total on any input.
NetAddressText NET_SDL_SplitAddressText(const char* text, int default_port);

// An IPv4 endpoint, host and port both in network byte order as SDL_net keeps them.
struct NetEndpoint {
  std::uint32_t host;
  std::uint16_t port;
};
// How an address text resolves without asking any name server: a dotted quad gives its
// endpoint, digits and dots that are no dotted quad give no address at all (no name server
// would answer them), and anything else is a name that must be looked up.
struct NetNumericAnswer {
  bool is_name;                         // true: ask NET_SDL_LookUpEndpoint
  std::optional<NetEndpoint> endpoint;  // when not a name: the endpoint, or none
};
NetNumericAnswer NET_SDL_NumericEndpoint(const NetAddressText& text);
// Resolves through the system's resolver, which may take as long as its time-outs allow. Safe
// from any thread, and lookups on several threads run side by side.
std::optional<NetEndpoint> NET_SDL_LookUpEndpoint(const NetAddressText& text);
// The table's address for the endpoint, made with a reference count of 0 when there is none.
// Main loop's thread only, as is every operation that touches the table.
NetAddress* NET_SDL_AddressOf(const NetEndpoint& endpoint);

// The module's port: 2342 unless "-port" chose another when the module was initialised.
int NET_SDL_Port();

// Calls `hook` on another thread when a datagram is waiting on the socket, once per receive
// (after each call, not again until NET_SDL_RecvPacket has run) and at most every 2 ms, so that
// a main loop can sleep until then and then receive until nothing waits; null removes it. The
// hook must be safe to call from any thread. The thread that calls it waits on the socket's
// descriptor through the platform layer and never calls SDL_net.
void NET_SDL_SetWakeHook(void (*hook)());
// When the datagram that NET_SDL_RecvPacket fetched last arrived, in I_ElapsedMilliseconds: the
// kernel's receive stamp where the system gives one (Linux), else when the watch saw a datagram
// waiting; no later than it was fetched either way. None when neither is known.
std::optional<std::uint32_t> NET_SDL_ArrivalTime();
