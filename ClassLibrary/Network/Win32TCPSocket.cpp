/*
 * Moves TCP bytes between two fixed buffers and a non-blocking Winsock handle, pumped by repeated
 * calls to Update. Open creates or adopts the handle, ties it to an event and attaches both
 * streams. The streams hold copies of the handle and forget theirs on a hard error or the peer's
 * end, but closing the handle is left to the socket. Disconnect drains the output and enters a
 * closing state, and a later Update finishes the close once the input has ended. The listening
 * socket wraps an accepted handle in a connected socket.
 */
#include "ClassLibrary/Network/Win32TCPSocket.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "ClassLibrary/Network/ZKSocketOptions.h"
#include "Platform/Kernel/Winsock.h"

namespace ZKNWD {

namespace ws = plat::winsock;

namespace Win32TCPSocketDetail {

constexpr zk_uint32 kDefaultBufferSize = 8192;
// A close that keeps failing with an error worth retrying is given up after this many tries.
constexpr int kCloseAttempts = 10;

ws::sockaddr_in Address(zk_uint32 address, zk_uint16 port) { return ws::MakeIPv4Address(address, port); }

// Sizes a stream like the system's own buffer: an answer of 65536 gives 65536, a failed query
// gives 8192, and a negative answer gives 0, which Attach refuses.
zk_uint32 BufferSize(zk_int32 socket, zk_int32 option) {
    zk_int32 value = 0;
    zk_int32 length = sizeof(value);
    if (ws::getsockopt(socket, ws::WS_SOL_SOCKET, option, reinterpret_cast<char*>(&value), &length) != 0)
        return kDefaultBufferSize;
    return value < 0 ? 0 : static_cast<zk_uint32>(value);
}

// closesocket, retried while the system asks for it; given up for errors that will not pass.
void CloseHandle(zk_int32 socket) {
    // Errors fall in three groups: the handle or the library is gone, so stop; the system is busy,
    // so sleep 10 ms and try again; anything else is retried at once. Ten busy answers therefore
    // cost about 100 ms.
    for (int attempt = 0; attempt < kCloseAttempts; ++attempt) {
        if (ws::closesocket(socket) == 0) return;
        const zk_int32 error = ws::WSAGetLastError();
        if (error == ws::WSAENOTSOCK || error == ws::WSAENETDOWN || error == ws::WSANOTINITIALISED) return;
        if (error == ws::WSAEINTR || error == ws::WSAEWOULDBLOCK || error == ws::WSAEINPROGRESS)
            ZKKR::SleepMicroseconds(10000);
    }
}

void Shutdown(zk_int32 socket, zk_int32 how) {
    for (int attempt = 0; attempt < kCloseAttempts; ++attempt) {
        if (ws::shutdown(socket, how) == 0 || ws::WSAGetLastError() != ws::WSAEINPROGRESS) return;
        ZKKR::SleepMicroseconds(10000);
    }
}

// A buffer that still has an allocator counts as attached. Release keeps the allocator and the
// capacity, so a stream that was merely closed is refused here until Reset replaces the whole
// buffer. The storage itself waits for EnsureStorage.
bool Attach(Win32TCPStreamBuffer& buffer, zk_int32 socket, zk_int32 option, zk_int32& streamSocket) {
    if (buffer.allocator != nullptr || buffer.storage != nullptr) return false;
    ZKKR::ZKAllocator* allocator = ZKNW::GetNetworkAllocator();
    const zk_uint32 size = BufferSize(socket, option);
    if (allocator == nullptr || size == 0) return false;
    buffer.allocator = allocator;
    buffer.capacity = size;
    buffer.readIndex = 0;
    buffer.writeIndex = 0;
    streamSocket = socket;
    return true;
}

bool GetSocketOption(zk_int32 socket, zk_uint32 id, void* value, zk_uint32* size) {
    zk_int32 level = 0, name = 0;
    if (value == nullptr || size == nullptr || socket == -1) return false;
    if (id >= 24 && id <= 26) return false;
    if (!ToSystemSocketOption(id, &name) || !ToSystemSocketOptionLevel(id, &level)) return false;
    zk_int32 length = static_cast<zk_int32>(*size);
    if (ws::getsockopt(socket, level, name, static_cast<char*>(value), &length) != 0) return false;
    *size = static_cast<zk_uint32>(length);
    return true;
}

// The handle comes by reference because setting an option may have to create it: the caller's
// m_socket is filled in here, and a later Open or Listen adopts that handle with the option
// already on it.
bool SetSocketOption(zk_int32& socket, zk_uint32 id, const void* value, zk_uint32* size) {
    zk_int32 level = 0, name = 0;
    if (value == nullptr || size == nullptr || id >= kSocketOptionCount) return false;
    if (socket == -1) socket = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    if (socket == -1 || !ToSystemSocketOption(id, &name) || !ToSystemSocketOptionLevel(id, &level)) return false;
    if (id >= 24 && id <= 26) {
        zk_uint32 argument = 0;
        std::memcpy(&argument, value, *size < sizeof(argument) ? *size : sizeof(argument));
        if (ws::ioctlsocket(socket, static_cast<zk_uint32>(name), &argument) != 0) {
            *size = 0;
            return false;
        }
        return true;
    }
    return ws::setsockopt(socket, level, name, static_cast<const char*>(value), static_cast<zk_int32>(*size)) == 0;
}

// Leaves address and port untouched on failure. Winsock reports both in network order; the swap
// turns a port read as 0x901F into 0x1F90, which is 8080.
void LocalName(zk_int32 socket, zk_uint32& address, zk_uint16& port) {
    ws::sockaddr_in where{};
    zk_int32 length = sizeof(where);
    if (socket == -1 || ws::getsockname(socket, reinterpret_cast<ws::sockaddr*>(&where), &length) != 0) return;
    address = __builtin_bswap32(where.sin_addr.s_addr);
    port = __builtin_bswap16(where.sin_port);
}

}  // namespace Win32TCPSocketDetail

// ---- Stream buffer ----

void Win32TCPStreamBuffer::Compact() {
    // With readIndex 100 and writeIndex 250, 150 bytes move to the front and the indices become 0
    // and 150. memmove is needed because the two ranges may overlap. An unallocated buffer has
    // readIndex 0 and leaves here.
    if (readIndex == 0) return;
    const zk_uint32 unread = GetUnread();
    if (unread > 0) std::memmove(storage, storage + readIndex, unread);
    readIndex = 0;
    writeIndex = unread;
}

bool Win32TCPStreamBuffer::EnsureStorage() {
    if (storage != nullptr) return true;
    if (allocator == nullptr || capacity == 0) return false;
    storage = static_cast<zk_uint8*>(allocator->Allocate(capacity));
    return storage != nullptr;
}

// The null test comes first because a buffer that was not attached has no allocator to call.
// Clearing the indices makes the streams report nothing unread or unsent.
void Win32TCPStreamBuffer::Release() {
    if (storage != nullptr) allocator->Free(storage);
    storage = nullptr;
    readIndex = 0;
    writeIndex = 0;
}

// ---- Input stream ----

Win32TCPInputStream::~Win32TCPInputStream() { Reset(); }

bool Win32TCPInputStream::Attach(zk_int32 socket) {
    return Win32TCPSocketDetail::Attach(m_buffer, socket, ws::WS_SO_RCVBUF, m_socket);
}

void Win32TCPInputStream::Reset() {
    m_buffer.Release();
    m_buffer = Win32TCPStreamBuffer();
    m_socket = -1;
}

// Compacting waits until the tail is full, which saves a move per call. With a capacity of 8192,
// writeIndex 8192 and readIndex 3000, it leaves 5192 unread bytes and 3000 bytes of room. If
// nothing was read, room stays 0 and the data waits in the system until Read or Skip frees some.
bool Win32TCPInputStream::Receive() {
    if (m_socket == -1) return false;
    zk_uint32 room = m_buffer.capacity - m_buffer.writeIndex;
    if (room == 0) {
        m_buffer.Compact();
        room = m_buffer.capacity - m_buffer.writeIndex;
        if (room == 0) return false;
    }
    if (!m_buffer.EnsureStorage()) return false;
    const zk_int32 got = ws::recv(m_socket, reinterpret_cast<char*>(m_buffer.storage + m_buffer.writeIndex),
                                  static_cast<zk_int32>(room), 0);
    if (got > 0) {
        m_buffer.writeIndex += static_cast<zk_uint32>(got);
        return true;
    }
    // A result of 0 is the peer's orderly end. Bytes already buffered stay readable after the
    // handle is forgotten; WSAEWOULDBLOCK merely means that nothing has arrived yet.
    if (got == 0 || ws::WSAGetLastError() != ws::WSAEWOULDBLOCK) m_socket = -1;
    return false;
}

// Serves buffered bytes without touching the system socket, so 0 can mean no data yet or a
// finished stream; IsOpen tells them apart. A null buffer still consumes the bytes.
zk_int32 Win32TCPInputStream::Read(void* buffer, zk_uint32 size) {
    const zk_uint32 count = size < m_buffer.GetUnread() ? size : m_buffer.GetUnread();
    if (count > 0 && buffer != nullptr) std::memcpy(buffer, m_buffer.storage + m_buffer.readIndex, count);
    m_buffer.readIndex += count;
    if (m_buffer.readIndex == m_buffer.writeIndex) m_buffer.readIndex = m_buffer.writeIndex = 0;
    return static_cast<zk_int32>(count);
}

// The comparison runs in 64 bits before the narrowing cast, so a count of 4294967301 with 10 bytes
// unread skips 10, not 5.
zk_uint64 Win32TCPInputStream::Skip(zk_uint64 count) {
    const zk_uint32 skipped = count < m_buffer.GetUnread() ? static_cast<zk_uint32>(count) : m_buffer.GetUnread();
    m_buffer.readIndex += skipped;
    if (m_buffer.readIndex == m_buffer.writeIndex) m_buffer.readIndex = m_buffer.writeIndex = 0;
    return skipped;
}

void Win32TCPInputStream::Close() {
    m_socket = -1;
    m_buffer.Release();
}

// ---- Output stream ----

Win32TCPOutputStream::~Win32TCPOutputStream() { Reset(); }

bool Win32TCPOutputStream::Attach(zk_int32 socket) {
    return Win32TCPSocketDetail::Attach(m_buffer, socket, ws::WS_SO_SNDBUF, m_socket);
}

void Win32TCPOutputStream::Reset() {
    m_buffer.Release();
    m_buffer = Win32TCPStreamBuffer();
    m_socket = -1;
}

bool Win32TCPOutputStream::Send() {
    // Nothing to send is not a send: a zero-byte send on a stream that is not yet connected would
    // fail and lose the socket.
    if (m_socket == -1 || !HasUnsent()) return false;
    const zk_int32 sent = ws::send(m_socket, reinterpret_cast<const char*>(m_buffer.storage + m_buffer.readIndex),
                                   static_cast<zk_int32>(m_buffer.GetUnread()), 0);
    if (sent <= 0) {
        // WSAEWOULDBLOCK means the system's buffer is full, so the bytes are kept for a later try.
        // Other errors forget the handle, which also ends the drain in Disconnect.
        if (sent < 0 && ws::WSAGetLastError() != ws::WSAEWOULDBLOCK) m_socket = -1;
        return false;
    }
    m_buffer.readIndex += static_cast<zk_uint32>(sent);
    if (m_buffer.readIndex >= m_buffer.writeIndex) m_buffer.readIndex = m_buffer.writeIndex = 0;
    return true;
}

zk_uint32 Win32TCPOutputStream::Write(const void* buffer, zk_uint32 size) {
    if (buffer == nullptr || size == 0 || !m_buffer.EnsureStorage()) return 0;
    // Compacts when the tail alone is too short: with a capacity of 8192, writeIndex 8000 and
    // readIndex 500, 600 bytes do not fit in the last 192, but moving the 7500 unsent bytes
    // forward leaves 692. The caller must look at the returned count for what did not fit.
    if (m_buffer.capacity - m_buffer.writeIndex < size) m_buffer.Compact();
    const zk_uint32 room = m_buffer.capacity - m_buffer.writeIndex;
    const zk_uint32 taken = size < room ? size : room;
    if (taken == 0) return 0;
    std::memcpy(m_buffer.storage + m_buffer.writeIndex, buffer, taken);
    m_buffer.writeIndex += taken;
    return taken;
}

zk_uint32 Win32TCPOutputStream::GetWritableSize() {
    m_buffer.Compact();
    return m_buffer.capacity - m_buffer.writeIndex;
}

void Win32TCPOutputStream::Flush() {
    while (HasUnsent() && Send()) {
    }
}

// This flush is the last chance for buffered bytes; what the system refuses here is dropped.
// Disconnect therefore drains through Update before it calls this.
void Win32TCPOutputStream::Close() {
    Flush();
    m_buffer.Release();
    m_socket = -1;
}

// ---- Socket ----

zk_uint32 Win32TCPSocket::s_connectTimeoutSeconds = 10;

Win32TCPSocket::Win32TCPSocket() { s_connectTimeoutSeconds = 10; }

// When Open fails it has closed the accepted handle itself and m_connected stays false; Accept
// reads IsOpened to find out.
Win32TCPSocket::Win32TCPSocket(zk_int32 accepted, zk_uint32 peerAddress, zk_uint16 peerPort) {
    s_connectTimeoutSeconds = 10;
    if (!Open(accepted)) return;
    m_peerAddress = peerAddress;
    m_peerPort = peerPort;
    m_connected = true;
}

Win32TCPSocket::~Win32TCPSocket() { Close(); }

bool Win32TCPSocket::Open(zk_int32 accepted) {
    if (m_opened) return true;
    if (accepted != -1) m_socket = accepted;
    if (m_socket == -1) m_socket = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    bool opened = m_socket != -1;
    if (opened) m_event = ws::WSACreateEvent();
    // WSAEventSelect also switches the handle to non-blocking mode, which the send and receive
    // loops rely on to end.
    opened = opened && m_event != ws::WSA_INVALID_EVENT &&
             ws::WSAEventSelect(m_socket, m_event, ws::FD_READ | ws::FD_WRITE | ws::FD_CONNECT | ws::FD_CLOSE) == 0;
    if (opened) {
        // Attach refuses a stream that keeps an allocator from an earlier connection, so both are
        // reset first. Unread input from that connection is dropped here.
        m_input.Reset();
        m_output.Reset();
        opened = m_input.Attach(m_socket) && m_output.Attach(m_socket);
    }
    if (!opened) {
        if (m_socket != -1) Win32TCPSocketDetail::CloseHandle(m_socket);
        if (m_event != ws::WSA_INVALID_EVENT && m_event != -1) ws::WSACloseEvent(m_event);
        m_socket = -1;
        m_event = -1;
        m_input.Reset();
        m_output.Close();
        return false;
    }
    m_opened = true;
    return true;
}

bool Win32TCPSocket::Bind(zk_uint32 address, zk_uint16 port) {
    if (!Open(-1) || m_localAddress != 0) return false;
    const ws::sockaddr_in where = Win32TCPSocketDetail::Address(address, port);
    if (ws::bind(m_socket, reinterpret_cast<const ws::sockaddr*>(&where), sizeof(where)) != 0) return false;
    m_localAddress = address;
    m_localPort = port;
    return true;
}

zk_int32 Win32TCPSocket::Connect(zk_uint32 address, zk_uint16 port) {
    if (address == 0 || port == 0 || m_connected) return -1;
    if (!Open(-1)) return -1;
    const ws::sockaddr_in where = Win32TCPSocketDetail::Address(address, port);
    if (ws::connect(m_socket, reinterpret_cast<const ws::sockaddr*>(&where), sizeof(where)) == 0) {
        m_peerAddress = address;
        m_peerPort = port;
        m_connected = true;
        return 0;
    }
    const zk_int32 error = ws::WSAGetLastError();
    // On a non-blocking handle the usual answer is WSAEWOULDBLOCK: the peer is noted, 0 is
    // returned, and m_connected stays false until Update sees FD_CONNECT. With a time-out of 10
    // seconds the deadline is now plus 10000 ms.
    if (error != ws::WSAEWOULDBLOCK && error != ws::WSAEALREADY && error != ws::WSAEISCONN) return -1;
    m_peerAddress = address;
    m_peerPort = port;
    m_connectDeadline = ZKNW::ZKNetworkService::GetTimeMs() + s_connectTimeoutSeconds * 1000ull;
    return 0;
}

bool Win32TCPSocket::Disconnect(zk_int32) {
    // A connect still in progress does not count as connected, so it is left running here; Close
    // is what abandons it.
    if (!m_connected) return true;
    // A broken link never drains: stop when the stream lost its socket, the update gives up, or
    // a connect time-out's length has passed.
    const zk_uint64 deadline = ZKNW::ZKNetworkService::GetTimeMs() + s_connectTimeoutSeconds * 1000ull;
    while (m_output.HasUnsent() && m_output.IsOpen()) {
        const zk_uint32 before = m_output.GetUnsent();
        if (!Update() || !m_connected) break;
        if (ZKNW::ZKNetworkService::GetTimeMs() > deadline) break;
        // A peer that reads slowly is given time rather than a busy loop; on a manual clock the
        // sleep is what moves time towards the deadline.
        if (m_output.GetUnsent() == before) ZKKR::SleepMicroseconds(1000);
    }
    // The stream is closed before the sending side is shut, because its final flush needs that
    // side open. WS_SD_SEND leaves the receiving side usable, so Update can read on to the peer's
    // end.
    m_output.Close();
    if (m_socket != -1) Win32TCPSocketDetail::Shutdown(m_socket, ws::WS_SD_SEND);
    m_peerAddress = 0;
    m_peerPort = 0;
    m_localAddress = 0;
    m_localPort = 0;
    m_connected = false;
    // An update inside the drain may have closed the socket already.
    m_closing = m_opened;
    return true;
}

// Closing the output stream first empties its buffer, so the Disconnect inside Close finds nothing
// to drain and does not wait on a failed link.
void Win32TCPSocket::CloseAll() {
    m_input.Close();
    m_output.Close();
    Close();
}

// Disconnect needs the handle, so it runs first. Its drain may already have closed everything,
// hence the test before the handles are touched. The input buffer is not released here.
void Win32TCPSocket::Close() {
    Disconnect(0);
    if (m_socket != -1 || m_event != -1) {
        if (m_socket != -1) Win32TCPSocketDetail::CloseHandle(m_socket);
        if (m_event != -1) ws::WSACloseEvent(m_event);
        m_socket = -1;
        m_event = -1;
        m_closing = false;
        m_opened = false;
    }
    m_connectDeadline = 0;
}

bool Win32TCPSocket::Update() {
    if (!m_opened) return false;
    // Runs without waiting for an event, because Winsock signals FD_WRITE again only after a send
    // was refused; bytes written since then would otherwise sit in the buffer.
    if (m_connected || m_closing) {
        while (m_output.Send()) {
        }
        while (m_input.Receive()) {
        }
        if (m_closing && !m_input.IsOpen()) {
            Close();
            return false;
        }
    }
    const zk_uint32 wait = ws::WSAWaitForMultipleEvents(1, &m_event, false, 0, false);
    if (wait == ws::WSA_WAIT_TIMEOUT || wait == ws::WSA_WAIT_IO_COMPLETION) {
        // The deadline is looked at when no event is pending, so a connect result that has arrived
        // wins over the time-out.
        if (m_connectDeadline != 0 && m_peerAddress != 0 && !m_connected &&
            ZKNW::ZKNetworkService::GetTimeMs() > m_connectDeadline) {
            m_connectDeadline = 0;
            CloseAll();
            return false;
        }
        return true;
    }
    if (wait == ws::WSA_WAIT_FAILED) {
        const zk_int32 error = ws::WSAGetLastError();
        if (error == 87 || error == 6 || error == 8 || error == ws::WSAEINPROGRESS || error == ws::WSANOTINITIALISED) {
            CloseAll();
            return false;
        }
        return true;
    }
    ws::WSANETWORKEVENTS events;
    // This call clears the recorded events and resets the event object, so the bits have to be
    // handled from the local copy now.
    if (ws::WSAEnumNetworkEvents(m_socket, m_event, &events) != 0) return true;
    if ((events.lNetworkEvents & ws::FD_CONNECT) != 0) {
        if (events.iErrorCode[ws::FD_CONNECT_BIT] != 0) {
            CloseAll();
            return false;
        }
        m_connectDeadline = 0;
        m_connected = true;
    }
    // Taken before FD_READ: Disconnect enters the closing state, and the reads below can still
    // collect bytes that arrived ahead of the peer's end. A following Update sees the ended input
    // and closes the handle.
    if ((events.lNetworkEvents & ws::FD_CLOSE) != 0) Disconnect(0);
    if ((events.lNetworkEvents & ws::FD_READ) != 0)
        while (m_input.Receive()) {
        }
    if ((events.lNetworkEvents & ws::FD_WRITE) != 0)
        while (m_output.Send()) {
        }
    return true;
}

bool Win32TCPSocket::ReleaseOutputStream(zk_int32) {
    m_output.Flush();
    return true;
}

bool Win32TCPSocket::GetOption(zk_uint32 id, void* value, zk_uint32* size) {
    return Win32TCPSocketDetail::GetSocketOption(m_socket, id, value, size);
}

bool Win32TCPSocket::SetOption(zk_uint32 id, const void* value, zk_uint32* size) {
    return Win32TCPSocketDetail::SetSocketOption(m_socket, id, value, size);
}

void Win32TCPSocket::RefreshLocal() {
    if (m_localAddress == 0) Win32TCPSocketDetail::LocalName(m_socket, m_localAddress, m_localPort);
}

zk_uint32 Win32TCPSocket::GetLocalAddress(zk_int32 index) {
    if ((index != 0 && index != 1) || m_socket == -1) return 0;
    RefreshLocal();
    return m_localAddress;
}

zk_uint16 Win32TCPSocket::GetLocalPort(zk_int32 index) {
    if ((index != 0 && index != 1) || m_socket == -1) return 0;
    RefreshLocal();
    return m_localPort;
}

// ---- Listening socket ----

Win32TCPServerSocket::~Win32TCPServerSocket() {
    Close();
    // Close acts on a listening socket; a handle that SetOption made and Listen has not used still
    // needs closing here.
    if (m_socket != -1) Win32TCPSocketDetail::CloseHandle(m_socket);
}

bool Win32TCPServerSocket::Listen(zk_uint16 port, zk_uint32 address, zk_int32 backlog) {
    if (m_listening) return false;
    if (m_socket == -1) m_socket = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
    if (m_socket == -1) return false;
    const ws::sockaddr_in where = Win32TCPSocketDetail::Address(address, port);
    if (ws::bind(m_socket, reinterpret_cast<const ws::sockaddr*>(&where), sizeof(where)) != 0 ||
        ws::listen(m_socket, backlog == -1 ? ws::WS_SOMAXCONN : backlog) != 0) {
        Win32TCPSocketDetail::CloseHandle(m_socket);
        m_socket = -1;
        return false;
    }
    m_localAddress = address;
    m_localPort = port;
    m_listening = true;
    return true;
}

void Win32TCPServerSocket::Close() {
    if (!m_listening) return;
    Win32TCPSocketDetail::Shutdown(m_socket, ws::WS_SD_BOTH);
    Win32TCPSocketDetail::CloseHandle(m_socket);
    if (m_event != -1) ws::WSACloseEvent(m_event);
    m_event = -1;
    m_listening = false;
    m_socket = -1;
}

// Listen leaves the handle in the mode it has, so whether accept waits for a peer depends on that
// mode. The peer is swapped to host order, as the constructor expects.
ZKNW::ZKSocket* Win32TCPServerSocket::Accept() {
    if (!m_listening) return nullptr;
    ws::sockaddr_in peer{};
    zk_int32 length = sizeof(peer);
    const zk_int32 accepted = ws::accept(m_socket, reinterpret_cast<ws::sockaddr*>(&peer), &length);
    if (accepted == -1) return nullptr;
    ZKKR::ZKAllocator* allocator = ZKNW::GetNetworkAllocator();
    Win32TCPSocket* socket = allocator != nullptr
                                 ? new (allocator) Win32TCPSocket(accepted, __builtin_bswap32(peer.sin_addr.s_addr),
                                                                  __builtin_bswap16(peer.sin_port))
                                 : nullptr;
    // Without an object nobody owns the accepted handle, so it is closed here.
    if (socket == nullptr) {
        Win32TCPSocketDetail::CloseHandle(accepted);
        return nullptr;
    }
    if (!socket->IsOpened()) {
        // Opening closed the accepted handle already.
        ZKKR::DeleteObject(socket, allocator);
        return nullptr;
    }
    return socket;
}

zk_uint32 Win32TCPServerSocket::GetLocalAddress() {
    if (m_socket == -1) return 0;
    if (m_localAddress == 0) Win32TCPSocketDetail::LocalName(m_socket, m_localAddress, m_localPort);
    return m_localAddress;
}

zk_uint16 Win32TCPServerSocket::GetLocalPort() {
    if (m_socket == -1) return 0;
    if (m_localPort == 0) {
        // After listening on port 0 the system is asked for the port it chose. The address goes to
        // a scratch variable so that m_localAddress keeps the requested value.
        zk_uint32 address = 0;
        Win32TCPSocketDetail::LocalName(m_socket, address, m_localPort);
    }
    return m_localPort;
}

bool Win32TCPServerSocket::GetOption(zk_uint32 id, void* value, zk_uint32* size) {
    return Win32TCPSocketDetail::GetSocketOption(m_socket, id, value, size);
}

bool Win32TCPServerSocket::SetOption(zk_uint32 id, const void* value, zk_uint32* size) {
    return Win32TCPSocketDetail::SetSocketOption(m_socket, id, value, size);
}

}  // namespace ZKNWD
