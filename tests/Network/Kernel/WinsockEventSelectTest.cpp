// The event-select layer over stream sockets: accept, connect and close events with their edge
// rules, and WSASocketW.
#include <gtest/gtest.h>

#include "Platform/Kernel/Winsock.h"
#include "Platform/Kernel/WinsockTesting.h"

namespace WinsockEventSelectTest {

namespace ws = plat::winsock;

// Long enough for loopback to answer, short enough that a fault fails instead of hanging.
constexpr uint32_t kWait = 5000;

// gtest builds a new fixture for each test, so each one runs between its own WSAStartup and
// WSACleanup. The constructor uses EXPECT_EQ because the ASSERT macros contain a return statement,
// which a constructor does not allow.
struct EventSelect : ::testing::Test {
    EventSelect() {
        ws::WSADATA data;
        EXPECT_EQ(ws::WSAStartup(2, &data), 0);
    }
    ~EventSelect() override { ws::WSACleanup(); }
    // Takes the port in host order and stores port and address byte-swapped, as network order
    // needs on a little-endian machine: port 80 (0x0050) becomes 0x5000. Port 0 lets bind choose a
    // free one.
    static ws::sockaddr_in Loopback(uint16_t port) {
        ws::sockaddr_in a{};
        a.sin_family = ws::WS_AF_INET;
        a.sin_port = __builtin_bswap16(port);
        a.sin_addr.s_addr = __builtin_bswap32(0x7F000001u);
        return a;
    }
    // Finds the port that bind chose for port 0. The length goes in as the room available, so it
    // must be set before the call.
    static uint16_t PortOf(ws::SOCKET s) {
        ws::sockaddr_in a{};
        int32_t length = sizeof(a);
        EXPECT_EQ(ws::getsockname(s, reinterpret_cast<ws::sockaddr*>(&a), &length), 0);
        return __builtin_bswap16(a.sin_port);
    }
    // Takes one look at the socket's recorded events and returns the mask; pass out as well when
    // the error codes in iErrorCode are needed.
    static int32_t Events(ws::SOCKET s, ws::WSAEVENT e, ws::WSANETWORKEVENTS* out = nullptr) {
        ws::WSANETWORKEVENTS events;
        EXPECT_EQ(ws::WSAEnumNetworkEvents(s, e, &events), 0);
        if (out != nullptr) *out = events;
        return events.lNetworkEvents;
    }
    // The system picks the port, so tests running side by side do not collide; read it back with
    // PortOf. The caller closes the socket.
    static ws::SOCKET Listening() {
        const ws::SOCKET s = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
        const ws::sockaddr_in any = Loopback(0);
        EXPECT_EQ(ws::bind(s, reinterpret_cast<const ws::sockaddr*>(&any), sizeof(any)), 0);
        EXPECT_EQ(ws::listen(s, 4), 0);
        return s;
    }
};

TEST_F(EventSelect, AcceptConnectReadAndCloseFollowTheConnectionOnce) {
    const ws::SOCKET server = Listening();
    const ws::WSAEVENT serverEvent = ws::WSACreateEvent();
    ASSERT_EQ(ws::WSAEventSelect(server, serverEvent, ws::FD_ACCEPT), 0);
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(1, &serverEvent, false, 0, false), ws::WSA_WAIT_TIMEOUT);

    const ws::SOCKET client = ws::WSASocketW(ws::WS_AF_INET, ws::WS_SOCK_STREAM, ws::WS_IPPROTO_TCP, nullptr, 0, 0);
    ASSERT_NE(client, ws::INVALID_SOCKET);
    const ws::WSAEVENT clientEvent = ws::WSACreateEvent();
    const int32_t all = ws::FD_READ | ws::FD_WRITE | ws::FD_CONNECT | ws::FD_CLOSE;
    // The selection comes before connect so that the outcome cannot be missed. It also makes the
    // socket non-blocking, which is why connect below may answer WSAEWOULDBLOCK.
    ASSERT_EQ(ws::WSAEventSelect(client, clientEvent, all), 0);
    // An unconnected stream has nothing to report, though the system calls it writable.
    EXPECT_EQ(ws::WSAWaitForMultipleEvents(1, &clientEvent, false, 0, false), ws::WSA_WAIT_TIMEOUT);
    EXPECT_EQ(Events(client, clientEvent), 0);

    const ws::sockaddr_in to = Loopback(PortOf(server));
    const int32_t connected = ws::connect(client, reinterpret_cast<const ws::sockaddr*>(&to), sizeof(to));
    ASSERT_TRUE(connected == 0 || ws::WSAGetLastError() == ws::WSAEWOULDBLOCK);
    ASSERT_EQ(ws::WSAWaitForMultipleEvents(1, &clientEvent, false, kWait, false), ws::WSA_WAIT_EVENT_0);
    ws::WSANETWORKEVENTS events;
    EXPECT_EQ(Events(client, clientEvent, &events), ws::FD_CONNECT | ws::FD_WRITE);
    // iErrorCode is indexed by bit number, not by the FD_ mask value.
    EXPECT_EQ(events.iErrorCode[ws::FD_CONNECT_BIT], 0);
    EXPECT_EQ(Events(client, clientEvent), ws::FD_WRITE);  // connect is reported once

    // A waiting connection is reported at every look until it is accepted.
    ASSERT_EQ(ws::WSAWaitForMultipleEvents(1, &serverEvent, false, kWait, false), ws::WSA_WAIT_EVENT_0);
    EXPECT_EQ(Events(server, serverEvent), ws::FD_ACCEPT);
    EXPECT_EQ(Events(server, serverEvent), ws::FD_ACCEPT);
    const ws::SOCKET accepted = ws::accept(server, nullptr, nullptr);
    ASSERT_NE(accepted, ws::INVALID_SOCKET);
    EXPECT_EQ(Events(server, serverEvent), 0);

    const ws::WSAEVENT acceptedEvent = ws::WSACreateEvent();
    // FD_WRITE is left out because an idle connected stream keeps reporting it, and the looks
    // below expect exact masks.
    ASSERT_EQ(ws::WSAEventSelect(accepted, acceptedEvent, ws::FD_READ | ws::FD_CLOSE), 0);
    EXPECT_EQ(Events(accepted, acceptedEvent), 0);
    ASSERT_EQ(ws::send(client, "line", 4, 0), 4);
    ASSERT_EQ(ws::WSAWaitForMultipleEvents(1, &acceptedEvent, false, kWait, false), ws::WSA_WAIT_EVENT_0);
    EXPECT_EQ(Events(accepted, acceptedEvent), ws::FD_READ);
    char bytes[8];
    // Reading all four bytes drains the stream, which is what clears FD_READ at the next look.
    ASSERT_EQ(ws::recv(accepted, bytes, sizeof(bytes), 0), 4);
    EXPECT_EQ(Events(accepted, acceptedEvent), 0);

    // The peer's end: one close event; the stream stays readable (recv answers 0).
    ASSERT_EQ(ws::shutdown(client, ws::WS_SD_SEND), 0);
    ASSERT_EQ(ws::WSAWaitForMultipleEvents(1, &acceptedEvent, false, kWait, false), ws::WSA_WAIT_EVENT_0);
    EXPECT_EQ(Events(accepted, acceptedEvent, &events), ws::FD_READ | ws::FD_CLOSE);
    EXPECT_EQ(events.iErrorCode[ws::FD_CLOSE_BIT], 0);
    EXPECT_EQ(Events(accepted, acceptedEvent), ws::FD_READ);
    EXPECT_EQ(ws::recv(accepted, bytes, sizeof(bytes), 0), 0);

    for (ws::SOCKET s : {accepted, client, server}) ws::closesocket(s);
    for (ws::WSAEVENT e : {acceptedEvent, clientEvent, serverEvent}) ws::WSACloseEvent(e);
}

TEST_F(EventSelect, ARefusedConnectIsReportedWithItsErrorAndNothingElse) {
    const ws::SOCKET gone = Listening();
    const ws::sockaddr_in to = Loopback(PortOf(gone));
    // Closing the listener leaves a port that was just valid with nobody listening, so loopback
    // refuses the connect. The port has to be read before this.
    ws::closesocket(gone);
    const ws::SOCKET client = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    const ws::WSAEVENT event = ws::WSACreateEvent();
    ASSERT_EQ(ws::WSAEventSelect(client, event, ws::FD_READ | ws::FD_WRITE | ws::FD_CONNECT | ws::FD_CLOSE), 0);
    const int32_t connected = ws::connect(client, reinterpret_cast<const ws::sockaddr*>(&to), sizeof(to));
    if (connected == ws::SOCKET_ERROR && ws::WSAGetLastError() == ws::WSAECONNREFUSED) {
        // Refused at once: nothing was started, so nothing is reported.
        EXPECT_EQ(Events(client, event), 0);
    } else {
        ASSERT_EQ(ws::WSAWaitForMultipleEvents(1, &event, false, kWait, false), ws::WSA_WAIT_EVENT_0);
        ws::WSANETWORKEVENTS events;
        // A failed connect can leave the system socket looking writable and closed; neither may
        // show up beside FD_CONNECT.
        EXPECT_EQ(Events(client, event, &events), ws::FD_CONNECT);
        EXPECT_EQ(events.iErrorCode[ws::FD_CONNECT_BIT], ws::WSAECONNREFUSED);
        // The failure is reported once. FD_READ is not in this mask, so the test leaves it open.
        EXPECT_EQ(Events(client, event) & (ws::FD_CONNECT | ws::FD_CLOSE | ws::FD_WRITE), 0);
    }
    ws::closesocket(client);
    ws::WSACloseEvent(event);

    // The last argument is 1 here and 0 in the test above; the non-zero flag is refused with
    // WSAEINVAL.
    EXPECT_EQ(ws::WSASocketW(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0, nullptr, 0, 1), ws::INVALID_SOCKET);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEINVAL);
}

}  // namespace WinsockEventSelectTest
