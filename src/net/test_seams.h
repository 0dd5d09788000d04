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
// Whether the module found its socket's own descriptor (the watch waits on it, the receive reads
// it), and whether the system stamps each datagram with its arrival there.
bool NET_SDL_WatchesDescriptorForTests();
bool NET_SDL_StampsArrivalsForTests();

// The clock the search reads (null restores I_ElapsedMilliseconds); while it is replaced,
// NET_QueryTimeUntilDue answers 0, since that clock moves with the test's passes rather than
// with the time the main loop sleeps. STATE_ResetAll restores it.
void NET_QuerySetClock(std::uint32_t (*clock)());
// The most datagrams one poll takes in (0 restores the program's bound of 512; so does
// STATE_ResetAll).
void NET_QuerySetReceiveBoundForTests(int datagrams);

// Replaces the lookup that the worker thread runs for names (null restores the system's), so
// that a test can hold a lookup for as long as it likes. Called from the worker threads.
using NetLookupFunction = std::optional<NetEndpoint> (*)(const NetAddressText& text);
void NET_SetLookupForTests(NetLookupFunction lookup);
// How long a lookup runs before it stops counting against the worker bound
// (NET_LOOKUP_GIVE_UP_MS restores the program's), and the worker threads there are now, busy or
// idle.
void NET_SetLookupGiveUpForTests(int milliseconds);
int NET_LookupThreadsForTests();
