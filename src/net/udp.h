// UDP over SDL_net, the one network module: the socket, the port ("-port") and the table of
// peer addresses.
#pragma once

#include <cstdint>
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

// The module's port: 2342 unless "-port" chose another when the module was initialised.
int NET_SDL_Port();

// Test seams. They exist in every build but only tests call them.
//
// Redirects what the broadcast address sends to: host (a dotted quad such as "127.0.0.1", never
// a name) at `port`, or at the module's port when `port` is 0. A null host restores
// 255.255.255.255. This lets a test receive the LAN search's broadcast on a loopback socket.
void NET_SDL_SetBroadcastAddressForTests(const char* host, int port);
// The local port of the module's socket in host order, 0 before initialisation.
int NET_SDL_LocalPortForTests();
// Slots in the address table (0 before its first use) and the addresses held in them.
int NET_SDL_AddressTableSizeForTests();
int NET_SDL_AddressCountForTests();
// Frees every address in the table (whoever still holds one), closes the socket and forgets the
// port, the broadcast redirection and the initialisation, for a test that needs a fresh module
// inside a process that already used it.
void NET_SDL_ResetForTests();
