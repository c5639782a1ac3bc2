#include "Belko/common/src/Communication/Win32TCPSocketWrapper.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "Belko/common/src/Communication/CSNW/WinsockErrorName.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "Platform/Kernel/Winsock.h"

namespace Belko {
namespace Communication {

namespace Win32TCPSocketWrapperDetail {

namespace ws = plat::winsock;

ZKLG::ZKCategoryHandle g_log = {u"Belko.Communication", nullptr, 0, 0};
const char* const kSource = "Belko/common/src/Communication/Win32TCPSocketWrapper";
constexpr zk_int32 kCreateLine = 97;
constexpr zk_int32 kAcceptLine = 521;
// Where a call that kept failing for an unknown reason gives up.
constexpr zk_int32 kRetriesExhaustedLine = 600;
constexpr zk_uint32 kInProgressSleepMilliseconds = 10;
constexpr zk_uint32 kFallbackSendBufferSize = 0x20000;
constexpr zk_uint32 kFallbackReceiveBufferSize = 8192;

bool In(zk_int32 error, std::initializer_list<zk_int32> list) {
    for (zk_int32 code : list)
        if (code == error) return true;
    return false;
}

// What to do after a failed attempt: the in-progress code waits and goes again; an error outside
// the call's known sets goes again at once when the call retries. Both are bounded.
enum class Next { Retry, GiveUp };

Next AfterFailure(zk_int32 error, bool known, bool retriesUnknown, zk_int32 attempt) {
    if (attempt >= Win32TCPSocketWrapper::kMaxRetries) return Next::GiveUp;
    if (error == ws::WSAEINPROGRESS) {
        ZKKR::GetClock().SleepMilliseconds(kInProgressSleepMilliseconds);
        return Next::Retry;
    }
    return !known && retriesUnknown ? Next::Retry : Next::GiveUp;
}

ws::sockaddr_in Address(zk_uint32 ip, zk_uint16 port) { return ws::MakeIPv4Address(ip, port); }

bool SetFlag(zk_int32 socket, zk_int32 level, zk_int32 option, zk_int32 value) {
    return ws::setsockopt(socket, level, option, reinterpret_cast<const char*>(&value), sizeof(value)) == 0;
}

}  // namespace Win32TCPSocketWrapperDetail

Win32TCPSocketWrapper::~Win32TCPSocketWrapper() {
    if (m_socket != -1) Close();
}

bool Win32TCPSocketWrapper::Configure() {
    using namespace Win32TCPSocketWrapperDetail;
    zk_uint32 nonBlocking = 1;
    const bool ok = ws::ioctlsocket(m_socket, ws::WS_FIONBIO, &nonBlocking) == 0 &&
                    SetFlag(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_DONTLINGER, 0) &&
                    SetFlag(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_REUSEADDR, 1) &&
                    SetFlag(m_socket, ws::WS_IPPROTO_TCP, ws::WS_TCP_NODELAY, 1) &&
                    SetFlag(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_KEEPALIVE, 1);
    if (ok) return true;
    ws::closesocket(m_socket);
    m_socket = -1;
    return false;
}

bool Win32TCPSocketWrapper::Create() {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket != -1) return false;
    for (zk_int32 attempt = 0;; ++attempt) {
        const ws::SOCKET socket = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_STREAM, 0);
        if (socket != ws::INVALID_SOCKET) {
            m_socket = socket;
            return Configure();
        }
        const zk_int32 error = ws::WSAGetLastError();
        const bool known = In(error, {ws::WSAEMFILE, ws::WSAEPROTOTYPE, ws::WSAEPROTONOSUPPORT, ws::WSAESOCKTNOSUPPORT,
                                      ws::WSAEAFNOSUPPORT, ws::WSAENETDOWN, ws::WSAENOBUFS, ws::WSANOTINITIALISED});
        if (AfterFailure(error, known, true, attempt) == Next::Retry) continue;
        ReportError(kSource, kCreateLine);
        return false;
    }
}

bool Win32TCPSocketWrapper::Close() {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1) return true;
    for (zk_int32 attempt = 0;; ++attempt) {
        if (ws::closesocket(m_socket) == 0) break;
        const zk_int32 error = ws::WSAGetLastError();
        if (In(error, {ws::WSAENOTSOCK, ws::WSAENETDOWN, ws::WSANOTINITIALISED})) break;
        if (AfterFailure(error, true, false, attempt) == Next::Retry) continue;
        return false;
    }
    m_socket = -1;
    return true;
}

bool Win32TCPSocketWrapper::Shutdown() {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1) return false;
    for (zk_int32 attempt = 0;; ++attempt) {
        if (ws::shutdown(m_socket, ws::WS_SD_SEND) == 0) return true;
        const zk_int32 error = ws::WSAGetLastError();
        if (AfterFailure(error, true, false, attempt) == Next::Retry) continue;
        // Not connected, reset or already shut: there is nothing left to shut down.
        return error != ws::WSAEINVAL;
    }
}

bool Win32TCPSocketWrapper::Bind(zk_uint32 ip, zk_uint16 port) {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1) return false;
    const ws::sockaddr_in address = Address(ip, port);
    for (zk_int32 attempt = 0;; ++attempt) {
        if (ws::bind(m_socket, reinterpret_cast<const ws::sockaddr*>(&address), sizeof(address)) == 0) return true;
        if (AfterFailure(ws::WSAGetLastError(), true, false, attempt) == Next::Retry) continue;
        return false;
    }
}

bool Win32TCPSocketWrapper::Listen() {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1) return false;
    for (zk_int32 attempt = 0;; ++attempt) {
        if (ws::listen(m_socket, ws::WS_SOMAXCONN) == 0) return true;
        const zk_int32 error = ws::WSAGetLastError();
        const bool known = In(error, {ws::WSAEINVAL, ws::WSAEMFILE, ws::WSAENOTSOCK, ws::WSAEOPNOTSUPP, ws::WSAEADDRINUSE,
                                      ws::WSAENETDOWN, ws::WSAENOBUFS, ws::WSAEISCONN, ws::WSANOTINITIALISED});
        if (AfterFailure(error, known, true, attempt) == Next::Retry) continue;
        if (!known) ReportError(kSource, kRetriesExhaustedLine);
        return false;
    }
}

TCPSocketWrapper* Win32TCPSocketWrapper::Accept(zk_uint32* ip, zk_uint16* port) {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1) return nullptr;
    for (zk_int32 attempt = 0;; ++attempt) {
        ws::sockaddr_in peer;
        std::memset(&peer, 0, sizeof(peer));
        zk_int32 length = sizeof(peer);
        const ws::SOCKET socket = ws::accept(m_socket, reinterpret_cast<ws::sockaddr*>(&peer), &length);
        if (socket != ws::INVALID_SOCKET) {
            TCPSocketWrapper* created = NewTCPSocketWrapper();
            if (created == nullptr) {
                ws::closesocket(socket);
                return nullptr;
            }
            Win32TCPSocketWrapper* wrapper = static_cast<Win32TCPSocketWrapper*>(created);
            wrapper->m_socket = socket;
            if (!wrapper->Configure()) {
                DeleteTCPSocketWrapper(wrapper);
                return nullptr;
            }
            if (ip != nullptr) *ip = __builtin_bswap32(peer.sin_addr.s_addr);
            if (port != nullptr) *port = __builtin_bswap16(peer.sin_port);
            return wrapper;
        }
        const zk_int32 error = ws::WSAGetLastError();
        if (In(error, {ws::WSAEWOULDBLOCK, ws::WSAECONNRESET})) return nullptr;
        const bool known = In(error, {ws::WSAEINTR, ws::WSAEFAULT, ws::WSAEINVAL, ws::WSAEMFILE, ws::WSAENOTSOCK,
                                      ws::WSAEOPNOTSUPP, ws::WSAENETDOWN, ws::WSAENOBUFS, ws::WSANOTINITIALISED});
        if (AfterFailure(error, known, true, attempt) == Next::Retry) continue;
        ReportError(kSource, kAcceptLine);
        return nullptr;
    }
}

bool Win32TCPSocketWrapper::Connect(zk_uint32 ip, zk_uint16 port) {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1) return false;
    const ws::sockaddr_in address = Address(ip, port);
    for (zk_int32 attempt = 0;; ++attempt) {
        if (ws::connect(m_socket, reinterpret_cast<const ws::sockaddr*>(&address), sizeof(address)) == 0) return true;
        const zk_int32 error = ws::WSAGetLastError();
        if (In(error, {ws::WSAEWOULDBLOCK, ws::WSAEALREADY, ws::WSAEISCONN})) return true;
        const bool known =
            In(error, {ws::WSAEINTR, ws::WSAEACCES, ws::WSAEFAULT, ws::WSAEINVAL, ws::WSAENOTSOCK, ws::WSAEAFNOSUPPORT,
                       ws::WSAEADDRINUSE, ws::WSAEADDRNOTAVAIL, ws::WSAENETDOWN, ws::WSAENETUNREACH, ws::WSAENOBUFS,
                       ws::WSAETIMEDOUT, ws::WSAECONNREFUSED, ws::WSAEHOSTUNREACH, ws::WSANOTINITIALISED});
        if (AfterFailure(error, known, true, attempt) == Next::Retry) continue;
        if (!known) ReportError(kSource, kRetriesExhaustedLine);
        return false;
    }
}

bool Win32TCPSocketWrapper::GetSockName(plat::winsock::sockaddr_in* address) {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1 || address == nullptr) return false;
    for (zk_int32 attempt = 0;; ++attempt) {
        zk_int32 length = sizeof(*address);
        if (ws::getsockname(m_socket, reinterpret_cast<ws::sockaddr*>(address), &length) == 0) return true;
        const zk_int32 error = ws::WSAGetLastError();
        const bool known =
            In(error, {ws::WSAEFAULT, ws::WSAEINVAL, ws::WSAENOTSOCK, ws::WSAENETDOWN, ws::WSANOTINITIALISED});
        if (AfterFailure(error, known, true, attempt) == Next::Retry) continue;
        if (!known) ReportError(kSource, kRetriesExhaustedLine);
        return false;
    }
}

bool Win32TCPSocketWrapper::GetLocalAddress(zk_uint32* ip, zk_uint16* port) {
    plat::winsock::sockaddr_in address;
    if (!GetSockName(&address)) return false;
    if (ip != nullptr) *ip = __builtin_bswap32(address.sin_addr.s_addr);
    if (port != nullptr) *port = __builtin_bswap16(address.sin_port);
    return true;
}

bool Win32TCPSocketWrapper::Send(const void* bytes, zk_uint32 length, zk_uint32* sent) {
    using namespace Win32TCPSocketWrapperDetail;
    if (sent != nullptr) *sent = 0;
    if (m_socket == -1 || length > 0x7FFFFFFFu) return false;
    for (zk_int32 attempt = 0;; ++attempt) {
        const zk_int32 count =
            ws::send(m_socket, static_cast<const char*>(bytes), static_cast<zk_int32>(length), 0);
        if (count >= 0) {
            if (sent != nullptr) *sent = static_cast<zk_uint32>(count);
            return true;
        }
        const zk_int32 error = ws::WSAGetLastError();
        if (error == ws::WSAEWOULDBLOCK) return true;
        const bool known =
            In(error, {ws::WSAEINTR, ws::WSAEACCES, ws::WSAEFAULT, ws::WSAEINVAL, ws::WSAENOTSOCK, ws::WSAEMSGSIZE,
                       ws::WSAEOPNOTSUPP, ws::WSAENETDOWN, ws::WSAENETRESET, ws::WSAECONNABORTED, ws::WSAECONNRESET,
                       ws::WSAENOBUFS, ws::WSAESHUTDOWN, ws::WSAETIMEDOUT, ws::WSAEHOSTUNREACH, ws::WSANOTINITIALISED});
        if (AfterFailure(error, known, true, attempt) == Next::Retry) continue;
        if (!known) ReportError(kSource, kRetriesExhaustedLine);
        return false;
    }
}

bool Win32TCPSocketWrapper::Receive(void* buffer, zk_uint32 size, zk_uint32* received) {
    using namespace Win32TCPSocketWrapperDetail;
    if (received != nullptr) *received = 0;
    if (m_socket == -1) return false;
    const zk_int32 wanted = size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<zk_int32>(size);
    for (zk_int32 attempt = 0;; ++attempt) {
        const zk_int32 count = ws::recv(m_socket, static_cast<char*>(buffer), wanted, 0);
        if (count > 0) {
            if (received != nullptr) *received = static_cast<zk_uint32>(count);
            return true;
        }
        // The peer closed its side of the stream.
        if (count == 0) return false;
        const zk_int32 error = ws::WSAGetLastError();
        if (error == ws::WSAEWOULDBLOCK) return true;
        if (AfterFailure(error, true, false, attempt) == Next::Retry) continue;
        ZKLG::LogError(g_log, u"Error detected. [socket:%d] error=%s(%d)", m_socket, CSNWD::GetWinsockErrorName(error),
                       error);
        return false;
    }
}

bool Win32TCPSocketWrapper::SetSendBufferSize(zk_uint32 size) {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1) return false;
    if (SetFlag(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_SNDBUF, static_cast<zk_int32>(size))) return true;
    ws::closesocket(m_socket);
    m_socket = -1;
    return false;
}

bool Win32TCPSocketWrapper::SetReceiveBufferSize(zk_uint32 size) {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1) return false;
    if (SetFlag(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_RCVBUF, static_cast<zk_int32>(size))) return true;
    ws::closesocket(m_socket);
    m_socket = -1;
    return false;
}

namespace Win32TCPSocketWrapperDetail {

zk_uint32 BufferSize(zk_int32 socket, zk_int32 option, zk_uint32 fallback) {
    if (socket == -1) return 0;
    zk_int32 value = 0;
    zk_int32 length = sizeof(value);
    if (ws::getsockopt(socket, ws::WS_SOL_SOCKET, option, reinterpret_cast<char*>(&value), &length) == 0)
        return static_cast<zk_uint32>(value);
    const zk_int32 error = ws::WSAGetLastError();
    return In(error, {ws::WSAEFAULT, ws::WSAEINVAL, ws::WSAENOTSOCK, ws::WSAENOPROTOOPT, ws::WSAENETDOWN,
                      ws::WSANOTINITIALISED})
               ? fallback
               : 0;
}

}  // namespace Win32TCPSocketWrapperDetail

zk_uint32 Win32TCPSocketWrapper::GetSendBufferSize() {
    using namespace Win32TCPSocketWrapperDetail;
    return BufferSize(m_socket, ws::WS_SO_SNDBUF, kFallbackSendBufferSize);
}

zk_uint32 Win32TCPSocketWrapper::GetReceiveBufferSize() {
    using namespace Win32TCPSocketWrapperDetail;
    return BufferSize(m_socket, ws::WS_SO_RCVBUF, kFallbackReceiveBufferSize);
}

zk_int32 Win32TCPSocketWrapper::GetPendingError() {
    using namespace Win32TCPSocketWrapperDetail;
    if (m_socket == -1) return -1;
    zk_int32 value = 0;
    zk_int32 length = sizeof(value);
    if (ws::getsockopt(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_ERROR, reinterpret_cast<char*>(&value), &length) != 0)
        return -1;
    return value;
}

void Win32TCPSocketWrapper::ReportError(const char* file, zk_int32 line) {
    using namespace Win32TCPSocketWrapperDetail;
    const zk_int32 error = ws::WSAGetLastError();
    ZKLG::LogError(g_log, u"Error detected. [socket:%d] error=%s(%d) %hS(%d)", m_socket,
                   CSNWD::GetWinsockErrorName(error), error, file != nullptr ? file : "", line);
}

bool Win32TCPSocketWrapper::AddToSet(plat::winsock::fd_set* set, zk_int32* highest) {
    if (m_socket == -1 || set == nullptr) return false;
    plat::winsock::FdSetAdd(m_socket, set);
    if (highest != nullptr && *highest < m_socket) *highest = m_socket;
    return true;
}

bool Win32TCPSocketWrapper::IsSet(const plat::winsock::fd_set* set) {
    return m_socket != -1 && plat::winsock::FdIsSet(m_socket, set);
}

TCPSocketWrapper* NewTCPSocketWrapper() {
    void* block =
        ZKKR::HeapNew(sizeof(Win32TCPSocketWrapper), alignof(Win32TCPSocketWrapper), System::GetClientAllocator());
    return block != nullptr ? ::new (block) Win32TCPSocketWrapper() : nullptr;
}

void DeleteTCPSocketWrapper(TCPSocketWrapper* wrapper) {
    ZKKR::DeleteObject(wrapper, System::GetClientAllocator());
}

}  // namespace Communication
}  // namespace Belko
