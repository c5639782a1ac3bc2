/*
 * Drives the TCP and UDP connection managers from creation to removal of their connections. The
 * TCP tests use real loopback sockets, so they alternate a short wait on the socket with a manager
 * update until a state or count appears. The UDP tests put recording sockets under the manager and
 * raise events by hand, so calls and times can be compared exactly. In both, a connection returned
 * by CreateConnection carries a reference for the caller, which the test gives back with Unref,
 * while the manager holds its own until it drops the connection.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Belko/common/src/Communication/TCPConnection.h"
#include "Belko/common/src/Communication/TCPConnectionManager.h"
#include "Belko/common/src/Communication/TCPSocketWrapper.h"
#include "Belko/common/src/Communication/UDPConnection.h"
#include "Belko/common/src/Communication/UDPConnectionManager.h"
#include "Network/Loopback/LoopbackPeer.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Network/Loopback/RecordingCSSocket.h"
#include "Platform/Kernel/Winsock.h"

namespace ConnectionManagerTest {

using namespace Belko::Communication;
namespace wst = plat::winsock::testing;

// Test-controlled policy: `answer` is what the manager gets when it asks about an accepted peer.
// In these tests 0 admits the peer and 2 leaves it pending, and `dropped` collects the peers given
// up while still waiting.
class PlainTCPFactory : public TCPConnectionFactory {
public:
    zk_int32 answer = 0;
    std::vector<PeerKey> dropped;
    zk_int32 Authenticate(const PeerKey&) override { return answer; }
    void OnPeerDropped(const PeerKey& peer) override { dropped.push_back(peer); }
    TCPConnection* CreateConnection(TCPConnectionManager* manager) override {
        return NewConnection<TCPConnection>(manager);
    }
    TCPConnection* CreateConnection(const PeerKey&, TCPConnectionManager* manager) override {
        return NewConnection<TCPConnection>(manager);
    }
};

class PlainUDPFactory : public UDPConnectionFactory {
public:
    UDPConnection* CreateConnection(CSNW::CSSocket* socket) override { return NewConnection<UDPConnection>(socket); }
    UDPConnection* CreateConnection(CSNW::CSSocket* socket, zk_int32 channel) override {
        return NewConnection<UDPConnection>(socket, channel);
    }
};

struct TCPManagerFixture : NetworkTest::NetworkFixture {
    // Waits (at most 10 ms) until the kernel has news for a connection's socket, so that the
    // update after it sees what a loopback handshake or close produced instead of racing it.
    static void Await(TCPConnection* connection) {
        namespace ws = plat::winsock;
        TCPSocketWrapper* socket = connection->GetSocket();
        // A finished connection has no socket any more, so there is nothing to wait for.
        if (socket == nullptr) return;
        ws::fd_set read, write;
        ws::FdZero(&read);
        ws::FdZero(&write);
        // An outgoing connect shows its completion as writability. In the other states the news is
        // arriving data or a close, which shows as readability.
        if (connection->GetRawState() == TCPConnection::kConnecting) socket->AddToSet(&write, nullptr);
        else socket->AddToSet(&read, nullptr);
        ws::timeval wait{0, 10000};
        // Winsock ignores the first argument. The result is not needed either, because the
        // manager's update runs its own select afterwards.
        ws::select(0, &read, &write, nullptr, &wait);
    }

    NetworkTest::LoopbackPeer peer;
    Win32TCPConnectionManager manager;
    PlainTCPFactory factory;
};

TEST_F(TCPManagerFixture, ASecondConnectionToAPeerIsRefusedAndTheFirstKept) {
    ASSERT_NE(peer.Listen(), 0);
    TCPConnection* first = manager.CreateConnection(0x7F000001u, peer.GetPort(), &factory);
    ASSERT_NE(first, nullptr);
    // The outer states seen in these tests are 2 while connecting, 3 connected, 4 disconnecting
    // and 5 finished.
    EXPECT_EQ(first->GetState(), 2);
    EXPECT_EQ(manager.FindSocket(0x7F000001u, peer.GetPort()), first->GetSocket());
    // The refusal depends on address and port alone: the first connection is still connecting
    // here, yet it already occupies its place in the table.
    EXPECT_EQ(manager.CreateConnection(0x7F000001u, peer.GetPort(), &factory), nullptr);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"すでに同じIPアドレス、ポート番号に対する接続が生成されています"));
    EXPECT_EQ(manager.GetConnectionCount(), 1u);
    EXPECT_EQ(first->GetState(), 2);
    // Bounded polling: 100 rounds of at most 10 ms waiting, about one second, after which the
    // expectation below fails instead of the test hanging.
    for (int i = 0; i < 100 && first->GetState() != 3; ++i) {
        Await(first);
        manager.Update();
    }
    EXPECT_EQ(first->GetState(), 3);
    // Giving up the caller's reference first is fine, since the manager's own keeps the connection
    // alive until Shutdown.
    first->Unref();
    manager.Shutdown();
    EXPECT_EQ(manager.GetConnectionCount(), 0u);
    EXPECT_EQ(manager.FindSocket(0x7F000001u, peer.GetPort()), nullptr);
}

TEST_F(TCPManagerFixture, SixtyFiveConnectionsTakeTwoSelectPassesPerUpdate) {
    // One listening peer per connection: the manager keys its table by address and port.
    std::vector<TCPConnection*> connections;
    NetworkTest::LoopbackPeer peers[65];
    for (auto& p : peers) {
        ASSERT_NE(p.Listen(), 0);
        TCPConnection* c = manager.CreateConnection(0x7F000001u, p.GetPort(), &factory);
        ASSERT_NE(c, nullptr);
        connections.push_back(c);
    }
    ASSERT_EQ(manager.GetConnectionCount(), 65u);
    // Sampled after all connections are made, so the difference covers the single Update and
    // nothing from the set-up.
    const zk_int32 before = wst::GetCounters().selectCalls;
    manager.Update();
    // Per batch of 64: one pass on the read and write sets, one on the error set.
    EXPECT_EQ(wst::GetCounters().selectCalls - before, 4);
    for (TCPConnection* c : connections) c->Unref();
}

TEST_F(TCPManagerFixture, AFinishedConnectionIsGoneBeforeTheNextUpdate) {
    // Nobody listens on this port, so the connect is started successfully and fails later, during
    // an update.
    TCPConnection* refused = manager.CreateConnection(0x7F000001u, NetworkTest::LoopbackPeer::UnusedPort(), &factory);
    ASSERT_NE(refused, nullptr);
    int disconnects = 0;
    refused->SetDisconnectHandler([&](Connection&) { ++disconnects; });
    for (int i = 0; i < 200 && refused->GetState() != 5; ++i) {
        Await(refused);
        manager.Update();
    }
    EXPECT_EQ(refused->GetState(), 5);
    // The loop stops right after the update that brought state 5, so a count of 0 means that same
    // update also took the connection out of the table.
    EXPECT_EQ(manager.GetConnectionCount(), 0u);
    EXPECT_EQ(refused->GetSocket(), nullptr);
    EXPECT_EQ(disconnects, 1);
    // The caller's reference still works: the connection no longer touches the destroyed socket.
    EXPECT_FALSE(refused->Connect(0x7F000001u, 1));
    refused->Unref();
}

// A handler that shuts the manager down from inside its update (the mutex lets the same thread
// in again) must leave the pass with every reference counted once.
TEST_F(TCPManagerFixture, AHandlerThatShutsTheManagerDownDoesNotReleaseTwice) {
    TCPConnection* refused = manager.CreateConnection(0x7F000001u, NetworkTest::LoopbackPeer::UnusedPort(), &factory);
    ASSERT_NE(refused, nullptr);
    ASSERT_TRUE(peer.Listen() != 0);
    // A second, healthy connection is in the table so that the Shutdown inside the handler also
    // releases an entry other than the one whose handler is running.
    TCPConnection* other = manager.CreateConnection(0x7F000001u, peer.GetPort(), &factory);
    ASSERT_NE(other, nullptr);
    // One more reference each, so a count released twice is seen without freeing the object.
    refused->AddRef();
    other->AddRef();
    refused->SetDisconnectHandler([&](Connection&) { manager.Shutdown(); });
    for (int i = 0; i < 200 && refused->GetState() != 5; ++i) {
        Await(refused);
        manager.Update();
    }
    ASSERT_EQ(refused->GetState(), 5);
    EXPECT_EQ(manager.GetConnectionCount(), 0u);
    // 2 is the reference from CreateConnection plus the AddRef above, with the manager's own gone.
    // If both the pass and Shutdown released it, this would read 1.
    EXPECT_EQ(refused->GetRefCount(), 2);
    EXPECT_EQ(other->GetRefCount(), 2);
    EXPECT_EQ(other->GetSocket(), nullptr);
    // An update after the shutdown must cope with an empty table and leave the counts alone.
    manager.Update();
    for (TCPConnection* c : {refused, other}) {
        c->Unref();
        c->Unref();
    }
}

TEST_F(TCPManagerFixture, AcceptedPeersWaitForAuthentication) {
    const zk_uint16 port = NetworkTest::LoopbackPeer::UnusedPort();
    ASSERT_TRUE(manager.Listen(0x7F000001u, port, &factory));
    factory.answer = 2;
    // The outgoing side gets a manager of its own, so the counts of `manager` describe accepted
    // peers only.
    Win32TCPConnectionManager client;
    TCPConnection* outgoing = client.CreateConnection(0x7F000001u, port, &factory);
    ASSERT_NE(outgoing, nullptr);
    for (int i = 0; i < 100 && manager.GetPendingCount() == 0; ++i) {
        Await(outgoing);
        client.Update();
        manager.Update();
    }
    ASSERT_EQ(manager.GetPendingCount(), 1u);
    EXPECT_EQ(manager.GetConnectionCount(), 0u);
    factory.answer = 0;
    // A pending peer is asked about again during an update, so one update after the answer changes
    // is enough to turn it into a connection.
    manager.Update();
    EXPECT_EQ(manager.GetPendingCount(), 0u);
    EXPECT_EQ(manager.GetConnectionCount(), 1u);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::INFO), u"新しいTCP接続を承認しました"));
    // The accepted connection completes like an outgoing one.
    for (int i = 0; i < 100 && manager.GetConnectionCount() == 1 && outgoing->GetState() != 3; ++i) {
        Await(outgoing);
        client.Update();
        manager.Update();
    }
    EXPECT_EQ(outgoing->GetState(), 3);

    // A peer still waiting when the manager shuts down is dropped and its factory told.
    factory.answer = 2;
    // `client` still holds a connection to this address and port and would refuse another one, so
    // the second peer has to come from a further manager.
    Win32TCPConnectionManager second;
    TCPConnection* waiting = second.CreateConnection(0x7F000001u, port, &factory);
    ASSERT_NE(waiting, nullptr);
    for (int i = 0; i < 100 && manager.GetPendingCount() == 0; ++i) {
        Await(waiting);
        second.Update();
        manager.Update();
    }
    ASSERT_EQ(manager.GetPendingCount(), 1u);
    manager.Shutdown();
    // One entry, for the waiting peer: the admitted connection is closed by the same Shutdown but
    // is not reported as a dropped peer.
    EXPECT_EQ(factory.dropped.size(), 1u);
    EXPECT_EQ(manager.GetPendingCount(), 0u);
    EXPECT_EQ(manager.GetConnectionCount(), 0u);
    waiting->Unref();
    outgoing->Unref();
}

// ---- UDP -------------------------------------------------------------------------------------

struct UDPManagerFixture : NetworkTest::NetworkFixture {
    NetworkTest::RecordingSocketFactory sockets;
    PlainUDPFactory factory;
};

TEST_F(UDPManagerFixture, CreateConnectionConfiguresTheSocketFromTheSettings) {
    UDPConnectionManager manager;
    // Setting i gets the value 100 + i, so a value found later in the socket names its source:
    // option 9 holding 101 was filled from setting 1.
    for (zk_uint32 i = 0; i < 10; ++i) manager.SetSetting(i, 100 + i);
    UDPConnection* connection = manager.CreateConnection(0x7F000001u, 4000, &factory);
    ASSERT_NE(connection, nullptr);
    ASSERT_EQ(sockets.flags, std::vector<zk_uint32>{4});
    NetworkTest::RecordingCSSocket* socket = sockets.made[0];
    // Compared as a sequence, so the order in which the options are applied counts as well as
    // their values.
    const std::vector<std::pair<zk_uint32, zk_uint32>> options = {{9, 101},  {12, 100}, {34, 106}, {35, 105},
                                                                  {41, 107}, {40, 108}, {39, 109}};
    EXPECT_EQ(socket->options, options);
    EXPECT_EQ(socket->listener, connection);
    EXPECT_EQ(socket->crypto, connection);
    // The first crypto argument is a fixed 0; the other three come from settings 2, 3 and 4.
    EXPECT_EQ(socket->cryptoArguments[0], 0u);
    EXPECT_EQ(socket->cryptoArguments[1], 102u);
    EXPECT_EQ(socket->cryptoArguments[2], 103u);
    EXPECT_EQ(socket->cryptoArguments[3], 104u);
    const std::vector<std::string> calls = {"Open", "SetEventListener", "SetCryptoListener", "Bind",
                                            "Connect 2130706433:4000"};
    EXPECT_EQ(socket->calls, calls);
    EXPECT_EQ(connection->GetState(), 2);

    EXPECT_EQ(manager.CreateConnection(0x7F000001u, 4000, &factory), nullptr);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"すでに同じIPアドレス、ポート番号に対する接続が生成されています"));
    // Still one entry, so the duplicate is rejected before a socket is requested.
    EXPECT_EQ(sockets.flags.size(), 1u);
    connection->Unref();
}

// The failures move one step further down the set-up each time: making the socket, opening it,
// setting option 34, binding, connecting. The ports differ, so a null result cannot come from the
// duplicate check.
TEST_F(UDPManagerFixture, SocketSetUpFailuresDestroyWhatWasMade) {
    UDPConnectionManager manager;
    sockets.refuse = true;
    EXPECT_EQ(manager.CreateConnection(0x7F000001u, 1, &factory), nullptr);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"ソケットの生成に失敗しました"));
    sockets.refuse = false;
    sockets.prepare = [](NetworkTest::RecordingCSSocket& s) { s.openResult = false; };
    EXPECT_EQ(manager.CreateConnection(0x7F000001u, 2, &factory), nullptr);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"InnerSocketの生成に失敗しました"));
    sockets.prepare = [](NetworkTest::RecordingCSSocket& s) { s.failingOptions.push_back(34); };
    EXPECT_EQ(manager.CreateConnection(0x7F000001u, 3, &factory), nullptr);
    sockets.prepare = [](NetworkTest::RecordingCSSocket& s) { s.bindResult = false; };
    EXPECT_EQ(manager.CreateConnection(0x7F000001u, 4, &factory), nullptr);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"ソケットのバインドに失敗しました"));
    sockets.prepare = [](NetworkTest::RecordingCSSocket& s) { s.connectResult = -1; };
    EXPECT_EQ(manager.CreateConnection(0x7F000001u, 5, &factory), nullptr);
    // The sockets that were made before a later step failed have all been destroyed again, and no
    // half-made connection stayed in the table.
    EXPECT_TRUE(sockets.live.empty());
    EXPECT_EQ(manager.GetConnectionCount(), 0u);
}

TEST_F(UDPManagerFixture, FinishedConnectionsLeaveAndOnlyTheFirstSocketWaits) {
    UDPConnectionManager manager;
    UDPConnection* a = manager.CreateConnection(0x7F000001u, 1, &factory);
    UDPConnection* b = manager.CreateConnection(0x7F000001u, 2, &factory);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    manager.Wait(1500);
    // The wait reaches the socket in whole seconds: 1500 becomes 1 with the fraction dropped, 400
    // is raised to 1 instead of becoming 0, and 0 stays 0. The second socket gets 0, so the waits
    // do not add up over the connections.
    EXPECT_EQ(sockets.made[0]->waits, std::vector<zk_uint32>{1});
    EXPECT_EQ(sockets.made[1]->waits, std::vector<zk_uint32>{0});
    manager.Wait(400);
    EXPECT_EQ(sockets.made[0]->waits.back(), 1u);
    manager.Wait(0);
    EXPECT_EQ(sockets.made[0]->waits.back(), 0u);
    manager.Wake();
    // Waking the first socket is enough, because it is the one that Wait blocks on.
    EXPECT_EQ(sockets.made[0]->wakes, 1);
    EXPECT_EQ(sockets.made[1]->wakes, 0);

    sockets.made[0]->Raise(1);
    // The event changes the state at once, but the table entry stays until the next Update removes
    // it.
    EXPECT_EQ(a->GetState(), 5);
    manager.Update();
    EXPECT_EQ(manager.GetConnectionCount(), 1u);
    a->Unref();
    b->Unref();
}

TEST_F(UDPManagerFixture, AConnectionThatNeverReportsItsDisconnectionIsDropped) {
    UDPConnectionManager manager;
    UDPConnection* silent = manager.CreateConnection(0x7F000001u, 1, &factory);
    ASSERT_NE(silent, nullptr);
    // Event 0 reports the connection as established, here on channel 0. No disconnection event
    // follows, which is what makes the connection silent.
    sockets.made[0]->Raise(0, 0, 0x7F000001u, 1);
    const zk_uint64 start = clock.GetSystemFileTime();
    manager.DisconnectAll(false);
    EXPECT_EQ(sockets.made[0]->disconnected, std::vector<zk_int32>{-1});
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::WARN), u"1秒以内に切断処理が完了しなかったので強制終了します"));
    // Given up once the seconds clock passed start + 1: between one and two seconds later.
    const zk_uint64 waited = clock.GetSystemFileTime() - start;
    EXPECT_GT(waited, 10000000ull);
    EXPECT_LE(waited, 20000000ull);
    EXPECT_EQ(manager.GetConnectionCount(), 0u);
    // Dropping the connection does not pretend that it finished: its state stays at disconnecting.
    EXPECT_EQ(silent->GetState(), 4);
    silent->Unref();
}

TEST_F(UDPManagerFixture, EveryConnectionIsToldToDisconnectBeforeTheWaitsBegin) {
    UDPConnectionManager manager;
    UDPConnection* a = manager.CreateConnection(0x7F000001u, 1, &factory);
    UDPConnection* b = manager.CreateConnection(0x7F000001u, 2, &factory);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    sockets.made[0]->Raise(0, 0, 0x7F000001u, 1);
    sockets.made[1]->Raise(0, 0, 0x7F000001u, 2);
    const zk_uint64 start = clock.GetSystemFileTime();
    manager.DisconnectAll(false);
    ASSERT_EQ(sockets.made[0]->disconnectTimes.size(), 1u);
    ASSERT_EQ(sockets.made[1]->disconnectTimes.size(), 1u);
    // Equal to the start, so no time passed between the two disconnect calls; waiting for the
    // first before telling the second would show as a later time.
    EXPECT_EQ(sockets.made[0]->disconnectTimes[0], start);
    EXPECT_EQ(sockets.made[1]->disconnectTimes[0], start);
    // Then each is waited for in turn.
    EXPECT_GT(clock.GetSystemFileTime() - start, 20000000ull);
    a->Unref();
    b->Unref();
}

}  // namespace ConnectionManagerTest
