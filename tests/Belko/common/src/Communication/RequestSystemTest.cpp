#include "Belko/common/src/Communication/RequestSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "Belko/common/src/Communication/TCPConnectionManager.h"
#include "Belko/common/src/Communication/UDPConnectionManager.h"
#include "Network/Loopback/LoopbackPeer.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Network/Loopback/RecordingCSSocket.h"
#include "Network/Loopback/WireBuilders.h"
#include "Belko/common/src/Communication/TCPSocketWrapper.h"

namespace RequestSystemTest {

using namespace Belko::Request;
using Belko::Communication::Connection;
using NetworkTest::Bytes;

struct Call {
    zk_uint32 id;
    Connection* connection;
    Bytes header;
    Bytes payload;
};

struct UDPRequestFixture : NetworkTest::NetworkFixture {
    UDPRequestFixture() {
        EXPECT_TRUE(system.Initialize());
        connection = system.GetManager()->CreateConnection(0x7F000001u, 4000, &system.GetFactory());
        EXPECT_NE(connection, nullptr);
        socket = factory.made.back();
        socket->Raise(0, 0, 0x7F000001u, 4000);
        request = static_cast<UDPRequestConnection*>(connection);
    }
    ~UDPRequestFixture() override {
        connection->Unref();
        system.Shutdown(true);
    }
    RequestHandler Recorder(std::vector<Call>& calls) {
        return [&calls](Connection* c, const zk_uint8* h, zk_uint32 hl, const zk_uint8* p, zk_uint32 pl) {
            calls.push_back(Call{0, c, Bytes(h, h + hl), Bytes(p, p + pl)});
        };
    }
    void Arrive(const Bytes& message) {
        const Bytes packet = NetworkTest::MakePacket(9, static_cast<zk_uint32>(message.size()), 0, message);
        request->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }

    NetworkTest::RecordingSocketFactory factory;
    UDPRequestSystem system;
    Belko::Communication::UDPConnection* connection = nullptr;
    UDPRequestConnection* request = nullptr;
    NetworkTest::RecordingCSSocket* socket = nullptr;
};

TEST_F(UDPRequestFixture, RequestsCarryTheHeaderAndPayloadAndNeverCompressHere) {
    const zk_uint8 requestId[4] = {0x78, 0x56, 0x34, 0x12};
    ASSERT_TRUE(system.SendRequest(request, 0x01020304u, requestId, nullptr, 0));
    EXPECT_EQ(socket->wakes, 1);
    const Bytes payload(2000, 0x5A);
    ASSERT_TRUE(system.SendRequest(request, 7, requestId, payload.data(), 2000));
    connection->Update();
    ASSERT_EQ(socket->output.flushed.size(), 3u);
    const Bytes empty = NetworkTest::PacketBody(socket->output.flushed[0]);
    EXPECT_EQ(empty, (Bytes{0, 0, 0, 12, 1, 2, 3, 4, 0x78, 0x56, 0x34, 0x12}));
    for (size_t i = 1; i < 3; ++i) EXPECT_FALSE(NetworkTest::ReadPacketHeader(socket->output.flushed[i]).compressed);
    EXPECT_EQ(NetworkTest::ReadPacketHeader(socket->output.flushed[1]).total, 2012u);
}

TEST_F(UDPRequestFixture, BadArgumentsAreRefused) {
    const zk_uint8 requestId[4] = {1, 2, 3, 4};
    EXPECT_FALSE(system.SendRequest(request, 1, nullptr, nullptr, 0));
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"引数の値が不正です."));
    EXPECT_FALSE(system.SendRequest(request, 1, requestId, nullptr, 3));
    EXPECT_FALSE(system.SendRequest(nullptr, 1, requestId, nullptr, 0));
    EXPECT_EQ(request->GetQueue().GetSendCount(), 0u);
}

TEST_F(UDPRequestFixture, MessagesAreDispatchedByIdWithTheirHeaderAndPayload) {
    std::vector<Call> first, second;
    EXPECT_TRUE(system.RegisterHandler(5, Recorder(first)));
    EXPECT_FALSE(system.RegisterHandler(5, Recorder(second)));
    Arrive(NetworkTest::MakeRequestMessage(5, {1, 2, 3, 4, 5, 6, 7, 8}, {9, 9, 9}));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(first[0].connection, connection);
    EXPECT_EQ(first[0].header, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(first[0].payload, (Bytes{9, 9, 9}));
    EXPECT_EQ(system.GetMeter().count, 1u);
    // The handler's reference was released.
    EXPECT_EQ(connection->GetRefCount(), 2);

    Lines();
    Arrive(NetworkTest::MakeRequestMessage(6, {1, 2, 3, 4}, {}));
    auto lines = Lines(ZKLG::ZKLogLevel::WARN);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], u"不明なリクエストIDを受け取りました reqID = 6");
    EXPECT_EQ(first.size(), 1u);

    std::vector<zk_uint32> defaults;
    system.SetDefaultHandler([&](zk_uint32 id, Connection*, const zk_uint8*, zk_uint32, const zk_uint8*, zk_uint32) {
        defaults.push_back(id);
    });
    Arrive(NetworkTest::MakeRequestMessage(6, {1, 2, 3, 4}, {}));
    EXPECT_EQ(defaults, std::vector<zk_uint32>{6});
    EXPECT_EQ(system.GetMeter().count, 3u);
}

TEST_F(UDPRequestFixture, MalformedRequestMessagesAreDroppedUnread) {
    std::vector<Call> calls;
    system.RegisterHandler(5, Recorder(calls));
    const Bytes cases[] = {
        {0, 0, 0, 8, 0, 0, 0, 5},                                   // under 12 bytes
        NetworkTest::MakeRequestMessage(5, {1, 2, 3, 4}, {}, 7),    // header shorter than its words
        NetworkTest::MakeRequestMessage(5, {1, 2, 3, 4}, {}, 13),   // header past the end
        NetworkTest::MakeRequestMessage(5, {1, 2, 3, 4}, {}, 0xFFFFFFF0u),
    };
    for (const Bytes& message : cases) {
        Lines();
        Arrive(message);
        EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"不正なリクエストメッセージを破棄します"));
    }
    EXPECT_TRUE(calls.empty());
    // H = 8: no request header, the rest is payload.
    Arrive(NetworkTest::MakeRequestMessage(5, {}, {1, 2, 3, 4}, 8));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].header.empty());
    EXPECT_EQ(calls[0].payload, (Bytes{1, 2, 3, 4}));
}

// A TCP request travels to the loopback peer, which echoes it; the echo is dispatched here.
struct TCPRequestFixture : NetworkTest::NetworkFixture {};

TEST_F(TCPRequestFixture, RequestsRoundTripThroughTheManager) {
    NetworkTest::LoopbackPeer peer;
    ASSERT_NE(peer.Listen(), 0);
    TCPRequestSystem system;
    ASSERT_TRUE(system.InitializeTCPRequestSystem({0x20000, 0x20000, 0x4000, 0x4000}));
    EXPECT_EQ(system.GetManager()->GetSendCapacity(), 0x20000u);
    EXPECT_EQ(system.GetManager()->GetAcceptedReceiveCapacity(), 0x4000u);
    std::vector<Bytes> payloads;
    system.RegisterHandler(0, [&](Connection*, const zk_uint8*, zk_uint32, const zk_uint8* p, zk_uint32 pl) {
        payloads.emplace_back(p, p + pl);
    });
    Belko::Communication::TCPConnection* connection =
        system.GetManager()->CreateConnection(0x7F000001u, peer.GetPort(), &system.GetFactory());
    ASSERT_NE(connection, nullptr);
    auto* request = static_cast<TCPRequestConnection*>(connection);
    // A request queued before the connect completes would meet a connection that refuses to send
    // (and so disconnects): wait for the connection first.
    for (int i = 0; i < 100 && connection->GetState() != 3; ++i) {
        plat::winsock::fd_set write;
        plat::winsock::FdZero(&write);
        connection->GetSocket()->AddToSet(&write, nullptr);
        plat::winsock::timeval wait{0, 10000};
        plat::winsock::select(0, nullptr, &write, nullptr, &wait);
        system.GetManager()->Update();
    }
    ASSERT_EQ(connection->GetState(), 3);
    const zk_uint8 id[4] = {1, 0, 0, 0};
    Bytes big(3000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<zk_uint8>(i);
    ASSERT_TRUE(system.SendRequest(request, 0, id, big.data(), static_cast<zk_uint32>(big.size())));
    ASSERT_TRUE(system.SendRequest(request, 0, id, nullptr, 0));
    for (int i = 0; i < 200 && payloads.size() < 2; ++i) {
        system.GetManager()->Update();
        peer.Pump(2);
    }
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(payloads[0], big);
    EXPECT_TRUE(payloads[1].empty());
    connection->Unref();
}

}  // namespace RequestSystemTest
