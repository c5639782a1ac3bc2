/*
 * Tests single TCP and UDP connections without a manager. For TCP the fixture takes over the
 * manager's part: it runs select on the connection's socket, hands the result over as readiness
 * flags, calls Update and then lets the loopback peer do its share. For UDP a recording socket
 * raises events straight into the connection, which listens to it, and the tests check the
 * resulting state, channel and data. Records on the TCP stream are a two-byte length, high byte
 * first, followed by the payload; on UDP one packet is one message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Communication/TCPConnection.h"
#include "Belko/common/src/Communication/UDPConnection.h"
#include "Belko/common/src/Communication/Win32TCPSocketWrapper.h"
#include "Network/Loopback/LoopbackPeer.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Network/Loopback/RecordingCSSocket.h"

namespace ConnectionTest {

using namespace Belko::Communication;
using NetworkTest::Bytes;
using NetworkTest::LoopbackPeer;
namespace ws = plat::winsock;
namespace wst = plat::winsock::testing;

// Keeps what arrives.
class RecordingTCPConnection : public TCPConnection {
public:
    RecordingTCPConnection() : TCPConnection(nullptr) {}
    // An empty record also adds an entry, so the tests can tell an empty delivery from none.
    void OnReceive(const zk_uint8* bytes, zk_uint32 length) override { records.emplace_back(bytes, bytes + length); }
    std::vector<Bytes> records;
};

// Owns the peer, one reference to the connection, and the socket wrapper, which the tests create
// themselves so that they can also look at the connection before it has one.
struct TCPConnectionFixture : NetworkTest::NetworkFixture {
    TCPConnectionFixture() {
        peer.Listen();
        connection = NewConnection<RecordingTCPConnection>();
        connection->AddRef();
        connection->SetDisconnectHandler([this](Connection&) { ++disconnects; });
        connection->SetConnectHandler([this](Connection&) { ++connects; });
    }
    ~TCPConnectionFixture() override {
        // The reference goes first and the wrapper second, because the connection may still use
        // its socket while it is being destroyed.
        connection->Unref();
        DeleteTCPSocketWrapper(socket);
    }
    // The manager's select pass for this one connection, then its update.
    void Step() {
        ws::fd_set read, write, except;
        ws::FdZero(&read);
        ws::FdZero(&write);
        ws::FdZero(&except);
        // Read once, so that the sets are all built from the same state. A connecting socket is
        // watched for writing and errors, a connected one for all three, and one with a pending
        // close for reading only.
        const zk_int32 state = connection->GetRawState();
        if (state == TCPConnection::kConnecting || state == TCPConnection::kConnected) {
            socket->AddToSet(&write, nullptr);
            socket->AddToSet(&except, nullptr);
        }
        if (state == TCPConnection::kConnected || state == TCPConnection::kClosePending)
            socket->AddToSet(&read, nullptr);
        ws::timeval wait{0, 2000};
        // Winsock's select fails when it is given no socket at all, which is the case before a
        // connect and after the close.
        if (read.fd_count + write.fd_count + except.fd_count > 0) {
            ws::select(0, &read, &write, nullptr, &wait);
            // The first select may block for up to 2 ms; the error set is then polled without
            // waiting.
            ws::timeval zero{0, 0};
            ws::select(0, nullptr, nullptr, &except, &zero);
        }
        if (socket->IsSet(&read)) connection->AddReadiness(TCPConnection::kReadable);
        if (socket->IsSet(&write)) connection->AddReadiness(TCPConnection::kWritable);
        if (socket->IsSet(&except)) connection->AddReadiness(TCPConnection::kError);
        // Update acts on the flags added just above, so they have to be set before it.
        connection->Update();
        peer.Pump(2);
    }
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) Step();
        // Asked once more after the loop, so a condition met by the last of the 200 steps still
        // counts.
        return done();
    }
    // Returns void because the ASSERT macros need it. A failed assertion leaves this helper but
    // not the test that called it.
    void Connect(zk_uint32 capacity = 0x4000) {
        socket = NewTCPSocketWrapper();
        ASSERT_TRUE(connection->AttachSocket(socket));
        // The same capacity serves sending and receiving, which lets a test pick a tiny buffer to
        // reach its limits.
        connection->SetCapacities(capacity, capacity);
        ASSERT_TRUE(connection->Connect(0x7F000001u, peer.GetPort()));
        // Both ends are waited for: the connection can be in state 3 before the peer has accepted,
        // and the tests send from the peer right away.
        ASSERT_TRUE(StepUntil([&] { return connection->GetState() == 3 && peer.HasClient(); }));
    }

    LoopbackPeer peer;
    RecordingTCPConnection* connection = nullptr;
    TCPSocketWrapper* socket = nullptr;
    int connects = 0;
    int disconnects = 0;
};

// Walks one connection through its life and compares raw with outer states. Raw 1 and 2, before
// and after Bind, both show as 1 outside; raw 5 shows as 4 and raw 6 as 5.
TEST_F(TCPConnectionFixture, StatesGiveTheirOuterValues) {
    EXPECT_EQ(connection->GetState(), 0);
    socket = NewTCPSocketWrapper();
    ASSERT_TRUE(connection->AttachSocket(socket));
    // A connection that already has a socket refuses another one, even the same.
    EXPECT_FALSE(connection->AttachSocket(socket));
    EXPECT_EQ(connection->GetRawState(), 1);
    EXPECT_EQ(connection->GetState(), 1);
    ASSERT_TRUE(connection->Bind(0, 0));
    EXPECT_EQ(connection->GetRawState(), 2);
    EXPECT_EQ(connection->GetState(), 1);
    ASSERT_TRUE(connection->Connect(0x7F000001u, peer.GetPort()));
    EXPECT_EQ(connection->GetState(), 2);
    EXPECT_EQ(connection->Send("x", 1), -1);
    ASSERT_TRUE(StepUntil([&] { return connection->GetState() == 3; }));
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(Has(Lines(), u"TCP接続完了しました"));
    // A close that fails leaves the close pending until a later update.
    wst::FailCall(wst::Call::Close, ws::WSAEINTR);
    // True although the close failed: the disconnection is under way, and the update below
    // completes it.
    EXPECT_TRUE(connection->Disconnect());
    EXPECT_EQ(connection->GetRawState(), 5);
    EXPECT_EQ(connection->GetState(), 4);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"ソケットのクローズに失敗しました"));
    EXPECT_TRUE(connection->Disconnect());
    // The handler runs when the connection is really closed, not while the close is pending, and
    // the repeated Disconnect does not trigger it either.
    EXPECT_EQ(disconnects, 0);
    connection->Update();
    EXPECT_EQ(connection->GetRawState(), 6);
    EXPECT_EQ(connection->GetState(), 5);
    EXPECT_EQ(disconnects, 1);
    // Once closed there is nothing left to disconnect, hence false.
    EXPECT_FALSE(connection->Disconnect());
    // Closed: a new connect makes the socket again.
    ASSERT_TRUE(connection->Connect(0x7F000001u, peer.GetPort()));
    EXPECT_EQ(connection->GetState(), 2);
}

TEST_F(TCPConnectionFixture, RecordsAreCutOnlyWhenWhole) {
    Connect();
    // A length of 5 with 4 bytes present delivers nothing.
    peer.SendRaw({0, 5, 'a', 'b', 'c', 'd'});
    StepUntil([&] { return Has(Lines(), u"パケットが分断されているので残りのデータ受信を待ちます"); });
    EXPECT_TRUE(connection->records.empty());
    // The 'e' completes the five-byte record; the 0 after it is the high byte of the next length
    // and has to stay buffered.
    peer.SendRaw({'e', 0});
    ASSERT_TRUE(StepUntil([&] { return connection->records.size() == 1; }));
    EXPECT_EQ(connection->records[0], (Bytes{'a', 'b', 'c', 'd', 'e'}));
    // Two buffered bytes (the half of a length above and one more: an empty record) wait for a
    // third byte.
    peer.SendRaw({0});
    // There is no event to wait for when nothing should happen, so a fixed number of steps gives a
    // wrong delivery time to show up.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(connection->records.size(), 1u);
    // The buffer now holds 0, 0, 0, 1, 'z'. The first length, 0, gives the empty record, and the
    // second, 1, gives "z", which brings the total to three.
    peer.SendRaw({0, 1, 'z'});
    ASSERT_TRUE(StepUntil([&] { return connection->records.size() == 3; }));
    EXPECT_TRUE(connection->records[1].empty());
    EXPECT_EQ(connection->records[2], (Bytes{'z'}));
}

TEST_F(TCPConnectionFixture, SendTakesAWholeRecordOrNothing) {
    Connect(16);
    // The result counts the length bytes too: 13 + 2 = 15 of the 16 bytes.
    EXPECT_EQ(connection->Send("0123456789abc", 13), 15);
    EXPECT_EQ(connection->GetSendBuffered(), 15u);
    // One free byte, two needed.
    EXPECT_EQ(connection->Send("", 0), 0);
    EXPECT_EQ(connection->GetSendBuffered(), 15u);
    ASSERT_TRUE(StepUntil([&] { return peer.Records().size() == 1; }));
    EXPECT_EQ(peer.Records()[0], Bytes({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c'}));
    EXPECT_EQ(connection->GetSendBuffered(), 0u);
    // 14 + 2 = 16 fills the buffer to the last byte, so an exact fit is accepted.
    EXPECT_EQ(connection->Send("0123456789abcd", 14), 16);
    // 65536 does not fit in the two-byte length, which ends at 65535. The buffer is full at this
    // point, so -1 instead of 0 shows that the length is judged before the free room.
    EXPECT_EQ(connection->Send(nullptr, 0x10000), -1);
}

TEST_F(TCPConnectionFixture, EchoedRecordsComeBackInOrder) {
    Connect();
    for (int i = 0; i < 5; ++i) {
        // Each payload has its own length and fill byte, so a swapped or merged record would not
        // compare equal.
        const Bytes payload(static_cast<size_t>(100 + i), static_cast<zk_uint8>(i));
        ASSERT_EQ(connection->Send(payload.data(), static_cast<zk_uint32>(payload.size())), 102 + i);
    }
    ASSERT_TRUE(StepUntil([&] { return connection->records.size() == 5; }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(connection->records[i], Bytes(static_cast<size_t>(100 + i), zk_uint8(i)));
}

TEST_F(TCPConnectionFixture, AConnectThatNeverCompletesTimesOutAfter1000Seconds) {
    socket = NewTCPSocketWrapper();
    ASSERT_TRUE(connection->AttachSocket(socket));
    // Starting at second 5 shows that the deadline is counted from the Connect call: 5 + 1000 =
    // 1005.
    clock.Advance(5ull * clock.GetFrequency());
    ASSERT_TRUE(connection->Connect(0x7F000001u, peer.GetPort()));
    EXPECT_EQ(connection->GetDeadline(), 1005);
    // No select pass: neither writable nor failed.
    clock.Advance(1000ull * clock.GetFrequency());
    connection->Update();
    EXPECT_EQ(connection->GetState(), 2);
    clock.Advance(clock.GetFrequency());
    connection->Update();
    EXPECT_EQ(connection->GetState(), 5);
    const auto lines = Lines();
    EXPECT_TRUE(Has(lines, u"接続タイムアウト"));
    char expected[64];
    // The log line contains the low 32 bits of the connection's address, so the expected text can
    // only be built at run time.
    std::snprintf(expected, sizeof(expected), "TCPコネクションを切断します : 0x%08X",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(connection)));
    std::u16string wide;
    for (const char* p = expected; *p != 0;) {
        // UTF-8 to UTF-16 for the basic plane.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            wide.push_back(c);
            p += 1;
        } else {
            // Handles one- and three-byte sequences, which is all this text contains. For コ, E3 82
            // B3, the parts are 0x3000, 0x80 and 0x33, together U+30B3. Text with two- or
            // four-byte sequences would be decoded wrongly.
            wide.push_back(static_cast<char16_t>((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)));
            p += 3;
        }
    }
    EXPECT_TRUE(Has(lines, wide));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(TCPConnectionFixture, RefusedConnectAndClosedStreamDisconnect) {
    socket = NewTCPSocketWrapper();
    ASSERT_TRUE(connection->AttachSocket(socket));
    ASSERT_TRUE(connection->Connect(0x7F000001u, LoopbackPeer::UnusedPort()));
    ASSERT_TRUE(StepUntil([&] { return connection->GetState() == 5; }));
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"接続失敗"));
    EXPECT_EQ(disconnects, 1);

    // Connected, then the peer closes mid-record.
    ASSERT_TRUE(connection->Connect(0x7F000001u, peer.GetPort()));
    ASSERT_TRUE(StepUntil([&] { return connection->GetState() == 3 && peer.HasClient(); }));
    // The length announces nine bytes and one arrives. The close ends the record for good, so the
    // fragment is discarded and not delivered.
    peer.SendRaw({0, 9, 'p'});
    peer.CloseClient();
    ASSERT_TRUE(StepUntil([&] { return connection->GetState() == 5; }));
    EXPECT_TRUE(connection->records.empty());
    EXPECT_EQ(disconnects, 2);
}

// Setting a buffer size that fails closes the socket; the connection must not stay connected to
// nothing.
TEST_F(TCPConnectionFixture, ABufferSizeThatCannotBeSetEndsTheConnection) {
    socket = NewTCPSocketWrapper();
    ASSERT_TRUE(connection->AttachSocket(socket));
    ASSERT_TRUE(connection->Connect(0x7F000001u, peer.GetPort()));
    // Set after Connect has returned, so the failure strikes when the established connection gets
    // its buffer sizes during an update.
    wst::FailSetOption(ws::WS_SOL_SOCKET, ws::WS_SO_SNDBUF, ws::WSAENOBUFS);
    ASSERT_TRUE(StepUntil([&] { return connection->GetState() == 5; }));
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"接続失敗"));
    // The connect handler must not run for a connection that fails during this last step, although
    // the disconnect handler does.
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(disconnects, 1);
    // A later connect starts over on a new socket.
    ASSERT_TRUE(connection->Connect(0x7F000001u, peer.GetPort()));
    ASSERT_TRUE(StepUntil([&] { return connection->GetState() == 3; }));
    EXPECT_EQ(connects, 1);
}

TEST_F(TCPConnectionFixture, ARecordLongerThanTheReceiveBufferDisconnects) {
    Connect(64);
    // 100 payload bytes and two for the length can never be whole in a 64-byte buffer. Waiting for
    // the rest would last forever, so the connection is ended instead.
    Bytes record = LoopbackPeer::Record(Bytes(100, 'x'));
    peer.SendRaw(record);
    ASSERT_TRUE(StepUntil([&] { return connection->GetState() == 5; }));
    EXPECT_TRUE(connection->records.empty());
}

TEST_F(TCPConnectionFixture, HalfClosedPeerStillReceivesWhatWasSent) {
    Connect();
    peer.SendRaw(LoopbackPeer::Record({'o', 'k'}));
    peer.HalfClose();
    ASSERT_TRUE(StepUntil([&] { return connection->GetState() == 5; }));
    // The record and the end of the stream can be noticed together; what was received has to be
    // delivered before the close takes effect.
    ASSERT_EQ(connection->records.size(), 1u);
    EXPECT_EQ(connection->records[0], (Bytes{'o', 'k'}));
}

// ---- UDP ---------------------------------------------------------------------------------------

class RecordingUDPConnection : public UDPConnection {
public:
    using UDPConnection::UDPConnection;
    void OnReceive(const zk_uint8* bytes, zk_uint32 length) override { received.emplace_back(bytes, bytes + length); }
    std::vector<Bytes> received;
};

struct UDPConnectionFixture : NetworkTest::NetworkFixture {
    NetworkTest::RecordingSocketFactory factory;
};

TEST_F(UDPConnectionFixture, EventsMoveTheStateAndADisconnectedChannelIsNotClosedAgain) {
    // The columns are the event, the state after it, the channel after it and the number of
    // disconnect calls. Event 0 takes over the channel it carries, 7. Event 1 finishes the
    // connection but leaves channel 3 from Open, while event 2 also clears it to -1.
    const struct {
        zk_uint32 kind;
        zk_int32 state;
        zk_int32 channelAfter;
        int disconnects;
    } cases[] = {{0, 3, 7, 0}, {1, 5, 3, 1}, {2, 5, -1, 1}};
    for (const auto& c : cases) {
        auto* socket = static_cast<NetworkTest::RecordingCSSocket*>(factory.CreateSocket(4));
        // The channel that the socket's connect hands out, so that it can be told apart from the 7
        // carried by the event.
        socket->connectResult = 3;
        auto* connection = NewConnection<RecordingUDPConnection>(socket);
        connection->AddRef();
        int disconnects = 0;
        connection->SetDisconnectHandler([&](Connection&) { ++disconnects; });
        socket->SetEventListener(connection, false);
        EXPECT_EQ(connection->GetState(), 1);
        ASSERT_TRUE(connection->Open(0x7F000001u, 4000));
        EXPECT_EQ(connection->GetState(), 2);
        // A connection that is already opening refuses a second Open.
        EXPECT_FALSE(connection->Open(0x7F000001u, 4000));
        EXPECT_EQ(socket->Raise(c.kind, 7, 0x7F000001u, 4000), 0);
        EXPECT_EQ(connection->GetState(), c.state) << c.kind;
        EXPECT_EQ(connection->GetChannel(), c.channelAfter) << c.kind;
        EXPECT_EQ(disconnects, c.disconnects);
        socket->disconnected.clear();
        const zk_int32 destroyedBefore = factory.destroyedCount;
        connection->Unref();
        // The connection owned its socket: closed and destroyed, its channel closed only if it
        // still had one.
        EXPECT_EQ(factory.destroyedCount, destroyedBefore + 1);
    }
}

TEST_F(UDPConnectionFixture, DestroyClosesOnlyAChannelItStillHas) {
    NetworkTest::RecordingCSSocket socket;
    // Made with a channel, the connection starts in state 2 without an Open. The socket is a local
    // of this test and not the connection's to close: releasing it disconnects channel 5 and
    // leaves the socket open.
    auto* kept = NewConnection<RecordingUDPConnection>(&socket, 5);
    kept->AddRef();
    EXPECT_EQ(kept->GetState(), 2);
    kept->Unref();
    EXPECT_EQ(socket.disconnected, std::vector<zk_int32>{5});
    EXPECT_FALSE(socket.closed);

    auto* dropped = NewConnection<RecordingUDPConnection>(&socket, 6);
    dropped->AddRef();
    socket.SetEventListener(dropped, false);
    // Event 2 takes the channel away, so the release that follows has nothing to disconnect and
    // the list keeps its single 5.
    socket.Raise(2, 6);
    dropped->Unref();
    EXPECT_EQ(socket.disconnected, std::vector<zk_int32>{5});
}

TEST_F(UDPConnectionFixture, OnePacketIsOneMessageAndArrivalsAreRead) {
    auto* socket = static_cast<NetworkTest::RecordingCSSocket*>(factory.CreateSocket(4));
    auto* connection = NewConnection<RecordingUDPConnection>(socket);
    connection->AddRef();
    socket->SetEventListener(connection, false);
    ASSERT_TRUE(connection->Open(0x7F000001u, 4000));
    EXPECT_EQ(connection->Send("ab", 2), -1);
    socket->Raise(0, 0, 0x7F000001u, 4000);
    EXPECT_EQ(connection->Send("ab", 2), 2);
    EXPECT_EQ(connection->Send("cde", 3), 3);
    // One flush for each Send: the two messages travel as separate packets and are not joined into
    // one.
    ASSERT_EQ(socket->output.flushed.size(), 2u);
    EXPECT_EQ(socket->output.flushed[1], (NetworkTest::Packet{'c', 'd', 'e'}));
    // Three bytes do not fit into two, so nothing is sent and the result is 0. A missing output
    // stream, below, is an error and gives -1.
    socket->output.writable = 2;
    EXPECT_EQ(connection->Send("cde", 3), 0);
    socket->noOutputStream = true;
    EXPECT_EQ(connection->Send("cde", 3), -1);

    socket->input.messages.push_back({1, 2, 3});
    socket->input.messages.push_back({4});
    connection->Update();
    EXPECT_TRUE(connection->received.empty());  // no readable event yet
    // Event 7 announces arrivals. Without it, Update leaves the queued messages where they are.
    socket->Raise(7);
    const zk_int32 polls = socket->polls;
    connection->Update();
    // A single poll per update, while both waiting messages are read in that same update.
    EXPECT_EQ(socket->polls, polls + 1);
    ASSERT_EQ(connection->received.size(), 2u);
    EXPECT_EQ(connection->received[0], (Bytes{1, 2, 3}));
    EXPECT_TRUE(Has(Lines(), u"3 Bytes受信"));

    EXPECT_TRUE(connection->Disconnect());
    // The socket is told to disconnect with -1 and woken once. The state stays at 4 until an event
    // reports the end, and a further Disconnect just returns true.
    EXPECT_EQ(socket->disconnected, std::vector<zk_int32>{-1});
    EXPECT_EQ(socket->wakes, 1);
    EXPECT_EQ(connection->GetState(), 4);
    EXPECT_TRUE(connection->Disconnect());
    connection->Unref();
}

TEST_F(UDPConnectionFixture, OnlyTheOpenedPeerMayStartAChannelAndExhaustedRetriesAreLogged) {
    auto* socket = static_cast<NetworkTest::RecordingCSSocket*>(factory.CreateSocket(4));
    auto* connection = NewConnection<RecordingUDPConnection>(socket);
    connection->AddRef();
    socket->SetEventListener(connection, false);
    ASSERT_TRUE(connection->Open(0xC0A80A01u, 4000));
    EXPECT_EQ(socket->Raise(3, -1, 0xC0A80A01u, 4000), 0);
    // Event 3 is answered with 0 for the opened peer and with 2 for others. Address and port both
    // have to match: a different last byte is refused here, and port 4001 on the next line.
    EXPECT_EQ(socket->Raise(3, -1, 0xC0A80A02u, 4000), 2);
    EXPECT_EQ(socket->Raise(3, -1, 0xC0A80A01u, 4001), 2);
    socket->Raise(5, 0, 0xC0A80A01u, 4000);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR),
                    u"通信エラー回復リトライ回数の上限を超えました. ip=192.168.10.1, port=4000"));
    // The base cipher passes datagrams through.
    const zk_uint8 datagram[3] = {1, 2, 3};
    const zk_uint8* out = nullptr;
    zk_uint32 length = 0;
    EXPECT_EQ(connection->Decrypt(0, 0, 0, datagram, 3, 3, &out, 0, &length, false), 0);
    // Compares pointers, not contents: the output is the input buffer itself with no copy made, so
    // it is valid only as long as the datagram is.
    EXPECT_EQ(out, datagram);
    EXPECT_EQ(length, 3u);
    connection->Unref();
}

}  // namespace ConnectionTest
