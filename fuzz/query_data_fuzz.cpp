// Fuzzes the decoder of query answers and the packet reads beneath it. The input is a datagram
// body (what follows the packet type). The packet's buffer is exactly the input's size, so any
// read past the valid bytes is caught. Properties: the cursor never passes the valid bytes;
// texts read are cleaned to printable ASCII and newlines; a decoded description written out
// again decodes to the same description.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "net/packet.h"

namespace {

NetPacket* PacketOf(const std::uint8_t* data, std::size_t size) {
  NetPacket* packet = NET_NewPacket(static_cast<int>(size));
  if (size > 0) {
    std::memcpy(packet->data, data, size);
  }
  packet->len = size;
  return packet;
}

bool IsClean(const std::string& text) {
  for (char c : text) {
    if (!((c >= 32 && c <= 126) || c == '\n')) {
      return false;
    }
  }
  return true;
}

void CheckRoundTrip(const NetQueryData& decoded) {
  NetPacket* packet = NET_NewPacket(0);
  NET_WriteQueryData(packet, decoded);
  packet->pos = 0;
  NetQueryData again;
  FUZZ_CHECK(NET_ReadQueryData(packet, &again));
  FUZZ_CHECK(packet->pos == packet->len);
  FUZZ_CHECK(again.version == decoded.version);
  FUZZ_CHECK(again.description == decoded.description);
  FUZZ_CHECK(again.server_state == decoded.server_state);
  FUZZ_CHECK(again.player_count == decoded.player_count);
  FUZZ_CHECK(again.max_players == decoded.max_players);
  FUZZ_CHECK(again.game_mode == decoded.game_mode);
  FUZZ_CHECK(again.game_mission == decoded.game_mission);
  // A server lists the protocols it speaks, so what is written back is known.
  FUZZ_CHECK(again.protocol == NET_PROTOCOL_PORCELAIN_MURK_0);
  NET_FreePacket(packet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NetPacket* packet = PacketOf(data, size);
  NetQueryData decoded;
  const bool ok = NET_ReadQueryData(packet, &decoded);
  FUZZ_CHECK(packet->pos <= packet->len);
  if (ok) {
    FUZZ_CHECK(IsClean(decoded.version) && IsClean(decoded.description));
    FUZZ_CHECK(decoded.protocol == NET_PROTOCOL_PORCELAIN_MURK_0 ||
               decoded.protocol == NET_PROTOCOL_UNKNOWN);
    FUZZ_CHECK(decoded.server_state >= 0 && decoded.server_state <= 255);
    CheckRoundTrip(decoded);
  }
  NET_FreePacket(packet);

  // The same bytes as a protocol list, and as a run of texts and integers.
  packet = PacketOf(data, size);
  const int protocol = NET_ReadProtocolList(packet);
  FUZZ_CHECK(protocol == NET_PROTOCOL_PORCELAIN_MURK_0 || protocol == NET_PROTOCOL_UNKNOWN);
  FUZZ_CHECK(packet->pos <= packet->len);
  packet->pos = 0;
  for (int round = 0; packet->pos < packet->len; ++round) {
    const std::uint32_t before = packet->pos;
    unsigned int value = 0;
    if (round % 3 == 0) {
      const char* text = NET_ReadSafeString(packet);
      FUZZ_CHECK(text == nullptr || IsClean(text));
    } else if (round % 3 == 1) {
      FUZZ_CHECK(NET_ReadInt16(packet, &value) == (before + 2 <= packet->len));
      FUZZ_CHECK(value <= 0xffff);
    } else {
      FUZZ_CHECK(NET_ReadInt32(packet, &value) == (before + 4 <= packet->len));
    }
    FUZZ_CHECK(packet->pos <= packet->len);
    if (packet->pos == before) {
      unsigned int byte = 0;
      FUZZ_CHECK(NET_ReadInt8(packet, &byte));
    }
  }
  NET_FreePacket(packet);
  return 0;
}
