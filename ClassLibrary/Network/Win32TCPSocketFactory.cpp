#include "ClassLibrary/Network/Win32TCPSocketFactory.h"

namespace ZKNWD {

// The stream sockets of this protocol are not part of the build yet: every request is answered
// with null, as it is for refused flags.
ZKNW::ZKServerSocket* TCPSocketFactory::CreateServerSocket(zk_uint32 flags) {
    (void)flags;
    return nullptr;
}

ZKNW::ZKSocket* TCPSocketFactory::CreateSocket(zk_uint32 flags) {
    (void)flags;
    return nullptr;
}

}  // namespace ZKNWD
