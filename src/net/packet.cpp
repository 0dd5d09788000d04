// Network packets: zone-allocated buffers, big-endian integers, texts, server descriptions and
// protocol names.
#include "net/packet.h"

#include <climits>
#include <cstring>

#include "system.h"
#include "zone.h"

const NetProtocolName protocol_names[] = {
    {NET_PROTOCOL_PORCELAIN_MURK_0, "PORCELAIN_MURK_0"},
};
const int protocol_names_count = sizeof protocol_names / sizeof protocol_names[0];

namespace {

constexpr int kDefaultPacketSize = 256;

std::uint8_t* NewBuffer(std::uint64_t size) {
  if (size > INT_MAX) {
    I_Error("NET_NewPacket: packet of %llu bytes is too large",
            static_cast<unsigned long long>(size));
  }
  return static_cast<std::uint8_t*>(Z_Malloc(static_cast<int>(size), Z_TAG_STATIC, nullptr));
}

// Makes room for `count` more bytes by doubling the capacity; a packet made from an empty
// datagram has no capacity to double, so it restarts from the default size.
void Reserve(NetPacket* packet, std::uint64_t count) {
  if (packet->len + count <= packet->alloced) {
    return;
  }
  std::uint64_t size = packet->alloced > 0 ? packet->alloced : kDefaultPacketSize;
  while (size < packet->len + count) {
    size *= 2;
  }
  std::uint8_t* data = NewBuffer(size);
  if (packet->len > 0) {
    std::memcpy(data, packet->data, packet->len);
  }
  Z_Free(packet->data);
  packet->data = data;
  packet->alloced = size;
}

void WriteBigEndian(NetPacket* packet, unsigned int value, int bytes) {
  Reserve(packet, bytes);
  for (int i = bytes - 1; i >= 0; --i) {
    packet->data[packet->len++] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

bool ReadBigEndian(NetPacket* packet, unsigned int* out, int bytes) {
  if (packet->pos + static_cast<std::uint64_t>(bytes) > packet->len) {
    return false;
  }
  unsigned int value = 0;
  for (int i = 0; i < bytes; ++i) {
    value = (value << 8) | packet->data[packet->pos++];
  }
  *out = value;
  return true;
}

bool IsSafe(char c) {
  return (c >= 32 && c <= 126) || c == '\n';
}

}  // namespace

NetPacket* NET_NewPacket(int initial_size) {
  if (initial_size <= 0) {
    initial_size = kDefaultPacketSize;
  }
  auto* packet = static_cast<NetPacket*>(Z_Malloc(sizeof(NetPacket), Z_TAG_STATIC, nullptr));
  packet->data = NewBuffer(initial_size);
  packet->len = 0;
  packet->alloced = initial_size;
  packet->pos = 0;
  return packet;
}

void NET_FreePacket(NetPacket* packet) {
  if (packet == nullptr) {
    return;
  }
  Z_Free(packet->data);
  Z_Free(packet);
}

void NET_WriteInt8(NetPacket* packet, unsigned int value) {
  WriteBigEndian(packet, value, 1);
}

void NET_WriteInt16(NetPacket* packet, unsigned int value) {
  WriteBigEndian(packet, value, 2);
}

void NET_WriteInt32(NetPacket* packet, unsigned int value) {
  WriteBigEndian(packet, value, 4);
}

void NET_WriteString(NetPacket* packet, const char* text) {
  const std::size_t length = std::strlen(text) + 1;
  Reserve(packet, length);
  std::memcpy(packet->data + packet->len, text, length);
  packet->len += length;
}

bool NET_ReadInt8(NetPacket* packet, unsigned int* out) {
  return ReadBigEndian(packet, out, 1);
}

bool NET_ReadInt16(NetPacket* packet, unsigned int* out) {
  return ReadBigEndian(packet, out, 2);
}

bool NET_ReadInt32(NetPacket* packet, unsigned int* out) {
  return ReadBigEndian(packet, out, 4);
}

bool NET_ReadSInt8(NetPacket* packet, signed int* out) {
  unsigned int value = 0;
  if (!ReadBigEndian(packet, &value, 1)) {
    return false;
  }
  *out = static_cast<std::int8_t>(value);
  return true;
}

bool NET_ReadSInt16(NetPacket* packet, signed int* out) {
  unsigned int value = 0;
  if (!ReadBigEndian(packet, &value, 2)) {
    return false;
  }
  *out = static_cast<std::int16_t>(value);
  return true;
}

const char* NET_ReadString(NetPacket* packet) {
  const std::uint32_t start = packet->pos;
  while (packet->pos < packet->len && packet->data[packet->pos] != '\0') {
    ++packet->pos;
  }
  if (packet->pos >= packet->len) {
    return nullptr;
  }
  ++packet->pos;  // past the NUL
  return reinterpret_cast<const char*>(packet->data + start);
}

const char* NET_ReadSafeString(NetPacket* packet) {
  const char* text = NET_ReadString(packet);
  if (text == nullptr) {
    return nullptr;
  }
  // The text lies inside the packet's own buffer, so it may be rewritten in place.
  char* write = const_cast<char*>(text);
  for (const char* read = text; *read != '\0'; ++read) {
    if (IsSafe(*read)) {
      *write++ = *read;
    }
  }
  *write = '\0';
  return text;
}

bool NET_ReadQueryData(NetPacket* packet, NetQueryData* query_data) {
  const char* version = NET_ReadSafeString(packet);
  if (version == nullptr) {
    return false;
  }
  query_data->version = version;
  int* const fields[] = {&query_data->server_state, &query_data->player_count,
                         &query_data->max_players, &query_data->game_mode,
                         &query_data->game_mission};
  for (int* field : fields) {
    unsigned int value = 0;
    if (!NET_ReadInt8(packet, &value)) {
      return false;
    }
    *field = static_cast<int>(value);
  }
  const char* description = NET_ReadSafeString(packet);
  if (description != nullptr) {
    query_data->description = description;
  }
  query_data->protocol = NET_ReadProtocolList(packet);
  return description != nullptr;
}

void NET_WriteQueryData(NetPacket* packet, const NetQueryData& query_data) {
  NET_WriteString(packet, query_data.version.c_str());
  NET_WriteInt8(packet, query_data.server_state);
  NET_WriteInt8(packet, query_data.player_count);
  NET_WriteInt8(packet, query_data.max_players);
  NET_WriteInt8(packet, query_data.game_mode);
  NET_WriteInt8(packet, query_data.game_mission);
  NET_WriteString(packet, query_data.description.c_str());
  NET_WriteProtocolList(packet);
}

int NET_ReadProtocolList(NetPacket* packet) {
  unsigned int count = 0;
  if (!NET_ReadInt8(packet, &count)) {
    return NET_PROTOCOL_UNKNOWN;
  }
  int result = NET_PROTOCOL_UNKNOWN;
  for (unsigned int i = 0; i < count; ++i) {
    const char* name = NET_ReadString(packet);
    if (name == nullptr) {
      return NET_PROTOCOL_UNKNOWN;
    }
    const int protocol = NET_ProtocolFromName(name);
    if (protocol != NET_PROTOCOL_UNKNOWN) {
      result = protocol;
    }
  }
  return result;
}

void NET_WriteProtocolList(NetPacket* packet) {
  NET_WriteInt8(packet, protocol_names_count);
  for (const NetProtocolName& entry : protocol_names) {
    NET_WriteString(packet, entry.name);
  }
}

int NET_ProtocolFromName(const char* name) {
  for (const NetProtocolName& entry : protocol_names) {
    if (std::strcmp(entry.name, name) == 0) {
      return entry.protocol;
    }
  }
  return NET_PROTOCOL_UNKNOWN;
}

const char* NET_ProtocolName(int protocol) {
  for (const NetProtocolName& entry : protocol_names) {
    if (entry.protocol == protocol) {
      return entry.name;
    }
  }
  return nullptr;
}
