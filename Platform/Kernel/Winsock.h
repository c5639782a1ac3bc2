// Winsock as the online client calls it, over BSD sockets. Names and error codes are Winsock's;
// the option, family and level constants carry a WS_ prefix because the system headers define
// the plain names as macros. Errors are kept per thread (WSAGetLastError); every call but the
// address helpers fails with WSANOTINITIALISED until WSAStartup has been called. Sets hold at
// most 64 sockets and select waits through poll.
#pragma once

#include <cstdint>

namespace plat::winsock {

typedef int32_t SOCKET;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int32_t SOCKET_ERROR = -1;

// Address families, socket types, protocols, levels and options (values of our choosing where
// nothing outside the process sees them).
constexpr int32_t WS_AF_INET = 2;
constexpr int32_t WS_SOCK_STREAM = 1;
constexpr int32_t WS_SOCK_DGRAM = 2;
constexpr int32_t WS_IPPROTO_TCP = 6;
constexpr int32_t WS_SOL_SOCKET = 0xFFFF;
constexpr int32_t WS_SO_REUSEADDR = 0x0004;
constexpr int32_t WS_SO_KEEPALIVE = 0x0008;
constexpr int32_t WS_SO_LINGER = 0x0080;
constexpr int32_t WS_SO_DONTLINGER = ~WS_SO_LINGER;
constexpr int32_t WS_SO_SNDBUF = 0x1001;
constexpr int32_t WS_SO_RCVBUF = 0x1002;
constexpr int32_t WS_SO_ERROR = 0x1007;
constexpr int32_t WS_SO_EXCLUSIVEADDRUSE = ~WS_SO_REUSEADDR;
constexpr int32_t WS_TCP_NODELAY = 0x0001;
constexpr int32_t WS_SOMAXCONN = 0x7FFFFFFF;
constexpr int32_t WS_SD_RECEIVE = 0;
constexpr int32_t WS_SD_SEND = 1;
constexpr int32_t WS_SD_BOTH = 2;
constexpr uint32_t WS_FIONBIO = 0x8004667E;
constexpr uint32_t WS_FIONREAD = 0x4004667F;
constexpr uint32_t WS_INADDR_ANY = 0;
constexpr uint32_t WS_INADDR_NONE = 0xFFFFFFFF;
constexpr int32_t WS_FD_SETSIZE = 64;

// Winsock error codes, one list for the values and their names.
#define PLAT_WINSOCK_ERRORS(X)   \
    X(WSA_INVALID_HANDLE, 6)     \
    X(WSA_IO_INCOMPLETE, 996)    \
    X(WSA_IO_PENDING, 997)       \
    X(WSAEINTR, 10004)           \
    X(WSAEBADF, 10009)           \
    X(WSAEACCES, 10013)          \
    X(WSAEFAULT, 10014)          \
    X(WSAEINVAL, 10022)          \
    X(WSAEMFILE, 10024)          \
    X(WSAEWOULDBLOCK, 10035)     \
    X(WSAEINPROGRESS, 10036)     \
    X(WSAEALREADY, 10037)        \
    X(WSAENOTSOCK, 10038)        \
    X(WSAEDESTADDRREQ, 10039)    \
    X(WSAEMSGSIZE, 10040)        \
    X(WSAEPROTOTYPE, 10041)      \
    X(WSAENOPROTOOPT, 10042)     \
    X(WSAEPROTONOSUPPORT, 10043) \
    X(WSAESOCKTNOSUPPORT, 10044) \
    X(WSAEOPNOTSUPP, 10045)      \
    X(WSAEPFNOSUPPORT, 10046)    \
    X(WSAEAFNOSUPPORT, 10047)    \
    X(WSAEADDRINUSE, 10048)      \
    X(WSAEADDRNOTAVAIL, 10049)   \
    X(WSAENETDOWN, 10050)        \
    X(WSAENETUNREACH, 10051)     \
    X(WSAENETRESET, 10052)       \
    X(WSAECONNABORTED, 10053)    \
    X(WSAECONNRESET, 10054)      \
    X(WSAENOBUFS, 10055)         \
    X(WSAEISCONN, 10056)         \
    X(WSAENOTCONN, 10057)        \
    X(WSAESHUTDOWN, 10058)       \
    X(WSAETIMEDOUT, 10060)       \
    X(WSAECONNREFUSED, 10061)    \
    X(WSAEHOSTUNREACH, 10065)    \
    X(WSASYSNOTREADY, 10091)     \
    X(WSAVERNOTSUPPORTED, 10092) \
    X(WSANOTINITIALISED, 10093)  \
    X(WSAECANCELLED, 10103)      \
    X(WSASYSCALLFAILURE, 10107)  \
    X(WSAHOST_NOT_FOUND, 11001)  \
    X(WSATRY_AGAIN, 11002)       \
    X(WSANO_RECOVERY, 11003)     \
    X(WSANO_DATA, 11004)

enum WinsockError : int32_t {
#define PLAT_WINSOCK_ERROR_ENUM(name, value) name = value,
    PLAT_WINSOCK_ERRORS(PLAT_WINSOCK_ERROR_ENUM)
#undef PLAT_WINSOCK_ERROR_ENUM
};

struct in_addr {
    uint32_t s_addr;  // network order
};

// Winsock's 16-byte IPv4 address: family, port and address in network order, 8 zero bytes.
struct sockaddr_in {
    int16_t sin_family;
    uint16_t sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};

// The IPv4 address of a host-order address and port.
inline sockaddr_in MakeIPv4Address(uint32_t hostAddress, uint16_t hostPort) {
    sockaddr_in where{};
    where.sin_family = WS_AF_INET;
    where.sin_port = __builtin_bswap16(hostPort);
    where.sin_addr.s_addr = __builtin_bswap32(hostAddress);
    return where;
}

struct sockaddr {
    uint16_t sa_family;
    char sa_data[14];
};

struct linger {
    uint16_t l_onoff;
    uint16_t l_linger;
};

struct timeval {
    int32_t tv_sec;
    int32_t tv_usec;
};

// Winsock's set: a count and the sockets in the order they were added.
struct fd_set {
    uint32_t fd_count;
    SOCKET fd_array[WS_FD_SETSIZE];
};

// Winsock's macros as functions. FdSetAdd adds nothing to a full set or one holding the socket.
void FdZero(fd_set* set);
void FdSetAdd(SOCKET socket, fd_set* set);
void FdClear(SOCKET socket, fd_set* set);
bool FdIsSet(SOCKET socket, const fd_set* set);

struct addrinfo {
    int32_t ai_flags;
    int32_t ai_family;
    int32_t ai_socktype;
    int32_t ai_protocol;
    uint32_t ai_addrlen;
    char* ai_canonname;
    sockaddr* ai_addr;
    addrinfo* ai_next;
};

struct WSADATA {
    uint16_t wVersion;
    uint16_t wHighVersion;
};

// Counts start-ups; 0 on success. WSACleanup without a start-up fails with WSANOTINITIALISED.
int32_t WSAStartup(uint16_t version, WSADATA* data);
int32_t WSACleanup();
int32_t WSAGetLastError();
void WSASetLastError(int32_t error);

// The Winsock error for an errno value (WSASYSCALLFAILURE for one without a counterpart).
int32_t WinsockErrorFromErrno(int32_t error);

SOCKET socket(int32_t family, int32_t type, int32_t protocol);
// socket() with Winsock's extended arguments; no protocol record, group or flag is offered
// (anything but null and zeros: WSAEINVAL).
SOCKET WSASocketW(int32_t family, int32_t type, int32_t protocol, void* protocolInfo, uint32_t group, uint32_t flags);
int32_t closesocket(SOCKET socket);
int32_t bind(SOCKET socket, const sockaddr* address, int32_t length);
int32_t listen(SOCKET socket, int32_t backlog);
SOCKET accept(SOCKET socket, sockaddr* address, int32_t* length);
int32_t connect(SOCKET socket, const sockaddr* address, int32_t length);
int32_t send(SOCKET socket, const char* bytes, int32_t length, int32_t flags);
int32_t recv(SOCKET socket, char* buffer, int32_t length, int32_t flags);
int32_t shutdown(SOCKET socket, int32_t how);
// The first argument is ignored, as on Winsock; all sets empty is WSAEINVAL. A null timeout
// waits for ever.
int32_t select(int32_t ignored, fd_set* read, fd_set* write, fd_set* except, const timeval* timeout);
int32_t setsockopt(SOCKET socket, int32_t level, int32_t option, const char* value, int32_t length);
int32_t getsockopt(SOCKET socket, int32_t level, int32_t option, char* value, int32_t* length);
int32_t ioctlsocket(SOCKET socket, uint32_t command, uint32_t* argument);
int32_t getsockname(SOCKET socket, sockaddr* address, int32_t* length);
int32_t getpeername(SOCKET socket, sockaddr* address, int32_t* length);

// Dotted IPv4 text in network order, WS_INADDR_NONE when it is none (no start-up needed).
uint32_t inet_addr(const char* text);
// The dotted text of a network-order address, in a per-thread buffer.
const char* inet_ntoa(in_addr address);

// 0 or a Winsock error (also left as the thread's last error). IPv4 only. While a host table is
// installed (WinsockTesting.h) names are answered from it alone and never reach the resolver.
int32_t getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result);
void freeaddrinfo(addrinfo* result);

// ---- Datagrams and event objects ----
// More socket options of the datagram socket. SO_MAX_MSG_SIZE is read-only and answers the
// largest IPv4 UDP payload for datagram sockets. SO_SNDBUF and SO_RCVBUF read back the value that
// was set (the system reports double what it was given).
constexpr int32_t WS_SO_DEBUG = 0x0001;
constexpr int32_t WS_SO_ACCEPTCONN = 0x0002;
constexpr int32_t WS_SO_DONTROUTE = 0x0010;
constexpr int32_t WS_SO_BROADCAST = 0x0020;
constexpr int32_t WS_SO_OOBINLINE = 0x0100;
constexpr int32_t WS_SO_SNDLOWAT = 0x1003;
constexpr int32_t WS_SO_RCVLOWAT = 0x1004;
constexpr int32_t WS_SO_SNDTIMEO = 0x1005;
constexpr int32_t WS_SO_RCVTIMEO = 0x1006;
constexpr int32_t WS_SO_TYPE = 0x1008;
constexpr int32_t WS_SO_GROUP_PRIORITY = 0x2002;
constexpr int32_t WS_SO_MAX_MSG_SIZE = 0x2003;
constexpr int32_t WS_SO_CONDITIONAL_ACCEPT = 0x3002;
constexpr int32_t WS_MAX_UDP_MESSAGE_SIZE = 65507;
constexpr uint32_t WS_SIOCATMARK = 0x40047307;

int32_t sendto(SOCKET socket, const char* bytes, int32_t length, int32_t flags, const sockaddr* to, int32_t toLength);
// from and fromLength may both be null.
int32_t recvfrom(SOCKET socket, char* buffer, int32_t length, int32_t flags, sockaddr* from, int32_t* fromLength);

// An event object is a manual-reset flag over an eventfd.
typedef int32_t WSAEVENT;
constexpr WSAEVENT WSA_INVALID_EVENT = -1;
constexpr int32_t FD_READ = 0x01;
constexpr int32_t FD_WRITE = 0x02;
constexpr int32_t FD_ACCEPT = 0x08;
constexpr int32_t FD_CONNECT = 0x10;
constexpr int32_t FD_CLOSE = 0x20;
constexpr int32_t FD_READ_BIT = 0;
constexpr int32_t FD_WRITE_BIT = 1;
constexpr int32_t FD_ACCEPT_BIT = 3;
constexpr int32_t FD_CONNECT_BIT = 4;
constexpr int32_t FD_CLOSE_BIT = 5;
constexpr uint32_t WSA_MAXIMUM_WAIT_EVENTS = 64;
constexpr uint32_t WSA_INFINITE = 0xFFFFFFFFu;
constexpr uint32_t WSA_WAIT_EVENT_0 = 0;
constexpr uint32_t WSA_WAIT_IO_COMPLETION = 0xC0;
constexpr uint32_t WSA_WAIT_TIMEOUT = 0x102;
constexpr uint32_t WSA_WAIT_FAILED = 0xFFFFFFFFu;

struct WSANETWORKEVENTS {
    int32_t lNetworkEvents;
    int32_t iErrorCode[10];  // by event bit number; FD_READ's is [0]
};

WSAEVENT WSACreateEvent();
bool WSACloseEvent(WSAEVENT event);
bool WSASetEvent(WSAEVENT event);
bool WSAResetEvent(WSAEVENT event);
// Ties the socket's readiness to the event (a zero mask unties it) and makes the socket
// non-blocking, as Winsock does. FD_READ, FD_WRITE and FD_ACCEPT follow the socket's state (they
// repeat while it lasts; FD_WRITE on a stream only once it is connected); FD_CONNECT (after a
// connect was started, with the connect's error) and FD_CLOSE (the peer's end or a reset on a
// connected stream, with its error) are reported once each.
int32_t WSAEventSelect(SOCKET socket, WSAEVENT event, int32_t networkEvents);
// Waits for any one event (waitAll is not offered: WSAEINVAL): an event counts as signalled when
// set or when a socket selected on it is ready for what was selected. The answer is
// WSA_WAIT_EVENT_0 plus the lowest signalled index, WSA_WAIT_TIMEOUT or WSA_WAIT_FAILED.
uint32_t WSAWaitForMultipleEvents(uint32_t count, const WSAEVENT* events, bool waitAll, uint32_t timeout,
                                  bool alertable);
// The selected events the socket is ready for now; resets the event when one is given.
int32_t WSAEnumNetworkEvents(SOCKET socket, WSAEVENT event, WSANETWORKEVENTS* events);

}  // namespace plat::winsock
