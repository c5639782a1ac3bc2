/*
 * Chooses which socket factory and which reliable-socket maker the process uses: each has an
 * atomic override pointer, and null means the built-in one.
 */
#include "Belko/common/src/Communication/CSNW/CSSocket.h"

#include <atomic>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "Belko/common/src/Communication/CSNWD/UDPSocketFactory.h"

namespace CSNWD {

namespace CSSocketDetail {

UDPSocketFactory g_datagramFactory;
std::atomic<CSNW::CSSocketFactory*> g_factory{nullptr};
std::atomic<CSNW::CSSocket* (*)(Win32UDPSocket*)> g_kwdpMaker{nullptr};

}  // namespace CSSocketDetail

CSNW::CSSocketFactory* GetUDPSocketFactory() {
    // Loaded once into a local, so the null test and the returned pointer agree even if another
    // thread stores null in between.
    CSNW::CSSocketFactory* factory = CSSocketDetail::g_factory.load();
    return factory != nullptr ? factory : &CSSocketDetail::g_datagramFactory;
}

void SetUDPSocketFactory(CSNW::CSSocketFactory* factory) {
    CSSocketDetail::g_factory.store(factory);
}

CSNW::CSSocket* NewKWDPSocket(Win32UDPSocket* udp) {
    CSNW::CSSocket* (*maker)(Win32UDPSocket*) = CSSocketDetail::g_kwdpMaker.load();
    // Ownership of udp follows whichever maker runs here.
    return maker != nullptr ? maker(udp) : KWDPSocket::New(udp);
}

void SetKWDPSocketMaker(CSNW::CSSocket* (*maker)(Win32UDPSocket* udp)) {
    CSSocketDetail::g_kwdpMaker.store(maker);
}

}  // namespace CSNWD
