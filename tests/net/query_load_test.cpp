// The server search under load, on loopback: a flood of malformed and truncated datagrams from
// many source ports around two real servers, and a master server listing 10,000 servers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/context.h"
#include "net/packet.h"
#include "net/query.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "query_fixture.h"
#include "support/private_network.h"
#include "support/udp_peers.h"
#include "zone.h"
#include "zone_seam.h"

namespace {

using namespace query_fixture;  // the test clock, the answer record and its callback

// Blocks the zone allocator holds: everything the network code keeps.
int LiveZoneBlocks() {
  int count = 0;
  for (const ZoneBlock* block = Z_Head(Z_TAG_STATIC); block != nullptr; block = block->older) {
    ++count;
  }
  return count;
}

bool Decodes(const std::vector<std::uint8_t>& bytes) {
  NetPacket* packet = NET_NewPacket(static_cast<int>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), packet->data);
  packet->len = bytes.size();
  unsigned int type = 0;
  NetQueryData data;
  const bool ok = NET_ReadInt16(packet, &type) && type == NET_PACKET_TYPE_QUERY_RESPONSE &&
                  NET_ReadQueryData(packet, &data);
  NET_FreePacket(packet);
  return ok;
}

// Datagrams that must never list a server: empty, too short for a type, other types, answers
// cut inside their version, their five bytes or their description, answers without a
// description, and oversized ones that the receive buffer cuts.
std::vector<std::uint8_t> Malformed(int index, std::mt19937& random) {
  const std::vector<std::uint8_t> answer = QueryAnswerBytes({.description = "flood"});
  const std::size_t version_end = 2 + std::string("Quince Murk 5.7.2").size();  // its NUL
  auto random_bytes = [&](std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& b : bytes) {
      b = static_cast<std::uint8_t>(random());
    }
    return bytes;
  };
  switch (index % 8) {
    case 0:
      return {};
    case 1:
      return {0x0e};
    case 2:
      return {answer.begin(), answer.begin() + 2 + random() % (version_end - 2)};
    case 3:
      return {answer.begin(), answer.begin() + version_end + 1 + random() % 5};
    case 4:
      return {answer.begin(), answer.begin() + version_end + 6 + random() % 5};
    case 5: {
      std::vector<std::uint8_t> bytes = random_bytes(2 + random() % 1400);
      bytes[0] = 0;
      bytes[1] = static_cast<std::uint8_t>(15 + random() % 200);  // any type but an answer
      return bytes;
    }
    case 6:
      return {answer.begin(), answer.begin() + version_end + 6};
    default: {
      // More than the receive buffer holds, and never a terminator for the version.
      std::vector<std::uint8_t> bytes = random_bytes(1600);
      for (std::uint8_t& b : bytes) {
        b |= 1;
      }
      bytes[0] = 0;
      bytes[1] = 14;
      return bytes;
    }
  }
}

class QueryLoadTest : public query_fixture::QueryFixture {
 protected:
  bool Poll() { return NET_QueryPoll(Record, &reports); }

  static UdpEndpoint ToolEndpoint() {
    return {0x7f000001, static_cast<std::uint16_t>(NET_SDL_LocalPortForTests())};
  }

  std::vector<Report> reports;
};

TEST_F(QueryLoadTest, FloodOfMalformedDatagramsLeavesBothRealServersListedOnce) {
  FakeLanSegment lan;
  FakeGameServer first({.description = "first"});
  FakeGameServer second({.description = "second"});
  ASSERT_TRUE(lan.ok() && first.ok() && second.ok());
  lan.Attach(&first);
  lan.Attach(&second);
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", lan.Port());
  std::vector<std::unique_ptr<UdpPeer>> flooders;
  for (int i = 0; i < 250; ++i) {
    flooders.push_back(std::make_unique<UdpPeer>());
    ASSERT_TRUE(flooders.back()->ok());
  }

  ASSERT_TRUE(NET_StartLANQuery());
  ASSERT_TRUE(Poll());  // the broadcast goes out
  const int blocks_before = LiveZoneBlocks();
  std::mt19937 random(2026);
  constexpr int kFlood = 10000;
  constexpr int kBatch = 50;  // well inside the socket's receive buffer
  int most_addresses = 0;
  for (int sent = 0; sent < kFlood;) {
    for (int i = 0; i < kBatch; ++i, ++sent) {
      const std::vector<std::uint8_t> bytes = Malformed(sent, random);
      ASSERT_FALSE(Decodes(bytes)) << "datagram " << sent;
      flooders[static_cast<std::size_t>(sent) % flooders.size()]->SendTo(ToolEndpoint(), bytes);
      if (sent == kFlood / 2 + kBatch / 2) {
        lan.Serve(fake_now);  // both servers answer the broadcast amid the flood
      }
    }
    for (int i = 0; i < kBatch + 2; ++i) {
      Poll();
      most_addresses = std::max(most_addresses, NET_SDL_AddressCountForTests());
    }
  }
  ASSERT_EQ(reports.size(), 2u);
  // Finish the search as usual; the servers answer every repeated broadcast too.
  for (int i = 0; i < 2000 && Poll(); ++i) {
    lan.Serve(fake_now);
    fake_now += 10;
  }
  EXPECT_FALSE(Poll());

  ASSERT_EQ(reports.size(), 2u);
  const std::set<std::string> listed = {reports[0].address, reports[1].address};
  EXPECT_EQ(listed, (std::set<std::string>{first.AddressText(), second.AddressText()}));
  EXPECT_EQ(NET_QueryTargetCount(), 3);  // the broadcast and the two servers
  // Each flooding sender's address was freed again after its datagram: the table never held
  // more than the two servers and the sender of the moment, and never grew.
  EXPECT_LE(most_addresses, 2);
  EXPECT_EQ(NET_SDL_AddressTableSizeForTests(), 16);
  EXPECT_EQ(LiveZoneBlocks(), blocks_before + 2);
  // A new search lets go of the old one's targets and their addresses.
  ASSERT_TRUE(NET_StartLANQuery());
  EXPECT_EQ(LiveZoneBlocks(), blocks_before);
  RecordProperty("datagrams", kFlood);
}

// 10,000 servers at 127.1.x.y, each answering from its own address: the list comes in datagrams
// of 80 addresses; every server is queried once, in list order, at most one query per 50 ms,
// and reported once, in the same order. What the search holds is one address per server.
TEST_F(QueryLoadTest, MasterListOfTenThousandServersIsQueriedInOrderAtItsPace) {
  if (!EnterPrivateNetwork()) {
    GTEST_SKIP() << "needs root for a network namespace of its own";
  }
  NET_QuerySetClock(FakeClock);
  constexpr int kServers = 10000;
  ServerFarm farm(NET_DEFAULT_PORT);
  UdpPeer master;
  ASSERT_TRUE(farm.ok() && master.ok());
  setenv(QUERY_MASTER_SERVER_VARIABLE, master.AddressText().c_str(), 1);
  std::vector<std::uint32_t> hosts;
  for (int i = 0; i < kServers; ++i) {
    hosts.push_back(0x7f010000u + static_cast<std::uint32_t>((i / 250) << 8) +
                    static_cast<std::uint32_t>(i % 250 + 1));
  }

  ASSERT_TRUE(NET_StartMasterQuery());
  const int blocks_before = LiveZoneBlocks();
  ASSERT_TRUE(Poll());
  const std::vector<UdpDatagram> request = master.Drain();
  ASSERT_EQ(request.size(), 2u);
  for (std::size_t first = 0; first < hosts.size(); first += 80) {
    std::vector<std::uint8_t> list;
    for (std::size_t i = first; i < std::min(hosts.size(), first + 80); ++i) {
      const std::string text = DottedQuad(hosts[i]);
      list.insert(list.end(), text.begin(), text.end());
      list.push_back(0);
    }
    master.SendTo(request[0].from, UdpPacketBytes(3, list));
    ASSERT_TRUE(Poll());
  }
  ASSERT_EQ(NET_QueryTargetCount(), kServers + 1);

  int polls = 0;
  while (Poll() && polls < 3 * kServers) {
    farm.Serve(fake_now);
    fake_now += QUERY_SEND_INTERVAL;
    ++polls;
  }
  ASSERT_EQ(farm.queries().size(), static_cast<std::size_t>(kServers));
  for (int i = 0; i < kServers; ++i) {
    ASSERT_EQ(farm.queries()[i].host, hosts[i]) << "query " << i;
    if (i > 0) {
      ASSERT_GE(farm.queries()[i].time - farm.queries()[i - 1].time, QUERY_SEND_INTERVAL);
    }
  }
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(kServers));
  for (int i = 0; i < kServers; ++i) {
    ASSERT_EQ(reports[i].description, DottedQuad(hosts[i])) << "report " << i;
  }
  EXPECT_EQ(NET_SDL_AddressCountForTests(), kServers + 1);
  EXPECT_EQ(LiveZoneBlocks(), blocks_before + kServers);
  ASSERT_TRUE(NET_StartLANQuery());                // lets go of the old targets and their addresses
  EXPECT_EQ(LiveZoneBlocks(), blocks_before - 1);  // the master's address went with its target
  RecordProperty("servers", kServers);
}

}  // namespace
