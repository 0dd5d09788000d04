// The UDP module on Winsock: the module finds its socket's own descriptor, the watch wakes on a
// datagram without calling SDL_net, and the platform's receive gives the datagram and its sender.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "args.h"
#include "net/context.h"
#include "net/packet.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "state_reset.h"

namespace {

std::atomic<int> wakes{0};
void CountWake() {
  ++wakes;
}

class NetWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    ARG_SetList({"quince-setup"});
    ASSERT_TRUE(NET_SDL_InitClient());
  }
  void TearDown() override { STATE_ResetAll(); }
};

TEST_F(NetWin32Test, TheWatchWakesAndTheReceiveTakesADatagramSentToItself) {
  ASSERT_TRUE(NET_SDL_WatchesDescriptorForTests()) << "the socket's descriptor was not found";
  EXPECT_FALSE(NET_SDL_StampsArrivalsForTests());  // Windows gives no receive stamps
  NET_SDL_SetWakeHook(CountWake);
  const std::string self = "127.0.0.1:" + std::to_string(NET_SDL_LocalPortForTests());
  NetAddress* to = NET_SDL_ResolveAddress(self.c_str());
  ASSERT_NE(to, nullptr);
  NetPacket* packet = NET_NewPacket(8);
  NET_WriteInt16(packet, 14);
  NET_WriteInt16(packet, 4242);
  NET_SDL_SendPacket(to, packet);
  NET_FreePacket(packet);
  // Bounds on waiting, not measurements.
  for (int i = 0; i < 5000 && wakes.load() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(wakes.load(), 1);
  NetAddress* from = nullptr;
  NetPacket* received = nullptr;
  bool got = false;
  for (int i = 0; i < 5000 && !got; ++i) {
    got = NET_SDL_RecvPacket(&from, &received);
    if (!got) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(from, to);  // the sender is this very socket, found in the table
  unsigned int type = 0;
  unsigned int value = 0;
  EXPECT_TRUE(NET_ReadInt16(received, &type) && NET_ReadInt16(received, &value));
  EXPECT_EQ(type, 14u);
  EXPECT_EQ(value, 4242u);
  EXPECT_TRUE(NET_SDL_ArrivalTime().has_value());  // the watch's sighting stands in
  NET_FreePacket(received);
  NetAddress* none = nullptr;
  NetPacket* nothing = nullptr;
  EXPECT_FALSE(NET_SDL_RecvPacket(&none, &nothing));
  NET_SDL_SetWakeHook(nullptr);
}

}  // namespace
