// What a protocol offers the network service: its names and id, and the sockets it makes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNW {

class ZKSocket;
class ZKServerSocket;

class ZKProtocolInfo {
public:
    virtual const char* GetName() = 0;
    virtual const zk_wchar* GetWideName() = 0;
    virtual zk_uint32 GetProtocolId() = 0;
    virtual ~ZKProtocolInfo() {}
};

// Any of these creation flags makes every factory answer null (the others are with the socket
// interface: 0 plain, 0x4 stream or reliable datagrams, 0x20 the reliable variant).
constexpr zk_uint32 kSocketFlagsRefused = 0x1 | 0x2 | 0x8;

class ZKSocketFactory : public ZKProtocolInfo {
public:
    // Null when the protocol has no listening socket, the flags are refused or memory runs out.
    virtual ZKServerSocket* CreateServerSocket(zk_uint32 flags) = 0;
    virtual ZKSocket* CreateSocket(zk_uint32 flags) = 0;
};

}  // namespace ZKNW
