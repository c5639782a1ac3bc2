// One TCP socket of the online transport, non-blocking, with every Winsock outcome sorted into
// success, would-block and failure. Addresses and ports are IPv4 in host order here.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace plat::winsock {
struct fd_set;
struct sockaddr_in;
}  // namespace plat::winsock

namespace Belko {
namespace Communication {

class TCPSocketWrapper {
public:
    virtual ~TCPSocketWrapper() {}
    virtual bool Create() = 0;
    virtual bool Close() = 0;
    virtual bool Shutdown() = 0;
    virtual bool Bind(zk_uint32 ip, zk_uint16 port) = 0;
    virtual bool Listen() = 0;
    // A configured wrapper for the accepted socket and the peer's address, or null.
    virtual TCPSocketWrapper* Accept(zk_uint32* ip, zk_uint16* port) = 0;
    virtual bool Connect(zk_uint32 ip, zk_uint16 port) = 0;
    virtual bool GetLocalAddress(zk_uint32* ip, zk_uint16* port) = 0;
    virtual bool GetSockName(plat::winsock::sockaddr_in* address) = 0;
    // sent is 0 when the stack would block.
    virtual bool Send(const void* bytes, zk_uint32 length, zk_uint32* sent) = 0;
    // received is 0 when nothing is there; a closed stream fails.
    virtual bool Receive(void* buffer, zk_uint32 size, zk_uint32* received) = 0;
    virtual bool SetSendBufferSize(zk_uint32 size) = 0;
    virtual bool SetReceiveBufferSize(zk_uint32 size) = 0;
    virtual zk_uint32 GetSendBufferSize() = 0;
    virtual zk_uint32 GetReceiveBufferSize() = 0;
    // The socket's pending error, -1 without a socket or when it cannot be read.
    virtual zk_int32 GetPendingError() = 0;
    virtual void ReportError(const char* file, zk_int32 line) = 0;
    virtual bool AddToSet(plat::winsock::fd_set* set, zk_int32* highest) = 0;
    virtual bool IsSet(const plat::winsock::fd_set* set) = 0;
};

}  // namespace Communication
}  // namespace Belko
