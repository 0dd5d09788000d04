// Tests of network packets: growth, big-endian fields, texts, server descriptions, protocols.
#include "net/packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zone.h"
#include "zone_seam.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A packet holding exactly `bytes`, its cursor at 0.
NetPacket* PacketOf(const Bytes& bytes) {
  // An empty list asks for size 0, which gives a 256-byte buffer with len 0, so the first read
  // from such a packet already falls short. Writing goes through NET_WriteInt8 so that len grows
  // with the bytes while pos stays at 0.
  NetPacket* packet = NET_NewPacket(static_cast<int>(bytes.size()));
  for (std::uint8_t byte : bytes) {
    NET_WriteInt8(packet, byte);
  }
  return packet;
}

// Copies len bytes from the start of the buffer. The cursor and the unused capacity play no part,
// so the result is the same before and after reads.
Bytes BytesOf(const NetPacket* packet) {
  return Bytes(packet->data, packet->data + packet->len);
}

// The NUL is what ends a text on the wire, so an empty string still adds one byte. A NUL inside
// `text` would read back as the end of a first text.
void AppendText(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

// A packet is made of zone blocks, so it has to go back through NET_FreePacket rather than delete.
// Holding it in a unique_ptr also frees it when an ASSERT leaves the test early.
struct PacketDeleter {
  void operator()(NetPacket* packet) const { NET_FreePacket(packet); }
};
using PacketPtr = std::unique_ptr<NetPacket, PacketDeleter>;

// Z_Head gives the newest block of a tag. The record is allocated before its buffer, so the buffer
// is the head and the record is the block just older. The caller's memory starts right behind the
// block header, which is why `buffer + 1` is compared with the data pointer.
TEST(PacketTest, RecordAndBufferAreStaticZoneBlocks) {
  const ZoneBlock* before = Z_Head(Z_TAG_STATIC);
  NetPacket* packet = NET_NewPacket(0);
  const ZoneBlock* buffer = Z_Head(Z_TAG_STATIC);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(reinterpret_cast<const void*>(buffer + 1), packet->data);
  EXPECT_EQ(buffer->size, 256);
  EXPECT_EQ(buffer->owner, nullptr);
  ASSERT_NE(buffer->older, nullptr);
  EXPECT_EQ(reinterpret_cast<const void*>(buffer->older + 1), packet);
  NET_FreePacket(packet);
  // Both blocks must be unlinked for the head to be the earlier one again; a leaked record or
  // buffer would still stand in front of it.
  EXPECT_EQ(Z_Head(Z_TAG_STATIC), before);
}

// 128 writes of two bytes fill the 256 bytes exactly, and an exact fit must not grow the buffer.
// The next write needs 258 bytes, so the capacity doubles to 512.
TEST(PacketTest, SizeZeroMeansTwoHundredFiftySixAndThe129thWriteDoubles) {
  PacketPtr packet(NET_NewPacket(0));
  EXPECT_EQ(packet->alloced, 256u);
  EXPECT_EQ(packet->len, 0u);
  for (unsigned int i = 0; i < 128; ++i) {
    NET_WriteInt16(packet.get(), 0x0100 + i);
  }
  EXPECT_EQ(packet->alloced, 256u);
  NET_WriteInt16(packet.get(), 0xbeef);
  EXPECT_EQ(packet->alloced, 512u);
  EXPECT_EQ(packet->len, 258u);
  // Everything written before the growth survived the move to the new buffer.
  for (unsigned int i = 0; i < 128; ++i) {
    // Writing never moved the cursor, so these reads begin with the first value. The values run
    // from 0x0100 to 0x017f, each different, so a lost or shifted byte shows.
    unsigned int value = 0;
    ASSERT_TRUE(NET_ReadInt16(packet.get(), &value));
    EXPECT_EQ(value, 0x0100 + i);
  }
  unsigned int last = 0;
  ASSERT_TRUE(NET_ReadInt16(packet.get(), &last));
  EXPECT_EQ(last, 0xbeefu);
}

// One doubling of 4 gives only 8 bytes, far short of the 1001 that the text and its NUL take, so a
// single write must be able to grow the buffer much further. The exact capacity is left open.
TEST(PacketTest, LongTextGrowsTheBufferAsFarAsItNeeds) {
  PacketPtr packet(NET_NewPacket(4));
  const std::string text(1000, 'x');
  NET_WriteString(packet.get(), text.c_str());
  EXPECT_EQ(packet->len, 1001u);
  EXPECT_GE(packet->alloced, 1001u);
  EXPECT_EQ(NET_ReadString(packet.get()), text);
}

TEST(PacketTest, IntegersAreWrittenMostSignificantByteFirst) {
  PacketPtr packet(NET_NewPacket(0));
  NET_WriteInt16(packet.get(), 0x0102);
  NET_WriteInt8(packet.get(), 0x1ff);     // only the low 8 bits
  NET_WriteInt16(packet.get(), 0x12345);  // only the low 16 bits
  NET_WriteInt32(packet.get(), 0xa1b2c3d4);
  EXPECT_EQ(BytesOf(packet.get()), (Bytes{0x01, 0x02, 0xff, 0x23, 0x45, 0xa1, 0xb2, 0xc3, 0xd4}));
}

// The signed reads take the same bytes as two's complement: 0xfeff is 65279 - 65536 = -257, and
// 0xfe is 254 - 256 = -2.
TEST(PacketTest, BigEndianBytesReadBack) {
  PacketPtr packet(PacketOf({0x01, 0x02, 0xff, 0xa1, 0xb2, 0xc3, 0xd4, 0xfe, 0xff, 0xfe}));
  unsigned int value = 0;
  ASSERT_TRUE(NET_ReadInt16(packet.get(), &value));
  EXPECT_EQ(value, 258u);
  ASSERT_TRUE(NET_ReadInt8(packet.get(), &value));
  EXPECT_EQ(value, 255u);
  ASSERT_TRUE(NET_ReadInt32(packet.get(), &value));
  EXPECT_EQ(value, 0xa1b2c3d4u);
  int signed_value = 0;
  ASSERT_TRUE(NET_ReadSInt16(packet.get(), &signed_value));
  EXPECT_EQ(signed_value, -257);
  ASSERT_TRUE(NET_ReadSInt8(packet.get(), &signed_value));
  EXPECT_EQ(signed_value, -2);
  EXPECT_EQ(packet->pos, packet->len);
}

// After the first byte three remain, so a four-byte read fails with the cursor at 1. The two-byte
// read that follows gets 0x0102, which shows that the failed one consumed nothing. One byte is
// then left: too little for two bytes, enough for one.
TEST(PacketTest, ShortReadsLeaveValueAndCursorAlone) {
  PacketPtr packet(PacketOf({0x07, 0x01, 0x02, 0x03}));
  unsigned int value = 0;
  ASSERT_TRUE(NET_ReadInt8(packet.get(), &value));
  // A value that none of the bytes could give, so that an output overwritten by the failing read,
  // even with 0, is noticed.
  value = 12345;
  EXPECT_FALSE(NET_ReadInt32(packet.get(), &value));
  EXPECT_EQ(value, 12345u);
  EXPECT_EQ(packet->pos, 1u);
  ASSERT_TRUE(NET_ReadInt16(packet.get(), &value));
  EXPECT_EQ(value, 0x0102u);
  EXPECT_FALSE(NET_ReadInt16(packet.get(), &value));
  EXPECT_EQ(packet->pos, 3u);
  ASSERT_TRUE(NET_ReadInt8(packet.get(), &value));
  EXPECT_EQ(value, 3u);
  EXPECT_FALSE(NET_ReadInt8(packet.get(), &value));
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(packet->pos, 4u);
}

// "abc" and its NUL take offsets 0 to 3, the empty text offset 4, and "de" offsets 5 and 6 with no
// NUL. An empty text is a valid pointer, while an unfinished one is null. Unlike a failed integer
// read, a failed text read moves the cursor, here from 5 to 7, so later reads fail as well.
TEST(PacketTest, TextWithoutItsNulYieldsNothingAndLeavesTheCursorAtTheEnd) {
  Bytes bytes;
  AppendText(bytes, "abc");
  AppendText(bytes, "");
  bytes.insert(bytes.end(), {'d', 'e'});
  PacketPtr packet(PacketOf(bytes));
  const char* first = NET_ReadString(packet.get());
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "abc");
  // Texts are read in place.
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(first), packet->data);
  const char* empty = NET_ReadString(packet.get());
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  EXPECT_EQ(packet->pos, 5u);
  EXPECT_EQ(NET_ReadString(packet.get()), nullptr);
  EXPECT_EQ(packet->pos, packet->len);
  EXPECT_EQ(NET_ReadString(packet.get()), nullptr);
  EXPECT_EQ(NET_ReadSafeString(packet.get()), nullptr);
}

// Of the 13 bytes before the NUL, five are dropped: tab, carriage return, 200, 0x7f and 0x1f.
// Space and '~', the two ends of the printable range, stay, as does the newline.
TEST(PacketTest, SafeStringKeepsPrintableAsciiAndNewlines) {
  Bytes bytes = {'a', '\t', 'b', '\r', 'c', 200, 'd', '\n', 'e', 0x7f, 0x1f, ' ', '~', 0};
  AppendText(bytes, "next");
  PacketPtr packet(PacketOf(bytes));
  const char* text = NET_ReadSafeString(packet.get());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "abcd\ne ~");
  // The cursor moved past the original text's NUL, not the cleaned one's.
  EXPECT_STREQ(NET_ReadSafeString(packet.get()), "next");
}

// The count is given apart from the names so that a list can claim more names than it carries. It
// is stored in one byte.
Bytes ProtocolList(int count, const std::vector<std::string>& names) {
  Bytes bytes = {static_cast<std::uint8_t>(count)};
  for (const std::string& name : names) {
    AppendText(bytes, name);
  }
  return bytes;
}

// The result is 0 for the known name and 2 for unknown. An unknown name does not undo a known one,
// whichever comes first, but a list that ends before its count is reached gives 2 even if a known
// name was already read.
TEST(PacketTest, ProtocolListGivesTheLastKnownName) {
  // The count promises two names; the second is "POR" without a NUL.
  Bytes truncated = ProtocolList(2, {"PORCELAIN_MURK_0"});
  truncated.insert(truncated.end(), {'P', 'O', 'R'});
  struct Case {
    const char* what;
    Bytes bytes;
    int protocol;
  };
  const Case cases[] = {
      {"known only", ProtocolList(1, {"PORCELAIN_MURK_0"}), 0},
      {"known then unknown", ProtocolList(2, {"PORCELAIN_MURK_0", "OTHER_9"}), 0},
      {"unknown then known", ProtocolList(2, {"OTHER_9", "PORCELAIN_MURK_0"}), 0},
      {"unknown only", ProtocolList(2, {"OTHER_9", "PORCELAIN_MURK_1"}), 2},
      {"longer name", ProtocolList(1, {"PORCELAIN_MURK_0X"}), 2},
      {"other case", ProtocolList(1, {"porcelain_murk_0"}), 2},
      {"empty list", ProtocolList(0, {}), 2},
      {"no count", {}, 2},
      {"fewer names than the count", ProtocolList(3, {"PORCELAIN_MURK_0", "OTHER"}), 2},
      {"last name cut short", truncated, 2},
  };
  for (const Case& c : cases) {
    PacketPtr packet(PacketOf(c.bytes));
    EXPECT_EQ(NET_ReadProtocolList(packet.get()), c.protocol) << c.what;
  }
}

// Names must match in full: a prefix or an empty name gives 2. In the other direction 2 has no
// name, so callers get null and must check for it.
TEST(PacketTest, ProtocolNamesMapBothWays) {
  EXPECT_EQ(NET_ProtocolFromName("PORCELAIN_MURK_0"), 0);
  EXPECT_EQ(NET_ProtocolFromName("PORCELAIN_MURK_"), 2);
  EXPECT_EQ(NET_ProtocolFromName(""), 2);
  EXPECT_STREQ(NET_ProtocolName(0), "PORCELAIN_MURK_0");
  EXPECT_EQ(NET_ProtocolName(2), nullptr);
}

// The tab in the version and the carriage return in the description are there to be cleaned away.
// The five single bytes between the texts all differ, so two fields read in the wrong order cannot
// pass.
Bytes QueryAnswer() {
  Bytes bytes;
  AppendText(bytes, "Quince\tMurk 5.7.2");
  bytes.insert(bytes.end(), {1, 3, 8, 2, 4});
  AppendText(bytes, "Friday\r night\n");
  const Bytes list = ProtocolList(1, {"PORCELAIN_MURK_0"});
  bytes.insert(bytes.end(), list.begin(), list.end());
  return bytes;
}

// The packet is freed before the fields are checked. Texts are read in place, so the decoded data
// must hold copies of its own rather than pointers into the buffer.
TEST(PacketTest, QueryDataDecodesAndOutlivesItsPacket) {
  NetQueryData data;
  NetPacket* packet = PacketOf(QueryAnswer());
  ASSERT_TRUE(NET_ReadQueryData(packet, &data));
  EXPECT_EQ(packet->pos, packet->len);
  NET_FreePacket(packet);
  EXPECT_EQ(data.version, "QuinceMurk 5.7.2");
  EXPECT_EQ(data.server_state, 1);
  EXPECT_EQ(data.player_count, 3);
  EXPECT_EQ(data.max_players, 8);
  EXPECT_EQ(data.game_mode, 2);
  EXPECT_EQ(data.game_mission, 4);
  EXPECT_EQ(data.description, "Friday night\n");
  EXPECT_EQ(data.protocol, 0);
}

// The protocol field is not set here, yet the expected bytes end with a list of one name.
TEST(PacketTest, QueryDataWritesTheLayoutItReads) {
  NetQueryData data;
  data.version = "Quince Murk 5.7.2";
  data.server_state = 0;
  data.player_count = 2;
  data.max_players = 4;
  data.game_mode = 1;
  data.game_mission = 3;
  data.description = "lan";
  PacketPtr packet(NET_NewPacket(0));
  NET_WriteQueryData(packet.get(), data);
  Bytes expected;
  AppendText(expected, "Quince Murk 5.7.2");
  expected.insert(expected.end(), {0, 2, 4, 1, 3});
  AppendText(expected, "lan");
  const Bytes list = ProtocolList(1, {"PORCELAIN_MURK_0"});
  expected.insert(expected.end(), list.begin(), list.end());
  EXPECT_EQ(BytesOf(packet.get()), expected);

  // The same packet can be decoded straight away because writing left its cursor at 0.
  NetQueryData read;
  ASSERT_TRUE(NET_ReadQueryData(packet.get(), &read));
  EXPECT_EQ(read.version, data.version);
  EXPECT_EQ(read.player_count, 2);
  EXPECT_EQ(read.description, "lan");
  EXPECT_EQ(read.protocol, 0);
}

// The inputs build on each other: the version, then four or five of the single bytes, then the
// description. Everything up to the description's NUL is required.
TEST(PacketTest, QueryAnswersCutShortFailToDecode) {
  Bytes version;
  AppendText(version, "Quince Murk 5.7.2");
  Bytes five = version;
  five.insert(five.end(), {0, 1, 4, 0, 0});
  Bytes four = version;
  four.insert(four.end(), {0, 1, 4, 0});
  Bytes no_list = five;
  AppendText(no_list, "desc");
  struct Case {
    const char* what;
    Bytes bytes;
    bool decodes;
  };
  const Case cases[] = {
      {"empty", {}, false},
      {"version without NUL", {'Q', 'M'}, false},
      {"version only", version, false},
      {"four of the five bytes", four, false},
      {"ends right after the five bytes", five, false},
      // The protocol list is optional: it reads as unknown.
      {"description but no protocol list", no_list, true},
      {"whole answer", QueryAnswer(), true},
  };
  for (const Case& c : cases) {
    PacketPtr packet(PacketOf(c.bytes));
    NetQueryData data;
    EXPECT_EQ(NET_ReadQueryData(packet.get(), &data), c.decodes) << c.what;
  }
  // The table compares only the return value, so the answer without a list is decoded once more to
  // check which protocol it gives.
  PacketPtr packet(PacketOf(no_list));
  NetQueryData data;
  ASSERT_TRUE(NET_ReadQueryData(packet.get(), &data));
  EXPECT_EQ(data.protocol, 2);
}

}  // namespace
