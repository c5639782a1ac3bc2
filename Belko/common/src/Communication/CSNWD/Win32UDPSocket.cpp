/*
 * Runs one non-blocking Winsock datagram socket with two events, one signalled by arriving data
 * and one by Wake. After Open and Bind, the caller waits, receives until a would-block status,
 * then waits again. Three flags carry the state between these calls: m_readable and m_writable
 * answer the caller's queries, and m_receiveBlocked holds back receives until Wait sees a new read
 * event. A long run of empty receives makes the object replace its own Winsock socket on the same
 * port, unseen by the caller.
 */
#include "Belko/common/src/Communication/CSNWD/Win32UDPSocket.h"

#include <cstring>
#include <new>

#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace CSNWD {

namespace ws = plat::winsock;

namespace Win32UDPSocketDetail {

constexpr zk_int32 kBufferSize = 65536;

// One Winsock option. Level -1 marks an ioctlsocket command, whose code is then held in name.
struct OptionEntry {
    zk_int32 level;  // 0: none (the id fails)
    zk_int32 name;
};

// The reliable socket passes option numbers down by this table; 23 to 25 are ioctl commands.
constexpr zk_int32 kVendorLevel = 1000;
// The index is the option number, so the order is fixed and an entry may not be moved or dropped:
// 9 is SO_RCVBUF, 12 is SO_SNDBUF, 13 fails, and 14 is SO_MAX_MSG_SIZE, the number the reliable
// socket uses for its maximum datagram size.
const OptionEntry kOptions[32] = {
    {ws::WS_SOL_SOCKET, ws::WS_SO_BROADCAST},      {ws::WS_SOL_SOCKET, ws::WS_SO_CONDITIONAL_ACCEPT},
    {ws::WS_SOL_SOCKET, ws::WS_SO_DEBUG},          {ws::WS_SOL_SOCKET, ws::WS_SO_DONTLINGER},
    {ws::WS_SOL_SOCKET, ws::WS_SO_DONTROUTE},      {ws::WS_SOL_SOCKET, ws::WS_SO_GROUP_PRIORITY},
    {ws::WS_SOL_SOCKET, ws::WS_SO_KEEPALIVE},      {ws::WS_SOL_SOCKET, ws::WS_SO_LINGER},
    {ws::WS_SOL_SOCKET, ws::WS_SO_OOBINLINE},      {ws::WS_SOL_SOCKET, ws::WS_SO_RCVBUF},
    {ws::WS_SOL_SOCKET, ws::WS_SO_REUSEADDR},      {ws::WS_SOL_SOCKET, ws::WS_SO_EXCLUSIVEADDRUSE},
    {ws::WS_SOL_SOCKET, ws::WS_SO_SNDBUF},         {0, 0},
    {ws::WS_SOL_SOCKET, ws::WS_SO_MAX_MSG_SIZE},   {kVendorLevel, 0x4000},
    {kVendorLevel, 0x4001},                        {kVendorLevel, 0x4003},
    {kVendorLevel, 0x4002},                        {kVendorLevel, 0x4004},
    {kVendorLevel, 0x4005},                        {kVendorLevel, 0x400F},
    {kVendorLevel, 0x4010},                        {-1, static_cast<zk_int32>(ws::WS_FIONBIO)},
    {-1, static_cast<zk_int32>(ws::WS_FIONREAD)},  {-1, static_cast<zk_int32>(ws::WS_SIOCATMARK)},
    {ws::WS_SOL_SOCKET, ws::WS_SO_ACCEPTCONN},     {ws::WS_SOL_SOCKET, ws::WS_SO_RCVLOWAT},
    {ws::WS_SOL_SOCKET, ws::WS_SO_RCVTIMEO},       {ws::WS_SOL_SOCKET, ws::WS_SO_SNDLOWAT},
    {ws::WS_SOL_SOCKET, ws::WS_SO_SNDTIMEO},       {ws::WS_SOL_SOCKET, ws::WS_SO_TYPE},
};

// Drops the result, so it suits only options the socket can do without.
void SetInt(ws::SOCKET socket, zk_int32 option, zk_int32 value) {
    ws::setsockopt(socket, ws::WS_SOL_SOCKET, option, reinterpret_cast<const char*>(&value), sizeof(value));
}

}  // namespace Win32UDPSocketDetail

Win32UDPSocket::Win32UDPSocket()
    : m_local(),
      m_socket(ws::INVALID_SOCKET),
      m_readEvent(ws::WSA_INVALID_EVENT),
      m_wakeEvent(ws::WSA_INVALID_EVENT),
      m_bound(0),
      m_writable(0),
      m_readable(0),
      m_fixedPort(0),
      m_receiveBlocked(0),
      m_wouldBlockCount(0) {}

Win32UDPSocket::~Win32UDPSocket() {
    if (IsOpen()) Close();
}

// Builds everything in locals and stores it in the members only when each needed step has worked,
// so a failed Open leaves the object closed. Opening an open socket succeeds and changes nothing.
// Recreate relies on the flags and the would-block count being reset here.
bool Win32UDPSocket::Open() {
    using namespace Win32UDPSocketDetail;
    if (IsOpen()) return true;
    const ws::SOCKET handle = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
    ws::WSAEVENT readEvent = ws::WSA_INVALID_EVENT;
    ws::WSAEVENT wakeEvent = ws::WSA_INVALID_EVENT;
    bool ok = handle != ws::INVALID_SOCKET;
    if (ok) {
        readEvent = ws::WSACreateEvent();
        // WSAEventSelect also switches the socket to non-blocking mode, which is why sendto and
        // recvfrom can answer WSAEWOULDBLOCK instead of stalling the thread.
        ok = readEvent != ws::WSA_INVALID_EVENT && ws::WSAEventSelect(handle, readEvent, ws::FD_READ) == 0;
    }
    if (ok) {
        wakeEvent = ws::WSACreateEvent();
        ok = wakeEvent != ws::WSA_INVALID_EVENT;
    }
    if (ok) {
        // The buffer sizes are a wish; the reuse flag is needed for re-binding after re-creation.
        SetInt(handle, ws::WS_SO_SNDBUF, kBufferSize);
        SetInt(handle, ws::WS_SO_RCVBUF, kBufferSize);
        const zk_int32 one = 1;
        ok = ws::setsockopt(handle, ws::WS_SOL_SOCKET, ws::WS_SO_REUSEADDR, reinterpret_cast<const char*>(&one),
                            sizeof(one)) == 0;
    }
    if (!ok) {
        if (wakeEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(wakeEvent);
        if (readEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(readEvent);
        if (handle != ws::INVALID_SOCKET) ws::closesocket(handle);
        return false;
    }
    m_socket = handle;
    m_readEvent = readEvent;
    m_wakeEvent = wakeEvent;
    m_bound = 0;
    // Not readable until Wait has seen a read event, but writable at once, as nothing has been
    // sent yet.
    m_readable = 0;
    m_fixedPort = 0;
    m_receiveBlocked = 0;
    m_writable = 1;
    m_wouldBlockCount = 0;
    std::memset(&m_local, 0, sizeof(m_local));
    return true;
}

// Closing a closed socket counts as success. m_local is wiped as well, so a caller that wants to
// bind to the same address again must copy it first, as Recreate does.
bool Win32UDPSocket::Close() {
    if (!IsOpen()) return true;
    if (m_wakeEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(m_wakeEvent);
    if (m_readEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(m_readEvent);
    m_wakeEvent = ws::WSA_INVALID_EVENT;
    m_readEvent = ws::WSA_INVALID_EVENT;
    ws::shutdown(m_socket, ws::WS_SD_BOTH);
    if (ws::closesocket(m_socket) != 0) return false;
    m_bound = 0;
    m_writable = 0;
    m_readable = 0;
    m_socket = ws::INVALID_SOCKET;
    std::memset(&m_local, 0, sizeof(m_local));
    return true;
}

bool Win32UDPSocket::IsOpen() {
    return m_socket != ws::INVALID_SOCKET;
}

// Works once per Open: a second Bind fails until the socket has been closed. m_fixedPort records
// whether the caller named the port, which decides how Recreate finds the address to return to.
bool Win32UDPSocket::Bind(const ws::sockaddr_in* address) {
    if (!IsOpen() || m_bound != 0 || address == nullptr) return false;
    if (ws::bind(m_socket, reinterpret_cast<const ws::sockaddr*>(address), sizeof(*address)) != 0) return false;
    m_local = *address;
    m_bound = 1;
    if (address->sin_port != 0) {
        m_fixedPort = 1;
    } else {
        // The port the system chose is the one peers and event records must see.
        ws::sockaddr_in chosen{};
        zk_int32 length = sizeof(chosen);
        if (ws::getsockname(m_socket, reinterpret_cast<ws::sockaddr*>(&chosen), &length) == 0) {
            m_local.sin_port = chosen.sin_port;
        }
    }
    return true;
}

bool Win32UDPSocket::IsBound() {
    return m_bound != 0;
}

const ws::sockaddr_in* Win32UDPSocket::GetLocalSockAddr() {
    return &m_local;
}

// Stays true until a send would block; after that a write-only Wait or a new Open makes it true
// again.
bool Win32UDPSocket::IsWritable() {
    return IsOpen() && m_bound != 0 && m_writable != 0;
}

// Status 2 with error 0 means that nothing was tried, because the socket is closed or unbound or
// an argument is null. Status 2 with an error is Winsock's own refusal. Only a would-block clears
// m_writable.
void Win32UDPSocket::SendTo(UDPSendResult* result, const UDPBuffer* buffer, const ws::sockaddr_in* peer) {
    result->status = 2;
    result->error = 0;
    result->bytes = 0;
    if (!IsOpen() || m_bound == 0 || buffer == nullptr || peer == nullptr) return;
    const zk_int32 sent = ws::sendto(m_socket, static_cast<const char*>(buffer->data), static_cast<zk_int32>(buffer->size),
                                     0, reinterpret_cast<const ws::sockaddr*>(peer), sizeof(*peer));
    if (sent >= 0) {
        result->status = 0;
        result->bytes = static_cast<zk_uint32>(sent);
        return;
    }
    result->error = ws::WSAGetLastError();
    if (result->error == ws::WSAEWOULDBLOCK) {
        m_writable = 0;
        result->status = 1;
    }
}

bool Win32UDPSocket::IsReadable() {
    return IsOpen() && m_bound != 0 && m_readable != 0;
}

// Takes one datagram. m_readable stays set after a success, so the caller can go on until status
// 1. Errors other than would-block give status 2 and leave the flags and the count alone; one of
// them is WSAEMSGSIZE, for a datagram larger than the buffer.
void Win32UDPSocket::ReceiveFrom(UDPReceiveResult* result, const UDPBuffer* buffer) {
    result->status = 2;
    result->error = 0;
    result->bytes = 0;
    std::memset(&result->source, 0, sizeof(result->source));
    if (!IsOpen() || m_bound == 0 || buffer == nullptr) return;
    // Nothing arrived since the last would-block: wait for the read event before asking again.
    if (m_receiveBlocked != 0) {
        result->status = 1;
        m_readable = 0;
        return;
    }
    zk_int32 length = sizeof(result->source);
    const zk_int32 received =
        ws::recvfrom(m_socket, static_cast<char*>(buffer->data), static_cast<zk_int32>(buffer->size), 0,
                     reinterpret_cast<ws::sockaddr*>(&result->source), &length);
    // Zero is a success too, as a datagram may be empty.
    if (received >= 0) {
        result->status = 0;
        result->bytes = static_cast<zk_uint32>(received);
        m_wouldBlockCount = 0;
        return;
    }
    result->error = ws::WSAGetLastError();
    if (result->error != ws::WSAEWOULDBLOCK) return;
    result->status = 1;
    // The m_receiveBlocked check above lets one would-block through per read event, so this counts
    // read events that brought no datagram, not idle polling. Any datagram received sets it back
    // to 0.
    ++m_wouldBlockCount;
    m_readable = 0;
    m_receiveBlocked = 1;
    // The 100001st would-block in a row triggers this. The result keeps status 1, so the caller
    // simply waits again.
    if (m_wouldBlockCount > kRecreateAfterWouldBlocks) Recreate();
}

// Replaces the Winsock socket and binds the new one to the old address. The address is copied
// first because Close clears m_local. With a system-chosen port, say 50000, getsockname supplies
// 50000 and Bind is asked for exactly that, so peers still reach the same port. If the address
// can't be read, the old socket stays in use; if Open fails, the object is left closed.
void Win32UDPSocket::Recreate() {
    ws::sockaddr_in address = m_local;
    const bool fixedPort = m_fixedPort != 0;
    if (!fixedPort) {
        zk_int32 length = sizeof(address);
        if (ws::getsockname(m_socket, reinterpret_cast<ws::sockaddr*>(&address), &length) != 0) return;
    }
    Close();
    if (!Open()) return;
    Bind(&address);
    // A port the system chose stays the system's: the next re-creation asks for it again.
    if (!fixedPort) m_fixedPort = 0;
}

// Blocks for incoming data, a Wake or the time-out. Read interest takes precedence: with both
// interests set, it waits on the events and does not touch m_writable. Status 3 is set first and
// stands for every path that doesn't replace it.
void Win32UDPSocket::Wait(UDPWaitResult* result, bool writeInterest, bool readInterest, zk_int32 milliseconds) {
    result->status = 3;
    result->error = 0;
    if (!readInterest) {
        // Datagram sends never wait for room: writing is always worth a try.
        if (writeInterest) {
            m_writable = 1;
            result->status = 0;
        }
        return;
    }
    if (!IsOpen() || m_bound == 0) return;
    // The order matters: when both events are signalled, Winsock reports the lowest index, so data
    // is reported ahead of a wake.
    const ws::WSAEVENT events[2] = {m_readEvent, m_wakeEvent};
    const zk_uint32 timeout = milliseconds < 0 ? ws::WSA_INFINITE : static_cast<zk_uint32>(milliseconds);
    const zk_uint32 answer = ws::WSAWaitForMultipleEvents(2, events, false, timeout, false);
    if (answer == ws::WSA_WAIT_EVENT_0) {
        ws::WSANETWORKEVENTS network;
        // This call also clears the recorded events and resets m_readEvent; without it the next
        // wait would return at once.
        if (ws::WSAEnumNetworkEvents(m_socket, m_readEvent, &network) != 0) {
            result->error = ws::WSAGetLastError();
        } else {
            if ((network.lNetworkEvents & ws::FD_READ) != 0) {
                m_receiveBlocked = 0;
                m_readable = 1;
            }
            result->status = 0;
        }
    } else if (answer == ws::WSA_WAIT_EVENT_0 + 1) {
        result->status = 2;
    } else if (answer == ws::WSA_WAIT_TIMEOUT) {
        result->status = 1;
    } else if (answer == ws::WSA_WAIT_IO_COMPLETION) {
        result->status = 3;
    } else {
        result->error = ws::WSAGetLastError();
    }
    // WSACreateEvent makes manual-reset events, so a wake stays signalled until this line. It runs
    // whatever the answer was, so a wake that coincides with data is used up by status 0.
    ws::WSAResetEvent(m_wakeEvent);
}

// With no wait in progress the event stays signalled, and the next Wait on incoming data returns
// without blocking.
bool Win32UDPSocket::Wake() {
    if (!IsOpen() || m_bound == 0) return false;
    return ws::WSASetEvent(m_wakeEvent);
}

// On entry size holds the room at value, on success the length written. Unknown numbers and the
// ioctl entries set it to 0 and fail.
bool Win32UDPSocket::GetOption(zk_uint32 id, void* value, zk_uint32* size) {
    using namespace Win32UDPSocketDetail;
    if (!IsOpen() || value == nullptr || size == nullptr) return false;
    if (id >= 32 || kOptions[id].level == 0 || kOptions[id].level == -1) {
        *size = 0;
        return false;
    }
    zk_int32 length = static_cast<zk_int32>(*size);
    if (ws::getsockopt(m_socket, kOptions[id].level, kOptions[id].name, static_cast<char*>(value), &length) != 0)
        return false;
    *size = static_cast<zk_uint32>(length);
    return true;
}

bool Win32UDPSocket::SetOption(zk_uint32 id, const void* value, zk_uint32* size) {
    using namespace Win32UDPSocketDetail;
    if (!IsOpen() || value == nullptr || size == nullptr) return false;
    if (id >= 32 || kOptions[id].level == 0) {
        *size = 0;
        return false;
    }
    if (kOptions[id].level == -1) {
        if (*size < sizeof(zk_uint32)) return false;
        // ioctlsocket takes a pointer it may write through, as FIONREAD does, so it gets a copy
        // and the caller's value stays untouched. Whatever it writes back is dropped.
        zk_uint32 argument = 0;
        std::memcpy(&argument, value, sizeof(argument));
        return ws::ioctlsocket(m_socket, static_cast<zk_uint32>(kOptions[id].name), &argument) == 0;
    }
    return ws::setsockopt(m_socket, kOptions[id].level, kOptions[id].name, static_cast<const char*>(value),
                          static_cast<zk_int32>(*size)) == 0;
}

// The object is built in place on the client allocator, so it must go back through Delete, not
// plain delete.
Win32UDPSocket* Win32UDPSocket::New() {
    void* block = ZKKR::HeapNew(sizeof(Win32UDPSocket), alignof(Win32UDPSocket), Belko::System::GetClientAllocator());
    return block != nullptr ? ::new (block) Win32UDPSocket() : nullptr;
}

void Win32UDPSocket::Delete(Win32UDPSocket* socket) {
    ZKKR::DeleteObject(socket, Belko::System::GetClientAllocator());
}

}  // namespace CSNWD
