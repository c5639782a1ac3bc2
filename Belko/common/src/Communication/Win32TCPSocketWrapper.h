// The TCP socket wrapper over Winsock. A call that the stack refuses for a reason the wrapper does
// not know is retried at once, at most kMaxRetries times, then fails with an error report.
#pragma once

#include "Belko/common/src/Communication/TCPSocketWrapper.h"

namespace Belko {
namespace Communication {

class Win32TCPSocketWrapper : public TCPSocketWrapper {
public:
    static constexpr zk_int32 kMaxRetries = 8;

    Win32TCPSocketWrapper() : m_socket(-1) {}
    ~Win32TCPSocketWrapper() override;

    bool Create() override;
    bool Close() override;
    bool Shutdown() override;
    bool Bind(zk_uint32 ip, zk_uint16 port) override;
    bool Listen() override;
    TCPSocketWrapper* Accept(zk_uint32* ip, zk_uint16* port) override;
    bool Connect(zk_uint32 ip, zk_uint16 port) override;
    bool GetLocalAddress(zk_uint32* ip, zk_uint16* port) override;
    bool GetSockName(plat::winsock::sockaddr_in* address) override;
    bool Send(const void* bytes, zk_uint32 length, zk_uint32* sent) override;
    bool Receive(void* buffer, zk_uint32 size, zk_uint32* received) override;
    bool SetSendBufferSize(zk_uint32 size) override;
    bool SetReceiveBufferSize(zk_uint32 size) override;
    zk_uint32 GetSendBufferSize() override;
    zk_uint32 GetReceiveBufferSize() override;
    zk_int32 GetPendingError() override;
    void ReportError(const char* file, zk_int32 line) override;
    bool AddToSet(plat::winsock::fd_set* set, zk_int32* highest) override;
    bool IsSet(const plat::winsock::fd_set* set) override;

    zk_int32 GetHandle() const { return m_socket; }

private:
    // The options every new or accepted socket gets; a failure closes it.
    bool Configure();

    zk_int32 m_socket;
};

// Wrappers on the online client's allocator; null when it refuses. Deleting closes the socket.
TCPSocketWrapper* NewTCPSocketWrapper();
void DeleteTCPSocketWrapper(TCPSocketWrapper* wrapper);

}  // namespace Communication
}  // namespace Belko
