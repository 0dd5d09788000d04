// Tests of network contexts and the UDP module with real sockets on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "args.h"
#include "net/context.h"
#include "net/packet.h"
#include "net/test_seams.h"
#include "net/udp.h"
#include "state_reset.h"
#include "support/udp_peers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The four octets with the first in the top byte: 0x7f is 127, then 0, 0 and 1, which makes
// 127.0.0.1.
constexpr std::uint32_t kLoopback = 0x7f000001;

// Replaces the argument list; the words stay alive for the rest of the process, as the list
// requires.
void SetArguments(std::initializer_list<std::string> words) {
  // A deque leaves its existing elements in place when it grows at the end, so every pointer
  // handed out earlier stays valid. A vector of strings would move them and could leave the
  // argument list pointing at freed text.
  static std::deque<std::string> storage;
  std::vector<const char*> list;
  for (const std::string& word : words) {
    list.push_back(storage.emplace_back(word).c_str());
  }
  ARG_SetList(list);
}

// Starts from a packet of capacity zero, so each written byte counts on the packet growing by
// itself. The caller owns the result and must free it.
NetPacket* PacketOf(const Bytes& bytes) {
  NetPacket* packet = NET_NewPacket(0);
  for (std::uint8_t byte : bytes) {
    NET_WriteInt8(packet, byte);
  }
  return packet;
}

// Copies all len bytes from the start of the data, whatever the packet's read position is.
Bytes BytesOf(const NetPacket* packet) {
  return Bytes(packet->data, packet->data + packet->len);
}

// Loopback delivery is all but immediate; these only wait for the datagram to be queued.
bool ReceiveWithin(NetContext* context, NetAddress** address, NetPacket** packet) {
  // Up to 2000 tries with a pause of at least 1 ms after each failure, so a missing datagram costs
  // about two seconds or more before the result is false. After true, the caller owns the packet
  // and holds one reference to the address.
  for (int i = 0; i < 2000; ++i) {
    if (NET_RecvPacket(context, address, packet)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Returns the first batch that is not empty and does not wait for stragglers. A check for exactly
// one datagram therefore covers only what had arrived by then. After about two seconds without
// any, the result is empty.
std::vector<UdpDatagram> DrainWithin(UdpPeer& peer) {
  for (int i = 0; i < 2000; ++i) {
    std::vector<UdpDatagram> datagrams = peer.Drain();
    if (!datagrams.empty()) {
      return datagrams;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {};
}

class TransportTest : public testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    SetArguments({"quince-setup", "-nogui"});
    context_ = NET_NewContext();
    NET_AddModule(context_, &net_sdl_module);
  }
  void TearDown() override {
    STATE_ResetAll();
  }

  // The client socket, as a peer sends to it.
  UdpEndpoint Local() const {
    // Meaningful only after an init function has opened the module's socket, since the port is
    // read from it.
    return {kLoopback, static_cast<std::uint16_t>(NET_SDL_LocalPortForTests())};
  }

  // A datagram from `peer`, received through the context.
  NetAddress* ReceiveFrom(UdpPeer& peer, const Bytes& bytes = {0, 13}) {
    // The returned address carries one reference, which passes to the caller. A timeout is
    // recorded as a failure but does not stop the test, so a caller must check for null before it
    // dereferences the result.
    peer.SendTo(Local(), bytes);
    NetAddress* address = nullptr;
    NetPacket* packet = nullptr;
    if (!ReceiveWithin(context_, &address, &packet)) {
      ADD_FAILURE() << "nothing received from port " << peer.Port();
      return nullptr;
    }
    EXPECT_EQ(BytesOf(packet), bytes);
    NET_FreePacket(packet);
    return address;
  }

  NetContext* context_ = nullptr;
};

TEST_F(TransportTest, SameHostResolvedTwiceIsOneAddressWithTwoReferences) {
  NET_SDL_InitClient();
  NetAddress* first = NET_ResolveAddress(context_, "127.0.0.1");
  NetAddress* second = NET_ResolveAddress(context_, "127.0.0.1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->refcount, 2);
  EXPECT_EQ(first->module, &net_sdl_module);
  // The default port is the same endpoint as no port.
  NetAddress* third = NET_ResolveAddress(context_, "127.0.0.1:2342");
  EXPECT_EQ(third, first);
  EXPECT_EQ(NET_SDL_AddressCountForTests(), 1);
  NetAddress* other_port = NET_ResolveAddress(context_, "127.0.0.1:2343");
  EXPECT_NE(other_port, first);
  EXPECT_EQ(NET_SDL_AddressCountForTests(), 2);
  NET_ReleaseAddress(other_port);
  // first, second and third are the same pointer and each resolve added a reference, so three
  // releases take the count from 3 to 0 and remove the entry.
  for (int i = 0; i < 3; ++i) {
    NET_ReleaseAddress(first);
  }
  EXPECT_EQ(NET_SDL_AddressCountForTests(), 0);
}

TEST_F(TransportTest, AddressTextShowsThePortUnlessItIsTheDefault) {
  NET_SDL_InitClient();
  struct Case {
    const char* text;
    const char* shown;
  };
  // Only port 2342 is left out of the text. An explicit port 0 is a port like any other and is
  // shown, and 70000 becomes 70000 - 65536 = 4464.
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"127.0.0.1:2342", "127.0.0.1"},
      {"127.0.0.1:5000", "127.0.0.1:5000"},
      {"127.0.0.1:0", "127.0.0.1:0"},
      {"127.0.0.1:70000", "127.0.0.1:4464"},  // the port is taken modulo 65536
      {"10.200.30.4:65535", "10.200.30.4:65535"},
  };
  for (const Case& c : cases) {
    NetAddress* address = NET_ResolveAddress(context_, c.text);
    ASSERT_NE(address, nullptr) << c.text;
    EXPECT_STREQ(NET_AddrToString(address), c.shown) << c.text;
    NET_ReleaseAddress(address);
  }
}

TEST_F(TransportTest, AddressTextStaysWithinTheCallersSize) {
  NET_SDL_InitClient();
  NetAddress* address = NET_ResolveAddress(context_, "127.0.0.1:5000");
  ASSERT_NE(address, nullptr);
  char buffer[16] = "untouched";
  NET_SDL_AddrToString(address, buffer, 0);
  EXPECT_STREQ(buffer, "untouched");
  NET_SDL_AddrToString(address, buffer, 6);
  EXPECT_STREQ(buffer, "127.0");
  NET_SDL_AddrToString(address, buffer, 12);
  EXPECT_STREQ(buffer, "127.0.0.1:5");
  NET_ReleaseAddress(address);
}

TEST_F(TransportTest, PortOptionSetsTheServerPortResolvesAndBroadcasts) {
  std::uint16_t port = 0;
  {
    // The inner scope closes the probe's socket before the server tries to bind the same port.
    UdpPeer probe;  // finds a free port, then lets it go
    ASSERT_TRUE(probe.ok());
    port = probe.Port();
  }
  const std::string text = std::to_string(port);
  // The upper-case spelling checks that the option is found regardless of case. The list must be
  // in place before the init call, which binds the port.
  SetArguments({"quince-setup", "-nogui", "-PORT", text});
  ASSERT_TRUE(NET_SDL_InitServer());
  EXPECT_EQ(NET_SDL_Port(), port);
  EXPECT_EQ(NET_SDL_LocalPortForTests(), port);

  // Text without a port now gets the port from the option, not 2342. Since only 2342 is hidden in
  // the shown text, this address is displayed with its port and the explicit 2342 below is
  // displayed without.
  NetAddress* resolved = NET_ResolveAddress(context_, "127.0.0.1");
  ASSERT_NE(resolved, nullptr);
  EXPECT_EQ(NET_AddrToString(resolved), "127.0.0.1:" + text);
  NetAddress* default_port = NET_ResolveAddress(context_, "127.0.0.1:2342");
  EXPECT_STREQ(NET_AddrToString(default_port), "127.0.0.1");

  // A broadcast goes to the module's port: redirected to loopback, it reaches this very socket.
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", 0);
  // An ASSERT macro returns from the test at once when it fails, so the packet is held by a
  // pointer that frees it on every way out.
  std::unique_ptr<NetPacket, void (*)(NetPacket*)> packet(PacketOf({0, 13}), NET_FreePacket);
  NET_SendBroadcast(context_, packet.get());
  NetAddress* sender = nullptr;
  NetPacket* received = nullptr;
  ASSERT_TRUE(ReceiveWithin(context_, &sender, &received));
  EXPECT_EQ(BytesOf(received), (Bytes{0, 13}));
  // The datagram came from the module's own socket, whose endpoint was already resolved above.
  // Receiving it finds that entry and adds a reference, so sender and resolved are each released
  // once.
  EXPECT_EQ(sender, resolved);
  NET_FreePacket(received);
  NET_ReleaseAddress(sender);
  NET_ReleaseAddress(default_port);
  NET_ReleaseAddress(resolved);
}

TEST_F(TransportTest, ClientOpensAFreePortAndBroadcastsToTheChosenPort) {
  UdpPeer listener;
  ASSERT_TRUE(listener.ok());
  // The listener already holds the chosen port. For a client the option names only where
  // broadcasts go, so its own socket must end up on another port.
  SetArguments({"quince-setup", "-nogui", "-port", std::to_string(listener.Port())});
  ASSERT_TRUE(NET_SDL_InitClient());
  EXPECT_NE(NET_SDL_LocalPortForTests(), 0);
  EXPECT_NE(NET_SDL_LocalPortForTests(), listener.Port());
  // Initialisation happens once: the server call keeps the client's socket.
  const int local_port = NET_SDL_LocalPortForTests();
  EXPECT_TRUE(NET_SDL_InitServer());
  EXPECT_EQ(NET_SDL_LocalPortForTests(), local_port);

  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", 0);
  std::unique_ptr<NetPacket, void (*)(NetPacket*)> packet(PacketOf({0, 13}), NET_FreePacket);
  NET_SendBroadcast(context_, packet.get());
  std::vector<UdpDatagram> got = DrainWithin(listener);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, (Bytes{0, 13}));
  // Broadcasts leave through the same socket that receives, so a listener can answer to the port
  // it sees as the sender.
  EXPECT_EQ(got[0].from.port, local_port);
}

TEST_F(TransportTest, BroadcastRedirectionCanNameItsOwnPort) {
  NET_SDL_InitClient();
  UdpPeer listener;
  ASSERT_TRUE(listener.ok());
  // A port other than 0 takes the place of the module's port. No port option is set here, so the
  // datagram can reach the listener only through this argument.
  NET_SDL_SetBroadcastAddressForTests("127.0.0.1", listener.Port());
  std::unique_ptr<NetPacket, void (*)(NetPacket*)> packet(PacketOf({0, 13}), NET_FreePacket);
  NET_SendPacket(&net_broadcast_addr, packet.get());
  EXPECT_EQ(DrainWithin(listener).size(), 1u);
}

TEST_F(TransportTest, ServerPortInUseIsFatal) {
  // Holding the port on all interfaces, not just on loopback, makes the server's bind collide with
  // it.
  UdpPeer holder(0, /*any_interface=*/true);
  ASSERT_TRUE(holder.ok());
  const std::string port = std::to_string(holder.Port());
  SetArguments({"quince-setup", "-nogui", "-port", port});
  // EXPECT_EXIT runs the call in a child process, so the exit ends neither the test program nor
  // changes this process's module state. The pattern is anchored at both ends, so the message must
  // be all that the child writes to standard error.
  EXPECT_EXIT(NET_SDL_InitServer(), testing::ExitedWithCode(255),
              "^NET_SDL_InitServer: Unable to bind to port " + port + "\n\n$");
}

TEST_F(TransportTest, SentPacketsArriveWhole) {
  NET_SDL_InitClient();
  UdpPeer peer;
  ASSERT_TRUE(peer.ok());
  NetAddress* address = NET_ResolveAddress(context_, peer.AddressText().c_str());
  ASSERT_NE(address, nullptr);
  // Zero bytes in the middle show that the length, not a terminator, decides how much is sent.
  // 0xff checks that a byte with its top bit set comes through unchanged.
  const Bytes bytes = {0, 14, 'a', 0, 1, 2, 3, 0xff};
  std::unique_ptr<NetPacket, void (*)(NetPacket*)> packet(PacketOf(bytes), NET_FreePacket);
  // Sending does not take the packet over; it still belongs to the pointer above, which frees it.
  NET_SendPacket(address, packet.get());
  std::vector<UdpDatagram> got = DrainWithin(peer);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, bytes);
  EXPECT_EQ(got[0].from.port, NET_SDL_LocalPortForTests());
  NET_ReleaseAddress(address);
}

TEST_F(TransportTest, FailedSendIsFatal) {
  NET_SDL_InitClient();
  UdpPeer peer;
  ASSERT_TRUE(peer.ok());
  NetAddress* address = NET_ResolveAddress(context_, peer.AddressText().c_str());
  ASSERT_NE(address, nullptr);
  // No UDP datagram can carry this many bytes.
  std::unique_ptr<NetPacket, void (*)(NetPacket*)> packet(NET_NewPacket(70000), NET_FreePacket);
  // NET_NewPacket sets the capacity and leaves the length at zero, so the length is set by hand.
  // Without this line the send would be of an empty packet and would not fail for its size.
  packet->len = 70000;
  EXPECT_EXIT(NET_SendPacket(address, packet.get()), testing::ExitedWithCode(255),
              "^NET_SDL_SendPacket: Error transmitting packet: .*\n\n$");
}

TEST_F(TransportTest, ReceivedDatagramComesWithItsSendersAddress) {
  NET_SDL_InitClient();
  UdpPeer peer;
  ASSERT_TRUE(peer.ok());
  const Bytes bytes = {0, 14, 'x', 0};
  peer.SendTo(Local(), bytes);
  NetAddress* address = nullptr;
  NetPacket* packet = nullptr;
  ASSERT_TRUE(ReceiveWithin(context_, &address, &packet));
  EXPECT_EQ(BytesOf(packet), bytes);
  EXPECT_EQ(packet->alloced, bytes.size());  // the capacity is the datagram's length
  EXPECT_EQ(packet->pos, 0u);
  EXPECT_EQ(NET_AddrToString(address), peer.AddressText());
  EXPECT_EQ(address->refcount, 1);
  NET_FreePacket(packet);

  // The same sender, and the same endpoint resolved from text, share the address.
  NetAddress* again = ReceiveFrom(peer);
  EXPECT_EQ(again, address);
  EXPECT_EQ(NET_ResolveAddress(context_, peer.AddressText().c_str()), address);
  EXPECT_EQ(address->refcount, 3);
  // With the queue empty the call returns false at once; it does not wait for a datagram.
  EXPECT_FALSE(NET_RecvPacket(context_, &again, &packet));
}

TEST_F(TransportTest, AddressTableGrowsFrom16To32WithTheSeventeenthSender) {
  NET_SDL_InitClient();
  EXPECT_EQ(NET_SDL_AddressTableSizeForTests(), 0);
  // All peers stay open until the end of the test. If one were closed, the system could give its
  // port to a later peer, which would then share an address instead of adding one.
  std::vector<std::unique_ptr<UdpPeer>> peers;
  std::vector<NetAddress*> addresses;
  for (int i = 0; i < 17; ++i) {
    peers.push_back(std::make_unique<UdpPeer>());
    ASSERT_TRUE(peers.back()->ok());
    NetAddress* address = ReceiveFrom(*peers.back());
    ASSERT_NE(address, nullptr);
    addresses.push_back(address);
    // The table is created with 16 slots at the first sender. Senders 1 to 16 (i from 0 to 15) fit
    // in it, and the seventeenth (i = 16) doubles it to 32.
    EXPECT_EQ(NET_SDL_AddressTableSizeForTests(), i < 16 ? 16 : 32) << "after sender " << i + 1;
  }
  EXPECT_EQ(NET_SDL_AddressCountForTests(), 17);
  for (std::size_t i = 0; i < peers.size(); ++i) {
    EXPECT_EQ(addresses[i]->refcount, 1);
    EXPECT_EQ(NET_AddrToString(addresses[i]), peers[i]->AddressText());
  }
  // Addresses kept their identity through the growth.
  EXPECT_EQ(ReceiveFrom(*peers[3]), addresses[3]);
  EXPECT_EQ(addresses[3]->refcount, 2);
}

TEST_F(TransportTest, AddressReleasedToZeroIsFreedAndMadeAnew) {
  NET_SDL_InitClient();
  UdpPeer peer;
  ASSERT_TRUE(peer.ok());
  NetAddress* address = ReceiveFrom(peer);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(NET_SDL_AddressCountForTests(), 1);
  NET_ReleaseAddress(address);
  EXPECT_EQ(NET_SDL_AddressCountForTests(), 0);

  // The new address may or may not lie where the old one did, so the test compares the count and
  // the text and not the pointers.
  NetAddress* renewed = ReceiveFrom(peer);
  ASSERT_NE(renewed, nullptr);
  EXPECT_EQ(renewed->refcount, 1);  // a new address, not the old count plus one
  EXPECT_EQ(NET_AddrToString(renewed), peer.AddressText());
  EXPECT_EQ(NET_SDL_AddressCountForTests(), 1);
  EXPECT_EQ(NET_SDL_AddressTableSizeForTests(), 16);  // the emptied slot was taken again
  NET_ReleaseAddress(renewed);
}

TEST_F(TransportTest, FreeingAnAddressNotInTheTableIsFatal) {
  NET_SDL_InitClient();
  NetAddress* address = NET_ResolveAddress(context_, "127.0.0.1");
  ASSERT_NE(address, nullptr);
  // The copy has the same contents as the listed address but lies elsewhere, which shows that the
  // table is searched by pointer and not by endpoint.
  NetAddress stranger = *address;
  EXPECT_EXIT(NET_SDL_FreeAddress(&stranger), testing::ExitedWithCode(255),
              "^NET_SDL_FreeAddress: Attempted to remove an unused address!\n\n$");
  // The fatal call above ran in a child process, so the entry is still in this process's table.
  // This release takes the count from 1 to 0 and removes it, after which the same pointer counts
  // as unknown too.
  NET_ReleaseAddress(address);
  EXPECT_EXIT(NET_SDL_FreeAddress(address), testing::ExitedWithCode(255),
              "^NET_SDL_FreeAddress: Attempted to remove an unused address!\n\n$");
}

TEST(AddressTextTest, SplitsHostAndPortWithoutResolving) {
  struct Case {
    const char* text;
    const char* host;
    std::uint16_t port;
  };
  const Case cases[] = {
      {"example.invalid", "example.invalid", 2342},
      {"example.invalid:5029", "example.invalid", 5029},
      {"10.0.0.1:", "10.0.0.1", 0},
      {":80", "", 80},
      {"", "", 2342},
      {"a:b:c", "a", 0},
      {"a:12:34", "a", 12},
      {"h:65536", "h", 0},
      {"h:65537", "h", 1},
      {"h:-1", "h", 65535},
      {"h:+7", "h", 7},
      {"h: 12", "h", 12},
      {"h:12abc", "h", 12},
      {"h:99999999999999999999999", "h", 65535},  // 10^23 - 1 modulo 65536
  };
  for (const Case& c : cases) {
    const NetAddressText parts = NET_SDL_SplitAddressText(c.text, 2342);
    EXPECT_EQ(parts.host, c.host) << c.text;
    EXPECT_EQ(parts.port, c.port) << c.text;
  }
  // Null is treated like empty text. The next check shows that the default port is the caller's
  // argument and not a fixed 2342.
  EXPECT_EQ(NET_SDL_SplitAddressText(nullptr, 5000).host, "");
  EXPECT_EQ(NET_SDL_SplitAddressText("host", 5000).port, 5000);
}

// A module that records its calls, for the context's own rules.
struct FakeModuleState {
  // Holds only the receive and resolve calls, in order. Sends and frees are recorded by address in
  // the lists below.
  std::vector<std::string> calls;
  NetAddress* deliver = nullptr;  // what RecvPacket hands out, or nothing
  // What Resolve returns; null means that this module does not know the name and the context goes
  // on to the next one.
  NetAddress* resolve = nullptr;
  std::vector<NetAddress*> freed;
  std::vector<NetAddress*> sent_to;
};

// A module is a table of plain functions with no object passed to them, so its state has to be
// static. The number gives each fake a separate type and thus a separate state, which lasts for
// the whole process; a new test that needs a fresh state should use a new number.
template <int N>
struct FakeModule {
  static inline FakeModuleState state;
  static bool Init() { return true; }
  static void Send(NetAddress* address, NetPacket*) { state.sent_to.push_back(address); }
  static bool Recv(NetAddress** address, NetPacket** packet) {
    state.calls.push_back("recv");
    // The fake leaves the address's reference count alone, so any change a test sees in it was
    // made by the context.
    if (state.deliver == nullptr) {
      return false;
    }
    *address = state.deliver;
    *packet = NET_NewPacket(0);
    return true;
  }
  static void ToString(NetAddress*, char* buffer, int size) {
    std::snprintf(buffer, size, "fake%d", N);
  }
  static void Free(NetAddress* address) { state.freed.push_back(address); }
  static NetAddress* Resolve(const char*) {
    state.calls.push_back("resolve");
    return state.resolve;
  }
  // The entries are matched to NetModule's fields by position, so their order must follow that
  // struct. One function serves both init slots.
  static constexpr NetModule kModule = {Init, Init, Send, Recv, ToString, Free, Resolve};
};

TEST(ContextTest, ModulesAreAskedInOrderAndTheFirstThatDeliversWins) {
  using A = FakeModule<1>;
  using B = FakeModule<2>;
  // The count starts at zero, as for an address nobody holds yet.
  NetAddress b_address = {&B::kModule, 0, nullptr};
  B::state.deliver = &b_address;
  B::state.resolve = &b_address;
  NetContext* context = NET_NewContext();
  NET_AddModule(context, &A::kModule);
  NET_AddModule(context, &B::kModule);

  NetAddress* address = nullptr;
  NetPacket* packet = nullptr;
  ASSERT_TRUE(NET_RecvPacket(context, &address, &packet));
  EXPECT_EQ(address, &b_address);
  EXPECT_EQ(b_address.refcount, 1);
  NET_FreePacket(packet);
  // The first module was asked and had nothing, and only then did the second deliver. Had the
  // order been reversed, this list would be empty.
  EXPECT_EQ(A::state.calls, std::vector<std::string>{"recv"});

  EXPECT_EQ(NET_ResolveAddress(context, "x"), &b_address);
  EXPECT_EQ(b_address.refcount, 2);
  EXPECT_STREQ(NET_AddrToString(&b_address), "fake2");

  // The fakes never look at the packet, so null will do. Unlike receiving and resolving, a
  // broadcast does not stop at the first module: both must get it.
  NET_SendBroadcast(context, nullptr);
  EXPECT_EQ(A::state.sent_to, std::vector<NetAddress*>{&net_broadcast_addr});
  EXPECT_EQ(B::state.sent_to, std::vector<NetAddress*>{&net_broadcast_addr});

  // The receive and the resolve each added a reference. This release goes from 2 to 1 and frees
  // nothing; the second reaches 0 and calls the free function of the module named in the address,
  // so the first module's list stays empty.
  NET_ReleaseAddress(&b_address);
  EXPECT_TRUE(B::state.freed.empty());
  NET_ReleaseAddress(&b_address);
  EXPECT_EQ(B::state.freed, std::vector<NetAddress*>{&b_address});
  EXPECT_TRUE(A::state.freed.empty());

  // With neither module delivering or resolving, the context runs through its list and reports
  // false and null.
  B::state.deliver = nullptr;
  B::state.resolve = nullptr;
  EXPECT_FALSE(NET_RecvPacket(context, &address, &packet));
  EXPECT_EQ(NET_ResolveAddress(context, "x"), nullptr);
}

TEST(ContextTest, NothingAndTheBroadcastAddressAreNotCounted) {
  NET_ReferenceAddress(nullptr);
  NET_ReleaseAddress(nullptr);
  // The calls are deliberately uneven, one reference against two releases. If the broadcast
  // address were counted, it would end at one less than before.
  const std::int32_t before = net_broadcast_addr.refcount;
  NET_ReferenceAddress(&net_broadcast_addr);
  NET_ReleaseAddress(&net_broadcast_addr);
  NET_ReleaseAddress(&net_broadcast_addr);
  EXPECT_EQ(net_broadcast_addr.refcount, before);
}

TEST(ContextTest, SeventeenthModuleIsFatal) {
  // This test does without the fixture, so it sets the arguments itself.
  SetArguments({"quince-setup", "-nogui"});
  NetContext* context = NET_NewContext();
  // The same module may be added repeatedly: each call takes one of the 16 places, with no check
  // for duplicates.
  for (int i = 0; i < 16; ++i) {
    NET_AddModule(context, &net_sdl_module);
  }
  EXPECT_EQ(context->num_modules, 16);
  EXPECT_EXIT(NET_AddModule(context, &net_sdl_module), testing::ExitedWithCode(255),
              "^NET_AddModule: No more modules for context\n\n$");
}

// Counts the wake hook's calls, which come from the module's watch thread.
struct WakeCount {
  // The hook is a plain function without an argument, so the counter it reaches has to be static.
  // It runs on the watch thread while the test reads on its own, hence the mutex around every
  // access made while the hook is installed.
  static void Hook() {
    const std::lock_guard<std::mutex> lock(mutex);
    ++calls;
    changed.notify_all();
  }
  // Waits until the hook has been called `count` times in all; false after a long while.
  static bool WaitFor(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is tested before waiting and after each wake-up, so a call made before the
    // wait began is not missed. The count is a running total, so a test waits for 1, then 2, then
    // 3.
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls >= count; });
  }
  static int Calls() {
    const std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline int calls = 0;
};

TEST_F(TransportTest, WakeHookIsCalledOncePerWaitingDatagramUntilItIsReceived) {
  UdpPeer peer;
  ASSERT_TRUE(peer.ok());
  ASSERT_TRUE(NET_SDL_InitClient());
  // Reset without the lock, which is sound only because the hook is not installed until the next
  // line.
  WakeCount::calls = 0;
  NET_SDL_SetWakeHook(WakeCount::Hook);

  peer.SendTo(Local(), {0, 13});
  peer.SendTo(Local(), {0, 14});
  ASSERT_TRUE(WakeCount::WaitFor(1));
  // Both datagrams wait, but the watch does not look again before the loop has received.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(WakeCount::Calls(), 1);

  NetAddress* sender = nullptr;
  NetPacket* packet = nullptr;
  // Receiving is what lets the watch look at the socket again. It finds the second datagram still
  // queued and calls the hook a second time.
  ASSERT_TRUE(NET_RecvPacket(context_, &sender, &packet));
  NET_ReleaseAddress(sender);
  NET_FreePacket(packet);
  // The second datagram still waits: one more wake-up.
  ASSERT_TRUE(WakeCount::WaitFor(2));
  ASSERT_TRUE(NET_RecvPacket(context_, &sender, &packet));
  NET_ReleaseAddress(sender);
  NET_FreePacket(packet);
  // This receive finds nothing, but it too sends the watch back to the socket, where it now waits
  // for the datagram sent below.
  EXPECT_FALSE(NET_RecvPacket(context_, &sender, &packet));
  // Nothing waits now: no call until the next datagram comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(WakeCount::Calls(), 2);
  peer.SendTo(Local(), {0, 13});
  EXPECT_TRUE(WakeCount::WaitFor(3));

  // Removes the hook so that traffic in later tests does not reach this counter.
  NET_SDL_SetWakeHook(nullptr);
  DrainToolSocket();
}

}  // namespace
