// Server answers that no server of ours sends: NUL bytes inside the description, bytes that are
// not ASCII, a description of a whole datagram. What is kept is printable ASCII only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/packet.h"
#include "support/udp_peers.h"

namespace {

using namespace std::string_literals;

struct Decoded {
  bool ok;
  NetQueryData data;
};

// The answer's payload after its packet type, decoded.
Decoded Decode(const std::vector<std::uint8_t>& answer) {
  NetPacket* packet = NET_NewPacket(static_cast<int>(answer.size()));
  std::copy(answer.begin(), answer.end(), packet->data);
  packet->len = answer.size();
  packet->pos = 2;
  Decoded decoded;
  decoded.ok = NET_ReadQueryData(packet, &decoded.data);
  NET_FreePacket(packet);
  return decoded;
}

TEST(PacketHostileTest, NulInsideTheDescriptionEndsItAndTheRestIsNoProtocolList) {
  // "ab", then what the sender meant as more description: 'c' (99 names follow) and "d".
  const Decoded decoded = Decode(QueryAnswerBytes({.description = "ab\0cd"s}));
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.data.description, "ab");
  EXPECT_EQ(decoded.data.protocol, NET_PROTOCOL_UNKNOWN);
}

TEST(PacketHostileTest, BytesThatAreNotPrintableAsciiAreDropped) {
  const Decoded decoded =
      Decode(QueryAnswerBytes({.version = "v\xc3\xa9\x01"
                                          "1",
                               .description = "\xe2\x98\x83 snow\xff\tman\r\n\x7f!"}));
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.data.version, "v1");
  EXPECT_EQ(decoded.data.description, " snowman\n!");
  EXPECT_EQ(decoded.data.protocol, NET_PROTOCOL_PORCELAIN_MURK_0);
}

TEST(PacketHostileTest, DescriptionFillingTheDatagramIsKeptWhole) {
  const std::string description(1400, 'd');
  const Decoded decoded = Decode(QueryAnswerBytes({.description = description}));
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.data.description, description);
}

}  // namespace
