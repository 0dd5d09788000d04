// Network transport abstraction: modules (tables of operations), reference-counted addresses and
// contexts that poll and address several modules together.
#pragma once

#include <cstdint>

#include "net/packet.h"

struct NetAddress;

// The operations of one kind of network, in this slot order.
struct NetModule {
  // Prepare for use as a client (any free local port) or as a server (the configured port).
  bool (*InitClient)();
  bool (*InitServer)();
  // Sends the packet's len bytes to the address; the broadcast address broadcasts.
  void (*SendPacket)(NetAddress* address, NetPacket* packet);
  // Fetches one waiting datagram as a new packet and its sender's address (references unchanged);
  // false when nothing waits.
  bool (*RecvPacket)(NetAddress** address, NetPacket** packet);
  // Writes the address's text form into `buffer`, never past `size` bytes, always terminated.
  void (*AddrToString)(NetAddress* address, char* buffer, int size);
  // Destroys an address whose last reference was released.
  void (*FreeAddress)(NetAddress* address);
  // Turns a text into an address (references unchanged), or null.
  NetAddress* (*ResolveAddress)(const char* text);
};

// A peer address, made and freed by its module. It is destroyed when its last reference is
// released; holders take references with NET_ReferenceAddress.
struct NetAddress {
  const NetModule* module;
  std::int32_t refcount;  // 0 when made
  void* handle;           // module-specific data
};

// The program-wide broadcast marker: sending to it broadcasts. It is never reference counted and
// never freed. It belongs to the UDP module, the only one there is.
extern NetAddress net_broadcast_addr;

inline constexpr int NET_MAX_MODULES = 16;

// Z_Malloc'd (tag 1); lives until the program ends.
struct NetContext {
  const NetModule* modules[NET_MAX_MODULES];
  std::int32_t num_modules;
};

// An empty context.
NetContext* NET_NewContext();
// Appends a module; fatal "NET_AddModule: No more modules for context" past 16.
void NET_AddModule(NetContext* context, const NetModule* module);
// Asks each module in order for a datagram; the first that delivers wins. True with a new packet
// (free it with NET_FreePacket) and an address that has gained one reference.
bool NET_RecvPacket(NetContext* context, NetAddress** address, NetPacket** packet);
// Sends the packet to the broadcast address through every module.
void NET_SendBroadcast(NetContext* context, NetPacket* packet);
// The first module's address for `text`, with one more reference; null if no module resolves it.
NetAddress* NET_ResolveAddress(NetContext* context, const char* text);

// Adds a reference; no effect on null or the broadcast address.
void NET_ReferenceAddress(NetAddress* address);
// Drops a reference; below 1 the module frees the address. No effect on null or the broadcast
// address.
void NET_ReleaseAddress(NetAddress* address);
// The module's text form of the address, at most 126 characters, in one shared buffer that the
// next call overwrites.
const char* NET_AddrToString(NetAddress* address);
// The module's send operation of the address.
void NET_SendPacket(NetAddress* address, NetPacket* packet);
