/*
 * Wraps a non-blocking TCP socket and a group that polls many of them and reports to one listener.
 * Socket calls and polled Winsock events leave bits in m_flags; Dispatch gathers the events, and
 * Deliver turns the bits into listener calls. m_state says what a socket may do, while m_flags
 * says what is still to be reported. The group holds plain pointers: removing a socket or
 * releasing the group neither closes nor deletes it. Nothing here takes a lock, so a group and its
 * sockets have to be used by one thread at a time.
 */
#include "ClassLibrary/Network/ZKSimpleTCPSocket.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "ClassLibrary/Network/ZKSocketOptions.h"
#include "Platform/Kernel/Winsock.h"

namespace ZKNW {

namespace ws = plat::winsock;

void ZKSimpleTCPSocketEventListener::OnSocketEvent(ZKSimpleTCPSocket*, zk_uint32) {}
void ZKSimpleTCPSocketEventListener::OnListenEvent(ZKSimpleTCPSocket*, zk_uint32) {}

// Stands in for a missing listener, so that the group can call m_listener without a null test.
ZKSimpleTCPSocketEventListener ZKSimpleTCPSocketGroup::NullListener;

namespace ZKSimpleTCPSocketDetail {

constexpr zk_uint32 kFlagConnected = 0x1;
// This bit and the aborted and closed bits are also the codes that Deliver passes to
// OnSocketEvent, so changing a value changes what listeners receive.
constexpr zk_uint32 kFlagConnectFailed = 0x2;
constexpr zk_uint32 kFlagAborted = 0x8;
constexpr zk_uint32 kFlagClosed = 0x10;
// Not cleared on delivery: a socket is reported readable again at each Dispatch while the bit
// stays set. CloseSocket clears it.
constexpr zk_uint32 kFlagReadable = 0x20;
// Set by Dispatch and cleared by Accept once no connection is waiting, so a listener that accepts
// one connection per call is called again next time.
constexpr zk_uint32 kFlagAcceptable = 0x40;

ws::sockaddr_in Address(zk_uint32 address, zk_uint16 port) { return ws::MakeIPv4Address(address, port); }

}  // namespace ZKSimpleTCPSocketDetail

// ---- Socket ----

void ZKSimpleTCPSocket::Initialize(zk_uint32 value) {
    // Overwrites the handles without closing them, so it is meant for a new socket or one already
    // closed; Reset closes first. An m_index of -1 means the socket is in no group.
    m_socket = -1;
    m_event = -1;
    m_userData = 0;
    m_index = -1;
    m_state = kClosed;
    m_flags = 0;
    m_value = value;
}

// Leaves m_state to the caller. WSAEventSelect also puts the socket into non-blocking mode, which
// Accept and Send rely on when they handle WSAEWOULDBLOCK.
bool ZKSimpleTCPSocket::MakeSocket(zk_int32 networkEvents) {
    m_socket = ws::WSASocketW(ws::WS_AF_INET, ws::WS_SOCK_STREAM, ws::WS_IPPROTO_TCP, nullptr, 0, 0);
    if (m_socket == -1) return false;
    m_event = ws::WSACreateEvent();
    if (m_event == ws::WSA_INVALID_EVENT || ws::WSAEventSelect(m_socket, m_event, networkEvents) != 0) {
        CloseSocket();
        return false;
    }
    return true;
}

// An accepted handle inherits the listening socket's event selection, so it needs an event and
// selection of its own. On failure the handle stays in m_socket for the caller to close.
bool ZKSimpleTCPSocket::Attach(zk_int32 accepted) {
    m_socket = accepted;
    m_event = ws::WSACreateEvent();
    if (m_event == ws::WSA_INVALID_EVENT || ws::WSAEventSelect(m_socket, m_event, ws::FD_CLOSE | ws::FD_READ) != 0) {
        // CloseSocket knows only -1 as no event, so the invalid value is translated.
        if (m_event == ws::WSA_INVALID_EVENT) m_event = -1;
        return false;
    }
    m_state = kConnected;
    // Makes the first Dispatch report the connection; no FD_CONNECT event comes for an accepted
    // socket.
    m_flags = ZKSimpleTCPSocketDetail::kFlagConnected;
    return true;
}

// Can be called again without effect, as both handles become -1. Pending connected and readable
// bits are dropped, since the handle they speak of is gone.
void ZKSimpleTCPSocket::CloseSocket() {
    if (m_socket != -1) ws::closesocket(m_socket);
    if (m_event != -1) ws::WSACloseEvent(m_event);
    m_socket = -1;
    m_event = -1;
    m_flags &= ~(ZKSimpleTCPSocketDetail::kFlagConnected | 0x4u | ZKSimpleTCPSocketDetail::kFlagReadable);
    // Only a socket that was not yet closed gets the closed bit: a connected one with flags 0x21
    // ends with 0x10. Callers that report another ending, such as Abort, set kClosed first to keep
    // this bit out.
    if (m_state != kClosed) {
        m_state = kClosed;
        m_flags |= ZKSimpleTCPSocketDetail::kFlagClosed;
    }
}

bool ZKSimpleTCPSocket::Listen(zk_uint32 address, zk_uint16 port, zk_int32 backlog) {
    if (m_state == kListening) return false;
    // A handle may already exist, made by SetOption or by adding the socket to a group; it is
    // kept, along with options set before the bind.
    if (m_socket == -1 && !MakeSocket(ws::FD_ACCEPT)) return false;
    const ws::sockaddr_in where = ZKSimpleTCPSocketDetail::Address(address, port);
    if (ws::bind(m_socket, reinterpret_cast<const ws::sockaddr*>(&where), sizeof(where)) != 0 ||
        ws::listen(m_socket, backlog) != 0) {
        CloseSocket();
        m_state = kClosed;
        m_flags &= ~ZKSimpleTCPSocketDetail::kFlagClosed;  // a listening socket that never listened has nothing to report
        return false;
    }
    m_state = kListening;
    return true;
}

ZKSimpleTCPSocket* ZKSimpleTCPSocket::Accept(ZKKR::ZKAllocator* allocator) {
    if (m_state != kListening) return nullptr;
    const zk_int32 accepted = ws::accept(m_socket, nullptr, nullptr);
    if (accepted == -1) {
        const zk_int32 error = ws::WSAGetLastError();
        // The queue is empty, so the listener is left alone until the next FD_ACCEPT. The errors
        // named below keep both the socket and the bit, so a later Dispatch tries again; other
        // errors close the listening socket.
        if (error == ws::WSAEWOULDBLOCK) {
            m_flags &= ~ZKSimpleTCPSocketDetail::kFlagAcceptable;
        } else if (error != ws::WSAEFAULT && error != ws::WSAEINVAL && error != ws::WSAECONNRESET &&
                   error != ws::WSAENOBUFS) {
            CloseSocket();
            m_state = kClosed;
            // CloseSocket has just set the closed bit because the state was kListening; it is
            // taken back, so this ending is not reported as an event.
            m_flags &= ~(ZKSimpleTCPSocketDetail::kFlagClosed | ZKSimpleTCPSocketDetail::kFlagAcceptable);
        }
        return nullptr;
    }
    if (allocator == nullptr) allocator = GetNetworkAllocator();
    ZKSimpleTCPSocket* socket = allocator != nullptr ? new (allocator) ZKSimpleTCPSocket() : nullptr;
    if (socket == nullptr) {
        // No object owns the accepted handle yet, so it has to be closed here or it would leak.
        ws::closesocket(accepted);
        return nullptr;
    }
    // Has to run before Attach, whose handle, state and connected bit it would otherwise wipe out.
    // The new socket takes over m_value but joins no group; the caller owns it and adds it.
    socket->Initialize(m_value);
    if (!socket->Attach(accepted)) {
        socket->CloseSocket();
        ZKKR::DeleteObject(socket, allocator);
        return nullptr;
    }
    return socket;
}

// May send less than asked: of 1000 bytes, 400 may go out, and the caller sends the other 600
// later. 0 stands for both a passing and a final error; after a final one the socket is closed and
// the next Dispatch reports it. The size is cast to a signed 32-bit value, so it has to stay below
// 2^31.
zk_int32 ZKSimpleTCPSocket::Send(const void* data, zk_uint32 size, zk_uint32 flags) {
    const zk_int32 sent = ws::send(m_socket, static_cast<const char*>(data), static_cast<zk_int32>(size),
                                   static_cast<zk_int32>(flags));
    if (sent >= 0) return sent;
    switch (ws::WSAGetLastError()) {
    case ws::WSAEINTR: case ws::WSAEFAULT: case ws::WSAEINVAL: case ws::WSAEWOULDBLOCK:
    case ws::WSAEINPROGRESS: case ws::WSAENOTSOCK: case ws::WSAENOBUFS: case ws::WSAESHUTDOWN:
        return 0;
    default:
        CloseSocket();
        return 0;
    }
}

// Ends only the sending side; the handle stays open and data can still arrive. A second call
// returns false, as the state is no longer kConnected.
bool ZKSimpleTCPSocket::Shutdown() {
    if (m_state != kConnected) return false;
    if (ws::shutdown(m_socket, ws::WS_SD_SEND) == 0) {
        m_state = kSendShutdown;
        return true;
    }
    CloseSocket();
    return false;
}

bool ZKSimpleTCPSocket::Abort() {
    if (m_state == kClosed) return false;
    ws::shutdown(m_socket, ws::WS_SD_BOTH);
    m_flags |= ZKSimpleTCPSocketDetail::kFlagAborted;
    // Set before CloseSocket so that the socket is reported as aborted only, not also as closed.
    m_state = kClosed;
    CloseSocket();
    return true;
}

// The group index is lost too, and RemoveSocket refuses an index of -1, so take the socket out of
// its group first.
void ZKSimpleTCPSocket::Reset() {
    if (m_socket != -1 || m_event != -1) CloseSocket();
    Initialize(m_value);
}

// Does not go through CloseSocket, so no closed bit is raised. The socket keeps its place in the
// group, where Dispatch passes over it because the handle is -1 and the acceptable bit is clear.
bool ZKSimpleTCPSocket::CloseListening() {
    if (m_state != kListening) return false;
    ws::closesocket(m_socket);
    if (m_event != -1) ws::WSACloseEvent(m_event);
    m_socket = -1;
    m_event = -1;
    m_flags &= ~ZKSimpleTCPSocketDetail::kFlagAcceptable;
    m_state = kClosed;
    return true;
}

// Works in whatever state the socket is and blanks the flags, user data and group index as well;
// only m_value is kept.
void ZKSimpleTCPSocket::ResetListening() {
    if (m_socket != -1) ws::closesocket(m_socket);
    if (m_event != -1) ws::WSACloseEvent(m_event);
    m_socket = -1;
    m_event = -1;
    Initialize(m_value);
}

zk_uint32 ZKSimpleTCPSocket::GetPeerAddress() {
    if (m_state == kClosed) return 0;
    ws::sockaddr_in peer{};
    zk_int32 length = sizeof(peer);
    if (ws::getpeername(m_socket, reinterpret_cast<ws::sockaddr*>(&peer), &length) != 0) return 0;
    return __builtin_bswap32(peer.sin_addr.s_addr);
}

// After listening on port 0 this gives the port the system chose. Port 80 is read as 0x5000 and
// swapped to 0x0050.
zk_uint16 ZKSimpleTCPSocket::GetLocalPort() {
    ws::sockaddr_in local{};
    zk_int32 length = sizeof(local);
    if (m_socket == -1 || ws::getsockname(m_socket, reinterpret_cast<ws::sockaddr*>(&local), &length) != 0) return 0;
    return __builtin_bswap16(local.sin_port);
}

// 0 is returned on failure, but also for a socket bound to all local addresses.
zk_uint32 ZKSimpleTCPSocket::GetLocalAddress() {
    ws::sockaddr_in local{};
    zk_int32 length = sizeof(local);
    if (m_socket == -1 || ws::getsockname(m_socket, reinterpret_cast<ws::sockaddr*>(&local), &length) != 0) return 0;
    return __builtin_bswap32(local.sin_addr.s_addr);
}

bool ZKSimpleTCPSocket::SetOption(zk_uint32 id, const void* value, zk_uint32 size) {
    zk_int32 name = 0, level = 0;
    if (value == nullptr || id == 24 || !ZKNWD::ToSystemSocketOption(id, &name) ||
        !ZKNWD::ToSystemSocketOptionLevel(id, &level))
        return false;
    // Creates the handle early, so that options can be set before Listen binds it.
    if (m_socket == -1 && !MakeSocket(ws::FD_ACCEPT)) return false;
    if (id == 25 || id == 26) {
        // These two ids go through ioctlsocket, which takes a 32-bit argument. Shorter values are
        // padded with zero bytes, so a single byte 1 becomes 1 on a little-endian machine; longer
        // ones are cut to four bytes.
        zk_uint32 argument = 0;
        std::memcpy(&argument, value, size < sizeof(argument) ? size : sizeof(argument));
        return ws::ioctlsocket(m_socket, static_cast<zk_uint32>(name), &argument) == 0;
    }
    return ws::setsockopt(m_socket, level, name, static_cast<const char*>(value), static_cast<zk_int32>(size)) == 0;
}

// ---- Group ----

ZKSimpleTCPSocketGroup::ZKSimpleTCPSocketGroup()
    : m_sockets(nullptr),
      m_connectedCount(0),
      m_listeningCount(0),
      m_capacity(0),
      m_listenStart(0),
      m_listener(&NullListener),
      m_value(0) {}

bool ZKSimpleTCPSocketGroup::Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, zk_uint32 value) {
    m_value = value;
    // A second call is refused until Release, though m_value has already been replaced by then.
    if (m_sockets != nullptr || capacity == 0) return false;
    if (allocator == nullptr) allocator = ZKNetworkService::GetAllocator();
    if (allocator == nullptr) return false;
    // One array holds two halves: with capacity 4, slots 0 to 3 are for connected sockets and 4 to
    // 7 for listening ones. Add limits both together to the capacity, so neither half can
    // overflow.
    const zk_size_t bytes = sizeof(ZKSimpleTCPSocket*) * 2 * static_cast<zk_size_t>(capacity);
    m_sockets = static_cast<ZKSimpleTCPSocket**>(allocator->AllocateAligned(bytes, 8));
    if (m_sockets == nullptr) return false;
    std::memset(m_sockets, 0, bytes);
    m_capacity = capacity;
    m_listenStart = capacity;
    m_connectedCount = 0;
    m_listeningCount = 0;
    // Resets the listener, so SetListener has to come after this call.
    m_listener = &NullListener;
    return true;
}

void ZKSimpleTCPSocketGroup::SetListener(ZKSimpleTCPSocketEventListener* listener) {
    m_listener = listener != nullptr ? listener : &NullListener;
}

// A socket can be in one group at a time, which the index test ensures. With capacity 4, three
// connected sockets and one listening socket fill the group.
bool ZKSimpleTCPSocketGroup::Add(ZKSimpleTCPSocket* socket, bool connected) {
    if (m_sockets == nullptr || socket == nullptr || m_connectedCount + m_listeningCount >= m_capacity ||
        socket->m_index != -1)
        return false;
    // A socket that already has a handle keeps its flags; that is how the connected bit of an
    // accepted socket survives until Dispatch.
    if (socket->m_socket == -1) {
        if (!socket->MakeSocket(connected ? (ws::FD_CLOSE | ws::FD_CONNECT | ws::FD_READ) : ws::FD_ACCEPT)) return false;
        socket->m_flags &= connected ? ~0x3Fu : ~ZKSimpleTCPSocketDetail::kFlagAcceptable;
    }
    if (connected) {
        socket->m_index = static_cast<zk_int32>(m_connectedCount);
        m_sockets[m_connectedCount++] = socket;
    } else {
        // The index counts from the start of the half, not of the array: with capacity 4, the
        // first listening socket has index 0 and lies in slot 4.
        socket->m_index = static_cast<zk_int32>(m_listeningCount);
        m_sockets[m_listenStart + m_listeningCount++] = socket;
    }
    return true;
}

bool ZKSimpleTCPSocketGroup::AddSocket(ZKSimpleTCPSocket* socket) { return Add(socket, true); }
bool ZKSimpleTCPSocketGroup::AddListeningSocket(ZKSimpleTCPSocket* socket) { return Add(socket, false); }

bool ZKSimpleTCPSocketGroup::RemoveSocket(ZKSimpleTCPSocket* socket, bool connected) {
    if (m_sockets == nullptr || socket == nullptr || socket->m_index < 0) return false;
    ZKSimpleTCPSocket** half = connected ? m_sockets : m_sockets + m_listenStart;
    zk_uint32& count = connected ? m_connectedCount : m_listeningCount;
    const zk_uint32 at = static_cast<zk_uint32>(socket->m_index);
    // Also catches a wrong connected argument, because the slot in the other half does not hold
    // this socket.
    if (count == 0 || at >= count || half[at] != socket) return false;
    // The last socket fills the gap: removing index 0 of three moves index 2 to 0, so the order is
    // not kept. When the socket is itself the last, last and socket are the same object, so the -1
    // has to be written after the new index.
    ZKSimpleTCPSocket* last = half[count - 1];
    half[at] = last;
    last->m_index = static_cast<zk_int32>(at);
    half[--count] = nullptr;
    socket->m_index = -1;
    return true;
}

// Gives the sockets their -1 back, so that they can join a group again. They stay open, and the
// array is kept for reuse.
void ZKSimpleTCPSocketGroup::Clear() {
    if (m_sockets == nullptr) return;
    for (zk_uint32 i = 0; i < m_connectedCount; ++i) m_sockets[i]->m_index = -1;
    for (zk_uint32 i = 0; i < m_listeningCount; ++i) m_sockets[m_listenStart + i]->m_index = -1;
    m_connectedCount = 0;
    m_listeningCount = 0;
}

// Clear comes first, as it walks the array freed here. An array taken from the network allocator
// has to be released before the last stop of the service, whose own heap must be empty by then.
void ZKSimpleTCPSocketGroup::Release() {
    Clear();
    if (m_sockets != nullptr) ZKKR::GetAllocatorOf(m_sockets)->Free(m_sockets);
    m_sockets = nullptr;
    m_capacity = 0;
    m_listenStart = 0;
    m_listener = &NullListener;
}

// Reports the connection first, then at most one ending, then readability. Each bit is cleared
// before its call, so a bit raised by the listener is kept: if it aborts the socket while told of
// the connection, the loop goes on and reports the abort at once. The socket is read again after
// the calls, so the listener must not delete it from inside one.
void ZKSimpleTCPSocketGroup::Deliver(ZKSimpleTCPSocket* socket) {
    while ((socket->m_flags & (ZKSimpleTCPSocketDetail::kFlagConnected | ZKSimpleTCPSocketDetail::kFlagConnectFailed | ZKSimpleTCPSocketDetail::kFlagAborted | ZKSimpleTCPSocketDetail::kFlagClosed)) != 0) {
        if ((socket->m_flags & ZKSimpleTCPSocketDetail::kFlagConnected) != 0) {
            socket->m_flags &= ~ZKSimpleTCPSocketDetail::kFlagConnected;
            m_listener->OnSocketEvent(socket, kSimpleTcpConnected);
            continue;
        }
        zk_uint32 code = 0;
        if ((socket->m_flags & ZKSimpleTCPSocketDetail::kFlagConnectFailed) != 0) code = ZKSimpleTCPSocketDetail::kFlagConnectFailed;
        else if ((socket->m_flags & ZKSimpleTCPSocketDetail::kFlagClosed) != 0) code = ZKSimpleTCPSocketDetail::kFlagClosed;
        else if ((socket->m_flags & ZKSimpleTCPSocketDetail::kFlagAborted) != 0) code = ZKSimpleTCPSocketDetail::kFlagAborted;
        socket->m_flags &= ~code;
        m_listener->OnSocketEvent(socket, code);
        // If a second ending is pending, it waits for the next Dispatch.
        break;
    }
    if ((socket->m_flags & ZKSimpleTCPSocketDetail::kFlagReadable) != 0) m_listener->OnSocketEvent(socket, kSimpleTcpReadable);
}

// Does not wait: it collects what has happened since the last call, so the owner has to call it
// regularly.
void ZKSimpleTCPSocketGroup::Dispatch() {
    if (m_sockets == nullptr) return;
    // The listener may remove sockets while it is called: walk by index and recheck the count.
    for (zk_uint32 i = 0; i < m_connectedCount; ++i) {
        ZKSimpleTCPSocket* socket = m_sockets[i];
        ws::WSANETWORKEVENTS events;
        // Reading the record also clears it and resets the event, so what is found here has to go
        // into m_flags or it is lost.
        if (socket->m_socket != -1 && ws::WSAEnumNetworkEvents(socket->m_socket, socket->m_event, &events) == 0) {
            const zk_int32 happened = events.lNetworkEvents;
            if ((happened & ws::FD_CONNECT) != 0) {
                if (events.iErrorCode[ws::FD_CONNECT_BIT] != 0) {
                    socket->m_flags |= ZKSimpleTCPSocketDetail::kFlagConnectFailed;
                    // Set before CloseSocket so that a failed connect is reported once, as a
                    // failure, and not also as a close.
                    socket->m_state = ZKSimpleTCPSocket::kClosed;
                    socket->CloseSocket();
                } else {
                    socket->m_flags |= ZKSimpleTCPSocketDetail::kFlagConnected;
                    socket->m_state = ZKSimpleTCPSocket::kConnected;
                }
            }
            // A close by the peer is reported as readable, not as closed, so the listener has to
            // read to find the end of the stream. The handle is tested again because a failed
            // connect above has closed it.
            if ((happened & (ws::FD_READ | ws::FD_CLOSE)) != 0 && socket->m_socket != -1) socket->m_flags |= ZKSimpleTCPSocketDetail::kFlagReadable;
        }
        Deliver(socket);
        // Removing slot 1 of four moves slot 3 into slot 1, so the index steps back to visit it.
        // At 0 the unsigned index wraps round and the loop's increment brings it back to 0. If the
        // last socket was removed, the count test ends the walk.
        if (i < m_connectedCount && m_sockets[i] != socket) --i;  // removed: its place holds the next one
    }
    for (zk_uint32 i = 0; i < m_listeningCount; ++i) {
        ZKSimpleTCPSocket* socket = m_sockets[m_listenStart + i];
        ws::WSANETWORKEVENTS events;
        if (socket->m_socket != -1 && ws::WSAEnumNetworkEvents(socket->m_socket, socket->m_event, &events) == 0 &&
            (events.lNetworkEvents & ws::FD_ACCEPT) != 0)
            socket->m_flags |= ZKSimpleTCPSocketDetail::kFlagAcceptable;
        // Tests the stored bit, not just this round's event, so connections left in the queue are
        // offered again.
        if ((socket->m_flags & ZKSimpleTCPSocketDetail::kFlagAcceptable) != 0) m_listener->OnListenEvent(socket, kSimpleTcpAcceptable);
    }
}

}  // namespace ZKNW
