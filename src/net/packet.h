// Network packets: a growable big-endian byte buffer with a read cursor, the server description
// carried by query answers, and the protocol names.
#pragma once

#include <cstdint>
#include <string>

// Both the record and its buffer come from Z_Malloc with tag 1; release with NET_FreePacket.
// Invariant: pos <= len <= alloced.
struct NetPacket {
  std::uint8_t* data;     // the bytes
  std::uint64_t len;      // number of valid bytes
  std::uint64_t alloced;  // capacity of data
  std::uint32_t pos;      // read cursor, an index into data
};

// Protocol numbers. NET_PROTOCOL_UNKNOWN is what a name that is not in the table maps to.
inline constexpr int NET_PROTOCOL_PORCELAIN_MURK_0 = 0;
inline constexpr int NET_PROTOCOL_UNKNOWN = 2;

struct NetProtocolName {
  int protocol;
  const char* name;
};
// The known protocols, in table order.
extern const NetProtocolName protocol_names[];
extern const int protocol_names_count;

// What a game server reports about itself in answer to a query. The texts are copies: a
// NetQueryData outlives the packet it was read from.
struct NetQueryData {
  std::string version;   // version string of the server program
  int server_state = 0;  // 0 while the server waits for players, else a game is in progress
  int player_count = 0;  // players connected
  int max_players = 0;   // player slots
  int game_mode = 0;     // GameMode value
  int game_mission = 0;  // GameMission value
  std::string description;
  int protocol = NET_PROTOCOL_UNKNOWN;
};

// A new empty packet with room for `initial_size` bytes; 0 means 256.
NetPacket* NET_NewPacket(int initial_size);
// Releases buffer and record; no effect on null.
void NET_FreePacket(NetPacket* packet);

// Appends the low 8, 16 or 32 bits of `value`, most significant byte first. A full buffer doubles
// its capacity (more than once if one doubling is not enough).
void NET_WriteInt8(NetPacket* packet, unsigned int value);
void NET_WriteInt16(NetPacket* packet, unsigned int value);
void NET_WriteInt32(NetPacket* packet, unsigned int value);
// Appends the bytes of `text` and its terminating NUL.
void NET_WriteString(NetPacket* packet, const char* text);

// Read an unsigned 8-, 16- or 32-bit big-endian value at the cursor into *out and advance the
// cursor. When fewer bytes remain than the value needs, they return false and leave *out and
// the cursor untouched.
bool NET_ReadInt8(NetPacket* packet, unsigned int* out);
bool NET_ReadInt16(NetPacket* packet, unsigned int* out);
bool NET_ReadInt32(NetPacket* packet, unsigned int* out);
// Signed forms of the 8- and 16-bit reads (two's complement on the wire).
bool NET_ReadSInt8(NetPacket* packet, signed int* out);
bool NET_ReadSInt16(NetPacket* packet, signed int* out);

// The NUL-terminated text at the cursor, in place inside the packet's buffer (valid while the
// packet lives and is not written to); the cursor moves past the NUL. Null when the valid bytes
// end without a NUL: the cursor then stands at len.
const char* NET_ReadString(NetPacket* packet);
// NET_ReadString, with every byte that is neither printable ASCII (32 to 126) nor a newline
// removed in place.
const char* NET_ReadSafeString(NetPacket* packet);

// Reads a server description (version, five single bytes, description, protocol list). True only
// when the description was present; on failure *query_data may be partly filled.
bool NET_ReadQueryData(NetPacket* packet, NetQueryData* query_data);
// Writes `query_data` in the layout NET_ReadQueryData reads; the protocol list written names
// every known protocol (a server lists the protocols it speaks).
void NET_WriteQueryData(NetPacket* packet, const NetQueryData& query_data);

// Reads a count byte and that many protocol names; the number of the last known name, or
// NET_PROTOCOL_UNKNOWN when none is known or the list is cut short.
int NET_ReadProtocolList(NetPacket* packet);
// Writes the count and the name of every known protocol.
void NET_WriteProtocolList(NetPacket* packet);
// The number of the first table entry whose name equals `name` byte for byte, else
// NET_PROTOCOL_UNKNOWN.
int NET_ProtocolFromName(const char* name);
// The name of a protocol number, or null when it is not in the table.
const char* NET_ProtocolName(int protocol);
