// A listening socket of a stream protocol: it hands out accepted connections as sockets.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNW {

class ZKSocket;

class ZKServerSocket {
public:
    // Port and address in host order; a backlog of -1 is the system's largest.
    virtual bool Listen(zk_uint16 port, zk_uint32 address, zk_int32 backlog) = 0;
    virtual bool IsListening() = 0;
    virtual void Close() = 0;
    // A new connected socket on the network allocator, or null (none accepted, or no memory).
    virtual ZKSocket* Accept() = 0;
    virtual zk_uint32 GetLocalAddress() = 0;
    virtual zk_uint16 GetLocalPort() = 0;
    virtual bool GetOption(zk_uint32 id, void* value, zk_uint32* size) = 0;
    virtual bool SetOption(zk_uint32 id, const void* value, zk_uint32* size) = 0;
    virtual ~ZKServerSocket() {}
};

}  // namespace ZKNW
