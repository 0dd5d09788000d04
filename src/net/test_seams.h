// Hooks that only tests and benchmarks use: they redirect, reset or replace what the network
// layer would otherwise take from the system.
#pragma once

#include <cstdint>
#include <optional>

#include "net/udp.h"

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

// The clock the search reads (null restores I_ElapsedMilliseconds); while it is replaced,
// NET_QueryTimeUntilDue answers 0, since that clock moves with the test's passes rather than
// with the time the main loop sleeps. And a reset that discards
// the targets, the names still being looked up and the time of the last query packet. The
// context stays.
void NET_QuerySetClock(std::uint32_t (*clock)());
void NET_QueryReset();

// Replaces the lookup that the worker thread runs for names (null restores the system's), so
// that a test can hold a lookup for as long as it likes. Called from the worker threads.
using NetLookupFunction = std::optional<NetEndpoint> (*)(const NetAddressText& text);
void NET_SetLookupForTests(NetLookupFunction lookup);
