// Stand-in for: the online client's reliable datagram socket and its process-wide datagram socket factory
#include "Belko/common/src/Communication/CSNW/CSSocket.h"

#include <atomic>

namespace CSNWD {

namespace CSSocketDetail {

// Until the reliable datagram protocol is built there is no socket to make.
class NoSocketFactory : public UDPSocketFactory {
public:
    CSNW::CSSocket* CreateSocket(zk_uint32) override { return nullptr; }
    void DestroySocket(CSNW::CSSocket* socket) override { delete socket; }
};

NoSocketFactory g_noSockets;
std::atomic<UDPSocketFactory*> g_factory{nullptr};

}  // namespace CSSocketDetail

UDPSocketFactory* GetUDPSocketFactory() {
    UDPSocketFactory* factory = CSSocketDetail::g_factory.load();
    return factory != nullptr ? factory : &CSSocketDetail::g_noSockets;
}

void SetUDPSocketFactory(UDPSocketFactory* factory) {
    CSSocketDetail::g_factory.store(factory);
}

}  // namespace CSNWD
