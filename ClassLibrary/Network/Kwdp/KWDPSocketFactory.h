// The maker of the class library's reliable-datagram sockets, for code that installs it as the
// socket factory without needing the socket itself.
#pragma once

namespace ZKNW {
class ZKSocket;
}

namespace ZKNWD {

// A socket on the network service's allocator (the default heap while the service is not
// running), null when it refuses; the context is not used.
ZKNW::ZKSocket* CreateKWDPSocket(void* context);

}  // namespace ZKNWD
