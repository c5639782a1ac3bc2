/*
 * Drives a UDP socket through its Update calls against plain datagram sockets on loopback and
 * checks the events, channels and bytes that result. Writes are queued on a channel's stream and
 * leave at a later Update, while incoming datagrams are picked up there and reported to the
 * listener, so the number of updates between steps matters. The recorder keeps the events and
 * supplies the answers that steer the socket. Failed sends are injected through the Winsock layer,
 * and the fixture's heap must be empty once the socket is gone.
 */
#include "ClassLibrary/Network/Win32UDPSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Network/IOStreamFactory.h"
#include "ClassLibrary/Network/UDPChannel.h"
#include "Fixtures/BufferHeap.h"
#include "Platform/Kernel/WinsockTesting.h"

namespace Win32UDPSocketTest {

namespace ws = plat::winsock;
using ZKNWD::Win32UDPSocket;

// Host byte order; it is swapped wherever it goes into a sockaddr_in.
constexpr zk_uint32 kLoopback = 0x7F000001u;

// A plain datagram socket on 127.0.0.1 that plays the remote peer; never blocks.
class Peer {
public:
    // The port in the zeroed address is 0, so bind picks a free one and getsockname reads it back.
    // Each peer therefore has a port of its own, which is what tells peers on the same address
    // apart.
    Peer() {
        m_socket = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
        ws::sockaddr_in local{};
        local.sin_family = ws::WS_AF_INET;
        // Swapped to network order: 0x7F000001 becomes 0x0100007F, which a little-endian machine
        // stores as the bytes 7F 00 00 01.
        local.sin_addr.s_addr = __builtin_bswap32(kLoopback);
        ws::bind(m_socket, reinterpret_cast<const ws::sockaddr*>(&local), sizeof(local));
        zk_int32 length = sizeof(local);
        ws::getsockname(m_socket, reinterpret_cast<ws::sockaddr*>(&local), &length);
        m_port = __builtin_bswap16(local.sin_port);
        zk_uint32 on = 1;
        // Without non-blocking mode, Receive would hang in the tests that expect no datagram.
        ws::ioctlsocket(m_socket, ws::WS_FIONBIO, &on);
    }
    ~Peer() { ws::closesocket(m_socket); }
    zk_uint16 Port() const { return m_port; }
    void SendTo(zk_uint16 port, const std::string& bytes) {
        ws::sockaddr_in to{};
        to.sin_family = ws::WS_AF_INET;
        to.sin_port = __builtin_bswap16(port);
        to.sin_addr.s_addr = __builtin_bswap32(kLoopback);
        ws::sendto(m_socket, bytes.data(), static_cast<zk_int32>(bytes.size()), 0,
                   reinterpret_cast<const ws::sockaddr*>(&to), sizeof(to));
    }
    // The next datagram waiting, "-" when none.
    std::string Receive() {
        char buffer[2048];
        ws::sockaddr_in from{};
        zk_int32 length = sizeof(from);
        const zk_int32 got =
            ws::recvfrom(m_socket, buffer, sizeof(buffer), 0, reinterpret_cast<ws::sockaddr*>(&from), &length);
        // An empty datagram gives 0 and so an empty string, which stays distinct from "-" for
        // nothing waiting.
        return got < 0 ? "-" : std::string(buffer, static_cast<size_t>(got));
    }

private:
    ws::SOCKET m_socket;
    zk_uint16 m_port = 0;
};

// Records every event; answers event 3 and 5 as told.
struct Recorder : ZKNW::ZKSocketEventListener {
    // One event as the tests compare it: its type, the channel index (-1 when there is no channel)
    // and the code taken from its result.
    struct Seen {
        zk_uint32 type;
        zk_int32 channel;
        zk_uint32 code;
    };
    // The event is copied into the record before the answer is chosen, so a refused peer still
    // shows up in it.
    zk_int32 OnSocketEvent(ZKNW::ZKSocket*, ZKNW::ZKSocketEvent* event) override {
        seen.push_back(Seen{event->type, event->channel, ZKNW::GetResultCode(event->result)});
        if (event->type == 3) return newPeerAnswer;
        if (event->type == 5) return unreachableAnswer;
        return 0;
    }
    // Joins the event types into a string, such as "07" for event 0 followed by event 7, and
    // empties the record. Each call thus covers what happened since the previous one; a test that
    // needs channels or codes reads seen directly, without calling this first.
    std::string Types() {
        std::string text;
        for (const Seen& s : seen) text += std::to_string(s.type);
        seen.clear();
        return text;
    }
    std::vector<Seen> seen;
    // 0 lets the new peer in; the test that answers 9 sees it turned away.
    zk_int32 newPeerAnswer = 0;
    zk_int32 unreachableAnswer = 0;
};

// Puts the two header bytes in front of the payload, as the socket does when sending. H("hello")
// is 7 bytes long, and the reader gets back the 5 of the payload.
std::string H(const std::string& payload) { return std::string("\xF5\x02", 2) + payload; }

// Winsock runs for the fixture's whole life, its members included.
struct WinsockRunning {
    // Reset clears injected failures, so that one test's FailCall cannot reach into the next.
    WinsockRunning() {
        ws::WSADATA data;
        ws::WSAStartup(0x0202, &data);
        ws::testing::Reset();
    }
    ~WinsockRunning() {
        ws::testing::Reset();
        ws::WSACleanup();
    }
};

struct UDPSocketFixture : ::testing::Test {
    UDPSocketFixture() {
        // Both objects come from the fixture's heap. The socket is handed the stream factory, and
        // nothing here deletes that separately, so the block count in the destructor also checks
        // that the socket released it.
        socket = new (heap.get()) Win32UDPSocket(heap.get(), new (heap.get()) ZKNWD::UDPIOStreamFactory);
    }
    // The socket must be deleted first, since its blocks would otherwise be counted. The members,
    // Winsock last among them, are destroyed after this body.
    ~UDPSocketFixture() override {
        ZKKR::DeleteObject(socket, heap.get());
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }
    // Index -1 asks for the socket's own port and not a channel's. The listener is attached after
    // binding; a test without one calls Bind itself.
    void BindAndListen() {
        ASSERT_TRUE(socket->Bind(kLoopback, 0));
        port = socket->GetLocalPort(-1);
        socket->SetEventListener(&recorder, false);
    }
    // Passes the value as four bytes, with the size in a variable because SetOption takes its
    // address.
    bool SetOption(zk_uint32 id, zk_int32 value) {
        zk_uint32 size = 4;
        return socket->SetOption(id, &value, &size);
    }
    // Gives an empty string for both nothing to read and an error, so it cannot tell the two
    // apart.
    std::string Read(zk_int32 index) {
        char buffer[256];
        const zk_int32 got = socket->GetInputStream(index)->Read(buffer, sizeof(buffer));
        return got <= 0 ? "" : std::string(buffer, static_cast<size_t>(got));
    }
    // Acquire and release must be paired around the write. The text then waits in the channel
    // until an Update sends it.
    void Write(zk_int32 index, const std::string& text) {
        ZKIO::ZKOutputStream* stream = socket->AcquireOutputStream(index);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->Write(text.data(), static_cast<zk_uint32>(text.size())), text.size());
        socket->ReleaseOutputStream(index);
    }

    // Kept as the first member: members are built in order and destroyed in reverse, so Winsock is
    // up before the peer opens its socket and stays up until that is closed.
    WinsockRunning winsock;
    ZKTest::BufferHeap heap{1 << 20};
    Win32UDPSocket* socket = nullptr;
    Recorder recorder;
    Peer peer;
    zk_uint16 port = 0;
};

TEST_F(UDPSocketFixture, ConnectFindsTheExistingChannelAndRefusesZeroAddressOrPort) {
    EXPECT_EQ(socket->Connect(0, 7000), -1);
    EXPECT_EQ(socket->Connect(kLoopback, 0), -1);
    const zk_int32 index = socket->Connect(kLoopback, peer.Port());
    ASSERT_GE(index, 0);
    // The same address and port lead to the existing channel, so the count below stays at 1.
    EXPECT_EQ(socket->Connect(kLoopback, peer.Port()), index);
    EXPECT_EQ(socket->GetOpenChannelCount(), 1);
    EXPECT_EQ(socket->GetRemoteAddress(index), kLoopback);
    EXPECT_EQ(socket->GetRemotePort(index), peer.Port());
    EXPECT_TRUE(socket->IsConnected(index));
    EXPECT_FALSE(socket->IsConnected(index + 1));
    EXPECT_TRUE(socket->Update());
    EXPECT_EQ(peer.Receive(), "-");  // nothing is sent for a channel without packets
}

TEST_F(UDPSocketFixture, ReportsItsKindAndHasNoStatistics) {
    EXPECT_EQ(socket->GetProtocolId(), 0x1001u);
    EXPECT_EQ(socket->GetTypeFlags(), 0u);
    EXPECT_EQ(socket->GetRemotePortHigh(0), 0);
    EXPECT_EQ(socket->GetLocalPortHigh(0), 0);
    ZKNW::ZKSocketChannelStatistics statistics;
    EXPECT_FALSE(socket->GetChannelStatistics(0, &statistics));
    EXPECT_EQ(socket->GetChannelStatisticsRecord(0), nullptr);
    EXPECT_FALSE(socket->Update());  // never created
    BindAndListen();
    EXPECT_FALSE(socket->Bind(kLoopback, 0));
    zk_int32 value = 0;
    zk_uint32 size = 4;
    EXPECT_TRUE(socket->GetOption(Win32UDPSocket::kOptionAlwaysOne, &value, &size));
    EXPECT_EQ(value, 1);
    // Two bytes are too few for the four-byte value.
    size = 2;
    EXPECT_FALSE(socket->GetOption(Win32UDPSocket::kOptionRetryBudget, &value, &size));
    // Both 40000 here and -1 below lie outside the ranges these options accept.
    EXPECT_FALSE(SetOption(Win32UDPSocket::kOptionRetryBudget, 40000));
    EXPECT_FALSE(SetOption(Win32UDPSocket::kOptionPrecreatedChannels, -1));
    size = 4;
    EXPECT_FALSE(socket->GetOption(24, &value, &size));  // a control command is not readable
    // A refused read sets the size to 0, so the caller cannot mistake the old contents for a
    // result.
    EXPECT_EQ(size, 0u);
}

TEST_F(UDPSocketFixture, ADatagramFromANewPeerWithoutACallbackOpensNoChannel) {
    ASSERT_TRUE(socket->Bind(kLoopback, 0));
    peer.SendTo(socket->GetLocalPort(-1), H("hello"));
    // The datagram is discarded, yet Update still answers true: an unwanted peer is no failure of
    // the socket.
    EXPECT_TRUE(socket->Update());
    EXPECT_EQ(socket->GetOpenChannelCount(), 0);
}

TEST_F(UDPSocketFixture, ANewPeerIsAnnouncedAtTheNextUpdateThenItsDataIsReported) {
    BindAndListen();
    peer.SendTo(port, H("hello"));
    // The first update announces the peer and opens its channel; events 0 and 7, and with them the
    // data, wait for the second one.
    EXPECT_TRUE(socket->Update());
    EXPECT_EQ(recorder.Types(), "3");
    EXPECT_EQ(socket->GetOpenChannelCount(), 1);
    EXPECT_TRUE(socket->Update());
    EXPECT_EQ(recorder.Types(), "07");
    EXPECT_EQ(Read(0), "hello");
    // The answer goes back with the header in front.
    Write(0, "world");
    EXPECT_TRUE(socket->Update());
    EXPECT_EQ(peer.Receive(), H("world"));
    EXPECT_EQ(recorder.Types(), "4");
    // Lacking the two header bytes, this is reported as event 6 and not as data, which would be
    // event 7.
    peer.SendTo(port, "no header");
    EXPECT_TRUE(socket->Update());
    EXPECT_EQ(recorder.Types(), "6");
}

TEST_F(UDPSocketFixture, WithAnnouncementAtOnceTheChannelAndItsDataComeInTheSameUpdate) {
    BindAndListen();
    ASSERT_TRUE(SetOption(Win32UDPSocket::kOptionAnnounceAtOnce, 1));
    peer.SendTo(port, H("a"));
    EXPECT_TRUE(socket->Update());
    EXPECT_EQ(recorder.Types(), "307");
    // A non-zero answer to event 3 refuses the peer: neither 0 nor 7 follows, and the channel
    // count stays at 1.
    recorder.newPeerAnswer = 9;
    Peer other;
    other.SendTo(port, H("b"));
    EXPECT_TRUE(socket->Update());
    EXPECT_EQ(recorder.Types(), "3");
    EXPECT_EQ(socket->GetOpenChannelCount(), 1);
}

TEST_F(UDPSocketFixture, AnEmptyDatagramClosesTheChannelWhichIsReleasedOnceItsOutputDrains) {
    BindAndListen();
    peer.SendTo(port, H("hi"));
    // Two updates are needed to open the channel and deliver "hi". Emptying the record afterwards
    // leaves the later count of events to the closing alone.
    socket->Update();
    socket->Update();
    recorder.Types();
    Write(0, "last words");
    // A datagram of no bytes, not even the header, is the peer's sign that it is leaving.
    peer.SendTo(port, "");
    EXPECT_TRUE(socket->Update());
    // The code sits in the upper 32 bits of the channel's result.
    EXPECT_EQ(socket->GetChannel(0)->GetResult() >> 32, 0x80001002u);
    EXPECT_EQ(peer.Receive(), H("last words"));
    // The queued output left in this update, but the channel is released in the next one, which is
    // when event 2 comes.
    EXPECT_TRUE(socket->IsConnected(0));
    EXPECT_TRUE(socket->Update());
    EXPECT_FALSE(socket->IsConnected(0));
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].type, 2u);
    EXPECT_EQ(recorder.seen[1].code, 0x80001002u);
    // The slot is reused for the next peer.
    EXPECT_EQ(socket->Connect(kLoopback, peer.Port()), 0);
}

TEST_F(UDPSocketFixture, TheRetryBudgetDropsAChannelAfterConsecutiveUnreachableSends) {
    struct Case {
        bool datagramBetween;
        int updatesUntilDropped;
    };
    // With a budget of 2, the failures of updates 1 and 2 are tolerated and the third drops the
    // channel. In the other case a datagram arrives before update 3 and restarts the count, so
    // updates 3, 4 and 5 bring it to three again.
    for (const Case& c : {Case{false, 3}, Case{true, 5}}) {
        SCOPED_TRACE(c.datagramBetween);
        Peer target;
        BindAndListen();
        ASSERT_TRUE(SetOption(Win32UDPSocket::kOptionRetryBudget, 2));
        // With this off, an unreachable packet stays queued, so the single "ping" is tried again
        // at each update.
        ASSERT_TRUE(SetOption(Win32UDPSocket::kOptionUnreachableCountsAsSent, 0));
        const zk_int32 index = socket->Connect(kLoopback, target.Port());
        ASSERT_GE(index, 0);
        Write(index, "ping");
        int updates = 0;
        // The limit of 10 ends the loop should the channel survive, and the comparison below then
        // fails.
        while (socket->IsConnected(index) && updates < 10) {
            // Must come before FailCall, because the peer sends through the same sendto and could
            // use up the failure meant for the socket.
            if (c.datagramBetween && updates == 2) target.SendTo(port, H("pong"));
            ws::testing::FailCall(ws::testing::Call::SendTo, ws::WSAEHOSTUNREACH);
            socket->Update();
            ++updates;
        }
        EXPECT_EQ(updates, c.updatesUntilDropped);
        const std::string types = recorder.Types();
        // The last failed send is reported as event 5, directly followed by event 2 for the
        // closing.
        EXPECT_EQ(types.substr(types.size() - 2), "52");
        // Closes the socket as well, so that BindAndListen can bind it again in the next round.
        EXPECT_TRUE(socket->Disconnect(-1));
        socket->Update();
    }
}

TEST_F(UDPSocketFixture, UnreachableCountedAsSentKeepsTheChannelAndAnAnswerOfTwoKeepsItToo) {
    BindAndListen();
    // Neither the budget nor the counting option is set here, so this runs on their defaults
    // together with the answer 2.
    recorder.unreachableAnswer = 2;
    const zk_int32 index = socket->Connect(kLoopback, peer.Port());
    Write(index, "a");
    ws::testing::FailCall(ws::testing::Call::SendTo, ws::WSAEHOSTUNREACH);
    socket->Update();
    EXPECT_TRUE(socket->IsConnected(index));
    EXPECT_EQ(socket->GetOutputStream(index)->GetWritableSize() > 0, true);
    EXPECT_EQ(peer.Receive(), "-");  // dropped, counted as sent
    EXPECT_NE(recorder.Types().find('5'), std::string::npos);
}

TEST_F(UDPSocketFixture, APacketLargerThanTheMessageSizeIsThrownAway) {
    BindAndListen();
    const zk_int32 index = socket->Connect(kLoopback, peer.Port());
    // Written while the limit is still large. Lowering it to 16 afterwards makes the queued packet
    // too big, and the update discards it instead of blocking the channel: "small", 5 bytes and 2
    // of header, still gets through.
    Write(index, std::string(40, 'x'));
    ASSERT_TRUE(SetOption(Win32UDPSocket::kOptionMaxMessageSize, 16));
    EXPECT_EQ(socket->GetMaxMessageSize(), 16u);
    socket->Update();
    EXPECT_EQ(peer.Receive(), "-");
    Write(index, "small");
    socket->Update();
    EXPECT_EQ(peer.Receive(), H("small"));
}

TEST_F(UDPSocketFixture, WithoutGrowthAndNoFreeChannelAPeerIsRefused) {
    BindAndListen();
    ASSERT_TRUE(SetOption(Win32UDPSocket::kOptionGrowChannels, 0));
    // No channel was made in advance and none may be added. The refusal is reported as event 1
    // with channel -1, as there is no slot to name.
    EXPECT_EQ(socket->Connect(kLoopback, peer.Port()), -1);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].type, 1u);
    EXPECT_EQ(recorder.seen[0].channel, -1);
    EXPECT_EQ(recorder.seen[0].code, 0x80001004u);
}

TEST_F(UDPSocketFixture, PrecreatedChannelsAreReusedLastFreedFirst) {
    ASSERT_TRUE(SetOption(Win32UDPSocket::kOptionPrecreatedChannels, 2));
    BindAndListen();
    // Growth is turned off after the two channels were requested, so the third peer finds neither
    // a free channel nor a new one.
    ASSERT_TRUE(SetOption(Win32UDPSocket::kOptionGrowChannels, 0));
    Peer second, third;
    const zk_int32 a = socket->Connect(kLoopback, peer.Port());
    const zk_int32 b = socket->Connect(kLoopback, second.Port());
    EXPECT_NE(a, b);
    EXPECT_EQ(socket->Connect(kLoopback, third.Port()), -1);
    socket->Update();
    socket->Disconnect(a);
    // Nothing is queued on the channel, so this one update releases it, and the third peer then
    // gets the same index.
    socket->Update();
    EXPECT_EQ(socket->Connect(kLoopback, third.Port()), a);
}

TEST_F(UDPSocketFixture, ASecondCryptoListenerClearsThePresentOneAndAnswersFalse) {
    struct Nothing : ZKNW::ZKSocketCryptoListener {
        zk_int32 Decrypt(zk_uint32, zk_uint16, zk_uint16, const void*, zk_uint32, zk_uint32, void*, zk_uint32,
                         zk_uint32*, zk_uint8) override {
            return 2;
        }
        zk_int32 Encrypt(zk_uint32, zk_uint16, zk_uint16, const void*, zk_uint32, zk_uint32, void*, zk_uint32,
                         zk_uint32*, zk_uint8) override {
            return 2;
        }
    } cipher;
    // The first call installs the listener, the second finds one present, removes it and answers
    // false, and the third succeeds because the place is empty again.
    EXPECT_TRUE(socket->SetCryptoListener(&cipher, 1, 4096, 4096, 16));
    EXPECT_FALSE(socket->SetCryptoListener(&cipher, 1, 4096, 4096, 16));
    EXPECT_TRUE(socket->SetCryptoListener(&cipher, 0, 4096, 4096, 16));
}

// Adds one byte in front of every datagram on the way out and checks and strips it on the way in.
struct TagCipher : ZKNW::ZKSocketCryptoListener {
    // Answers 3 when the tag is missing, 2 when the output is too small, 1 to be called again and
    // 0 when done. The output is written in the rounds that answer 1 as well.
    zk_int32 Decrypt(zk_uint32, zk_uint16, zk_uint16, const void* input, zk_uint32, zk_uint32 size, void* output,
                     zk_uint32 capacity, zk_uint32* length, zk_uint8) override {
        const zk_uint8* bytes = static_cast<const zk_uint8*>(input);
        // The size test comes first: it keeps an empty input from being read and size - 1 below
        // from wrapping around.
        if (size < 1 || bytes[0] != 0xAB) return 3;
        if (capacity < size - 1) return 2;
        std::memcpy(output, bytes + 1, size - 1);
        *length = size - 1;
        // Compares before decrementing, so a pending of 2 gives the answers 1, 1 and 0.
        return pending-- > 0 ? 1 : 0;
    }
    // The output is one byte longer than the input, hence the capacity test against size + 1: 7
    // bytes in need room for 8.
    zk_int32 Encrypt(zk_uint32, zk_uint16, zk_uint16, const void* input, zk_uint32, zk_uint32 size, void* output,
                     zk_uint32 capacity, zk_uint32* length, zk_uint8 first) override {
        if (capacity < size + 1) return 2;
        zk_uint8* out = static_cast<zk_uint8*>(output);
        out[0] = 0xAB;
        std::memcpy(out + 1, input, size);
        *length = size + 1;
        // Adds up the flag the socket passes, to show how many datagrams it marked as first.
        firsts += first;
        return 0;
    }
    int pending = 0;
    int firsts = 0;
};

TEST_F(UDPSocketFixture, ACryptoListenerCiphersEveryDatagramThroughItsQueues) {
    TagCipher cipher;
    BindAndListen();
    ASSERT_TRUE(socket->SetCryptoListener(&cipher, ZKNW::kCryptoSeparateRing, 4096, 4096, 1));
    cipher.pending = 2;
    peer.SendTo(port, std::string("\xAB", 1) + H("in"));
    socket->Update();  // event 3, queued; the listener asks for another round, twice
    EXPECT_EQ(recorder.Types(), "3");
    // The peer was announced, but its channel has to wait until Decrypt answers 0.
    EXPECT_EQ(socket->GetOpenChannelCount(), 0);
    socket->Update();  // decrypted: the channel opens
    EXPECT_EQ(socket->GetOpenChannelCount(), 1);
    socket->Update();
    EXPECT_EQ(recorder.Types(), "07");
    EXPECT_EQ(Read(0), "in");
    Write(0, "out");
    socket->Update();
    EXPECT_EQ(peer.Receive(), std::string("\xAB", 1) + H("out"));
    Write(0, "again");
    socket->Update();
    EXPECT_EQ(peer.Receive(), std::string("\xAB", 1) + H("again"));
    // Two datagrams were sent, and just one of them carried the flag.
    EXPECT_EQ(cipher.firsts, 1);
    // A datagram the listener fails closes the peer's channel.
    peer.SendTo(port, H("plain"));
    // This datagram starts with the header's 0xF5 and not with 0xAB, so Decrypt answers 3.
    socket->Update();
    EXPECT_EQ(socket->GetChannel(0)->GetState(), ZKNWD::UDPChannel::kClosing);
}

TEST_F(UDPSocketFixture, ASharedBufferListenerStillWritesIntoTheBufferAfterItMoved) {
    TagCipher cipher;
    BindAndListen();
    ASSERT_TRUE(SetOption(Win32UDPSocket::kOptionAnnounceAtOnce, 1));
    ASSERT_TRUE(socket->SetCryptoListener(&cipher, ZKNW::kCryptoSharedBuffer, 4096, 4096, 1));
    cipher.pending = 2;
    peer.SendTo(port, std::string("\xAB", 1) + H("moved"));
    socket->Update();
    // Changing the size while the datagram is still being deciphered moves the buffer. The
    // remaining rounds must write to its new place, or the text read below would be lost.
    ASSERT_TRUE(SetOption(Win32UDPSocket::kOptionMaxMessageSize, 500));
    socket->Update();
    // The record was not read after the first update, so the string covers both.
    EXPECT_EQ(recorder.Types(), "307");
    EXPECT_EQ(Read(0), "moved");
}

TEST_F(UDPSocketFixture, DisconnectingEverythingClosesTheSocketAtTheFirstQuietUpdate) {
    BindAndListen();
    const zk_int32 index = socket->Connect(kLoopback, peer.Port());
    Write(index, "bye");
    // Index -1 means the whole socket with all its channels, not a single one.
    EXPECT_TRUE(socket->Disconnect(-1));
    EXPECT_TRUE(socket->Update());  // the packet still leaves
    EXPECT_EQ(peer.Receive(), H("bye"));
    EXPECT_FALSE(socket->Update());  // released, then closed
    EXPECT_FALSE(socket->IsConnected(-1));
    EXPECT_EQ(recorder.seen.back().type, 2u);
    // This code marks a closing from this side; a peer that leaves gives 0x80001002.
    EXPECT_EQ(recorder.seen.back().code, 0x80001001u);
    // It can be bound again.
    EXPECT_TRUE(socket->Bind(kLoopback, 0));
}

}  // namespace Win32UDPSocketTest
