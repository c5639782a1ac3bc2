/*
 * Runs a client and a server KWDPSocket against each other inside one process and watches them
 * through their event listeners. The fixture installs a manual clock, creates both sockets on one
 * heap and binds the server to a loopback port. Pump then updates the two sides in turn and moves
 * the clock, so timers run without real waiting. Tests usually start from Establish, wait with
 * Pump for a condition, and then compare streams, states or the recorded event digits.
 */
#include "ClassLibrary/Network/Kwdp/KWDPSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Network/Win32UDPSocket.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Platform/Kernel/WinsockTesting.h"

namespace ZKNWDKWDPSocketTest {

namespace ws = plat::winsock;
using ZKNWD::KWDPSocket;

constexpr zk_uint32 kLoopback = 0x7F000001u;

// Appends each event type to a string as it arrives, so a test can check both presence and order.
// The answer is returned for type 3 alone, the event raised for an incoming request; 0 lets the
// channel open and 4 refuses it.
struct Events : ZKNW::ZKSocketEventListener {
    zk_int32 OnSocketEvent(ZKNW::ZKSocket*, ZKNW::ZKSocketEvent* event) override {
        types += std::to_string(event->type);
        return event->type == 3 ? answer : 0;
    }
    std::string types;
    zk_int32 answer = 0;
};

struct KWDPPair : ::testing::Test {
    // The clock is installed before the sockets exist, so they never see another time source.
    // Binding to port 0 lets the socket layer choose, and the chosen port is read back for the
    // client to use.
    KWDPPair() {
        ws::WSADATA data;
        ws::WSAStartup(0x0202, &data);
        ws::testing::Reset();
        ZKKR::SetClock(&clock);
        server = KWDPSocket::Create(heap.get());
        client = KWDPSocket::Create(heap.get());
        server->SetEventListener(&serverEvents, false);
        client->SetEventListener(&clientEvents, false);
        EXPECT_TRUE(server->Bind(kLoopback, 0));
        port = server->GetLocalPort(-1);
    }
    // Both sockets must be gone before the blocks are counted, or their own memory would show as a
    // leak. The global clock pointer is cleared because the clock is a member and dies right after
    // this body.
    ~KWDPPair() override {
        ZKKR::DeleteObject(client, heap.get());
        ZKKR::DeleteObject(server, heap.get());
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
        ZKKR::SetClock(nullptr);
        ws::testing::Reset();
        ws::WSACleanup();
    }
    // Both sides run, 10 ms apart, a bounded number of times or until done() holds.
    template <class Done>
    int Pump(Done done, int rounds = 200) {
        // The condition is tested before the updates, so a result of 0 is a success, and callers
        // compare with >= 0. The default 200 rounds cover two seconds of manual time.
        for (int i = 0; i < rounds; ++i) {
            if (done()) return i;
            client->Update();
            server->Update();
            clock.AdvanceMilliseconds(10);
        }
        return -1;
    }
    zk_int32 Establish() {
        const zk_int32 index = client->Connect(kLoopback, port);
        // These are EXPECT checks because the ASSERT macros return without a value and cannot be
        // used in a function that returns an index. Server channel 0 is the right one because each
        // test starts with a fresh server.
        EXPECT_GE(index, 0);
        EXPECT_GE(Pump([&] { return client->IsConnected(index) && server->IsConnected(0); }), 0);
        return index;
    }

    ZKKR::ZKManualClock clock;
    ZKTest::SharedBufferHeap heap{4 << 20};
    KWDPSocket* server = nullptr;
    KWDPSocket* client = nullptr;
    Events serverEvents, clientEvents;
    zk_uint16 port = 0;
};

TEST_F(KWDPPair, AChannelOpensAndCarriesMessagesWholeBothWays) {
    const zk_int32 index = Establish();
    // A second Connect to the same peer gives back the existing channel instead of opening
    // another.
    EXPECT_EQ(client->Connect(kLoopback, port), index);
    EXPECT_EQ(serverEvents.types.substr(0, 2), "30");
    EXPECT_NE(clientEvents.types.find('0'), std::string::npos);
    ZKIO::ZKOutputStream* out = client->AcquireOutputStream(index);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Write("hello", 5), 5u);
    client->ReleaseOutputStream(index);
    char buffer[16] = {};
    // Waits for all five bytes because Read may otherwise run before the message has arrived. The
    // zeroed buffer supplies the terminator that the string comparison needs.
    ASSERT_GE(Pump([&] { return server->GetInputStream(0)->GetRemainingSize() == 5; }), 0);
    EXPECT_EQ(server->GetInputStream(0)->Read(buffer, sizeof(buffer)), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_NE(serverEvents.types.find('7'), std::string::npos);
    out = server->AcquireOutputStream(0);
    EXPECT_EQ(out->Write("back", 4), 4u);
    server->ReleaseOutputStream(0);
    ASSERT_GE(Pump([&] { return client->GetInputStream(index)->GetRemainingSize() == 4; }), 0);
}

TEST_F(KWDPPair, ProtocolOptionsTakeTheClassLibraryNumbers) {
    struct Case {
        zk_uint32 id;
        zk_uint32 initial;
    };
    for (const Case& c : {Case{14, 1232}, Case{37, 20000}, Case{38, 3000}, Case{39, 5000}, Case{40, 5}, Case{41, 2000},
                          Case{42, 30000}, Case{47, 200}, Case{53, 0}}) {
        SCOPED_TRACE(c.id);
        zk_uint32 value = 0, size = 4;
        ASSERT_TRUE(client->GetOption(c.id, &value, &size));
        EXPECT_EQ(value, c.initial);
    }
    zk_uint32 on = 1, size = 4;
    EXPECT_EQ(client->GetTypeFlags(), 4u);
    ASSERT_TRUE(client->SetOption(KWDPSocket::kOptionNoFinClose, &on, &size));
    // The option replaces the type flag 4 by 0x20; the two are not combined into 0x24.
    EXPECT_EQ(client->GetTypeFlags(), 0x20u);
    // Options of its own the UDP socket keeps.
    zk_uint32 budget = 3;
    ASSERT_TRUE(client->SetOption(ZKNWD::Win32UDPSocket::kOptionRetryBudget, &budget, &size));
    zk_uint32 read = 0;
    // Reads from the inner UDP socket directly, which proves that the option was passed down and
    // not merely remembered by the outer one.
    ASSERT_TRUE(client->GetUDPSocket()->GetOption(ZKNWD::Win32UDPSocket::kOptionRetryBudget, &read, &size));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(client->GetProtocolId(), 0x1001u);
    EXPECT_FALSE(client->SetCryptoListener(nullptr, 0, 0, 0, 0));
}

TEST_F(KWDPPair, ARequestThatIsNotAConnectionRequestOpensNothing) {
    ws::SOCKET raw = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
    ws::sockaddr_in to{};
    to.sin_family = ws::WS_AF_INET;
    to.sin_port = __builtin_bswap16(port);
    to.sin_addr.s_addr = __builtin_bswap32(kLoopback);
    // Type 2 is a connection request, but six bytes are one short of a header. The second datagram
    // has a whole header with data type 4. Lengths are given by hand because the strings contain
    // zero bytes.
    const char shortOne[] = "\xF5\x02\x01\x00\x00\x02";
    const char dataType[] = "\xF5\x02\x01\x00\x00\x04\xFF\x41";
    ws::sendto(raw, shortOne, 6, 0, reinterpret_cast<const ws::sockaddr*>(&to), sizeof(to));
    ws::sendto(raw, dataType, 8, 0, reinterpret_cast<const ws::sockaddr*>(&to), sizeof(to));
    server->Update();
    EXPECT_EQ(serverEvents.types, "");
    EXPECT_EQ(server->GetOpenChannelCount(), 0);
    ws::closesocket(raw);
}

TEST_F(KWDPPair, ARefusedRequestIsResetAndNeverReachesTheServersApplication) {
    // Set before Connect, so the answer is in place when the server's first Update handles the
    // request.
    serverEvents.answer = 4;
    const zk_int32 index = client->Connect(kLoopback, port);
    ASSERT_GE(index, 0);
    ASSERT_GE(Pump([&] { return clientEvents.types.find('1') != std::string::npos; }), 0);
    EXPECT_FALSE(client->IsConnected(index));
    EXPECT_EQ(serverEvents.types, "3");
    // The refused channel is retired, and its UDP channel let go.
    ASSERT_GE(Pump([&] { return server->GetOpenChannelCount() == 0; }), 0);
    EXPECT_EQ(serverEvents.types, "3");
}

TEST_F(KWDPPair, ShutdownEndsOnlyOnceTheUDPSocketHasClosedItsChannels) {
    const zk_int32 index = Establish();
    EXPECT_TRUE(client->Disconnect(-1));
    EXPECT_EQ(client->GetSocketState(), KWDPSocket::kClosingAll);
    std::string states;
    ASSERT_GE(Pump([&] {
                  const zk_uint16 state = client->GetSocketState();
                  // Adds a digit only when the state changes, however many rounds it lasts. The
                  // result 123 therefore shows the full path, with no state skipped or entered
                  // twice.
                  if (states.empty() || states.back() != char('0' + state)) states += char('0' + state);
                  // Never shut down while the UDP socket still has its channels.
                  if (state == KWDPSocket::kShutDown) EXPECT_FALSE(client->GetUDPSocket()->IsConnected(-1));
                  return state == KWDPSocket::kShutDown;
              }, 400),
              0);
    EXPECT_EQ(states, "123");
    EXPECT_FALSE(client->GetUDPSocket()->IsConnected(-1));
    EXPECT_FALSE(client->Update());
    EXPECT_NE(clientEvents.types.find('2'), std::string::npos);
    EXPECT_EQ(client->Connect(kLoopback, port) >= 0, true);  // state 3 opens again
    (void)index;
}

}  // namespace ZKNWDKWDPSocketTest
