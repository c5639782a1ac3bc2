/*
 * Checks the Winsock layer over loopback sockets: start-up counting, error codes, name lookup,
 * fd_set rules, options, streams, datagrams and events. Tests that need the layer running use a
 * fixture that starts it and resets the testing hooks on both sides of the test; the others run
 * bare, one of them because it must see a start-up count of zero. Where the code of a failure
 * matters, the return value is checked first and WSAGetLastError right after it on the same
 * thread, so no other layer call may come between the two.
 */
#include "Platform/Kernel/Winsock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "Platform/Kernel/WinsockTesting.h"

namespace WinsockTest {

namespace ws = plat::winsock;

// Reset runs after start-up and again before clean-up, because tests here install a host table,
// force an option failure and compare counters with exact values, none of which may carry over to
// the next test.
struct WinsockStarted : ::testing::Test {
    WinsockStarted() {
        ws::WSADATA data;
        EXPECT_EQ(ws::WSAStartup(0x0202, &data), 0);
        ws::testing::Reset();
    }
    ~WinsockStarted() override {
        ws::testing::Reset();
        ws::WSACleanup();
    }
    static ws::sockaddr_in Loopback(uint16_t port) {
        ws::sockaddr_in a{};
        a.sin_family = ws::WS_AF_INET;
        a.sin_port = __builtin_bswap16(port);
        a.sin_addr.s_addr = __builtin_bswap32(0x7F000001u);
        return a;
    }
    static uint16_t PortOf(ws::SOCKET s) {
        ws::sockaddr_in a{};
        int32_t length = sizeof(a);
        EXPECT_EQ(ws::getsockname(s, reinterpret_cast<ws::sockaddr*>(&a), &length), 0);
        return __builtin_bswap16(a.sin_port);
    }
};

// A plain TEST, since the fixture would already have started the layer and the first checks need a
// count of zero.
TEST(Winsock, CallsBeforeStartUpFailAndCleanupsCountDown) {
    ASSERT_EQ(ws::testing::GetStartupCount(), 0);
    EXPECT_EQ(ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0), ws::INVALID_SOCKET);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSANOTINITIALISED);
    ws::addrinfo* found = nullptr;
    // getaddrinfo hands back the error code itself, unlike socket, which returns a marker and
    // leaves the code in the last error.
    EXPECT_EQ(ws::getaddrinfo("127.0.0.1", "0", nullptr, &found), ws::WSANOTINITIALISED);
    // A clean-up without a start-up fails instead of taking the count below zero.
    EXPECT_EQ(ws::WSACleanup(), ws::SOCKET_ERROR);
    // The address helpers need no start-up.
    EXPECT_EQ(ws::inet_addr("127.0.0.1"), __builtin_bswap32(0x7F000001u));
    ws::WSADATA data;
    // The version word 0x0101 is 1.1 and is refused; 0x0202 is 2.2. The refused call must not
    // count: two good start-ups and two clean-ups bring the count back to zero at the end.
    EXPECT_EQ(ws::WSAStartup(0x0101, &data), ws::WSAVERNOTSUPPORTED);
    EXPECT_EQ(ws::WSAStartup(0x0202, &data), 0);
    EXPECT_EQ(ws::WSAStartup(0x0202, &data), 0);
    EXPECT_EQ(ws::WSACleanup(), 0);
    // One of two start-ups has been undone, so the count is 1 and sockets must still work.
    const ws::SOCKET s = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    EXPECT_NE(s, ws::INVALID_SOCKET);
    EXPECT_EQ(ws::closesocket(s), 0);
    EXPECT_EQ(ws::WSACleanup(), 0);
    EXPECT_EQ(ws::testing::GetStartupCount(), 0);
}

TEST(Winsock, ErrnoValuesMapToWinsockCodes) {
    // Several errno values share one code: a connect in progress (EINPROGRESS) reads as
    // would-block, and a broken pipe as a reset. EILSEQ is no socket error and checks the general
    // WSASYSCALLFAILURE answer.
    const struct {
        int error;
        int32_t code;
    } cases[] = {
        {EWOULDBLOCK, ws::WSAEWOULDBLOCK}, {EAGAIN, ws::WSAEWOULDBLOCK}, {EINPROGRESS, ws::WSAEWOULDBLOCK},
        {ECONNRESET, ws::WSAECONNRESET},   {EPIPE, ws::WSAECONNRESET},   {ECONNREFUSED, ws::WSAECONNREFUSED},
        {ENOTCONN, ws::WSAENOTCONN},       {EBADF, ws::WSAENOTSOCK},     {EADDRINUSE, ws::WSAEADDRINUSE},
        {ETIMEDOUT, ws::WSAETIMEDOUT},     {EINVAL, ws::WSAEINVAL},      {EMFILE, ws::WSAEMFILE},
        {EILSEQ, ws::WSASYSCALLFAILURE},
    };
    for (const auto& c : cases) EXPECT_EQ(ws::WinsockErrorFromErrno(c.error), c.code) << c.error;
}

TEST(Winsock, LastErrorIsPerThread) {
    ws::WSASetLastError(10054);
    // Starts at -1 so that the 0 expected below can only have come from the new thread; join makes
    // its write visible before the read.
    int32_t other = -1;
    std::thread([&] { other = ws::WSAGetLastError(); }).join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(ws::WSAGetLastError(), 10054);
}

TEST_F(WinsockStarted, HostTableAnswersEveryNameWithAllItsAddresses) {
    ws::testing::InstallHostTable();
    ws::testing::AddHost("game.test", 0x7F000002u);
    // Adding a name again gives it a second address and keeps the first; the answer lists them in
    // the order added.
    ws::testing::AddHost("game.test", 0x7F000003u);
    ws::addrinfo hints{};
    hints.ai_family = ws::WS_AF_INET;
    ws::addrinfo* found = nullptr;
    ASSERT_EQ(ws::getaddrinfo("game.test", "80", &hints, &found), 0);
    ws::sockaddr_in first, second;
    ASSERT_NE(found->ai_next, nullptr);
    // Copied out rather than read through a cast pointer, which avoids alignment and aliasing
    // trouble with the generic sockaddr.
    std::memcpy(&first, found->ai_addr, sizeof(first));
    std::memcpy(&second, found->ai_next->ai_addr, sizeof(second));
    EXPECT_EQ(first.sin_addr.s_addr, __builtin_bswap32(0x7F000002u));
    EXPECT_EQ(second.sin_addr.s_addr, __builtin_bswap32(0x7F000003u));
    EXPECT_EQ(first.sin_port, __builtin_bswap16(80));
    EXPECT_EQ(found->ai_next->ai_next, nullptr);
    ws::freeaddrinfo(found);

    // found still points at the freed list here, so a failed lookup has to set it to null or the
    // caller would be left with a dangling pointer.
    EXPECT_EQ(ws::getaddrinfo("elsewhere.test", "0", &hints, &found), ws::WSAHOST_NOT_FOUND);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAHOST_NOT_FOUND);
    // Both the hit and the miss were answered by the table, without a resolver lookup.
    EXPECT_EQ(ws::testing::GetCounters().resolverLookups, 0);
}

TEST_F(WinsockStarted, FullSetKeepsItsSocketsAndSetsHoldEachOnce) {
    ws::fd_set set;
    ws::FdZero(&set);
    // Adds 100 to 169. The set has room for 64, so 100 to 163 stay and 164 to 169 are dropped
    // without disturbing the rest.
    for (int i = 0; i < 70; ++i) ws::FdSetAdd(100 + i, &set);
    ws::FdSetAdd(100, &set);
    EXPECT_EQ(set.fd_count, 64u);
    EXPECT_TRUE(ws::FdIsSet(163, &set));
    EXPECT_FALSE(ws::FdIsSet(164, &set));
    ws::FdClear(100, &set);
    EXPECT_EQ(set.fd_count, 63u);
    // Removing the first entry moves the others down, so 101 is now in front and no gap is left.
    EXPECT_EQ(set.fd_array[0], 101);
}

// A loopback stream: non-blocking connect, select for writable and readable, a zero-byte read once
// the peer has closed, and the would-block code while nothing is there.
TEST_F(WinsockStarted, StreamOverLoopbackThroughSelect) {
    const ws::SOCKET listener = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    ws::sockaddr_in any = Loopback(0);
    ASSERT_EQ(ws::bind(listener, reinterpret_cast<ws::sockaddr*>(&any), sizeof(any)), 0);
    ASSERT_EQ(ws::listen(listener, ws::WS_SOMAXCONN), 0);
    const uint16_t port = PortOf(listener);

    const ws::SOCKET client = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    uint32_t on = 1;
    // Only the client becomes non-blocking. Its connect may therefore return before it is
    // finished, and the select for writable below is what waits for the end.
    ASSERT_EQ(ws::ioctlsocket(client, ws::WS_FIONBIO, &on), 0);
    ws::sockaddr_in to = Loopback(port);
    const int32_t connected = ws::connect(client, reinterpret_cast<ws::sockaddr*>(&to), sizeof(to));
    if (connected != 0) {
        EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);
    }

    ws::fd_set write;
    ws::FdZero(&write);
    ws::FdSetAdd(client, &write);
    ws::timeval wait{5, 0};
    ASSERT_EQ(ws::select(0, nullptr, &write, nullptr, &wait), 1);
    int32_t pending = -1;
    int32_t length = 4;
    // Writable alone does not prove success, because a failed connect also makes a socket
    // writable. SO_ERROR tells them apart, and pending starts at -1 so that the 0 must come from
    // this call.
    ASSERT_EQ(ws::getsockopt(client, ws::WS_SOL_SOCKET, ws::WS_SO_ERROR, reinterpret_cast<char*>(&pending), &length), 0);
    EXPECT_EQ(pending, 0);

    ws::sockaddr_in peer{};
    int32_t peerLength = sizeof(peer);
    const ws::SOCKET served = ws::accept(listener, reinterpret_cast<ws::sockaddr*>(&peer), &peerLength);
    ASSERT_NE(served, ws::INVALID_SOCKET);
    EXPECT_EQ(peer.sin_addr.s_addr, __builtin_bswap32(0x7F000001u));

    char buffer[8];
    EXPECT_EQ(ws::recv(client, buffer, sizeof(buffer), 0), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);
    ASSERT_EQ(ws::send(served, "abc", 3, 0), 3);
    // The end of the stream queues up behind the three bytes, so the client first reads 3 and only
    // then gets 0.
    ASSERT_EQ(ws::shutdown(served, ws::WS_SD_SEND), 0);
    ws::fd_set read;
    ws::FdZero(&read);
    ws::FdSetAdd(client, &read);
    ASSERT_EQ(ws::select(0, &read, nullptr, nullptr, &wait), 1);
    uint32_t available = 0;
    // Asking for the count takes nothing out of the stream: the recv after it still gets all 3
    // bytes.
    EXPECT_EQ(ws::ioctlsocket(client, ws::WS_FIONREAD, &available), 0);
    EXPECT_EQ(available, 3u);
    EXPECT_EQ(ws::recv(client, buffer, sizeof(buffer), 0), 3);
    EXPECT_EQ(ws::recv(client, buffer, sizeof(buffer), 0), 0);

    ws::fd_set none;
    ws::FdZero(&none);
    ws::timeval zero{0, 0};
    // A select with no sockets at all is an error in Winsock, whereas POSIX would treat it as a
    // plain sleep.
    EXPECT_EQ(ws::select(0, &none, nullptr, nullptr, &zero), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEINVAL);
    // The refused call counts too: one for writable, one for readable and the empty one.
    EXPECT_EQ(ws::testing::GetCounters().selectCalls, 3);

    ws::closesocket(served);
    ws::closesocket(client);
    ws::closesocket(listener);
    EXPECT_EQ(ws::closesocket(client), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOTSOCK);
}

TEST_F(WinsockStarted, OptionsWithoutALinuxFormFailAsUnsupported) {
    const ws::SOCKET s = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    const int32_t zero = 0;
    const int32_t one = 1;
    // Zero is accepted for this option, while the one after it is refused even though its value is
    // well formed.
    EXPECT_EQ(ws::setsockopt(s, ws::WS_SOL_SOCKET, ws::WS_SO_DONTLINGER, reinterpret_cast<const char*>(&zero), 4), 0);
    EXPECT_EQ(ws::setsockopt(s, ws::WS_SOL_SOCKET, ws::WS_SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), 4),
              ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOPROTOOPT);
    EXPECT_EQ(ws::setsockopt(s, 1000, 1, reinterpret_cast<const char*>(&one), 4), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOPROTOOPT);
    // The option is a known one, but 2 bytes are too few for its 4-byte value, so the answer is
    // WSAEFAULT and not WSAENOPROTOOPT.
    EXPECT_EQ(ws::setsockopt(s, ws::WS_IPPROTO_TCP, ws::WS_TCP_NODELAY, reinterpret_cast<const char*>(&one), 2),
              ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEFAULT);
    ws::closesocket(s);
}

TEST_F(WinsockStarted, DatagramOptionsReadBackWhatWasSetAndMaxMessageSizeCanBeFailed) {
    const ws::SOCKET s = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
    ASSERT_NE(s, ws::INVALID_SOCKET);
    const int32_t size = 65536;
    for (int32_t option : {ws::WS_SO_SNDBUF, ws::WS_SO_RCVBUF}) {
        ASSERT_EQ(ws::setsockopt(s, ws::WS_SOL_SOCKET, option, reinterpret_cast<const char*>(&size), 4), 0);
        int32_t value = 0;
        int32_t length = 4;
        ASSERT_EQ(ws::getsockopt(s, ws::WS_SOL_SOCKET, option, reinterpret_cast<char*>(&value), &length), 0);
        // Linux doubles a buffer size when it is set and reports the doubled value, so 65536 would
        // come back as 131072 if the layer passed it on unchanged.
        EXPECT_EQ(value, 65536) << option;
    }
    int32_t value = 0;
    int32_t length = 4;
    ASSERT_EQ(ws::getsockopt(s, ws::WS_SOL_SOCKET, ws::WS_SO_MAX_MSG_SIZE, reinterpret_cast<char*>(&value), &length), 0);
    EXPECT_EQ(value, ws::WS_MAX_UDP_MESSAGE_SIZE);
    // The same query succeeded just above, so the failure that follows comes from this hook and
    // carries the code given here.
    ws::testing::FailGetOption(ws::WS_SOL_SOCKET, ws::WS_SO_MAX_MSG_SIZE, ws::WSAENOPROTOOPT);
    EXPECT_EQ(ws::getsockopt(s, ws::WS_SOL_SOCKET, ws::WS_SO_MAX_MSG_SIZE, reinterpret_cast<char*>(&value), &length),
              ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOPROTOOPT);
    ws::closesocket(s);
    // A stream has no largest message.
    const ws::SOCKET stream = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    EXPECT_EQ(ws::getsockopt(stream, ws::WS_SOL_SOCKET, ws::WS_SO_MAX_MSG_SIZE, reinterpret_cast<char*>(&value), &length),
              ws::SOCKET_ERROR);
    ws::closesocket(stream);
}

TEST_F(WinsockStarted, DatagramsAndEventsOverLoopback) {
    const ws::SOCKET a = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
    const ws::SOCKET b = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
    const ws::sockaddr_in any = Loopback(0);
    ASSERT_EQ(ws::bind(b, reinterpret_cast<const ws::sockaddr*>(&any), sizeof(any)), 0);
    // Only b is bound by hand. The system gives a its port at the first sendto, so PortOf(a) has
    // an answer only after that.
    const ws::sockaddr_in to = Loopback(PortOf(b));
    const ws::WSAEVENT readEvent = ws::WSACreateEvent();
    const ws::WSAEVENT wakeEvent = ws::WSACreateEvent();
    ASSERT_NE(readEvent, ws::WSA_INVALID_EVENT);
    ASSERT_EQ(ws::WSAEventSelect(b, readEvent, ws::FD_READ), 0);
    // The order matters: a wait answers WSA_WAIT_EVENT_0 plus the index, so 0 means readEvent and
    // 1 means wakeEvent.
    const ws::WSAEVENT events[2] = {readEvent, wakeEvent};

    // Selecting made the socket non-blocking; nothing is there yet.
    char bytes[8];
    EXPECT_EQ(ws::recvfrom(b, bytes, sizeof(bytes), 0, nullptr, nullptr), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(2, events, false, 0, false), ws::WSA_WAIT_TIMEOUT);

    // A set event stays set until reset.
    ASSERT_TRUE(ws::WSASetEvent(wakeEvent));
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(2, events, false, 0, false), ws::WSA_WAIT_EVENT_0 + 1);
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(2, events, false, 0, false), ws::WSA_WAIT_EVENT_0 + 1);
    ASSERT_TRUE(ws::WSAResetEvent(wakeEvent));
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(2, events, false, 0, false), ws::WSA_WAIT_TIMEOUT);

    ASSERT_EQ(ws::sendto(a, "datagram", 8, 0, reinterpret_cast<const ws::sockaddr*>(&to), sizeof(to)), 8);
    // The wake event was reset above, so only the datagram can end this wait.
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(2, events, false, ws::WSA_INFINITE, false), ws::WSA_WAIT_EVENT_0);
    ws::WSANETWORKEVENTS network;
    ASSERT_EQ(ws::WSAEnumNetworkEvents(b, readEvent, &network), 0);
    EXPECT_EQ(network.lNetworkEvents, ws::FD_READ);
    // A datagram longer than the buffer is reported, not passed off as complete.
    EXPECT_EQ(ws::recvfrom(b, bytes, 4, 0, nullptr, nullptr), ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEMSGSIZE);
    // Sent again because a receive takes the whole datagram off the queue even when the buffer
    // cuts it short.
    ASSERT_EQ(ws::sendto(a, "datagram", 8, 0, reinterpret_cast<const ws::sockaddr*>(&to), sizeof(to)), 8);
    ASSERT_EQ(ws::WSAWaitForMultipleEvents(2, events, false, ws::WSA_INFINITE, false), ws::WSA_WAIT_EVENT_0);
    ws::sockaddr_in from{};
    int32_t fromLength = sizeof(from);
    ASSERT_EQ(ws::recvfrom(b, bytes, sizeof(bytes), 0, reinterpret_cast<ws::sockaddr*>(&from), &fromLength), 8);
    EXPECT_EQ(std::memcmp(bytes, "datagram", 8), 0);
    EXPECT_EQ(__builtin_bswap16(from.sin_port), PortOf(a));

    // Refused: waiting for all, no events, too many, a bad address length, a mismatched source pair.
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(2, events, true, 0, false), ws::WSA_WAIT_FAILED);
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(0, events, false, 0, false), ws::WSA_WAIT_FAILED);
    // The array holds two events, so the count of 65 has to be refused before any entry is read.
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(65, events, false, 0, false), ws::WSA_WAIT_FAILED);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEINVAL);
    EXPECT_EQ(ws::sendto(a, "x", 1, 0, reinterpret_cast<const ws::sockaddr*>(&to), 8), ws::SOCKET_ERROR);
    // An address without a length is refused; leaving both null, as in the calls above, is
    // allowed.
    EXPECT_EQ(ws::recvfrom(b, bytes, sizeof(bytes), 0, reinterpret_cast<ws::sockaddr*>(&from), nullptr),
              ws::SOCKET_ERROR);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEFAULT);
    EXPECT_FALSE(ws::WSASetEvent(ws::WSA_INVALID_EVENT));

    EXPECT_TRUE(ws::WSACloseEvent(readEvent));
    EXPECT_TRUE(ws::WSACloseEvent(wakeEvent));
    ws::closesocket(a);
    ws::closesocket(b);
}

TEST_F(WinsockStarted, ClosedSocketsAndEventsAreNotSignals) {
    const ws::SOCKET s = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
    ASSERT_NE(s, ws::INVALID_SOCKET);
    const ws::WSAEVENT event = ws::WSACreateEvent();
    // FD_WRITE is what gives this test its force: an idle datagram socket is writable, so a
    // selection that outlived the close could still set the event.
    ASSERT_EQ(ws::WSAEventSelect(s, event, ws::FD_READ | ws::FD_WRITE), 0);
    ASSERT_EQ(ws::closesocket(s), 0);
    // The event is neither set nor watching anything now.
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(1, &event, false, 0, false), ws::WSA_WAIT_TIMEOUT);
    EXPECT_TRUE(ws::WSACloseEvent(event));
    // Waiting on the closed event fails instead of reading as set.
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(1, &event, false, 0, false), ws::WSA_WAIT_FAILED);
    // A closed event has its own code, unlike a bad count, which gives WSAEINVAL.
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSA_INVALID_HANDLE);
}

}  // namespace WinsockTest
