// The network service's "UDP" factory (protocol id 0x1001). Its sockets live on the service's
// allocator.
#pragma once

#include "ClassLibrary/Network/ZKSocket.h"
#include "ClassLibrary/Network/ZKSocketFactory.h"

namespace ZKNWD {

class UDPSocketFactory : public ZKNW::ZKSocketFactory {
public:
    const char* GetName() override { return "UDP"; }
    const zk_wchar* GetWideName() override { return u"UDP"; }
    zk_uint32 GetProtocolId() override { return ZKNW::kProtocolUdp; }
    ZKNW::ZKServerSocket* CreateServerSocket(zk_uint32 flags) override;
    ZKNW::ZKSocket* CreateSocket(zk_uint32 flags) override;
};

}  // namespace ZKNWD
