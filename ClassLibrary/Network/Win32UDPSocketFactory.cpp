#include "ClassLibrary/Network/Win32UDPSocketFactory.h"

namespace ZKNWD {

// Datagram sockets have no listening form.
ZKNW::ZKServerSocket* UDPSocketFactory::CreateServerSocket(zk_uint32) {
    return nullptr;
}

// The datagram sockets are not part of the build yet: every request is answered with null, as it
// is for refused flags.
ZKNW::ZKSocket* UDPSocketFactory::CreateSocket(zk_uint32 flags) {
    (void)flags;
    return nullptr;
}

}  // namespace ZKNWD
