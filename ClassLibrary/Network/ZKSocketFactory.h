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

// Creation flags: 0 the plain socket of the protocol; 0x4 the reliable datagram protocol over it;
// 0x20 its variant. Any of kSocketFlagsRefused makes every factory answer null.
constexpr zk_uint32 kSocketFlagReliable = 0x4;
constexpr zk_uint32 kSocketFlagReliableNoFin = 0x20;
constexpr zk_uint32 kSocketFlagsRefused = 0x1 | 0x2 | 0x8;

constexpr zk_uint32 kProtocolIdTcp = 0x1000;
constexpr zk_uint32 kProtocolIdUdp = 0x1001;

class ZKSocketFactory : public ZKProtocolInfo {
public:
    // Null when the protocol has no listening socket, the flags are refused or memory runs out.
    virtual ZKServerSocket* CreateServerSocket(zk_uint32 flags) = 0;
    virtual ZKSocket* CreateSocket(zk_uint32 flags) = 0;
};

}  // namespace ZKNW
