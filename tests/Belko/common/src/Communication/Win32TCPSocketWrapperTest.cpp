/*
 * Checks the TCP socket wrapper against real loopback sockets, with a platform socket layer that
 * can be told to fail chosen calls and that logs the options set. The tests follow a socket from
 * creation through connecting, accepting and transfer to its close, and check the handle, the
 * return value and the output arguments at each stage. Sockets are non-blocking: a successful
 * connect or receive may mean that nothing has happened yet, so the tests poll in bounded loops
 * around select or the peer's Pump. Injected failures show which errors are retried, which close
 * the socket and what is logged.
 */
#include "Belko/common/src/Communication/Win32TCPSocketWrapper.h"

#include <gtest/gtest.h>

#include "Network/Loopback/LoopbackPeer.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Platform/Kernel/Winsock.h"

namespace Win32TCPSocketWrapperTest {

using Belko::Communication::Win32TCPSocketWrapper;
using NetworkTest::LoopbackPeer;
namespace ws = plat::winsock;
namespace wst = plat::winsock::testing;

struct SocketWrapper : NetworkTest::NetworkFixture {};

TEST_F(SocketWrapper, CreateConfiguresInOrderAndAFailingOptionCloses) {
    Win32TCPSocketWrapper wrapper;
    ASSERT_TRUE(wrapper.Create());
    // A second Create fails and sets no options: the log below still holds the five entries of the
    // first.
    EXPECT_FALSE(wrapper.Create());
    const auto log = wst::TakeOptionLog();
    ASSERT_EQ(log.size(), 5u);
    // Columns are level, option and value. The first row is the switch to non-blocking mode, an
    // ioctl command that is logged under level 0.
    const int32_t expected[5][3] = {{0, static_cast<int32_t>(ws::WS_FIONBIO), 1},
                                    {ws::WS_SOL_SOCKET, ws::WS_SO_DONTLINGER, 0},
                                    {ws::WS_SOL_SOCKET, ws::WS_SO_REUSEADDR, 1},
                                    {ws::WS_IPPROTO_TCP, ws::WS_TCP_NODELAY, 1},
                                    {ws::WS_SOL_SOCKET, ws::WS_SO_KEEPALIVE, 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(log[i].socket, wrapper.GetHandle());
        EXPECT_EQ(log[i].level, expected[i][0]);
        EXPECT_EQ(log[i].option, expected[i][1]);
        EXPECT_EQ(log[i].value, expected[i][2]);
    }

    for (const auto& option : expected) {
        // The non-blocking row is no socket option, so FailSetOption does not apply to it; four
        // failing rounds remain.
        if (option[0] == 0) continue;
        Win32TCPSocketWrapper failing;
        wst::FailSetOption(option[0], option[1], ws::WSAENOBUFS);
        EXPECT_FALSE(failing.Create());
        // A handle of -1 shows that the half-configured socket was closed and not kept.
        EXPECT_EQ(failing.GetHandle(), -1);
    }
}

TEST_F(SocketWrapper, UnknownErrorsAreRetriedAtMostEightTimes) {
    Win32TCPSocketWrapper wrapper;
    wst::FailCall(wst::Call::Socket, ws::WSAEINTR, 3);
    EXPECT_TRUE(wrapper.Create());
    // Three failures and the success after them make 4 calls.
    EXPECT_EQ(wst::GetCounters().callsOf[int(wst::Call::Socket)], 4);

    Win32TCPSocketWrapper never;
    wst::FailCall(wst::Call::Socket, ws::WSAEINTR, 100);
    EXPECT_FALSE(never.Create());
    // Counts run on through the test: 4 calls from the first wrapper, then 1 first try and
    // kMaxRetries repeats. The 100 armed failures outlast that limit, so giving up is the
    // wrapper's own decision.
    EXPECT_EQ(wst::GetCounters().callsOf[int(wst::Call::Socket)], 4 + 1 + Win32TCPSocketWrapper::kMaxRetries);
    // The socket shows as -1 because none was made, and the code 10004 has no name in the
    // wrapper's list.
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR),
                    u"Error detected. [socket:-1] error=<unknown>(10004) Belko/common/src/Communication/"
                    u"Win32TCPSocketWrapper(97)"));
    // A listed error fails at once.
    wst::FailCall(wst::Call::Socket, ws::WSAEMFILE, 100);
    // One more call and no retry: the error armed last takes effect in place of the interrupted
    // calls still left over.
    EXPECT_FALSE(never.Create());
    EXPECT_EQ(wst::GetCounters().callsOf[int(wst::Call::Socket)], 4 + 1 + Win32TCPSocketWrapper::kMaxRetries + 1);

    // In progress waits 10 ms (on the manual clock) and goes again.
    wst::FailCall(wst::Call::Connect, ws::WSAEINPROGRESS, 2);
    LoopbackPeer peer;
    ASSERT_NE(peer.Listen(), 0);
    // The wrapper still owns the socket created at the start. Two connects fail and the third
    // reaches the peer, giving 2 waits of 10 ms, 20 ms in total.
    EXPECT_TRUE(wrapper.Connect(0x7F000001u, peer.GetPort()));
    EXPECT_EQ(clock.GetSleepCount(), 2u);
    EXPECT_EQ(clock.GetTotalSleepMilliseconds(), 20u);
}

TEST_F(SocketWrapper, ConnectAcceptSendReceiveAndClose) {
    LoopbackPeer peer;
    ASSERT_NE(peer.Listen(), 0);
    Win32TCPSocketWrapper client;
    ASSERT_TRUE(client.Create());
    // Not connected: shutting down has nothing to do and succeeds.
    Win32TCPSocketWrapper unconnected;
    ASSERT_TRUE(unconnected.Create());
    EXPECT_TRUE(unconnected.Shutdown());
    // True means that the connect has started. The peer has to be pumped before it takes the
    // connection in.
    EXPECT_TRUE(client.Connect(0x7F000001u, peer.GetPort()));
    for (int i = 0; i < 100 && !peer.HasClient(); ++i) peer.Pump(10);
    ASSERT_TRUE(peer.HasClient());
    EXPECT_EQ(client.GetPendingError(), 0);
    zk_uint32 ip = 0;
    zk_uint16 port = 0;
    ASSERT_TRUE(client.GetLocalAddress(&ip, &port));
    EXPECT_EQ(ip, 0x7F000001u);
    EXPECT_NE(port, 0);

    // A length of 2 in two bytes, then two bytes of text: the peer counts the four as one record,
    // and four bytes come back.
    const zk_uint8 bytes[] = {0, 2, 'h', 'i'};
    zk_uint32 sent = 0;
    ASSERT_TRUE(client.Send(bytes, sizeof(bytes), &sent));
    EXPECT_EQ(sent, 4u);
    for (int i = 0; i < 100 && peer.Records().empty(); ++i) peer.Pump(10);
    ASSERT_EQ(peer.Records().size(), 1u);

    zk_uint8 buffer[16];
    zk_uint32 received = 99;
    for (int i = 0; i < 100 && received != 4; ++i) {
        received = 0;
        ASSERT_TRUE(client.Receive(buffer, sizeof(buffer), &received));
        // Success with 0 bytes means that nothing has arrived yet, so select waits up to 10000
        // microseconds, 10 ms, before the next try.
        if (received == 0) {
            ws::fd_set read;
            ws::FdZero(&read);
            zk_int32 highest = 0;
            client.AddToSet(&read, &highest);
            ws::timeval wait{0, 10000};
            ws::select(highest + 1, &read, nullptr, nullptr, &wait);
        }
    }
    EXPECT_EQ(received, 4u);

    // The peer closes: the read of 0 bytes fails.
    peer.CloseClient();
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        // Preset to 1, so the 0 expected afterwards proves that Receive writes the count even when
        // it fails.
        received = 1;
        failed = !client.Receive(buffer, sizeof(buffer), &received);
        if (!failed) {
            ASSERT_EQ(received, 0u);
            ws::fd_set read;
            ws::FdZero(&read);
            // The highest handle may be left out with null. Winsock's select ignores its first
            // argument, so 0 will do there.
            client.AddToSet(&read, nullptr);
            ws::timeval wait{0, 10000};
            ws::select(0, &read, nullptr, nullptr, &wait);
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(received, 0u);
    EXPECT_TRUE(client.Close());
    EXPECT_EQ(client.GetHandle(), -1);
    // Closing a closed wrapper succeeds, while Shutdown on it fails, unlike on an open socket that
    // is not connected. The two queries answer -1 and 0 when there is no socket.
    EXPECT_TRUE(client.Close());
    EXPECT_FALSE(client.Shutdown());
    EXPECT_EQ(client.GetPendingError(), -1);
    EXPECT_EQ(client.GetSendBufferSize(), 0u);
}

TEST_F(SocketWrapper, ConnectRefusedShowsAsPendingError) {
    Win32TCPSocketWrapper client;
    ASSERT_TRUE(client.Create());
    // Even a connect that will be refused starts successfully; the refusal comes out later,
    // through select and the pending error.
    ASSERT_TRUE(client.Connect(0x7F000001u, LoopbackPeer::UnusedPort()));
    ws::fd_set write, except;
    ws::FdZero(&write);
    ws::FdZero(&except);
    zk_int32 highest = 0;
    client.AddToSet(&write, &highest);
    client.AddToSet(&except, &highest);
    ws::timeval wait{5, 0};
    ASSERT_GE(ws::select(0, nullptr, &write, &except, &wait), 1);
    // Winsock reports a failed connect in the except set, and the write set stands for success, so
    // both sets have to be watched.
    EXPECT_TRUE(client.IsSet(&except));
    EXPECT_FALSE(client.IsSet(&write));
    EXPECT_EQ(client.GetPendingError(), ws::WSAECONNREFUSED);
}

TEST_F(SocketWrapper, ListenAndAcceptGiveAConfiguredWrapperAndThePeer) {
    Win32TCPSocketWrapper listener;
    ASSERT_TRUE(listener.Create());
    ASSERT_TRUE(listener.Bind(0x7F000001u, 0));
    ASSERT_TRUE(listener.Listen());
    zk_uint32 ip = 0;
    zk_uint16 port = 0;
    ASSERT_TRUE(listener.GetLocalAddress(&ip, &port));
    // The port is used for the connect below, so an Accept that finds nobody has to leave the
    // output arguments alone.
    EXPECT_EQ(listener.Accept(&ip, &port), nullptr);  // nobody waiting: would block

    Win32TCPSocketWrapper client;
    ASSERT_TRUE(client.Create());
    ASSERT_TRUE(client.Connect(0x7F000001u, port));
    // Drops the entries of the two Create calls, so the five counted later belong to the accepted
    // socket.
    wst::TakeOptionLog();
    Belko::Communication::TCPSocketWrapper* accepted = nullptr;
    for (int i = 0; i < 100 && accepted == nullptr; ++i) {
        ws::fd_set read;
        ws::FdZero(&read);
        listener.AddToSet(&read, nullptr);
        ws::timeval wait{0, 10000};
        ws::select(0, &read, nullptr, nullptr, &wait);
        // On success the address and port become those of the connecting side, which is why the
        // port is compared with the client's local one.
        accepted = listener.Accept(&ip, &port);
    }
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(ip, 0x7F000001u);
    zk_uint32 clientIp = 0;
    zk_uint16 clientPort = 0;
    client.GetLocalAddress(&clientIp, &clientPort);
    EXPECT_EQ(port, clientPort);
    EXPECT_EQ(wst::TakeOptionLog().size(), 5u);
    // The accepted wrapper belongs to the caller and goes back through its own delete function.
    Belko::Communication::DeleteTCPSocketWrapper(accepted);
}

TEST_F(SocketWrapper, SetsBufferSizesAndReceiveErrors) {
    Win32TCPSocketWrapper wrapper;
    ASSERT_TRUE(wrapper.Create());
    zk_int32 highest = 0;
    ws::fd_set full;
    ws::FdZero(&full);
    // 64 foreign handles fill the set to its capacity.
    for (int i = 0; i < 64; ++i) ws::FdSetAdd(100000 + i, &full);
    // With a full set the call still returns true and raises the highest handle, but the set stays
    // at 64 entries. Whether the socket got in can be learned from IsSet.
    EXPECT_TRUE(wrapper.AddToSet(&full, &highest));
    EXPECT_EQ(full.fd_count, 64u);
    EXPECT_FALSE(wrapper.IsSet(&full));
    EXPECT_EQ(highest, wrapper.GetHandle());

    wst::FailGetOption(ws::WS_SOL_SOCKET, ws::WS_SO_SNDBUF, ws::WSAENOPROTOOPT);
    wst::FailGetOption(ws::WS_SOL_SOCKET, ws::WS_SO_RCVBUF, ws::WSAEINVAL);
    // When the system refuses to tell the sizes, the wrapper answers with fixed ones: 0x20000
    // (131072) for sending and 8192 for receiving. The socket stays open.
    EXPECT_EQ(wrapper.GetSendBufferSize(), 0x20000u);
    EXPECT_EQ(wrapper.GetReceiveBufferSize(), 8192u);
    EXPECT_TRUE(wrapper.SetSendBufferSize(0x8000));
    // At least, not exactly: the system may grant more than was asked for.
    EXPECT_GE(wrapper.GetSendBufferSize(), 0x8000u);

    wst::FailCall(wst::Call::Recv, ws::WSAECONNRESET);
    zk_uint8 byte;
    zk_uint32 received = 5;
    EXPECT_FALSE(wrapper.Receive(&byte, 1, &received));
    EXPECT_EQ(received, 0u);
    const std::string handle = std::to_string(wrapper.GetHandle());
    const std::u16string expected =
        u"Error detected. [socket:" + std::u16string(handle.begin(), handle.end()) + u"] error=WSAECONNRESET(10054)";
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), expected));

    wst::FailSetOption(ws::WS_SOL_SOCKET, ws::WS_SO_RCVBUF, ws::WSAEINVAL);
    EXPECT_FALSE(wrapper.SetReceiveBufferSize(0x4000));
    // A buffer size that cannot be set closes the socket, while a size that cannot be read does
    // not.
    EXPECT_EQ(wrapper.GetHandle(), -1);
}

}  // namespace Win32TCPSocketWrapperTest
