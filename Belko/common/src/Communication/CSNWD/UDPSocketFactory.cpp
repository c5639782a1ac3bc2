/*
 * Makes a reliable datagram socket in two layers, a plain Winsock socket below and the reliable
 * one above. The plain socket belongs to the factory until the reliable one has been built over
 * it; from then on the caller holds a single object, to be given back through DestroySocket.
 */
#include "Belko/common/src/Communication/CSNWD/UDPSocketFactory.h"

#include "Belko/common/src/Communication/CSNWD/Win32UDPSocket.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace CSNWD {

CSNW::CSSocket* UDPSocketFactory::CreateSocket(zk_uint32 flags) {
    if ((flags & kFlagsRefused) != 0) return nullptr;
    const bool reliable = (flags & kFlagReliable) != 0;
    // The plain reliable flag wins when both are set: 0x24 gives the ordinary variant, 0x20 the
    // no-FIN one, and 0x10 alone gives null.
    const bool noFin = !reliable && (flags & kFlagReliableNoFin) != 0;
    if (!reliable && !noFin) return nullptr;
    Win32UDPSocket* udp = Win32UDPSocket::New();
    if (udp == nullptr) return nullptr;
    CSNW::CSSocket* socket = NewKWDPSocket(udp);
    if (socket == nullptr) {
        // No reliable socket took ownership, so the plain one must be freed here or it leaks.
        Win32UDPSocket::Delete(udp);
        return nullptr;
    }
    if (noFin) {
        const zk_uint32 on = 1;
        const zk_uint32 off = 0;
        socket->SetOption(kOptionNoFinClose, &on, sizeof(on));
        socket->SetOption(kOptionIdleTimeout, &off, sizeof(off));
    }
    return socket;
}

void UDPSocketFactory::DestroySocket(CSNW::CSSocket* socket) {
    ZKKR::DeleteObject(socket, Belko::System::GetClientAllocator());
}

}  // namespace CSNWD
