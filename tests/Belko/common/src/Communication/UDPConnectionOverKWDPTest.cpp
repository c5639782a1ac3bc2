// A UDP connection made by the connection manager runs over the real reliable socket on
// 127.0.0.1 (the system's datagram sockets, ephemeral ports) to a reliable socket serving it.
#include <gtest/gtest.h>

#include <vector>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "Belko/common/src/Communication/CSNWD/Win32UDPSocket.h"
#include "Belko/common/src/Communication/RequestSystem.h"
#include "Belko/common/src/Communication/UDPConnection.h"
#include "Belko/common/src/Communication/UDPConnectionManager.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Network/Loopback/KWDPTestSupport.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Network/Loopback/WireBuilders.h"

namespace UDPConnectionOverKWDPTest {

using namespace Belko::Communication;

typedef std::vector<zk_uint8> Bytes;

class ReceivingUDPConnection : public UDPConnection {
public:
    using UDPConnection::UDPConnection;
    // The bytes are copied, so the test can compare them after the call that delivered them has
    // returned.
    void OnReceive(const zk_uint8* bytes, zk_uint32 length) override { received.emplace_back(bytes, bytes + length); }
    std::vector<Bytes> received;
};

class ReceivingFactory : public UDPConnectionFactory {
public:
    // The manager hands back the base type, so made keeps the derived pointer through which the
    // test reads received. A second call would replace it.
    UDPConnection* CreateConnection(CSNW::CSSocket* socket) override {
        made = NewConnection<ReceivingUDPConnection>(socket);
        return made;
    }
    // Connections made for a given channel are not remembered: made stays as it was.
    UDPConnection* CreateConnection(CSNW::CSSocket* socket, zk_int32 channel) override {
        return NewConnection<ReceivingUDPConnection>(socket, channel);
    }
    // Null until the overload without a channel has run. It holds no reference of its own; the
    // test drops its reference through the pointer CreateConnection returned.
    ReceivingUDPConnection* made = nullptr;
};

// Adds nothing but a suite name; the clock that the tests advance comes from the base.
struct RealSocketFixture : NetworkTest::NetworkFixture {};

TEST_F(RealSocketFixture, AManagedConnectionExchangesMessagesOverTheReliableSocket) {
    CSNWD::KWDPSocket* server = CSNWD::KWDPSocket::New(CSNWD::Win32UDPSocket::New());
    ASSERT_NE(server, nullptr);
    NetworkTest::KWDPEventLog serverEvents;
    server->SetEventListener(&serverEvents, false);
    ASSERT_TRUE(server->Open());
    // Port 0 lets the system choose a free port, so the real number can be read with GetLocalPort
    // only after the bind.
    ASSERT_TRUE(server->Bind(NetworkTest::kKWDPLoopback, 0));
    const zk_uint16 port = server->GetLocalPort();
    ASSERT_NE(port, 0);

    UDPConnectionManager manager;
    ReceivingFactory factory;
    UDPConnection* connection = manager.CreateConnection(NetworkTest::kKWDPLoopback, port, &factory);
    ASSERT_NE(connection, nullptr);
    // The plain sockets learn of arrivals by waiting, as the client's network thread does.
    auto step = [&] {
        // One round lets both ends work in turn: the manager collects arrivals and updates its
        // connections, then the server does the same. The clock moves 5 ms a round, so a loop of
        // 400 rounds advances it by 400 * 5 = 2000 ms before giving up.
        manager.Wait(0);
        manager.Update();
        server->Update(0);
        clock.AdvanceMilliseconds(5);
    };
    for (int i = 0; i < 400 && serverEvents.Count(0) == 0; ++i) step();
    // The loop ends at the first event, and the check for exactly one then catches both a timeout
    // (0) and a repeated event (2 or more).
    ASSERT_EQ(serverEvents.Count(0), 1u);
    ASSERT_EQ(connection->Send("hello", 5), 5);
    // The stream stays acquired while the server is updated in the loop, and is given back once
    // the message has been read.
    ZKIO::ZKInputStream* in = server->AcquireInputStream(0);
    for (int i = 0; i < 400 && in->GetRemainingSize() == 0; ++i) step();
    // Eight zeroed bytes leave a terminator after the five that are read, which the string
    // comparison needs.
    char text[8] = {};
    ASSERT_EQ(in->Read(text, sizeof(text)), 5);
    EXPECT_STREQ(text, "hello");
    server->ReleaseInputStream(0);

    ZKIO::ZKOutputStream* out = server->AcquireOutputStream(0);
    ASSERT_EQ(out->Write("back", 4), 4u);
    server->ReleaseOutputStream(0);
    for (int i = 0; i < 400 && factory.made->received.empty(); ++i) step();
    ASSERT_EQ(factory.made->received.size(), 1u);
    EXPECT_EQ(factory.made->received[0], (Bytes{'b', 'a', 'c', 'k'}));

    // The test still holds its reference while the manager disconnects and runs a last update. The
    // server goes last, through the client allocator.
    manager.DisconnectAll(true);
    manager.Update();
    connection->Unref();
    ZKKR::DeleteObject(server, Belko::System::GetClientAllocator());
}

TEST_F(RealSocketFixture, ARequestConnectionSendsAndDispatchesOverTheReliableSocket) {
    CSNWD::KWDPSocket* server = CSNWD::KWDPSocket::New(CSNWD::Win32UDPSocket::New());
    ASSERT_NE(server, nullptr);
    NetworkTest::KWDPEventLog serverEvents;
    server->SetEventListener(&serverEvents, false);
    ASSERT_TRUE(server->Open());
    ASSERT_TRUE(server->Bind(NetworkTest::kKWDPLoopback, 0));

    Belko::Request::UDPRequestSystem system;
    ASSERT_TRUE(system.Initialize());
    std::vector<Bytes> handled;
    system.RegisterHandler(5, [&](Connection*, const zk_uint8*, zk_uint32, const zk_uint8* payload, zk_uint32 length) {
        handled.emplace_back(payload, payload + length);
    });
    // The system's own factory has to make this connection, because SendRequest below gets it by a
    // static_cast to UDPRequestConnection.
    UDPConnection* connection =
        system.GetManager()->CreateConnection(NetworkTest::kKWDPLoopback, server->GetLocalPort(), &system.GetFactory());
    ASSERT_NE(connection, nullptr);
    auto step = [&] {
        system.GetManager()->Wait(0);
        system.GetManager()->Update();
        server->Update(0);
        clock.AdvanceMilliseconds(5);
    };
    for (int i = 0; i < 400 && serverEvents.Count(0) == 0; ++i) step();
    ASSERT_EQ(serverEvents.Count(0), 1u);

    // A request of 2000 bytes leaves in transport packets, each one message of the channel.
    const zk_uint8 requestId[4] = {1, 2, 3, 4};
    const Bytes payload(2000, 0x5A);
    ASSERT_TRUE(system.SendRequest(static_cast<Belko::Request::UDPRequestConnection*>(connection), 7, requestId,
                                   payload.data(), 2000));
    ZKIO::ZKInputStream* in = server->AcquireInputStream(0);
    Bytes request;
    // The request is 2012 bytes long: 12 bytes stand ahead of the 2000 of payload, which is why
    // the payload is compared from the end.
    for (int i = 0; i < 400 && request.size() < 2012; ++i) {
        step();
        while (in->GetRemainingSize() != 0) {
            // The remaining size is that of one message, so a read of this size takes one whole
            // packet and leaves its header at the start of the buffer.
            Bytes packet(in->GetRemainingSize());
            ASSERT_EQ(in->Read(packet.data(), static_cast<zk_uint32>(packet.size())),
                      static_cast<zk_int32>(packet.size()));
            // The total in a packet header is the size of the whole request, not of the part that
            // this packet carries.
            EXPECT_EQ(NetworkTest::ReadPacketHeader(packet).total, 2012u);
            const Bytes part = NetworkTest::PacketBody(packet);
            // Parts are joined as they arrive, with no look at their position, so the comparison
            // also proves that the channel kept their order.
            request.insert(request.end(), part.begin(), part.end());
        }
    }
    ASSERT_EQ(request.size(), 2012u);
    EXPECT_EQ(Bytes(request.end() - 2000, request.end()), payload);
    server->ReleaseInputStream(0);

    // The server's request reaches the registered handler.
    const Bytes body = NetworkTest::MakeRequestMessage(5, Bytes(8, 0), {9, 8, 7});
    // The total given is the body's own size, so this single packet completes the request.
    const Bytes packet = NetworkTest::MakePacket(3, static_cast<zk_uint32>(body.size()), 0, body);
    ZKIO::ZKOutputStream* out = server->AcquireOutputStream(0);
    ASSERT_EQ(out->Write(packet.data(), static_cast<zk_uint32>(packet.size())), packet.size());
    server->ReleaseOutputStream(0);
    for (int i = 0; i < 400 && handled.empty(); ++i) step();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0], (Bytes{9, 8, 7}));

    // The test's reference goes before the system shuts down, and the server at the other end is
    // deleted after both.
    connection->Unref();
    system.Shutdown(true);
    ZKKR::DeleteObject(server, Belko::System::GetClientAllocator());
}

}  // namespace UDPConnectionOverKWDPTest
