#include "Belko/common/src/Communication/CSNWD/Win32UDPSocket.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Kernel/WinsockTesting.h"

namespace Win32UDPSocketTest {

namespace ws = plat::winsock;
namespace wst = plat::winsock::testing;

ws::sockaddr_in Loopback(uint16_t networkPort) {
    ws::sockaddr_in a{};
    a.sin_family = ws::WS_AF_INET;
    a.sin_port = networkPort;
    a.sin_addr.s_addr = __builtin_bswap32(0x7F000001u);
    return a;
}

// A socket under test bound to an ephemeral loopback port, and a raw shim socket as its peer.
// The socket under test learns nothing of its own port, so it speaks first and the peer answers
// to the source it saw.
struct PlainDatagramSocket : ::testing::Test {
    PlainDatagramSocket() {
        ws::WSADATA data;
        EXPECT_EQ(ws::WSAStartup(0x0202, &data), 0);
        wst::Reset();
        peer = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
        const ws::sockaddr_in any = Loopback(0);
        EXPECT_EQ(ws::bind(peer, reinterpret_cast<const ws::sockaddr*>(&any), sizeof(any)), 0);
        int32_t length = sizeof(peerAddress);
        EXPECT_EQ(ws::getsockname(peer, reinterpret_cast<ws::sockaddr*>(&peerAddress), &length), 0);
    }
    ~PlainDatagramSocket() override {
        socket.Close();
        ws::closesocket(peer);
        wst::Reset();
        ws::WSACleanup();
    }
    void OpenBound() {
        ASSERT_TRUE(socket.Open());
        const ws::sockaddr_in any = Loopback(0);
        ASSERT_TRUE(socket.Bind(&any));
    }
    CSNWD::UDPSendResult Send(const char* text) {
        CSNWD::UDPBuffer buffer{static_cast<zk_uint32>(std::strlen(text)), const_cast<char*>(text)};
        CSNWD::UDPSendResult result{};
        socket.SendTo(&result, &buffer, &peerAddress);
        return result;
    }
    // The peer takes one datagram (waiting for it) and answers to its source.
    void PeerEchoes(const char* answer) {
        char bytes[64];
        ws::sockaddr_in from{};
        int32_t length = sizeof(from);
        ASSERT_GT(ws::recvfrom(peer, bytes, sizeof(bytes), 0, reinterpret_cast<ws::sockaddr*>(&from), &length), 0);
        ASSERT_EQ(ws::sendto(peer, answer, static_cast<int32_t>(std::strlen(answer)), 0,
                             reinterpret_cast<const ws::sockaddr*>(&from), sizeof(from)),
                  static_cast<int32_t>(std::strlen(answer)));
    }
    CSNWD::UDPReceiveResult Receive(char* bytes, zk_uint32 size) {
        CSNWD::UDPBuffer buffer{size, bytes};
        CSNWD::UDPReceiveResult result{};
        socket.ReceiveFrom(&result, &buffer);
        return result;
    }
    CSNWD::UDPWaitResult Wait(bool write, bool read, zk_int32 milliseconds) {
        CSNWD::UDPWaitResult result{};
        socket.Wait(&result, write, read, milliseconds);
        return result;
    }
    int32_t RecvFromCalls() { return wst::GetCounters().callsOf[static_cast<int>(wst::Call::RecvFrom)]; }

    CSNWD::Win32UDPSocket socket;
    ws::SOCKET peer = ws::INVALID_SOCKET;
    ws::sockaddr_in peerAddress{};
};

TEST_F(PlainDatagramSocket, OpensWithItsOptionsAndRefusesWorkUntilBound) {
    ASSERT_TRUE(socket.Open());
    EXPECT_TRUE(socket.Open());  // open already
    EXPECT_TRUE(socket.IsOpen());
    EXPECT_FALSE(socket.IsBound());
    EXPECT_FALSE(socket.IsWritable());  // not bound
    bool reuse = false;
    int32_t sendBuffer = 0;
    int32_t receiveBuffer = 0;
    for (const wst::OptionSet& set : wst::TakeOptionLog()) {
        if (set.option == ws::WS_SO_REUSEADDR) reuse = set.value == 1;
        if (set.option == ws::WS_SO_SNDBUF) sendBuffer = set.value;
        if (set.option == ws::WS_SO_RCVBUF) receiveBuffer = set.value;
    }
    EXPECT_TRUE(reuse);
    EXPECT_EQ(sendBuffer, 65536);
    EXPECT_EQ(receiveBuffer, 65536);
    // Read back through the option table as the reliable socket does (12 send, 9 receive, 14 size).
    int32_t value = 0;
    zk_uint32 size = sizeof(value);
    EXPECT_TRUE(socket.GetOption(12, &value, &size));
    EXPECT_EQ(value, 65536);
    EXPECT_TRUE(socket.GetOption(9, &value, &size));
    EXPECT_EQ(value, 65536);
    EXPECT_TRUE(socket.GetOption(14, &value, &size));
    EXPECT_EQ(value, 65507);

    EXPECT_EQ(Send("early").status, 2);  // sending before binding
    char bytes[16];
    EXPECT_EQ(Receive(bytes, sizeof(bytes)).status, 2);
    EXPECT_EQ(Wait(false, true, 0).status, 3);
    EXPECT_FALSE(socket.Wake());

    const ws::sockaddr_in any = Loopback(0);
    ASSERT_TRUE(socket.Bind(&any));
    EXPECT_FALSE(socket.Bind(&any));  // bound already
    EXPECT_TRUE(socket.IsWritable());
    EXPECT_TRUE(socket.Close());
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_FALSE(socket.IsBound());
    EXPECT_TRUE(socket.Close());  // not open
    EXPECT_FALSE(socket.GetOption(12, &value, &size));
}

TEST_F(PlainDatagramSocket, OptionTableRefusesHolesIoctlReadsAndNumbersPastTheTable) {
    OpenBound();
    int32_t value = 7;
    zk_uint32 size = sizeof(value);
    for (zk_uint32 id : {13u, 23u, 24u, 25u, 32u, 1000u}) {
        size = sizeof(value);
        EXPECT_FALSE(socket.GetOption(id, &value, &size)) << id;
        EXPECT_EQ(size, 0u) << id;
    }
    size = sizeof(value);
    EXPECT_FALSE(socket.GetOption(12, nullptr, &size));
    EXPECT_FALSE(socket.SetOption(12, &value, nullptr));
    // FIONBIO is written with ioctlsocket.
    value = 1;
    size = sizeof(value);
    wst::TakeOptionLog();
    EXPECT_TRUE(socket.SetOption(23, &value, &size));
    const std::vector<wst::OptionSet> log = wst::TakeOptionLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].option, static_cast<int32_t>(ws::WS_FIONBIO));
}

TEST_F(PlainDatagramSocket, OpenFailuresCloseWhatWasMade) {
    wst::FailSetOption(ws::WS_SOL_SOCKET, ws::WS_SO_REUSEADDR, ws::WSAENOBUFS);
    EXPECT_FALSE(socket.Open());
    EXPECT_FALSE(socket.IsOpen());
    wst::FailSetOption(ws::WS_SOL_SOCKET, ws::WS_SO_SNDBUF, ws::WSAENOBUFS);  // ignored
    EXPECT_TRUE(socket.Open());
    socket.Close();
    wst::FailCall(wst::Call::Socket, ws::WSAEMFILE);
    EXPECT_FALSE(socket.Open());
}

TEST_F(PlainDatagramSocket, WouldBlockReceivesSkipTheSystemUntilAWaitSeesData) {
    OpenBound();
    char bytes[16];
    CSNWD::UDPReceiveResult first = Receive(bytes, sizeof(bytes));
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.error, ws::WSAEWOULDBLOCK);
    const int32_t calls = RecvFromCalls();
    EXPECT_EQ(Receive(bytes, sizeof(bytes)).status, 1);
    EXPECT_EQ(Receive(bytes, sizeof(bytes)).status, 1);
    EXPECT_EQ(RecvFromCalls(), calls);  // no system call while blocked
    EXPECT_FALSE(socket.IsReadable());
    EXPECT_EQ(Wait(false, true, 0).status, 1);  // nothing yet: timed out

    EXPECT_EQ(Send("ping").status, 0);
    PeerEchoes("pong");
    // Blocks until the answer is there; the peer has sent it already.
    EXPECT_EQ(Wait(false, true, -1).status, 0);
    EXPECT_TRUE(socket.IsReadable());
    const int32_t before = RecvFromCalls();
    CSNWD::UDPReceiveResult got = Receive(bytes, sizeof(bytes));
    ASSERT_EQ(got.status, 0);
    EXPECT_EQ(RecvFromCalls(), before + 1);
    EXPECT_EQ(got.bytes, 4u);
    EXPECT_EQ(std::memcmp(bytes, "pong", 4), 0);
    EXPECT_EQ(got.source.sin_port, peerAddress.sin_port);
    EXPECT_EQ(got.source.sin_addr.s_addr, peerAddress.sin_addr.s_addr);
}

TEST_F(PlainDatagramSocket, WaitsWithoutReadInterestNeverBlockAndWakeEndsAWait) {
    OpenBound();
    // No datagram will come: an infinite wait with write interest only must still return.
    CSNWD::UDPWaitResult write = Wait(true, false, -1);
    EXPECT_EQ(write.status, 0);
    EXPECT_TRUE(socket.IsWritable());
    EXPECT_EQ(Wait(false, false, -1).status, 3);
    ASSERT_TRUE(socket.Wake());
    EXPECT_EQ(Wait(false, true, -1).status, 2);
    // The wake is used up by the wait it ended.
    EXPECT_EQ(Wait(false, true, 0).status, 1);
}

TEST_F(PlainDatagramSocket, SendErrorsKeepTheirCode) {
    OpenBound();
    wst::FailCall(wst::Call::SendTo, ws::WSAEWOULDBLOCK);
    CSNWD::UDPSendResult blocked = Send("x");
    EXPECT_EQ(blocked.status, 1);
    EXPECT_FALSE(socket.IsWritable());
    wst::FailCall(wst::Call::SendTo, ws::WSAENETUNREACH);
    CSNWD::UDPSendResult failed = Send("x");
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.error, ws::WSAENETUNREACH);
    EXPECT_EQ(failed.bytes, 0u);
    CSNWD::UDPSendResult sent = Send("abc");
    EXPECT_EQ(sent.status, 0);
    EXPECT_EQ(sent.bytes, 3u);
}

TEST_F(PlainDatagramSocket, ManyWouldBlocksRecreateTheSocketOnTheSamePort) {
    OpenBound();
    char bytes[16];
    EXPECT_EQ(Send("ping").status, 0);
    char seen[8];
    ws::sockaddr_in from{};
    int32_t length = sizeof(from);
    ASSERT_GT(ws::recvfrom(peer, seen, sizeof(seen), 0, reinterpret_cast<ws::sockaddr*>(&from), &length), 0);
    // A datagram left unread keeps every wait ready, and forced would-blocks stand in for receives
    // that find nothing, so the count of consecutive would-blocks climbs past the limit.
    ws::sendto(peer, "old", 3, 0, reinterpret_cast<const ws::sockaddr*>(&from), sizeof(from));
    const zk_uint32 limit = CSNWD::Win32UDPSocket::kRecreateAfterWouldBlocks;
    wst::FailCall(wst::Call::RecvFrom, ws::WSAEWOULDBLOCK, static_cast<int32_t>(limit + 1));
    for (zk_uint32 i = 0; i <= limit; ++i) {
        ASSERT_EQ(Receive(bytes, sizeof(bytes)).status, 1);
        if (i < limit) {
            ASSERT_EQ(Wait(false, true, -1).status, 0);
        }
    }
    // Made again and bound to the port the system had chosen: the unread datagram went with the
    // old socket, and the peer still reaches the new one.
    EXPECT_TRUE(socket.IsBound());
    EXPECT_EQ(Wait(false, true, 0).status, 1);
    ws::sendto(peer, "back", 4, 0, reinterpret_cast<const ws::sockaddr*>(&from), sizeof(from));
    ASSERT_EQ(Wait(false, true, -1).status, 0);
    CSNWD::UDPReceiveResult got = Receive(bytes, sizeof(bytes));
    ASSERT_EQ(got.status, 0);
    ASSERT_EQ(got.bytes, 4u);
    EXPECT_EQ(std::memcmp(bytes, "back", 4), 0);
}

}  // namespace Win32UDPSocketTest
