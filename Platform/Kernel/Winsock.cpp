/*
 * Gives callers a Winsock-shaped socket API on top of Linux sockets. A socket call first checks
 * that WSAStartup has run, takes a failure forced by the tests where it supports one, converts
 * addresses and constants, makes the system call and turns errno into a Winsock code kept per
 * thread for WSAGetLastError. Event objects are eventfds, and a mutex-guarded table links each
 * event to the socket it watches. The wait call polls both and only peeks at what is ready, while
 * WSAEnumNetworkEvents consumes it. Test settings, logs and counters sit behind a separate mutex,
 * and the two locks are never held together.
 */
#include "Platform/Kernel/Winsock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Kernel/WinsockTesting.h"

namespace plat::winsock {

namespace WinsockDetail {

// Startups not yet matched by a cleanup. Socket calls are refused while this is zero.
std::atomic<int32_t> g_startups{0};
// Each thread has its own last error, so a failure on one thread does not overwrite what another
// is about to read.
thread_local int32_t t_lastError = 0;
thread_local char t_ntoaBuffer[16];

// A one-shot failure for one option, used up by the first matching call.
struct ForcedOption {
    int32_t level;
    int32_t option;
    int32_t error;
    // True matches getsockopt, false matches setsockopt.
    bool get;
};

// A failure for the next count uses of one call; a count of zero means none is pending.
struct ForcedCall {
    int32_t error = 0;
    int32_t count = 0;
};

// What the tests installed; guarded by its mutex, since sockets are used from several threads.
struct TestState {
    std::mutex mutex;
    // While set, getaddrinfo answers names from hostOrder alone and does not ask the system
    // resolver.
    bool hostTable = false;
    // Names with addresses in host byte order, in the order added. A name may appear several
    // times, which gives it several addresses.
    std::vector<std::pair<std::string, uint32_t>> hostOrder;
    std::vector<ForcedOption> forcedOptions;
    // Indexed by the numeric value of testing::Call, so a new Call value of 12 or more needs a
    // larger array here.
    ForcedCall forcedCalls[12];
    // Grows with each logged setsockopt and WS_FIONBIO call until TakeOptionLog or Reset empties
    // it.
    std::vector<testing::OptionSet> optionLog;
    testing::Counters counters;
};

// Built on first use, which C++ makes thread-safe for a local static, so no start-up order between
// source files matters.
TestState& State() {
    static TestState state;
    return state;
}

// Callers return their own failure value when this is false; the last error is already set by
// then.
bool Started() {
    if (g_startups.load() > 0) return true;
    t_lastError = WSANOTINITIALISED;
    return false;
}

// Counts the call and answers a forced failure, if one is pending.
bool Forced(testing::Call call) {
    TestState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int index = static_cast<int>(call);
    // Counted before the failure check, so the counters include calls that were made to fail.
    ++state.counters.callsOf[index];
    ForcedCall& forced = state.forcedCalls[index];
    if (forced.count <= 0) return false;
    // With a count of 2, the next two calls fail and the third goes through to the system.
    --forced.count;
    t_lastError = forced.error;
    return true;
}

// Takes the first pending entry that matches level, option and direction, and removes it. Failing
// the same option twice therefore needs two entries.
bool ForcedOptionFailure(int32_t level, int32_t option, bool get) {
    TestState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (size_t i = 0; i < state.forcedOptions.size(); ++i) {
        const ForcedOption& forced = state.forcedOptions[i];
        if (forced.level == level && forced.option == option && forced.get == get) {
            t_lastError = forced.error;
            state.forcedOptions.erase(state.forcedOptions.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// Call this straight after the failed system call, since a later call may change errno. It returns
// SOCKET_ERROR so that callers can write it in one expression.
int32_t Fail() {
    t_lastError = WinsockErrorFromErrno(errno);
    return SOCKET_ERROR;
}

// Checks the caller's Winsock address and rebuilds it as a system one. A length above the
// structure's size is accepted, a shorter one is WSAEFAULT. Port and address are in network byte
// order on both sides, so they are copied unchanged; only the family constant is translated.
bool ToSystem(const sockaddr* address, int32_t length, ::sockaddr_in& out) {
    if (address == nullptr || length < static_cast<int32_t>(sizeof(sockaddr_in))) {
        t_lastError = WSAEFAULT;
        return false;
    }
    // Copied out rather than cast, so the caller's buffer needs no particular alignment.
    sockaddr_in in;
    std::memcpy(&in, address, sizeof(in));
    if (in.sin_family != WS_AF_INET) {
        t_lastError = WSAEAFNOSUPPORT;
        return false;
    }
    std::memset(&out, 0, sizeof(out));
    out.sin_family = AF_INET;
    out.sin_port = in.sin_port;
    out.sin_addr.s_addr = in.sin_addr.s_addr;
    return true;
}

// Writes a system IPv4 address in Winsock's layout; false (WSAEFAULT) when it does not fit.
bool FromSystem(const ::sockaddr_in& in, sockaddr* address, int32_t* length) {
    if (address == nullptr || length == nullptr || *length < static_cast<int32_t>(sizeof(sockaddr_in))) {
        t_lastError = WSAEFAULT;
        return false;
    }
    // Filled in a zeroed local first, so the padding bytes handed to the caller are not stray
    // stack contents.
    sockaddr_in out;
    std::memset(&out, 0, sizeof(out));
    out.sin_family = WS_AF_INET;
    out.sin_port = in.sin_port;
    out.sin_addr.s_addr = in.sin_addr.s_addr;
    std::memcpy(address, &out, sizeof(out));
    *length = sizeof(out);
    return true;
}

// Maps select's three kinds of interest to poll flags. POLLPRI stands for urgent data, which
// select reports in its except set.
short PollEvents(bool read, bool write, bool except) {
    short events = 0;
    if (read) events |= POLLIN;
    if (write) events |= POLLOUT;
    if (except) events |= POLLPRI;
    return events;
}

// Makes one list node with its own address block, both released by freeaddrinfo. Address and port
// must already be in network byte order. The value-initialised node starts with a null ai_next,
// which ends the list until the caller links another node.
addrinfo* NewResult(uint32_t networkAddress, uint16_t networkPort, int32_t socktype, int32_t protocol) {
    addrinfo* entry = new addrinfo();
    sockaddr_in* address = new sockaddr_in();
    std::memset(address, 0, sizeof(*address));
    address->sin_family = WS_AF_INET;
    address->sin_port = networkPort;
    address->sin_addr.s_addr = networkAddress;
    entry->ai_family = WS_AF_INET;
    entry->ai_socktype = socktype;
    entry->ai_protocol = protocol;
    entry->ai_addrlen = sizeof(sockaddr_in);
    entry->ai_addr = reinterpret_cast<sockaddr*>(address);
    return entry;
}

// Translates the system resolver's code. For EAI_SYSTEM the real reason is in errno, so call this
// before anything else can change it.
int32_t ResolverError(int32_t code) {
    switch (code) {
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
    case EAI_FAMILY: return WSAEAFNOSUPPORT;
    case EAI_MEMORY: return WSAENOBUFS;
    case EAI_SYSTEM: return WinsockErrorFromErrno(errno);
    default: return WSAEINVAL;
    }
}

// Drops every event selection on the socket (defined with the event calls below).
void ForgetEventSelections(SOCKET socket);
void MarkConnecting(SOCKET socket);
void ForgetConnecting(SOCKET socket);

}  // namespace WinsockDetail

// Only the count is reset. Old handles stay in the array but lie beyond the count, so they are not
// read.
void FdZero(fd_set* set) {
    if (set != nullptr) set->fd_count = 0;
}

// A socket already present, or a full set, leaves the set as it was without any error.
void FdSetAdd(SOCKET socket, fd_set* set) {
    if (set == nullptr || FdIsSet(socket, set) || set->fd_count >= static_cast<uint32_t>(WS_FD_SETSIZE)) return;
    set->fd_array[set->fd_count++] = socket;
}

// Removes the first match and moves later entries down one place, so the order is kept: removing B
// from A, B, C leaves A, C.
void FdClear(SOCKET socket, fd_set* set) {
    if (set == nullptr) return;
    for (uint32_t i = 0; i < set->fd_count; ++i) {
        if (set->fd_array[i] == socket) {
            for (uint32_t j = i + 1; j < set->fd_count; ++j) set->fd_array[j - 1] = set->fd_array[j];
            --set->fd_count;
            return;
        }
    }
}

bool FdIsSet(SOCKET socket, const fd_set* set) {
    if (set == nullptr) return false;
    // The count is capped at the array's capacity, so a set that was never cleared with FdZero
    // cannot lead the scan past the array.
    const uint32_t count = set->fd_count < static_cast<uint32_t>(WS_FD_SETSIZE) ? set->fd_count : WS_FD_SETSIZE;
    for (uint32_t i = 0; i < count; ++i)
        if (set->fd_array[i] == socket) return true;
    return false;
}

// Reports failure through its return value and leaves the last error alone. The low byte is the
// major version, so 0x0202 passes and 0x0101 is refused. Only a successful call adds to the
// startup count, and each one needs its own WSACleanup.
int32_t WSAStartup(uint16_t version, WSADATA* data) {
    if (data == nullptr) return WSAEFAULT;
    // Version 2.0 or later in the low byte's major number.
    if ((version & 0xFF) < 2) return WSAVERNOTSUPPORTED;
    data->wVersion = 0x0202;
    data->wHighVersion = 0x0202;
    WinsockDetail::g_startups.fetch_add(1);
    return 0;
}

// Undoes one startup. Open sockets and event selections are not touched.
int32_t WSACleanup() {
    int32_t count = WinsockDetail::g_startups.load();
    while (count > 0) {
        // A failed exchange reloads count, so the loop checks it again. If two threads clean up
        // with one startup left, one takes it to zero and the other sees zero and fails, so the
        // count never goes negative.
        if (WinsockDetail::g_startups.compare_exchange_weak(count, count - 1)) return 0;
    }
    WinsockDetail::t_lastError = WSANOTINITIALISED;
    return SOCKET_ERROR;
}

int32_t WSAGetLastError() {
    return WinsockDetail::t_lastError;
}

void WSASetLastError(int32_t error) {
    WinsockDetail::t_lastError = error;
}

// Maps a system error to its Winsock code; zero stays zero, so a clean SO_ERROR value can be
// passed through too.
int32_t WinsockErrorFromErrno(int32_t error) {
    switch (error) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    // The system calls a closed or unknown number a bad descriptor; Winsock callers expect "not a
    // socket".
    case EBADF: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EWOULDBLOCK: return WSAEWOULDBLOCK;
#if EAGAIN != EWOULDBLOCK
    // Compiled only where the two codes differ, since equal case labels in one switch do not
    // compile.
    case EAGAIN: return WSAEWOULDBLOCK;
#endif
    // A non-blocking connect under way is Winsock's would-block, never its in-progress (which
    // only a blocking call on another thread can give).
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    // Writing to a stream the peer reset.
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: case EHOSTDOWN: return WSAEHOSTUNREACH;
    default: return WSASYSCALLFAILURE;
    }
}

// Opens IPv4 stream or datagram sockets only. A null startup count or a forced failure is answered
// before the arguments are looked at.
SOCKET socket(int32_t family, int32_t type, int32_t protocol) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::Socket)) return INVALID_SOCKET;
    if (family != WS_AF_INET) {
        t_lastError = WSAEAFNOSUPPORT;
        return INVALID_SOCKET;
    }
    int systemType = 0;
    if (type == WS_SOCK_STREAM) systemType = SOCK_STREAM;
    else if (type == WS_SOCK_DGRAM) systemType = SOCK_DGRAM;
    else {
        t_lastError = WSAESOCKTNOSUPPORT;
        return INVALID_SOCKET;
    }
    // Close-on-exec keeps the socket from being inherited by a program the process starts.
    const int handle = ::socket(AF_INET, systemType | SOCK_CLOEXEC, protocol);
    // Fail returns SOCKET_ERROR here, so callers comparing with INVALID_SOCKET rely on the two
    // converting to the same SOCKET value.
    if (handle < 0) return Fail();
    return handle;
}

// Accepts only the plain form. Protocol info, a group or flags such as overlapped are refused with
// WSAEINVAL; everything else goes through socket, including its forced failures.
SOCKET WSASocketW(int32_t family, int32_t type, int32_t protocol, void* protocolInfo, uint32_t group, uint32_t flags) {
    if (protocolInfo != nullptr || group != 0 || flags != 0) {
        if (!WinsockDetail::Started()) return INVALID_SOCKET;
        WinsockDetail::t_lastError = WSAEINVAL;
        return INVALID_SOCKET;
    }
    return socket(family, type, protocol);
}

int32_t closesocket(SOCKET socket) {
    using namespace WinsockDetail;
    // A forced failure returns before anything is released, so the socket stays open and its event
    // selection stays in place.
    if (!Started() || Forced(testing::Call::Close)) return SOCKET_ERROR;
    if (socket < 0) {
        t_lastError = WSAENOTSOCK;
        return SOCKET_ERROR;
    }
    // A closed socket's number is soon reused: an event must stop watching it.
    ForgetEventSelections(socket);
    // Both tables are cleared before the close. Afterwards another thread could be given the same
    // number, and clearing then would wipe that new socket's entries.
    ForgetConnecting(socket);
    return ::close(socket) == 0 ? 0 : Fail();
}

// Has no forced failure of its own, unlike listen, accept and connect.
int32_t bind(SOCKET socket, const sockaddr* address, int32_t length) {
    using namespace WinsockDetail;
    if (!Started()) return SOCKET_ERROR;
    ::sockaddr_in in;
    if (!ToSystem(address, length, in)) return SOCKET_ERROR;
    return ::bind(socket, reinterpret_cast<const ::sockaddr*>(&in), sizeof(in)) == 0 ? 0 : Fail();
}

int32_t listen(SOCKET socket, int32_t backlog) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::Listen)) return SOCKET_ERROR;
    // Winsock's "largest backlog" constant is swapped for the system's; other values are passed on
    // unchanged.
    return ::listen(socket, backlog == WS_SOMAXCONN ? SOMAXCONN : backlog) == 0 ? 0 : Fail();
}

// Address and length may be null together when the peer's address is not wanted. If an address is
// given, length must hold at least the structure's size.
SOCKET accept(SOCKET socket, sockaddr* address, int32_t* length) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::Accept)) return INVALID_SOCKET;
    ::sockaddr_in in;
    socklen_t size = sizeof(in);
    const int handle = ::accept4(socket, reinterpret_cast<::sockaddr*>(&in), &size, SOCK_CLOEXEC);
    if (handle < 0) return Fail();
    // If the peer's address cannot be handed over, the new connection is closed, because the
    // caller gets no handle with which to close it. The last error is already stored, so the close
    // cannot change it.
    if (address != nullptr && !FromSystem(in, address, length)) {
        ::close(handle);
        return INVALID_SOCKET;
    }
    return handle;
}

// A non-blocking connect returns SOCKET_ERROR with WSAEWOULDBLOCK while it is under way. The
// socket is then marked, so the event calls can report FD_CONNECT when the attempt ends.
int32_t connect(SOCKET socket, const sockaddr* address, int32_t length) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::Connect)) return SOCKET_ERROR;
    ::sockaddr_in in;
    if (!ToSystem(address, length, in)) return SOCKET_ERROR;
    const int result = ::connect(socket, reinterpret_cast<const ::sockaddr*>(&in), sizeof(in));
    if (result == 0 || errno == EINPROGRESS || errno == EALREADY) {
        // The connect event reports its end, also when it ended at once.
        MarkConnecting(socket);
    }
    return result == 0 ? 0 : Fail();
}

int32_t send(SOCKET socket, const char* bytes, int32_t length, int32_t flags) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::Send)) return SOCKET_ERROR;
    // A null buffer is fine for a zero length only.
    if (length < 0 || (bytes == nullptr && length > 0)) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    // A stream the peer closed answers an error, never the process-ending signal.
    const ssize_t sent = ::send(socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL | (flags & 0));
    // May be less than length on a non-blocking socket; the caller must send the rest itself.
    return sent < 0 ? Fail() : static_cast<int32_t>(sent);
}

// Returns zero when a stream's peer has ended its sending side, and SOCKET_ERROR with
// WSAEWOULDBLOCK when a non-blocking socket has nothing yet.
int32_t recv(SOCKET socket, char* buffer, int32_t length, int32_t flags) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::Recv)) return SOCKET_ERROR;
    if (length < 0 || (buffer == nullptr && length > 0)) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    const ssize_t received = ::recv(socket, buffer, static_cast<size_t>(length), flags & 0);
    return received < 0 ? Fail() : static_cast<int32_t>(received);
}

// Translates the direction first, so an unknown value is refused before it reaches the system.
int32_t shutdown(SOCKET socket, int32_t how) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::Shutdown)) return SOCKET_ERROR;
    int systemHow = SHUT_RDWR;
    if (how == WS_SD_RECEIVE) systemHow = SHUT_RD;
    else if (how == WS_SD_SEND) systemHow = SHUT_WR;
    else if (how != WS_SD_BOTH) {
        t_lastError = WSAEINVAL;
        return SOCKET_ERROR;
    }
    return ::shutdown(socket, systemHow) == 0 ? 0 : Fail();
}

// Runs Winsock's select on top of poll, so handle numbers are not limited as they are with the
// system's select. It merges the three sets into one poll list, waits, then rewrites each set to
// hold only its ready sockets. The unnamed first argument is ignored.
int32_t select(int32_t, fd_set* read, fd_set* write, fd_set* except, const timeval* timeout) {
    using namespace WinsockDetail;
    if (!Started()) return SOCKET_ERROR;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        ++State().counters.selectCalls;
    }
    fd_set* sets[3] = {read, write, except};
    std::vector<pollfd> polls;
    for (int kind = 0; kind < 3; ++kind) {
        fd_set* set = sets[kind];
        if (set == nullptr) continue;
        // An uninitialised count is refused here, before the loops below read the array by it.
        if (set->fd_count > static_cast<uint32_t>(WS_FD_SETSIZE)) {
            t_lastError = WSAEINVAL;
            return SOCKET_ERROR;
        }
        for (uint32_t i = 0; i < set->fd_count; ++i) {
            const SOCKET handle = set->fd_array[i];
            // One poll entry per socket, however many sets name it. A socket in both read and
            // write gets a single entry with POLLIN and POLLOUT.
            size_t at = 0;
            while (at < polls.size() && polls[at].fd != handle) ++at;
            if (at == polls.size()) polls.push_back(pollfd{handle, 0, 0});
            polls[at].events |= PollEvents(kind == 0, kind == 1, kind == 2);
        }
    }
    // Three null or empty sets are an error, as in Winsock; select cannot be used as a plain
    // sleep.
    if (polls.empty()) {
        t_lastError = WSAEINVAL;
        return SOCKET_ERROR;
    }
    // A negative poll timeout waits without limit, which is what a null timeval asks for.
    int milliseconds = -1;
    if (timeout != nullptr) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0) {
            t_lastError = WSAEINVAL;
            return SOCKET_ERROR;
        }
        // Microseconds are rounded up so that a short wait does not become a plain check: 1 s and
        // 500 us gives 1000 + 1499 / 1000 = 1001 ms, while 0 and 0 stays 0. The sum is done in 64
        // bits and capped to what poll takes.
        const int64_t total =
            static_cast<int64_t>(timeout->tv_sec) * 1000 + (static_cast<int64_t>(timeout->tv_usec) + 999) / 1000;
        milliseconds = total > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(total);
    }
    int ready;
    // An interrupted wait without limit simply starts again. With a timeout it fails as WSAEINTR,
    // since repeating it would wait the full time over again.
    do {
        ready = ::poll(polls.data(), polls.size(), milliseconds);
    } while (ready < 0 && errno == EINTR && timeout == nullptr);
    if (ready < 0) return Fail();
    int32_t count = 0;
    for (int kind = 0; kind < 3; ++kind) {
        fd_set* set = sets[kind];
        if (set == nullptr) continue;
        // Ready sockets are packed to the front of the same array. kept never passes i, so no
        // entry is overwritten before it is read. After a timeout every revents is zero and the
        // sets come back empty.
        uint32_t kept = 0;
        for (uint32_t i = 0; i < set->fd_count; ++i) {
            const SOCKET handle = set->fd_array[i];
            short revents = 0;
            for (const pollfd& p : polls)
                if (p.fd == handle) revents = p.revents;
            bool on = false;
            // A closed or failed stream reads (and so reports) at once; a failed connect shows as
            // an exception as Winsock has it.
            if (kind == 0) on = (revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
            // A failed connect also polls as writable. Leaving out POLLERR keeps callers from
            // taking it for a finished connect; it shows in the except set instead.
            if (kind == 1) on = (revents & POLLOUT) != 0 && (revents & POLLERR) == 0;
            if (kind == 2) on = (revents & (POLLPRI | POLLERR)) != 0;
            if (on) set->fd_array[kept++] = handle;
        }
        set->fd_count = kept;
        // A socket ready in two sets counts twice.
        count += static_cast<int32_t>(kept);
    }
    return count;
}

// Handles a fixed list of options and logs each attempt for the tests. The value is read as a
// 32-bit integer, apart from the linger structure, which has its own branch.
int32_t setsockopt(SOCKET socket, int32_t level, int32_t option, const char* value, int32_t length) {
    using namespace WinsockDetail;
    if (!Started()) return SOCKET_ERROR;
    // A value of two or three bytes is still read for the log, though the call itself is refused
    // below for being under four bytes.
    int32_t recorded = 0;
    if (value != nullptr && length >= 4) std::memcpy(&recorded, value, 4);
    else if (value != nullptr && length >= 2) {
        uint16_t half = 0;
        std::memcpy(&half, value, 2);
        recorded = half;
    }
    {
        // Logged before any failure is decided, so the log also shows attempts that were forced to
        // fail or used an unknown option.
        std::lock_guard<std::mutex> lock(State().mutex);
        State().optionLog.push_back(testing::OptionSet{socket, level, option, recorded});
    }
    if (ForcedOptionFailure(level, option, false)) return SOCKET_ERROR;
    if (value == nullptr || length < 4) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    int systemLevel = 0;
    int systemOption = 0;
    int flag = recorded;
    if (level == WS_SOL_SOCKET) {
        systemLevel = SOL_SOCKET;
        if (option == WS_SO_DONTLINGER || option == WS_SO_LINGER) {
            // Linux has no SO_DONTLINGER: either way the close returns at once and the stack
            // sends what is left in the background, which is the Winsock default too.
            ::linger off{};
            if (option == WS_SO_LINGER) {
                linger given{};
                std::memcpy(&given, value, sizeof(given));
                // Copied field by field, because Winsock's and the system's linger structures need
                // not have the same layout.
                off.l_onoff = given.l_onoff;
                off.l_linger = given.l_linger;
            }
            return ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof(off)) == 0 ? 0 : Fail();
        }
        if (option == WS_SO_REUSEADDR) systemOption = SO_REUSEADDR;
        else if (option == WS_SO_KEEPALIVE) systemOption = SO_KEEPALIVE;
        else if (option == WS_SO_SNDBUF) systemOption = SO_SNDBUF;
        else if (option == WS_SO_RCVBUF) systemOption = SO_RCVBUF;
        else if (option == WS_SO_BROADCAST) systemOption = SO_BROADCAST;
    } else if (level == WS_IPPROTO_TCP) {
        systemLevel = IPPROTO_TCP;
        if (option == WS_TCP_NODELAY) systemOption = TCP_NODELAY;
    }
    // Zero means no branch above matched. An unknown level and an unknown option both end here.
    if (systemOption == 0) {
        t_lastError = WSAENOPROTOOPT;
        return SOCKET_ERROR;
    }
    return ::setsockopt(socket, systemLevel, systemOption, &flag, sizeof(flag)) == 0 ? 0 : Fail();
}

// Answers one 32-bit value, so the caller's buffer must hold four bytes. Buffer sizes are halved
// to undo the system's doubling: set 65536, the system reports 131072, the caller reads 65536.
int32_t getsockopt(SOCKET socket, int32_t level, int32_t option, char* value, int32_t* length) {
    using namespace WinsockDetail;
    if (!Started()) return SOCKET_ERROR;
    if (ForcedOptionFailure(level, option, true)) return SOCKET_ERROR;
    if (value == nullptr || length == nullptr || *length < 4) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    int systemLevel = 0;
    int systemOption = 0;
    if (level == WS_SOL_SOCKET) {
        systemLevel = SOL_SOCKET;
        // Two Winsock options share SO_TYPE below: the type itself, and the largest message, which
        // is worked out from the type.
        if (option == WS_SO_REUSEADDR) systemOption = SO_REUSEADDR;
        else if (option == WS_SO_KEEPALIVE) systemOption = SO_KEEPALIVE;
        else if (option == WS_SO_SNDBUF) systemOption = SO_SNDBUF;
        else if (option == WS_SO_RCVBUF) systemOption = SO_RCVBUF;
        else if (option == WS_SO_ERROR) systemOption = SO_ERROR;
        else if (option == WS_SO_BROADCAST) systemOption = SO_BROADCAST;
        else if (option == WS_SO_TYPE || option == WS_SO_MAX_MSG_SIZE) systemOption = SO_TYPE;
    } else if (level == WS_IPPROTO_TCP) {
        systemLevel = IPPROTO_TCP;
        if (option == WS_TCP_NODELAY) systemOption = TCP_NODELAY;
    }
    if (systemOption == 0) {
        t_lastError = WSAENOPROTOOPT;
        return SOCKET_ERROR;
    }
    int result = 0;
    socklen_t size = sizeof(result);
    if (::getsockopt(socket, systemLevel, systemOption, &result, &size) != 0) return Fail();
    // Reading SO_ERROR clears it in the system, so a second read gives zero unless a new error has
    // come up since.
    if (systemOption == SO_ERROR) result = WinsockErrorFromErrno(result);
    // The system keeps twice the buffer size it is given and reports that; callers size their
    // own buffers from the value they set.
    if (systemOption == SO_SNDBUF || systemOption == SO_RCVBUF) result /= 2;
    if (systemOption == SO_TYPE) {
        const bool datagram = result == SOCK_DGRAM;
        if (option == WS_SO_MAX_MSG_SIZE) {
            // Only message-oriented sockets have a largest message.
            if (!datagram) {
                t_lastError = WSAENOPROTOOPT;
                return SOCKET_ERROR;
            }
            result = WS_MAX_UDP_MESSAGE_SIZE;
        } else {
            // The system's type constant is turned back into Winsock's.
            result = datagram ? WS_SOCK_DGRAM : WS_SOCK_STREAM;
        }
    }
    std::memcpy(value, &result, 4);
    *length = 4;
    return 0;
}

// Supports two commands: switching non-blocking mode and asking how many bytes can be read. Any
// other is WSAEINVAL.
int32_t ioctlsocket(SOCKET socket, uint32_t command, uint32_t* argument) {
    using namespace WinsockDetail;
    if (!Started()) return SOCKET_ERROR;
    if (argument == nullptr) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    if (command == WS_FIONBIO) {
        {
            // Mode changes go into the same log as the options, under level 0 with the command as
            // the option.
            std::lock_guard<std::mutex> lock(State().mutex);
            State().optionLog.push_back(
                testing::OptionSet{socket, 0, static_cast<int32_t>(WS_FIONBIO), static_cast<int32_t>(*argument)});
        }
        // The current flags are read first so that only the non-blocking bit changes; writing it
        // alone would drop the others.
        const int flags = ::fcntl(socket, F_GETFL);
        if (flags < 0) return Fail();
        const int wanted = *argument != 0 ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        return ::fcntl(socket, F_SETFL, wanted) == 0 ? 0 : Fail();
    }
    if (command == WS_FIONREAD) {
        int available = 0;
        if (::ioctl(socket, FIONREAD, &available) != 0) return Fail();
        *argument = static_cast<uint32_t>(available);
        return 0;
    }
    t_lastError = WSAEINVAL;
    return SOCKET_ERROR;
}

// Gives the local address, for example the port the system picked after a bind to port 0.
int32_t getsockname(SOCKET socket, sockaddr* address, int32_t* length) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::GetSockName)) return SOCKET_ERROR;
    ::sockaddr_in in;
    socklen_t size = sizeof(in);
    if (::getsockname(socket, reinterpret_cast<::sockaddr*>(&in), &size) != 0) return Fail();
    // A handle that is not an IPv4 socket would leave other data in the structure, so its family
    // is checked before it is converted.
    if (in.sin_family != AF_INET) {
        t_lastError = WSAEINVAL;
        return SOCKET_ERROR;
    }
    return FromSystem(in, address, length) ? 0 : SOCKET_ERROR;
}

// Fails with WSAENOTCONN until the socket has a peer.
int32_t getpeername(SOCKET socket, sockaddr* address, int32_t* length) {
    using namespace WinsockDetail;
    if (!Started()) return SOCKET_ERROR;
    ::sockaddr_in in;
    socklen_t size = sizeof(in);
    if (::getpeername(socket, reinterpret_cast<::sockaddr*>(&in), &size) != 0) return Fail();
    if (in.sin_family != AF_INET) {
        t_lastError = WSAEINVAL;
        return SOCKET_ERROR;
    }
    return FromSystem(in, address, length) ? 0 : SOCKET_ERROR;
}

uint32_t inet_addr(const char* text) {
    if (text == nullptr) return WS_INADDR_NONE;
    ::in_addr parsed{};
    if (::inet_aton(text, &parsed) == 0) return WS_INADDR_NONE;
    return parsed.s_addr;
}

// The text lives in a per-thread buffer and is overwritten by the next call on the same thread, so
// two results cannot be used in one expression.
const char* inet_ntoa(in_addr address) {
    // Read byte by byte. The address is stored in network order, so the first byte in memory is
    // the first number whatever the processor's byte order.
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address.s_addr);
    std::snprintf(WinsockDetail::t_ntoaBuffer, sizeof(WinsockDetail::t_ntoaBuffer), "%u.%u.%u.%u", b[0], b[1], b[2],
                  b[3]);
    return WinsockDetail::t_ntoaBuffer;
}

// Resolves in three steps: a numeric address is answered directly, then the test host table if
// installed, and only then the system resolver. Errors are both returned and stored as the last
// error. On failure the result is null; on success the list belongs to the caller, who releases it
// with freeaddrinfo below.
int32_t getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    using namespace WinsockDetail;
    if (result == nullptr) {
        t_lastError = WSAEINVAL;
        return WSAEINVAL;
    }
    *result = nullptr;
    if (!Started()) return WSANOTINITIALISED;
    // A null node is not taken as "any address" here; it is reported as host not found. Family 0
    // in the hints means no preference and is accepted.
    if (node == nullptr || (hints != nullptr && hints->ai_family != 0 && hints->ai_family != WS_AF_INET)) {
        const int32_t error = node == nullptr ? WSAHOST_NOT_FOUND : WSAEAFNOSUPPORT;
        t_lastError = error;
        return error;
    }
    uint16_t port = 0;
    // Only a decimal port is understood: "80" gives port 80, while "http", "80x" and "70000" are
    // WSAEINVAL. A null or empty service leaves the port at 0.
    if (service != nullptr && service[0] != 0) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(service, &end, 10);
        if (end == service || *end != 0 || value > 65535) {
            t_lastError = WSAEINVAL;
            return WSAEINVAL;
        }
        port = htons(static_cast<uint16_t>(value));
    }
    const int32_t socktype = hints != nullptr ? hints->ai_socktype : 0;
    const int32_t protocol = hints != nullptr ? hints->ai_protocol : 0;
    ::in_addr numeric{};
    // inet_pton takes the full four-part form only. Such addresses skip both the host table and
    // the lookup counter.
    if (::inet_pton(AF_INET, node, &numeric) == 1) {
        *result = NewResult(numeric.s_addr, port, socktype, protocol);
        t_lastError = 0;
        return 0;
    }
    TestState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // An installed table is final: a name missing from it is host not found. Names are
        // compared exactly, including case.
        if (state.hostTable) {
            addrinfo* last = nullptr;
            for (const auto& host : state.hostOrder) {
                if (host.first != node) continue;
                // The table holds host byte order, so the address is swapped here. Entries with
                // the same name are linked in the order they were added.
                addrinfo* entry = NewResult(htonl(host.second), port, socktype, protocol);
                if (last == nullptr) *result = entry;
                else last->ai_next = entry;
                last = entry;
            }
            const int32_t error = *result != nullptr ? 0 : WSAHOST_NOT_FOUND;
            t_lastError = error;
            return error;
        }
        // Counts only lookups that really go to the system resolver, which lets a test prove that
        // none did.
        ++state.counters.resolverLookups;
    }
    ::addrinfo systemHints{};
    systemHints.ai_family = AF_INET;
    ::addrinfo* found = nullptr;
    // Runs after the lock is released, so a slow lookup does not hold up other threads' socket
    // calls. The service is left out because the port was already parsed above.
    const int code = ::getaddrinfo(node, nullptr, &systemHints, &found);
    if (code != 0) {
        const int32_t error = ResolverError(code);
        t_lastError = error;
        return error;
    }
    addrinfo* last = nullptr;
    // The system's list is copied node by node into our own, because the two are allocated and
    // released differently.
    for (::addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) continue;
        const ::sockaddr_in* in = reinterpret_cast<const ::sockaddr_in*>(entry->ai_addr);
        addrinfo* converted = NewResult(in->sin_addr.s_addr, port, entry->ai_socktype, entry->ai_protocol);
        if (last == nullptr) *result = converted;
        else last->ai_next = converted;
        last = converted;
    }
    ::freeaddrinfo(found);
    // The resolver succeeded but gave no IPv4 address.
    const int32_t error = *result != nullptr ? 0 : WSANO_DATA;
    t_lastError = error;
    return error;
}

// Takes only lists built by this getaddrinfo, whose nodes come from new. A null list is fine.
void freeaddrinfo(addrinfo* result) {
    while (result != nullptr) {
        addrinfo* next = result->ai_next;
        // Deleted as the type it was allocated as, not as the generic address type.
        delete reinterpret_cast<sockaddr_in*>(result->ai_addr);
        delete[] result->ai_canonname;
        delete result;
        result = next;
    }
}

// ---- Datagrams and event objects -------------------------------------------------------------

namespace WinsockDetail {

// What an event watches on its socket. The connect and close events are edges: each is reported
// once per selection (a new WSAEventSelect starts over).
struct EventSelection {
    SOCKET socket;
    // The FD_ bits asked for; a selection with no bits is not stored.
    int32_t mask;
    // Set once FD_CLOSE has been handed out, or once a connect has failed and no close should
    // follow.
    bool closeReported;
};

// Which socket each event watches, and the stream sockets whose connect has been started and not
// yet reported; the socket side of WSAEventSelect.
struct EventTable {
    // Not recursive: code running under it must change the maps directly and not through the
    // helpers below, which lock it themselves.
    std::mutex mutex;
    // Keyed by event, so an event watches one socket at most, and selecting another on it replaces
    // the first.
    std::map<WSAEVENT, EventSelection> selections;
    // Being in the map is what counts; the value is always true.
    std::map<SOCKET, bool> connecting;
};

EventTable& Events() {
    static EventTable table;
    return table;
}

// Goes through the whole map, since the key is the event and not the socket. erase returns the
// next position, which keeps the loop valid after a removal.
void ForgetEventSelections(SOCKET socket) {
    std::lock_guard<std::mutex> lock(Events().mutex);
    EventTable& table = Events();
    for (auto it = table.selections.begin(); it != table.selections.end();) {
        if (it->second.socket == socket) it = table.selections.erase(it);
        else ++it;
    }
}

// Connecting again on the same socket keeps a single mark.
void MarkConnecting(SOCKET socket) {
    std::lock_guard<std::mutex> lock(Events().mutex);
    Events().connecting[socket] = true;
}

void ForgetConnecting(SOCKET socket) {
    std::lock_guard<std::mutex> lock(Events().mutex);
    Events().connecting.erase(socket);
}

// Only rejects negative handles. One that is closed or is not an event shows up later, when the
// system call on it fails.
bool IsEvent(WSAEVENT event) {
    if (event < 0) {
        t_lastError = WSA_INVALID_HANDLE;
        return false;
    }
    return true;
}

// POLLRDHUP is needed to see the peer end its side. Errors and hang-ups are reported by poll
// without being asked for.
constexpr short kSelectionPollEvents = POLLIN | POLLOUT | POLLRDHUP;

// A failed query gives 0, which the callers read as not listening, not a stream or no error.
int IntOption(SOCKET socket, int option) {
    int value = 0;
    socklen_t size = sizeof(value);
    return ::getsockopt(socket, SOL_SOCKET, option, &value, &size) == 0 ? value : 0;
}

// False while a connect is still under way, since the system knows no peer until it completes.
bool HasPeer(SOCKET socket) {
    ::sockaddr_in peer{};
    socklen_t size = sizeof(peer);
    return ::getpeername(socket, reinterpret_cast<::sockaddr*>(&peer), &size) == 0;
}

// The network events a selection reports for the socket's poll state. Under the table's lock.
// consume: the edges are marked reported and the error codes read (reading clears the socket's
// pending error), else only the bits are answered.
//   FD_ACCEPT: a listening socket with a connection waiting (level: repeats until accepted).
//   FD_CONNECT: once, when a started connect ends; its error is the connect's result.
//   FD_READ: data (or an error) waits; a listening socket reports FD_ACCEPT instead.
//   FD_WRITE: room to send, for stream sockets only once connected.
//   FD_CLOSE: once, when the peer's end (or a reset) arrives on a connected stream.
int32_t ReportableEvents(EventSelection& selection, short revents, WSANETWORKEVENTS* out, bool consume) {
    EventTable& table = Events();
    const SOCKET socket = selection.socket;
    const int32_t mask = selection.mask;
    int32_t events = 0;
    if (revents == 0) return 0;
    // A listening socket is settled here: it becomes readable when a connection waits, and that
    // must not be reported as FD_READ.
    if ((mask & FD_ACCEPT) != 0 && IntOption(socket, SO_ACCEPTCONN) != 0) {
        if ((revents & POLLIN) != 0) events |= FD_ACCEPT;
        return events;
    }
    const bool stream = IntOption(socket, SO_TYPE) == SOCK_STREAM;
    auto connecting = table.connecting.find(socket);
    // connect on a datagram socket leaves a mark too. It has no handshake to wait for, so the type
    // check makes that mark count for nothing.
    const bool connectPending = stream && connecting != table.connecting.end();
    if (connectPending) {
        // The attempt is still running; it is over once the socket is writable or has failed.
        if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return 0;
        if ((mask & FD_CONNECT) == 0) return 0;
        events |= FD_CONNECT;
        if (consume) {
            // Read only when consuming, because the read clears the error. A wait that only peeks
            // must leave it for WSAEnumNetworkEvents to pick up.
            const int error = IntOption(socket, SO_ERROR);
            out->iErrorCode[FD_CONNECT_BIT] = error != 0 ? WinsockErrorFromErrno(error) : 0;
            // Removing the mark is what makes FD_CONNECT appear once. It is erased here directly
            // because the caller already holds the table's lock.
            table.connecting.erase(connecting);
            // A connect that failed has nothing more to report.
            if (error != 0) selection.closeReported = true;
            // Without this return, the failed socket's POLLERR could add FD_READ to the same
            // report.
            if (error != 0) return events;
        }
    }
    if ((mask & FD_READ) != 0 && (revents & (POLLIN | POLLERR)) != 0 && (!stream || HasPeer(socket) || (revents & POLLIN) != 0))
        events |= FD_READ;
    if ((mask & FD_WRITE) != 0 && (revents & POLLOUT) != 0 && (!stream || HasPeer(socket))) events |= FD_WRITE;
    // A close that arrives along with the end of a connect is held back until the next call, so
    // the caller sees FD_CONNECT first.
    if ((mask & FD_CLOSE) != 0 && stream && !connectPending && !selection.closeReported && (revents & POLLRDHUP) != 0) {
        events |= FD_CLOSE;
        if (consume) {
            const int error = IntOption(socket, SO_ERROR);
            out->iErrorCode[FD_CLOSE_BIT] = error != 0 ? WinsockErrorFromErrno(error) : 0;
            // POLLRDHUP stays up for the rest of the socket's life; this flag turns it into a
            // single report.
            selection.closeReported = true;
        }
    }
    return events;
}

}  // namespace WinsockDetail

// Sends one datagram to the given address. The address is required: a null one is WSAEFAULT.
int32_t sendto(SOCKET socket, const char* bytes, int32_t length, int32_t flags, const sockaddr* to, int32_t toLength) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::SendTo)) return SOCKET_ERROR;
    if (length < 0 || (bytes == nullptr && length > 0)) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    ::sockaddr_in in;
    if (!ToSystem(to, toLength, in)) return SOCKET_ERROR;
    const ssize_t sent = ::sendto(socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL | (flags & 0),
                                  reinterpret_cast<const ::sockaddr*>(&in), sizeof(in));
    return sent < 0 ? Fail() : static_cast<int32_t>(sent);
}

int32_t recvfrom(SOCKET socket, char* buffer, int32_t length, int32_t flags, sockaddr* from, int32_t* fromLength) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::RecvFrom)) return SOCKET_ERROR;
    // The sender's address and its length go together: both given or both null.
    if (length < 0 || (buffer == nullptr && length > 0) || ((from == nullptr) != (fromLength == nullptr))) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    ::sockaddr_in in{};
    socklen_t size = sizeof(in);
    // A datagram longer than the buffer is cut and reported as Winsock does: WSAEMSGSIZE.
    const ssize_t received = ::recvfrom(socket, buffer, static_cast<size_t>(length), MSG_TRUNC | (flags & 0),
                                        reinterpret_cast<::sockaddr*>(&in), &size);
    if (received < 0) return Fail();
    // MSG_TRUNC makes the system return the datagram's real length. With a 512-byte buffer and a
    // 600-byte datagram, received is 600: the buffer holds the first 512 bytes, the rest is gone
    // and the call fails.
    if (received > length) {
        t_lastError = WSAEMSGSIZE;
        return SOCKET_ERROR;
    }
    // The datagram has already left the queue here, so set fromLength to the full structure size
    // before the call.
    if (from != nullptr && !FromSystem(in, from, fromLength)) return SOCKET_ERROR;
    return static_cast<int32_t>(received);
}

// An event is an eventfd counter: above zero is signalled, zero is not. Being a descriptor, it can
// be polled alongside sockets.
WSAEVENT WSACreateEvent() {
    using namespace WinsockDetail;
    // Non-blocking, so resetting an event that is not set returns at once instead of waiting for a
    // signal.
    const int handle = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (handle < 0) {
        Fail();
        return WSA_INVALID_EVENT;
    }
    return handle;
}

bool WSACloseEvent(WSAEVENT event) {
    using namespace WinsockDetail;
    if (!IsEvent(event)) return false;
    {
        // The selection goes first, so a new event that is given the same number does not inherit
        // it.
        std::lock_guard<std::mutex> lock(Events().mutex);
        Events().selections.erase(event);
    }
    if (::close(event) == 0) return true;
    Fail();
    return false;
}

bool WSASetEvent(WSAEVENT event) {
    using namespace WinsockDetail;
    if (!IsEvent(event)) return false;
    // Each set adds to the counter, but one reset clears it all, so setting twice is the same as
    // setting once.
    const uint64_t one = 1;
    if (::write(event, &one, sizeof(one)) == static_cast<ssize_t>(sizeof(one))) return true;
    // A counter at its limit is still set.
    if (errno == EAGAIN) return true;
    Fail();
    return false;
}

bool WSAResetEvent(WSAEVENT event) {
    using namespace WinsockDetail;
    if (!IsEvent(event)) return false;
    uint64_t count = 0;
    // A read takes the whole counter back to zero. EAGAIN means it was zero already, which also
    // counts as reset.
    if (::read(event, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count)) || errno == EAGAIN) return true;
    Fail();
    return false;
}

// Ties a socket's network events to an event object, replacing the socket's earlier selection and
// clearing its close report. The socket becomes non-blocking, as in Winsock, and stays so even
// when a mask of 0 cancels the selection.
int32_t WSAEventSelect(SOCKET socket, WSAEVENT event, int32_t networkEvents) {
    using namespace WinsockDetail;
    if (!Started()) return SOCKET_ERROR;
    if (!IsEvent(event)) return SOCKET_ERROR;
    if (socket < 0) {
        t_lastError = WSAENOTSOCK;
        return SOCKET_ERROR;
    }
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) return Fail();
    // A socket is tied to one event at a time.
    ForgetEventSelections(socket);
    // Locked only now, because ForgetEventSelections takes the same lock itself.
    std::lock_guard<std::mutex> lock(Events().mutex);
    EventTable& table = Events();
    const int32_t mask = networkEvents & (FD_READ | FD_WRITE | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
    if (mask != 0) table.selections[event] = EventSelection{socket, mask, false};
    return 0;
}

// Waits until one event is set or its selected socket has something to report, and returns
// WSA_WAIT_EVENT_0 plus that event's index. It consumes nothing: events stay set until
// WSAResetEvent, and network events stay until WSAEnumNetworkEvents. Waiting for all events is
// refused, and the last argument is ignored.
uint32_t WSAWaitForMultipleEvents(uint32_t count, const WSAEVENT* events, bool waitAll, uint32_t timeout, bool) {
    using namespace WinsockDetail;
    if (!Started() || Forced(testing::Call::Wait)) return WSA_WAIT_FAILED;
    if (count == 0 || count > WSA_MAXIMUM_WAIT_EVENTS || events == nullptr || waitAll) {
        t_lastError = WSAEINVAL;
        return WSA_WAIT_FAILED;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (events[i] < 0) {
            t_lastError = WSA_INVALID_HANDLE;
            return WSA_WAIT_FAILED;
        }
    // Poll takes a signed number, so long finite timeouts are capped instead of turning negative
    // and waiting without limit.
    const int milliseconds = timeout == WSA_INFINITE ? -1 : (timeout > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(timeout));
    // A socket whose readiness has nothing left to report (an edge already reported) is left out
    // of the next round, so a wait does not spin on it: at most one round per socket more.
    std::vector<SOCKET> quiet;
    for (;;) {
        // Per event: its own flag, then the socket selected on it, if any.
        std::vector<pollfd> polls;
        // Gives the index in events for each poll entry, as an event with a selected socket takes
        // up two entries. Events 0 and 1 with a socket on 0 give owners 0, 0, 1.
        std::vector<uint32_t> owner;
        {
            // Held only while the list is built. The poll below runs without it, so other threads
            // can still select, set and close meanwhile.
            std::lock_guard<std::mutex> lock(Events().mutex);
            for (uint32_t i = 0; i < count; ++i) {
                polls.push_back(pollfd{events[i], POLLIN, 0});
                owner.push_back(i);
                auto found = Events().selections.find(events[i]);
                if (found != Events().selections.end() &&
                    std::find(quiet.begin(), quiet.end(), found->second.socket) == quiet.end()) {
                    polls.push_back(pollfd{found->second.socket, kSelectionPollEvents, 0});
                    owner.push_back(i);
                }
            }
        }
        int ready;
        // An interrupted wait is repeated only when it has no limit; otherwise it fails as
        // WSAEINTR.
        do {
            ready = ::poll(polls.data(), polls.size(), milliseconds);
        } while (ready < 0 && errno == EINTR && milliseconds < 0);
        if (ready < 0) {
            Fail();
            return WSA_WAIT_FAILED;
        }
        if (ready == 0) return WSA_WAIT_TIMEOUT;
        // A closed event (or socket) is not a signal.
        for (const pollfd& p : polls)
            if ((p.revents & POLLNVAL) != 0) {
                t_lastError = WSA_INVALID_HANDLE;
                return WSA_WAIT_FAILED;
            }
        bool dropped = false;
        {
            std::lock_guard<std::mutex> lock(Events().mutex);
            for (size_t i = 0; i < polls.size(); ++i) {
                if (polls[i].revents == 0) continue;
                // The entry is the event's own flag and not its socket. Entries follow the order
                // of events, so the lowest signalled index wins.
                if (polls[i].fd == events[owner[i]]) return WSA_WAIT_EVENT_0 + owner[i];
                // Looked up again, because another thread may have changed or removed the
                // selection during the poll.
                auto found = Events().selections.find(events[owner[i]]);
                WSANETWORKEVENTS unused;
                // With consume false nothing is written to unused, and the edges and the socket's
                // pending error stay as they are.
                if (found != Events().selections.end() && ReportableEvents(found->second, polls[i].revents, &unused, false) != 0)
                    return WSA_WAIT_EVENT_0 + owner[i];
                // Typical case: the peer closed, FD_CLOSE was already reported, yet poll keeps
                // showing the socket as ready. Dropping it lets the next poll really sleep.
                quiet.push_back(polls[i].fd);
                dropped = true;
            }
        }
        if (!dropped || milliseconds == 0) return WSA_WAIT_TIMEOUT;
    }
}

// Hands out what has happened on the socket and marks connect and close as reported. A socket with
// no selection gives success with no events.
int32_t WSAEnumNetworkEvents(SOCKET socket, WSAEVENT event, WSANETWORKEVENTS* events) {
    using namespace WinsockDetail;
    if (!Started()) return SOCKET_ERROR;
    if (events == nullptr) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    if (socket < 0) {
        t_lastError = WSAENOTSOCK;
        return SOCKET_ERROR;
    }
    // Cleared first, so error codes of events that did not happen read as zero.
    std::memset(events, 0, sizeof(*events));
    {
        std::lock_guard<std::mutex> lock(Events().mutex);
        for (auto& entry : Events().selections) {
            if (entry.second.socket != socket) continue;
            pollfd p{socket, kSelectionPollEvents, 0};
            // A zero timeout only looks at the present state, so holding the table's lock over it
            // is brief.
            if (::poll(&p, 1, 0) < 0) return Fail();
            events->lNetworkEvents = ReportableEvents(entry.second, p.revents, events, true);
            // WSAEventSelect drops a socket's older selection, so there is no second one to look
            // for.
            break;
        }
    }
    // The event is optional. It is reset after the report is taken, and if the reset fails the
    // call fails although events is filled in.
    if (event != WSA_INVALID_EVENT && !WSAResetEvent(event)) return SOCKET_ERROR;
    return 0;
}

// ---- Test control ----------------------------------------------------------------------------

namespace testing {

// Clears everything in the test state. The startup count, the last errors and the event selections
// are kept.
void Reset() {
    WinsockDetail::TestState& state = WinsockDetail::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.hostTable = false;
    state.hostOrder.clear();
    state.forcedOptions.clear();
    for (auto& forced : state.forcedCalls) forced = WinsockDetail::ForcedCall();
    state.optionLog.clear();
    state.counters = Counters();
}

// From here on, names resolve from the table only; with no hosts added, every name is not found.
void InstallHostTable() {
    std::lock_guard<std::mutex> lock(WinsockDetail::State().mutex);
    WinsockDetail::State().hostTable = true;
}

void AddHost(const std::string& name, uint32_t address) {
    std::lock_guard<std::mutex> lock(WinsockDetail::State().mutex);
    WinsockDetail::State().hostOrder.emplace_back(name, address);
}

// Also forgets the hosts, so a later install starts empty.
void RemoveHostTable() {
    std::lock_guard<std::mutex> lock(WinsockDetail::State().mutex);
    WinsockDetail::State().hostTable = false;
    WinsockDetail::State().hostOrder.clear();
}

// Queues one failure; further calls add to it and do not replace it.
void FailSetOption(int32_t level, int32_t option, int32_t error) {
    std::lock_guard<std::mutex> lock(WinsockDetail::State().mutex);
    WinsockDetail::State().forcedOptions.push_back(WinsockDetail::ForcedOption{level, option, error, false});
}

void FailGetOption(int32_t level, int32_t option, int32_t error) {
    std::lock_guard<std::mutex> lock(WinsockDetail::State().mutex);
    WinsockDetail::State().forcedOptions.push_back(WinsockDetail::ForcedOption{level, option, error, true});
}

// Replaces whatever failure was pending for this call, so a count of 0 cancels it.
void FailCall(Call call, int32_t error, int32_t count) {
    std::lock_guard<std::mutex> lock(WinsockDetail::State().mutex);
    WinsockDetail::State().forcedCalls[static_cast<int>(call)] = WinsockDetail::ForcedCall{error, count};
}

// Swapped out under the lock, so each entry is returned once and the next call sees only later
// ones.
std::vector<OptionSet> TakeOptionLog() {
    std::lock_guard<std::mutex> lock(WinsockDetail::State().mutex);
    std::vector<OptionSet> log;
    log.swap(WinsockDetail::State().optionLog);
    return log;
}

// Returns a copy taken under the lock, which does not change as further calls are made.
Counters GetCounters() {
    std::lock_guard<std::mutex> lock(WinsockDetail::State().mutex);
    return WinsockDetail::State().counters;
}

// Lets a test check that startups and cleanups balance. It needs no lock because the count is
// atomic.
int32_t GetStartupCount() {
    return WinsockDetail::g_startups.load();
}

}  // namespace testing

}  // namespace plat::winsock
