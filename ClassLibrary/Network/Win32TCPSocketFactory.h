// The network service's "TCP" factory (protocol id 0x1000). Its sockets live on the service's
// allocator.
#pragma once

#include "ClassLibrary/Network/ZKSocket.h"
#include "ClassLibrary/Network/ZKSocketFactory.h"

namespace ZKNWD {

class TCPSocketFactory : public ZKNW::ZKSocketFactory {
public:
    const char* GetName() override { return "TCP"; }
    const zk_wchar* GetWideName() override { return u"TCP"; }
    zk_uint32 GetProtocolId() override { return ZKNW::kProtocolTcp; }
    ZKNW::ZKServerSocket* CreateServerSocket(zk_uint32 flags) override;
    ZKNW::ZKSocket* CreateSocket(zk_uint32 flags) override;
};

}  // namespace ZKNWD
