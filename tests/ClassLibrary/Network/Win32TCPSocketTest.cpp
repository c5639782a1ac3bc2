// The TCP socket, its streams and its listening socket over 127.0.0.1, made by the network
// service's TCP factory.
#include <gtest/gtest.h>

#include <poll.h>

#include <memory>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Network/Win32TCPSocket.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "ClassLibrary/Network/ZKNetworkServiceImpl.h"
#include "ClassLibrary/Network/ZKSocketFactory.h"
#include "Platform/Kernel/Winsock.h"

namespace Win32TCPSocketTest {

// Host byte order, with the first octet in the top byte: 0x7F, 0x00, 0x00, 0x01 reads as
// 127.0.0.1.
constexpr zk_uint32 kLoopback = 0x7F000001;
// Long enough for loopback to deliver, short enough that a fault fails instead of hanging.
constexpr int kWaitMilliseconds = 5000;

// poll answers the number of ready entries, so 1 means ready, while 0 (timed out) and -1 (failed)
// both come back as false. The end of the peer's stream also counts as readable, which lets the
// closing test wait for it.
bool WaitReadable(zk_int32 socket) {
    pollfd entry{socket, POLLIN, 0};
    return poll(&entry, 1, kWaitMilliseconds) == 1;
}

class TCPSocket : public ::testing::Test {
protected:
    // The clock goes in before the service starts, so that waits inside the service run on manual
    // time. Factory 0 is the TCP one.
    void SetUp() override {
        ZKKR::SetClock(&clock);
        ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
        server = ZKNW::ZKNetworkService::GetInstance()->GetFactory(0)->CreateServerSocket(0);
        ASSERT_NE(server, nullptr);
    }
    // Sockets go before the service stops, because they are returned to the network allocator,
    // which is no longer available afterwards. The null checks cover a test that stopped early.
    // The clock is a member of the fixture, so it is uninstalled before the fixture dies.
    void TearDown() override {
        Delete(accepted);
        Delete(client);
        if (server != nullptr) ZKKR::DeleteObject(server, ZKNW::GetNetworkAllocator());
        EXPECT_TRUE(ZKNW::FinalizeNetwork(0, 0));
        ZKKR::SetClock(nullptr);
    }
    // Takes the pointer by reference and clears it, so a second call on the same socket does
    // nothing.
    static void Delete(ZKNW::ZKSocket*& socket) {
        if (socket != nullptr) ZKKR::DeleteObject(socket, ZKNW::GetNetworkAllocator());
        socket = nullptr;
    }
    // An unchecked cast: it holds because the sockets in these tests come from the TCP factory.
    static ZKNWD::Win32TCPSocket* Tcp(ZKNW::ZKSocket* socket) { return static_cast<ZKNWD::Win32TCPSocket*>(socket); }

    // A listening socket on a free loopback port, a client connected to it and the accepted end.
    void Connect() {
        // Port 0 lets the system pick a free port, which GetLocalPort then reads back for the
        // client. Tests can therefore run side by side without clashing over a number.
        ASSERT_TRUE(server->Listen(0, kLoopback, -1));  // -1: the system's largest backlog
        ASSERT_TRUE(server->IsListening());
        ASSERT_NE(server->GetLocalPort(), 0);
        // A test may have created the client beforehand to set options on it; that socket is then
        // kept.
        if (client == nullptr) client = ZKNW::ZKNetworkService::CreateSocket(ZKNW::kProtocolTcp, 0);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(client->Connect(kLoopback, server->GetLocalPort()), 0);
        accepted = server->Accept();  // blocking: the connection is complete once it answers
        ASSERT_NE(accepted, nullptr);
        EXPECT_TRUE(accepted->IsConnected(0));
        // Connect does not wait for completion. The client notices it during Update, and three
        // rounds are allowed for that.
        for (int i = 0; i < 3 && !client->IsConnected(0); ++i) ASSERT_TRUE(client->Update());
        ASSERT_TRUE(client->IsConnected(0));
    }

    ZKKR::ZKManualClock clock;
    ZKNW::ZKServerSocket* server = nullptr;
    ZKNW::ZKSocket* client = nullptr;
    ZKNW::ZKSocket* accepted = nullptr;
};

TEST_F(TCPSocket, TheFactoryRefusesFlagsAndAConnectWithoutAddressOrPortTouchesNothing) {
    for (zk_uint32 flags : {0x1u, 0x2u, 0x8u}) {
        EXPECT_EQ(ZKNW::ZKNetworkService::CreateSocket(ZKNW::kProtocolTcp, flags), nullptr);
        EXPECT_EQ(ZKNW::ZKNetworkService::GetInstance()->GetFactory(0)->CreateServerSocket(flags), nullptr);
    }
    client = ZKNW::ZKNetworkService::CreateSocket(ZKNW::kProtocolTcp, 0);
    ASSERT_NE(client, nullptr);
    // A zero address or port is refused before a system socket is made, so the handle below is
    // still -1.
    EXPECT_EQ(client->Connect(0, 80), -1);
    EXPECT_EQ(client->Connect(kLoopback, 0), -1);
    EXPECT_FALSE(Tcp(client)->IsOpened());
    EXPECT_EQ(Tcp(client)->GetSocketHandle(), -1);
    EXPECT_FALSE(client->Update());  // never opened
    EXPECT_EQ(client->GetProtocolId(), 0x1000u);
    EXPECT_EQ(client->GetTypeFlags(), 4u);
    EXPECT_FALSE(client->GetChannelStatistics(0, nullptr));
    EXPECT_EQ(client->GetInputStream(1), nullptr);
}

TEST_F(TCPSocket, BytesWrittenLeaveAtTheUpdateAndAWriteTakesWhatFits) {
    Connect();
    // Remote and local ports must mirror each other across the two ends. The address is answered
    // for index 1 as well, while the port for index 2 is 0.
    EXPECT_EQ(client->GetRemotePort(0), server->GetLocalPort());
    EXPECT_EQ(client->GetRemoteAddress(1), kLoopback);
    EXPECT_EQ(client->GetRemotePort(2), 0);
    EXPECT_EQ(accepted->GetLocalPort(0), server->GetLocalPort());
    EXPECT_EQ(accepted->GetRemotePort(0), client->GetLocalPort(0));

    ZKIO::ZKOutputStream* out = client->GetOutputStream(0);
    const std::string line = "a log line\n";
    // Write puts the bytes into the socket's own buffer; the Update that follows hands them to the
    // system. The receiving end likewise needs its Update before the input stream shows them.
    ASSERT_EQ(out->Write(line.data(), static_cast<zk_uint32>(line.size())), line.size());
    ASSERT_TRUE(client->Update());
    ASSERT_TRUE(WaitReadable(Tcp(accepted)->GetSocketHandle()));
    ASSERT_TRUE(accepted->Update());
    ZKIO::ZKInputStream* in = accepted->GetInputStream(0);
    ASSERT_EQ(in->GetRemainingSize(), line.size());
    char text[32] = {};
    // The line has 11 bytes. Reading 5 gives "a log", skipping 1 drops the space, and the last
    // read gets the remaining 11 - 6 = 5 bytes, "line\n", which joins up as "a logline\n".
    EXPECT_EQ(in->Read(text, 5), 5);
    EXPECT_EQ(in->Skip(1), 1u);
    EXPECT_EQ(in->Read(text + 5, sizeof(text)), static_cast<zk_int32>(line.size() - 6));
    EXPECT_EQ(std::string(text), "a logline\n");
    EXPECT_FALSE(in->HasMoreData());

    // The buffer has the socket's send-buffer size: a larger write takes what fits.
    const zk_uint32 room = out->GetWritableSize();
    ASSERT_GT(room, 0u);
    // 100 bytes more than fit: the write answers the room it had instead of failing, and the next
    // one answers 0 because no Update has emptied the buffer.
    std::string big(room + 100, 'x');
    EXPECT_EQ(out->Write(big.data(), static_cast<zk_uint32>(big.size())), room);
    EXPECT_EQ(out->GetWritableSize(), 0u);
    EXPECT_EQ(out->Write("y", 1), 0u);
}

TEST_F(TCPSocket, APeersEndClosesAClosingSocketAtItsNextUpdate) {
    Connect();
    ASSERT_EQ(accepted->GetOutputStream(0)->Write("bye", 3), 3u);
    EXPECT_TRUE(accepted->Disconnect(0));  // drains, then shuts the sending side
    EXPECT_FALSE(accepted->IsConnected(0));
    EXPECT_TRUE(Tcp(accepted)->IsClosing());

    ASSERT_TRUE(WaitReadable(Tcp(client)->GetSocketHandle()));
    // The peer's end arrives with its last bytes: the socket closes its side in turn.
    ASSERT_TRUE(client->Update());
    EXPECT_FALSE(client->IsConnected(0));
    EXPECT_TRUE(Tcp(client)->IsClosing());
    char text[4] = {};
    EXPECT_EQ(client->GetInputStream(0)->Read(text, 3), 3);
    EXPECT_EQ(std::string(text), "bye");
    // The bytes received before the end stay readable while the socket is closing; once they are
    // consumed the stream counts as closed.
    EXPECT_FALSE(client->GetInputStream(0)->IsOpen());
    EXPECT_FALSE(client->Update());
    EXPECT_FALSE(Tcp(client)->IsOpened());

    ASSERT_TRUE(WaitReadable(Tcp(accepted)->GetSocketHandle()));
    bool closed = false;
    // Update answers false once the socket has closed; the loop stops at that first false answer.
    for (int i = 0; i < 3 && !closed; ++i) closed = !accepted->Update();
    EXPECT_TRUE(closed);
}

TEST_F(TCPSocket, ADisconnectToAPeerThatNeverReadsGivesUpAfterTheConnectTimeOut) {
    // Fixed small buffers on both sides, so the system does not grow them while the test waits.
    const zk_int32 small = 4096;
    zk_uint32 size = sizeof(small);
    client = ZKNW::ZKNetworkService::CreateSocket(ZKNW::kProtocolTcp, 0);
    ASSERT_TRUE(client->SetOption(12, &small, &size));
    // Set before Connect, because an accepted socket inherits its buffer sizes from the listening
    // one.
    ASSERT_TRUE(server->SetOption(9, &small, &size));
    Connect();
    ZKIO::ZKOutputStream* out = client->GetOutputStream(0);
    std::string block(4096, 'z');
    // Fill the system's buffers until nothing more leaves (bounded: they hold a few megabytes).
    for (int i = 0; i < 100000; ++i) {
        // The result is ignored on purpose, since a partly taken block is expected here. The loop
        // ends when an Update frees no room, meaning the system accepts nothing more.
        out->Write(block.data(), static_cast<zk_uint32>(block.size()));
        ASSERT_TRUE(client->Update());
        if (out->GetWritableSize() == 0) break;
    }
    ASSERT_EQ(out->GetWritableSize(), 0u);
    // Both readings come from the service's clock, which runs on the manual one, so the ten
    // seconds are counted there.
    const zk_uint64 start = ZKNW::GetCurrentMilliseconds();
    EXPECT_TRUE(client->Disconnect(0));
    const zk_uint64 waited = ZKNW::GetCurrentMilliseconds() - start;
    EXPECT_GE(waited, 10000u);
    EXPECT_LT(waited, 10100u);
    EXPECT_FALSE(client->IsConnected(0));
    EXPECT_FALSE(out->IsOpen());
}

TEST_F(TCPSocket, OptionsGoThroughTheOptionTableAndControlCommandsToIoctl) {
    client = ZKNW::ZKNetworkService::CreateSocket(ZKNW::kProtocolTcp, 0);
    zk_int32 value = 1;
    zk_uint32 size = sizeof(value);
    // A null value, a null size and the unknown id 33 are refused, and the handle that is still -1
    // shows that a refused option creates no system socket.
    EXPECT_FALSE(client->SetOption(15, nullptr, &size));
    EXPECT_FALSE(client->SetOption(15, &value, nullptr));
    EXPECT_FALSE(client->SetOption(33, &value, &size));
    EXPECT_EQ(Tcp(client)->GetSocketHandle(), -1);
    EXPECT_TRUE(client->SetOption(15, &value, &size));  // no delay; makes the system socket
    EXPECT_NE(Tcp(client)->GetSocketHandle(), -1);
    zk_int32 read = 0;
    zk_uint32 readSize = sizeof(read);
    EXPECT_TRUE(client->GetOption(15, &read, &readSize));
    // Compared with zero and not with 1, as a system may report a switched-on option as some other
    // non-zero number.
    EXPECT_NE(read, 0);
    EXPECT_TRUE(client->SetOption(24, &value, &size));  // non-blocking mode
    EXPECT_FALSE(client->GetOption(24, &read, &readSize));  // control commands cannot be read
    EXPECT_FALSE(client->GetOption(13, &read, &readSize));  // no such option
    zk_uint32 nothing = 0;
    EXPECT_FALSE(client->SetOption(16, &value, &nothing));  // the library's own level: refused
}

TEST_F(TCPSocket, AListeningSocketListensOnceAndAcceptsNothingOnceClosed) {
    ASSERT_TRUE(server->Listen(0, kLoopback, 1));
    EXPECT_EQ(server->GetLocalAddress(), kLoopback);
    EXPECT_FALSE(server->Listen(0, kLoopback, 1));  // listening already
    server->Close();
    EXPECT_FALSE(server->IsListening());
    EXPECT_EQ(server->Accept(), nullptr);
    // Closing also forgets the port, so the answer returns to 0.
    EXPECT_EQ(server->GetLocalPort(), 0);
}

}  // namespace Win32TCPSocketTest
